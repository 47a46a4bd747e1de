#include "NetworkSession.h"

#include "DiagCom/IDiagComManager.h"
#include "HarwickManager/DefaultNetworkConstructor.h"
#include "HarwickManager/IDirector.h"
#include "HarwickManager/KestStandardFlexRayBuilder.h"
#include "Timer/VOstrelLibRTE.h"
#include "Topology/VHarwickConfigBuilder.h"
#include "Utility/VException.h"

using HarwickManager::IDirector;
using HarwickManager::INetworkHandle;

INetworkSession::~INetworkSession() {}

namespace
{

// The library's own road: its entry class with the standard RTE builder.
class VRteSession : public INetworkSession
{
public:
    // The entry class releases on destruction only what TearDown has not; a failure there has no
    // one left to report it to.
    ~VRteSession() noexcept override {}

    INetworkHandle& SetUp(const VSubnetComParamConfigColl& config) override
    {
        return mConstructor.InitializeCommunication(config, mRte);
    }

    void TearDown() override { mConstructor.DeinitializeCommunication(); }

private:
    VOstrelLibRTE mRte;
    HarwickManager::VDefaultNetworkConstructor mConstructor;
};

// A host's road with the FlexRay builder: the director directly, and the entry class's order of
// set-up and tear-down.
class VFlexRaySession : public INetworkSession
{
public:
    explicit VFlexRaySession(const std::string& applName)
        : mpBuilder(std::make_unique<HarwickManager::VKestStandardFlexRayBuilder>(
              *IDiagComManager::Instance(), applName.c_str())),
          mpProvider(nullptr), mpTopology(nullptr), mpNetwork(nullptr)
    {
    }

    ~VFlexRaySession() override { TearDown(); }

    INetworkHandle& SetUp(const VSubnetComParamConfigColl& config) override
    {
        try
        {
            mpProvider = VHarwickConfigBuilder::CreateComParamProvider(config);
            mpTopology = VHarwickConfigBuilder::CreateDiagTopology(
                config, VHarwickConfigBuilder::eDiagnosticTopology);
            mpNetwork = IDirector::Instance()->BuildNetwork(*mpTopology, *mpBuilder);
            mpNetwork->SetComParamProvider(mpProvider);
            mpNetwork->GetBusSystemProxy()->Start();
            return *mpNetwork;
        }
        catch (const VException&)
        {
            // As the entry class does: a network that was handed out is destroyed unstopped.
            DestroyNetwork();
            DestroyTopology();
            throw;
        }
    }

    void TearDown() override
    {
        if (mpNetwork)
            mpNetwork->GetBusSystemProxy()->Stop();
        DestroyNetwork();
        DestroyTopology();
        mpBuilder.reset();
    }

private:
    void DestroyNetwork()
    {
        if (mpNetwork)
            IDirector::Instance()->DestroyNetwork(mpNetwork, *mpBuilder);
    }

    void DestroyTopology()
    {
        VHarwickConfigBuilder::Destroy(mpTopology);
        VHarwickConfigBuilder::Destroy(mpProvider);
    }

    std::unique_ptr<HarwickManager::VKestStandardFlexRayBuilder> mpBuilder;
    IComParamProvider* mpProvider;
    IDiagnosticTopology* mpTopology;
    INetworkHandle* mpNetwork;
};

} // namespace

std::unique_ptr<INetworkSession> MakeNetworkSession(EBuilderKind builder,
                                                    const std::string& applName)
{
    if (builder == EBuilderKind::eFlexRay)
        return std::make_unique<VFlexRaySession>(applName);
    return std::make_unique<VRteSession>();
}
