/*
 * Passes each call on to a real com module or diagnostic manager and notes in a shared
 * VResourceLedger what was made and what was given back. The ledger keeps a release count for each
 * address, starting at 0 when the resource is made, and a separate list for addresses it never
 * saw. The resources themselves are not wrapped: callers get the real pointers, so only creation
 * and destruction pass through here. Modules are different, as the loader hands out its own
 * decorators and must translate them back when they are unloaded. The ledger is held by reference
 * and has to outlive the decorators.
 */
#include "CountingComponents.h"

#include <algorithm>
#include <sstream>

void VResourceLedger::Released(const void* pResource)
{
    auto made = mReleaseCounts.find(pResource);
    if (made == mReleaseCounts.end())
    {
        // Null ends up here as well, since Made never enters it in the map.
        mReleasedUnmade.push_back(pResource);
        return;
    }
    ++made->second;
}

std::vector<std::string> VResourceLedger::Problems() const
{
    std::vector<std::string> problems;
    for (const auto& [pResource, releaseCount] : mReleaseCounts)
    {
        // One release is the only good outcome; 0 is a leak and 2 or more a repeated release, and
        // both are reported with their count.
        if (releaseCount == 1)
            continue;
        std::ostringstream problem;
        problem << pResource << " released " << releaseCount << " times";
        problems.push_back(problem.str());
    }
    for (const void* pResource : mReleasedUnmade)
    {
        std::ostringstream problem;
        problem << pResource << " released but never made";
        problems.push_back(problem.str());
    }
    return problems;
}

// Takes the resources released once or never from all those made, which leaves the ones released
// repeatedly, then adds the unknown releases. With 5 made, 3 released once, 1 never and 1 twice,
// plus 1 unknown release, the result is 5 - 4 + 1 = 2. The subtraction cannot go below zero,
// because both counts are taken from the same map.
unsigned VResourceLedger::DoubleOrUnknownCount() const
{
    const unsigned releasedOnceOrNever = CountReleasedTimes(1) + CountReleasedTimes(0);
    return MadeCount() - releasedOnceOrNever + static_cast<unsigned>(mReleasedUnmade.size());
}

unsigned VResourceLedger::CountReleasedTimes(int times) const
{
    return static_cast<unsigned>(std::count_if(mReleaseCounts.begin(), mReleaseCounts.end(),
                                               [times](const auto& resource)
                                               { return resource.second == times; }));
}

VCountingComModule::VCountingComModule(IComModule& module, VResourceLedger& ledger)
    : mModule(module), mLedger(ledger)
{
}

void VCountingComModule::Initialize()
{
    mModule.Initialize();
}

bool VCountingComModule::IsBusSystemProxyAvailable()
{
    return mModule.IsBusSystemProxyAvailable();
}

IBusSystemProxy* VCountingComModule::CreateBusSystemProxy(const VResourceId& id,
                                                          HarwickManager::INetworkHandle& network)
{
    return mLedger.Made(mModule.CreateBusSystemProxy(id, network));
}

void VCountingComModule::DestroyBusSystemProxy(IBusSystemProxy*& iopProxy)
{
    // Noted before the real call, because the pointer is passed by reference and the module can
    // empty it; the ledger needs the address as it was. The other destroy methods keep the same
    // order.
    mLedger.Released(iopProxy);
    mModule.DestroyBusSystemProxy(iopProxy);
}

bool VCountingComModule::AreTimersAvailable()
{
    return mModule.AreTimersAvailable();
}

ITimerFactory* VCountingComModule::CreateTimerFactory()
{
    return mLedger.Made(mModule.CreateTimerFactory());
}

void VCountingComModule::DestroyTimerFactory(ITimerFactory*& iopTimerFactory)
{
    mLedger.Released(iopTimerFactory);
    mModule.DestroyTimerFactory(iopTimerFactory);
}

ITransmitter* VCountingComModule::CreateTransmitter(const VResourceId& id, IBusSystemProxy* pProxy,
                                                    ITimerFactory* pTimerFactory)
{
    return mLedger.Made(mModule.CreateTransmitter(id, pProxy, pTimerFactory));
}

IReceiver* VCountingComModule::CreateReceiver(const VResourceId& id, IBusSystemProxy* pProxy,
                                              ITimerFactory* pTimerFactory)
{
    return mLedger.Made(mModule.CreateReceiver(id, pProxy, pTimerFactory));
}

void VCountingComModule::DestroyTransmitter(ITransmitter*& iopTransmitter)
{
    mLedger.Released(iopTransmitter);
    mModule.DestroyTransmitter(iopTransmitter);
}

void VCountingComModule::DestroyReceiver(IReceiver*& iopReceiver)
{
    mLedger.Released(iopReceiver);
    mModule.DestroyReceiver(iopReceiver);
}

VCountingComModuleLoader::VCountingComModuleLoader(VResourceLedger& ledger) : mLedger(ledger) {}

VCountingComModuleLoader::~VCountingComModuleLoader()
{
    // Modules the user never unloaded are still in the list and are unloaded here. The dynamic
    // loader knows the real module, not the decorator, hence Module().
    for (const auto& pModule : mModules)
        DynamicComModuleLoader().Unload(&pModule->Module());
}

IComModule* VCountingComModuleLoader::Load(const char* fileName)
{
    IComModule* pModule = DynamicComModuleLoader().Load(fileName);
    if (!pModule)
        return nullptr;
    // Only successful loads are listed, in load order, and an entry stays after its module is
    // unloaded, so tests can read the list after the tear-down.
    mLoadedFiles.push_back(fileName);
    mModules.push_back(std::make_unique<VCountingComModule>(*pModule, mLedger));
    return mModules.back().get();
}

void VCountingComModuleLoader::Unload(IComModule* pModule)
{
    // The caller holds the address of a decorator, so the search compares decorators, not real
    // modules. A pointer that is not in the list is ignored.
    auto counting =
        std::find_if(mModules.begin(), mModules.end(),
                     [pModule](const auto& pCounting) { return pCounting.get() == pModule; });
    if (counting == mModules.end())
        return;
    // Unload first, erase second: the reference to the real module is read from the decorator,
    // which erase destroys.
    DynamicComModuleLoader().Unload(&(*counting)->Module());
    mModules.erase(counting);
}

VCountingDiagComManager::VCountingDiagComManager(VResourceLedger& ledger) : mLedger(ledger) {}

IDiagChannelPhys*
VCountingDiagComManager::CreateDiagChannelPhys(const VResourceId& id,
                                               HarwickManager::INetworkHandle& network)
{
    // The real channel is returned unwrapped, so a test can still cast it to its concrete class.
    return mLedger.Made(mManager.CreateDiagChannelPhys(id, network));
}

IDiagChannelFunc*
VCountingDiagComManager::CreateDiagChannelFunc(const VResourceId& id,
                                               HarwickManager::INetworkHandle& network)
{
    return mLedger.Made(mManager.CreateDiagChannelFunc(id, network));
}

void VCountingDiagComManager::DestroyDiagChannel(IDiagChannelFunc*& iopChannel)
{
    mLedger.Released(iopChannel);
    mManager.DestroyDiagChannel(iopChannel);
}

void VCountingDiagComManager::DestroyDiagChannel(IDiagChannelPhys*& iopChannel)
{
    mLedger.Released(iopChannel);
    mManager.DestroyDiagChannel(iopChannel);
}
