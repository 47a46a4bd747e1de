/*
 * Wraps modules, channels, endpoints and the topology in decorators that announce calls to a
 * shared plan, so that one chosen call can be made to fail. The library under test holds the
 * decorators, while the real resources are linked only to each other, which is why pointer
 * arguments are unwrapped on the way in. Creation wraps the real result, and release finds the
 * real resource again before its maker destroys it. The plan, the ledger and the wrapping all live
 * in one VFaultWorld, which must outlive the decorators. A fault strikes before the real call, so
 * a failed call has no effect on the real object.
 */
#include "FaultInjection.h"

#include "DiagCom/IDiagChannel.h"
#include "Topology/VComParamProvider.h"
#include "Topology/VDiagnosticTopology.h"
#include "Utility/VFatalException.h"

namespace
{

// What every decorator of a real resource holds.
template <typename TInterface> class VDecoratorOf : public TInterface
{
public:
    VDecoratorOf(VFaultWorld& world, TInterface& real) : mWorld(world), mReal(real) {}

protected:
    // The gate for counted calls: it enters the plan, which may throw, and only then hands out the
    // real object. Calling it twice in one method would count two calls; code that must not be
    // counted uses mReal.
    TInterface& Real() const
    {
        mWorld.mPlan.Enter();
        return mReal;
    }

    VFaultWorld& mWorld;
    TInterface& mReal;
};

class VFaultProxy : public VDecoratorOf<IBusSystemProxy>
{
public:
    using VDecoratorOf::VDecoratorOf;

    void Initialize(const char* parameters) override { Real().Initialize(parameters); }
    void Deinitialize() override { Real().Deinitialize(); }
    const VResourceId& GetResourceId() const override { return Real().GetResourceId(); }
    void SetComParamProvider(IComParamProvider* pProvider) override
    {
        Real().SetComParamProvider(pProvider);
    }
    void Start() override { Real().Start(); }
    void Stop() override { Real().Stop(); }
};

// A transmitter or receiver: its links are made between the real resources.
template <typename TInterface> class VFaultEndpoint : public VDecoratorOf<TInterface>
{
public:
    using VDecoratorOf<TInterface>::VDecoratorOf;

    const VResourceId& GetResourceId() const override { return this->Real().GetResourceId(); }
    void LinkReceiver(IReceiver* pReceiver) override
    {
        // The receiver arrives as a decorator. The real transmitter or receiver needs the real
        // partner, since it may rely on more than the interface offers. The "this->" is required
        // because the base depends on the template parameter.
        this->Real().LinkReceiver(this->mWorld.Unwrap(pReceiver));
    }
    void LinkTransmitter(ITransmitter* pTransmitter) override
    {
        this->Real().LinkTransmitter(this->mWorld.Unwrap(pTransmitter));
    }
};

// What the physical and the functional channel have alike.
template <typename TInterface> class VFaultChannel : public VDecoratorOf<TInterface>
{
public:
    using VDecoratorOf<TInterface>::VDecoratorOf;

    const VResourceId& GetResourceId() const override { return this->Real().GetResourceId(); }
    void LinkTransmitter(ITransmitter* pTransmitter) override
    {
        this->Real().LinkTransmitter(this->mWorld.Unwrap(pTransmitter));
    }
    void SetComParamProvider(IComParamProvider* pProvider) override
    {
        this->Real().SetComParamProvider(pProvider);
    }
};

class VFaultPhys : public VFaultChannel<IDiagChannelPhys>
{
public:
    using VFaultChannel::VFaultChannel;

    void LinkReceiver(IReceiver* pReceiver) override
    {
        Real().LinkReceiver(mWorld.Unwrap(pReceiver));
    }
    void SetEcuName(const char* ecuName) override { Real().SetEcuName(ecuName); }
};

class VFaultFunc : public VFaultChannel<IDiagChannelFunc>
{
public:
    using VFaultChannel::VFaultChannel;

    void AddDiagChannelPhys(IDiagChannelPhys* pDiagChannelPhys) override
    {
        // Group members are unwrapped too, so the real functional channel refers to real physical
        // channels.
        Real().AddDiagChannelPhys(mWorld.Unwrap(pDiagChannelPhys));
    }
};

class VFaultTopology : public VDecoratorOf<IDiagnosticTopology>
{
public:
    using VDecoratorOf::VDecoratorOf;

