#include "HarwickManager/DefaultNetworkConstructor.h"

#include <string>

#include "DiagCom/IDiagComManager.h"
#include "HarwickManager/IDirector.h"
#include "HarwickManager/KestStandardRteBuilder.h"
#include "HarwickManager/Reporting.h"
#include "Topology/VHarwickConfigBuilder.h"

namespace HarwickManager
{
namespace
{

// Set-up's own objects go once the network no longer needs them, however set-up ends; a topology
// that cannot be destroyed does not keep the provider.
void DestroyTopology(IDiagnosticTopology*& iopDiagTopology, IComParamProvider*& iopComParamProvider)
{
    try
    {
        VHarwickConfigBuilder::Destroy(iopDiagTopology);
    }
    catch (...)
    {
        VHarwickConfigBuilder::Destroy(iopComParamProvider);
        throw;
    }
    VHarwickConfigBuilder::Destroy(iopComParamProvider);
}

// The failure a host sees names its cause, which a host without a log sink would not see.
std::string ConstructionFailure(const VException& cause)
{
    return std::string("Network construction failed (cause: ") + cause.GetMessage().c_str() + ")";
}

} // namespace

VDefaultNetworkConstructor::VDefaultNetworkConstructor()
    : mbInitialized(false), mpNetworkHandle(NULL), mpBuilder(NULL), mpTimerFactory(NULL)
{
}

VDefaultNetworkConstructor::~VDefaultNetworkConstructor() noexcept(false)
{
    // The network goes first, as the director gives its resources back through mpBuilder.
    ReleaseNetwork();
    delete mpBuilder;
    delete mpTimerFactory;
}

// Turns true as the last step of a complete set-up and false once tear-down has got past
// ReleaseNetwork; an exception there leaves it true.
bool VDefaultNetworkConstructor::IsInitialized()
{
    return mbInitialized;
}

// Can be non-null while IsInitialized is false: if Start throws something other than a VException,
// the built network stays here until tear-down.
INetworkHandle* VDefaultNetworkConstructor::GetNetworkHandle()
{
    return mpNetworkHandle;
}

INetworkHandle&
VDefaultNetworkConstructor::InitializeCommunication(const VSubnetComParamConfigColl& config,
                                                    VOstrelLibRTE& rte)
{
    HARWICK_TRACE(VLevelInfo, "NetworkConstructor - initializing communication started ...");
    IComParamProvider* pComParamProvider = NULL;
    IDiagnosticTopology* pDiagTopology = NULL;

    try
    {
        mpBuilder = new VKestStandardRteBuilder(*IDiagComManager::Instance());
        mpTimerFactory = new VTimerFactory(rte);
        mpBuilder->SetTimerFactory(*mpTimerFactory);
        mpBuilder->SetRte(*rte.GetQuernRte());
        pComParamProvider = VHarwickConfigBuilder::CreateComParamProvider(config);
        pDiagTopology = VHarwickConfigBuilder::CreateDiagTopology(
            config, VHarwickConfigBuilder::ETopologyType(0));
    }
    catch (const VException& exception)
    {
        HARWICK_TRACE(VLevelError, "Caught exception: " << exception.GetMessage().c_str());
        delete mpBuilder;
        mpBuilder = NULL;
        delete mpTimerFactory;
        mpTimerFactory = NULL;
        DestroyTopology(pDiagTopology, pComParamProvider);
        HARWICK_FATAL(ConstructionFailure(exception).c_str());
    }
    catch (...)
    {
        // Passes on unchanged; the builder and the timer factory wait for the tear-down.
        DestroyTopology(pDiagTopology, pComParamProvider);
        throw;
    }

    try
    {
        mpNetworkHandle = IDirector::Instance()->BuildNetwork(*pDiagTopology, *mpBuilder);
        mpNetworkHandle->SetComParamProvider(pComParamProvider);
        mpNetworkHandle->GetBusSystemProxy()->Start();
    }
    catch (const VException& exception)
    {
        HARWICK_TRACE(VLevelError, "Caught exception: " << exception.GetMessage().c_str());
        if (mpBuilder != NULL)
        {
            if (mpNetworkHandle != NULL)
                IDirector::Instance()->DestroyNetwork(mpNetworkHandle, *mpBuilder);
        }
        else
        {
            HARWICK_TRACE(VLevelError, "mpBuilder == NULL");
            mpNetworkHandle = NULL;
        }
        DestroyTopology(pDiagTopology, pComParamProvider);
        HARWICK_FATAL(ConstructionFailure(exception).c_str());
    }
    catch (...)
    {
        // Passes on unchanged; a network that was handed out waits for the tear-down.
        DestroyTopology(pDiagTopology, pComParamProvider);
        throw;
    }

    DestroyTopology(pDiagTopology, pComParamProvider);
    mbInitialized = true;
    HARWICK_TRACE(VLevelInfo, "... NetworkConstructor - initializing communication finished.");
    return *mpNetworkHandle;
}

void VDefaultNetworkConstructor::DeinitializeCommunication()
{
    HARWICK_TRACE(VLevelInfo, "NetworkConstructor - deinitializing communication started ...");
    ReleaseNetwork();
    delete mpTimerFactory;
    mpTimerFactory = NULL;
    delete mpBuilder;
    mpBuilder = NULL;
    mbInitialized = false;
    HARWICK_TRACE(VLevelInfo, "... NetworkConstructor - deinitializing communication finished.");
}

// The proxy is stopped before the director takes the network apart.
void VDefaultNetworkConstructor::ReleaseNetwork()
{
    if (mpNetworkHandle == NULL)
        return;
    mpNetworkHandle->GetBusSystemProxy()->Stop();
    // The director nulls the pointer before it releases anything, so a second ReleaseNetwork
    // returns at the check above, even after a release that failed half-way.
    IDirector::Instance()->DestroyNetwork(mpNetworkHandle, *mpBuilder);
}

} // namespace HarwickManager
