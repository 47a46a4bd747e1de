// Decorators of the sample com modules, the standard diagnostic manager, the topology library and
// the run-time environment that number every call the library makes into them and make one chosen
// call fail. Every resource the library sees is a decorator; the real components only ever see
// real resources, and the ledger counts what is made and given back.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ComModule/ComModuleLoaderControl.h"
#include "CountingComponents.h"
#include "DiagCom/VDiagComManager.h"
#include "Timer/VOstrelLibRTE.h"
#include "Topology/TopologyControl.h"

enum class EFault
{
    kNone,
    kFatal,   // throws a VFatalException
    kForeign, // throws a VForeignFault, which is no VException
    kNullLoad // a module load yields null
};

enum class EPhase
{
    kSetUp,
    kTearDown
};

// Thrown for EFault::kForeign; names the call that threw.
struct VForeignFault
{
    unsigned mCall;
};

// The message of the VFatalException thrown at a call.
std::string InjectedMessage(unsigned call);

class VFaultPlan
{
public:
    // The call number (from 1) to fail, and how.
    void Arm(unsigned call, EFault fault);
    void SetPhase(EPhase phase) { mPhase = phase; }

    enum ECall
    {
        kCall,
        kLoad,   // may yield null
        kRelease // gives a resource back; when it fails, the resource stays with its maker
    };

    // Every call into an outside component passes here first. Answers true when a load is to yield
    // null; throws when the call is the one armed.
    bool Enter(ECall kind = kCall);
    // A call made from a destructor (an unload, a timer factory given back), where a throw would
    // end the process: counted apart and never failed.
    void EnterUnfailable() { ++mUnfailableCalls; }

    unsigned Calls() const { return static_cast<unsigned>(mPhases.size()); }
    unsigned UnfailableCalls() const { return mUnfailableCalls; }
    ECall KindOf(unsigned call) const { return mKinds[call - 1]; }
    EPhase PhaseOf(unsigned call) const { return mPhases[call - 1]; }

    // The host's own calls (its topology, starting and stopping the proxy) are neither counted nor
    // failed while one of these lives.
    class VHostScope
    {
    public:
        explicit VHostScope(VFaultPlan& plan) : mPlan(plan) { mPlan.mbHost = true; }
        ~VHostScope() { mPlan.mbHost = false; }
        VHostScope(const VHostScope&) = delete;
        VHostScope& operator=(const VHostScope&) = delete;

    private:
        VFaultPlan& mPlan;
    };

private:
    unsigned mArmedCall = 0;
    EFault mFault = EFault::kNone;
    EPhase mPhase = EPhase::kSetUp;
    bool mbHost = false;
    unsigned mUnfailableCalls = 0;
    std::vector<ECall> mKinds;
    std::vector<EPhase> mPhases;
};

// The plan, the ledger and the decorators of one run; the decorators live until the run ends, so
// that a resource handed back twice is counted, not a crash of the test.
class VFaultWorld
{
public:
    VFaultPlan mPlan;
    VResourceLedger mLedger;

    // The decorator that stands for a new real resource, counted as made; null stays null.
    template <typename TDecorator, typename TInterface> TInterface* Wrap(TInterface* pReal)
    {
        if (pReal == nullptr)
            return nullptr;
        auto pDecorator = std::make_unique<TDecorator>(*this, *pReal);
        TInterface* pHandedOut = pDecorator.get();
        mReal[pHandedOut] = pReal;
        mDecorators.push_back(std::move(pDecorator));
        return mLedger.Made(pHandedOut);
    }

    // The real resource behind a decorator; null, and what this world never made, yield null.
    template <typename TInterface> TInterface* Unwrap(TInterface* pHandedOut) const
    {
        const auto found = mReal.find(pHandedOut);
        return found == mReal.end() ? nullptr : static_cast<TInterface*>(found->second);
    }

    // Counts the release and yields the real resource to give back, or null when there is none to
    // give back: null, never made, or given back before.
    template <typename TInterface> TInterface* Release(TInterface* pHandedOut)
    {
        if (pHandedOut == nullptr)
            return nullptr;
        mLedger.Released(pHandedOut);
        TInterface* pReal = Unwrap(pHandedOut);
        mReal.erase(pHandedOut);
        return pReal;
    }

private:
    std::map<const void*, void*> mReal;
    std::vector<std::shared_ptr<void>> mDecorators;
};

// Loads through the dynamic loader; each module handed out is a decorator.
class VFaultLoader : public IComModuleLoader
{
public:
    explicit VFaultLoader(VFaultWorld& world) : mWorld(world) {}
    ~VFaultLoader() override;

    IComModule* Load(const char* fileName) override;
    void Unload(IComModule* pModule) override;

private:
    VFaultWorld& mWorld;
    std::vector<std::unique_ptr<IComModule>> mModules;
};

class VFaultManager : public IDiagComManager
{
public:
    explicit VFaultManager(VFaultWorld& world) : mWorld(world) {}

    IDiagChannelPhys* CreateDiagChannelPhys(const VResourceId& id,
                                            HarwickManager::INetworkHandle& network) override;
    IDiagChannelFunc* CreateDiagChannelFunc(const VResourceId& id,
                                            HarwickManager::INetworkHandle& network) override;
    void DestroyDiagChannel(IDiagChannelFunc*& iopChannel) override;
    void DestroyDiagChannel(IDiagChannelPhys*& iopChannel) override;

private:
    VFaultWorld& mWorld;
    VDiagComManager mManager;
};

// The standard topology, behind a decorator whose three getters are calls of the library.
class VFaultTopologyFactory : public ITopologyFactory
{
public:
    explicit VFaultTopologyFactory(VFaultWorld& world) : mWorld(world) {}

    IComParamProvider* CreateComParamProvider(const VSubnetComParamConfigColl& config) override;
    IDiagnosticTopology* CreateDiagTopology(const VSubnetComParamConfigColl& config,
                                            VHarwickConfigBuilder::ETopologyType type) override;
    void Destroy(IDiagnosticTopology* pTopology) override;
    void Destroy(IComParamProvider* pProvider) override;

private:
    VFaultWorld& mWorld;
};

class VFaultRte : public VOstrelLibRTE
{
public:
    explicit VFaultRte(VFaultWorld& world) : mWorld(world) {}

    Quern::RTE* GetQuernRte() override;
    CRITICAL_SECTION* GetNetworkLock() const override;
    void SetNetworkLock(CRITICAL_SECTION* pNetworkLock) override;

private:
    VFaultWorld& mWorld;
};
