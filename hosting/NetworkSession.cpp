#include "NetworkSession.h"

#include <vector>

#include "DiagCom/IDiagComManager.h"
#include "HarwickManager/DefaultNetworkConstructor.h"
#include "HarwickManager/DoIpBuilder.h"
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

// Never destroyed: what a failed tear-down held stays as it is to the end of the process.
void KeepToTheEnd(std::shared_ptr<void> pAbandoned)
{
    static std::vector<std::shared_ptr<void>>* const pKept = new std::vector<std::shared_ptr<void>>;
    pKept->push_back(std::move(pAbandoned));
}

// The session forgets its state before the calls that can throw. When they throw, the state is
// abandoned, not released again: a second release would meet the same fault, or walk what the
// first one already deleted.
template <typename TState, typename TTearDown>
void TearDownOnce(std::unique_ptr<TState>& iopState, TTearDown tearDown)
{
    std::unique_ptr<TState> pState = std::move(iopState);
    if (!pState)
        return;
    try
    {
        tearDown(*pState);
    }
    catch (...)
    {
        KeepToTheEnd(std::move(pState));
        throw;
    }
}

// What the library's own road holds: its entry class with the standard RTE builder.
struct VRteState
{
    VOstrelLibRTE mRte;
    HarwickManager::VDefaultNetworkConstructor mConstructor;
};

class VRteSession : public INetworkSession
{
public:
    // The entry class releases on destruction only what TearDown has not; a failure there has no
    // one left to report it to.
    ~VRteSession() noexcept override {}

    INetworkHandle& SetUp(const VSubnetComParamConfigColl& config) override
    {
        return mpState->mConstructor.InitializeCommunication(config, mpState->mRte);
    }

    void TearDown() override
    {
        TearDownOnce(mpState,
                     [](VRteState& state) { state.mConstructor.DeinitializeCommunication(); });
    }

private:
    std::unique_ptr<VRteState> mpState = std::make_unique<VRteState>();
};

// What a host's road with a builder of its own (FlexRay, DoIP) holds between set-up and tear-down.
struct VDirectorState
{
    explicit VDirectorState(std::unique_ptr<HarwickManager::IBuilder> pBuilder)
        : mpBuilder(std::move(pBuilder)), mpProvider(nullptr), mpTopology(nullptr),
          mpNetwork(nullptr)
    {
    }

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

    std::unique_ptr<HarwickManager::IBuilder> mpBuilder;
    IComParamProvider* mpProvider;
    IDiagnosticTopology* mpTopology;
    INetworkHandle* mpNetwork;
};

// The director directly, and the entry class's order of set-up and tear-down. Final, since its
// destructor calls TearDown, which a derived class's override could not serve by then.
class VDirectorSession final : public INetworkSession
{
public:
    explicit VDirectorSession(std::unique_ptr<HarwickManager::IBuilder> pBuilder)
        : mpState(std::make_unique<VDirectorState>(std::move(pBuilder)))
    {
    }

    ~VDirectorSession() override { TearDown(); }

    INetworkHandle& SetUp(const VSubnetComParamConfigColl& config) override
    {
        VDirectorState& state = *mpState;
        try
        {
            state.mpProvider = VHarwickConfigBuilder::CreateComParamProvider(config);
            state.mpTopology = VHarwickConfigBuilder::CreateDiagTopology(
                config, VHarwickConfigBuilder::eDiagnosticTopology);
            state.mpNetwork =
                IDirector::Instance()->BuildNetwork(*state.mpTopology, *state.mpBuilder);
            state.mpNetwork->SetComParamProvider(state.mpProvider);
            state.mpNetwork->GetBusSystemProxy()->Start();
            return *state.mpNetwork;
        }
        catch (const VException&)
        {
            // As the entry class does: a network that was handed out is destroyed unstopped.
            state.DestroyNetwork();
            state.DestroyTopology();
            throw;
        }
    }

    // The builder goes last, with the state, and unloads the modules.
    void TearDown() override
    {
        TearDownOnce(mpState,
                     [](VDirectorState& state)
                     {
                         if (state.mpNetwork)
                             state.mpNetwork->GetBusSystemProxy()->Stop();
                         state.DestroyNetwork();
                         state.DestroyTopology();
                     });
    }

private:
    std::unique_ptr<VDirectorState> mpState;
};

} // namespace

std::unique_ptr<INetworkSession>
MakeNetworkSession(EBuilderKind builder, const std::string& applName, const std::string& gateway)
{
    IDiagComManager& manager = *IDiagComManager::Instance();
    switch (builder)
    {
    case EBuilderKind::eFlexRay:
        return std::make_unique<VDirectorSession>(
            std::make_unique<HarwickManager::VKestStandardFlexRayBuilder>(manager,
                                                                          applName.c_str()));
    case EBuilderKind::eDoIp:
        return std::make_unique<VDirectorSession>(
            std::make_unique<HarwickManager::VDoIpBuilder>(manager, gateway.c_str()));
    case EBuilderKind::eRte:
        break;
    }
    return std::make_unique<VRteSession>();
}