    const VContainerEcuNode& GetEcuNodes() const override { return Real().GetEcuNodes(); }
    const VContainerFuncGroupNode& GetFuncGroupNodes() const override
    {
        return Real().GetFuncGroupNodes();
    }
    VDiagnosticNode& GetBusSystemNode() const override { return Real().GetBusSystemNode(); }
};

// Gives the real resource behind the caller's decorator back to its maker and empties the
// caller's pointer as the maker would.
template <typename TInterface, typename TMaker>
void GiveBack(VFaultWorld& world, TMaker& maker, TInterface*& iopResource)
{
    // The plan is entered before anything changes. If it throws, the caller's pointer and the
    // record of the resource are as they were, and the release can be tried again.
    world.mPlan.Enter(VFaultPlan::kRelease);
    TInterface* pReal = world.Release(iopResource);
    // Without a real resource behind the pointer there is nothing to destroy, and the caller's
    // pointer keeps its value.
    if (pReal == nullptr)
        return;
    maker.DestroyAs(pReal);
    // Done by hand because DestroyAs gets a copy of the pointer, so the maker empties only that
    // copy.
    iopResource = nullptr;
}

class VFaultModule : public VDecoratorOf<IComModule>
{
public:
    using VDecoratorOf::VDecoratorOf;

    IComModule& Module() { return mReal; }

    void Initialize() override { Real().Initialize(); }
    bool IsBusSystemProxyAvailable() override { return Real().IsBusSystemProxyAvailable(); }
    IBusSystemProxy* CreateBusSystemProxy(const VResourceId& id,
                                          HarwickManager::INetworkHandle& network) override
    {
        // Real() comes first, so an injected fault throws before the module has made a proxy and
        // nothing is left to clean up.
        return mWorld.Wrap<VFaultProxy>(Real().CreateBusSystemProxy(id, network));
    }
    void DestroyBusSystemProxy(IBusSystemProxy*& iopProxy) override
    {
        GiveBack(mWorld, *this, iopProxy);
    }
    bool AreTimersAvailable() override { return Real().AreTimersAvailable(); }
    ITimerFactory* CreateTimerFactory() override
    {
        // Not wrapped, only entered in the ledger. Calls on the timer factory itself are therefore
        // not counted, and it can be passed to CreateTransmitter and CreateReceiver without
        // unwrapping.
        return mWorld.mLedger.Made(Real().CreateTimerFactory());
    }
    void DestroyTimerFactory(ITimerFactory*& iopTimerFactory) override
    {
        mWorld.mPlan.EnterUnfailable();
        mWorld.mLedger.Released(iopTimerFactory);
        // Uses mReal because the call has already been announced two lines above; Real() would
        // enter the plan a second time.
        mReal.DestroyTimerFactory(iopTimerFactory);
    }
    ITransmitter* CreateTransmitter(const VResourceId& id, IBusSystemProxy* pProxy,
                                    ITimerFactory* pTimerFactory) override
    {
        return mWorld.Wrap<VFaultEndpoint<ITransmitter>>(
            Real().CreateTransmitter(id, mWorld.Unwrap(pProxy), pTimerFactory));
    }
    IReceiver* CreateReceiver(const VResourceId& id, IBusSystemProxy* pProxy,
                              ITimerFactory* pTimerFactory) override
    {
        return mWorld.Wrap<VFaultEndpoint<IReceiver>>(
            Real().CreateReceiver(id, mWorld.Unwrap(pProxy), pTimerFactory));
    }
    void DestroyTransmitter(ITransmitter*& iopTransmitter) override
    {
        GiveBack(mWorld, *this, iopTransmitter);
    }
    void DestroyReceiver(IReceiver*& iopReceiver) override { GiveBack(mWorld, *this, iopReceiver); }

    // Overloads let GiveBack pick the right destroy method from the pointer's type. They go to
    // mReal directly, as GiveBack has already counted the release.
    void DestroyAs(IBusSystemProxy* pProxy) { mReal.DestroyBusSystemProxy(pProxy); }
    void DestroyAs(ITransmitter* pTransmitter) { mReal.DestroyTransmitter(pTransmitter); }
    void DestroyAs(IReceiver* pReceiver) { mReal.DestroyReceiver(pReceiver); }
};

// The real manager, reached the way GiveBack reaches a module.
class VManagerMaker
{
public:
    explicit VManagerMaker(VDiagComManager& manager) : mManager(manager) {}
    template <typename TChannel> void DestroyAs(TChannel* pChannel)
    {
        mManager.DestroyDiagChannel(pChannel);
    }

private:
    VDiagComManager& mManager;
};

} // namespace

// Builds the text from the call number, so a test can tell which fault it sees: call 7 gives
// "injected fault at call 7".
std::string InjectedMessage(unsigned call)
{
    return "injected fault at call " + std::to_string(call);
}

void VFaultPlan::Arm(unsigned call, EFault fault)
{
    mArmedCall = call;
    mFault = fault;
}

// Records the call and, if it is the armed one, carries out the fault. The result is true only
// when a load is to return null; the other faults leave by exception.
bool VFaultPlan::Enter(ECall kind)
{
    // While the host itself is calling, nothing is recorded, so its calls do not shift the numbers
    // of the library's calls.
    if (mbHost)
        return false;
    // Recorded before the comparison, so the failing call is part of the record too, with its kind
    // and phase at the same index.
    mKinds.push_back(kind);
    mPhases.push_back(mPhase);
    const unsigned call = Calls();
    if (call != mArmedCall)
        return false;
    switch (mFault)
    {
    case EFault::kFatal:
        throw VFatalException(VYAString(InjectedMessage(call).c_str()));
    case EFault::kForeign:
        throw VForeignFault{call};
    case EFault::kNullLoad:
        // If the armed call is not a load, this gives false and the call goes on as usual.
        return kind == kLoad;
    case EFault::kNone:
        break;
    }
    return false;
}

VFaultLoader::~VFaultLoader()
{
    // The cast is valid because Load puts nothing but VFaultModule objects in the list. Modules
    // still loaded at the end are unloaded through their real module.
    for (const auto& pModule : mModules)
        DynamicComModuleLoader().Unload(&static_cast<VFaultModule&>(*pModule).Module());
}

IComModule* VFaultLoader::Load(const char* fileName)
{
    // An injected null looks to the caller like a file that could not be loaded; the dynamic
    // loader is not asked at all.
    if (mWorld.mPlan.Enter(VFaultPlan::kLoad))
        return nullptr;
    IComModule* pModule = DynamicComModuleLoader().Load(fileName);
    if (pModule == nullptr)
        return nullptr;
    mModules.push_back(std::make_unique<VFaultModule>(mWorld, *pModule));
    return mModules.back().get();
}

void VFaultLoader::Unload(IComModule* pModule)
{
    mWorld.mPlan.EnterUnfailable();
    for (auto module = mModules.begin(); module != mModules.end(); ++module)
    {
        if (module->get() != pModule)
            continue;
        // The real module is reached through the decorator, so it is unloaded before erase
        // destroys the decorator. Erase also invalidates the iterator, hence the return right
        // after it.
        DynamicComModuleLoader().Unload(&static_cast<VFaultModule&>(**module).Module());
        mModules.erase(module);
        return;
    }
}

IDiagChannelPhys* VFaultManager::CreateDiagChannelPhys(const VResourceId& id,
                                                       HarwickManager::INetworkHandle& network)
{
    // The manager is held directly and not behind Real(), so the plan is entered here, before a
    // channel exists that a fault could leave behind.
    mWorld.mPlan.Enter();
    return mWorld.Wrap<VFaultPhys>(mManager.CreateDiagChannelPhys(id, network));
}

IDiagChannelFunc* VFaultManager::CreateDiagChannelFunc(const VResourceId& id,
                                                       HarwickManager::INetworkHandle& network)
{
    mWorld.mPlan.Enter();
    return mWorld.Wrap<VFaultFunc>(mManager.CreateDiagChannelFunc(id, network));
}

void VFaultManager::DestroyDiagChannel(IDiagChannelFunc*& iopChannel)
{
    VManagerMaker maker(mManager);
    GiveBack(mWorld, maker, iopChannel);
}

void VFaultManager::DestroyDiagChannel(IDiagChannelPhys*& iopChannel)
{
    VManagerMaker maker(mManager);
    GiveBack(mWorld, maker, iopChannel);
}

IComParamProvider*
VFaultTopologyFactory::CreateComParamProvider(const VSubnetComParamConfigColl& config)
{
    mWorld.mPlan.Enter();
    // The type is named so that the ledger notes the address of the interface, the same one that
    // Destroy later reports as released.
    return mWorld.mLedger.Made<IComParamProvider>(new VComParamProvider(config));
}

IDiagnosticTopology*
VFaultTopologyFactory::CreateDiagTopology(const VSubnetComParamConfigColl& config,
                                          VHarwickConfigBuilder::ETopologyType)
{
    mWorld.mPlan.Enter();
    return mWorld.Wrap<VFaultTopology, IDiagnosticTopology>(new VDiagnosticTopology(config));
}

void VFaultTopologyFactory::Destroy(IDiagnosticTopology* pTopology)
{
    mWorld.mPlan.Enter(VFaultPlan::kRelease);
    // The caller's pointer is a decorator; Release yields the real topology, which was made with
    // new above and is deleted here.
    delete mWorld.Release(pTopology);
}

void VFaultTopologyFactory::Destroy(IComParamProvider* pProvider)
{
    mWorld.mPlan.Enter(VFaultPlan::kRelease);
    // The provider was never wrapped, so the ledger is told directly and the caller's own pointer
    // is deleted.
    mWorld.mLedger.Released(pProvider);
    delete pProvider;
}

Quern::RTE* VFaultRte::GetQuernRte()
{
    mWorld.mPlan.Enter();
    return VOstrelLibRTE::GetQuernRte();
}

CRITICAL_SECTION* VFaultRte::GetNetworkLock() const
{
    mWorld.mPlan.Enter();
    return VOstrelLibRTE::GetNetworkLock();
}

void VFaultRte::SetNetworkLock(CRITICAL_SECTION* pNetworkLock)
{
    // A fault here leaves the lock in the RTE as it was, because the base class is called only
    // after the plan lets the call pass.
    mWorld.mPlan.Enter();
    VOstrelLibRTE::SetNetworkLock(pNetworkLock);
}
