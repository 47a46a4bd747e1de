// Decorators of the real com modules and diagnostic manager that count every resource they make
// and every one given back, so that a whole set-up and tear-down can be checked for resources
// released never or twice.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ComModule/ComModuleLoaderControl.h"
#include "DiagCom/VDiagComManager.h"

class VResourceLedger
{
public:
    // Hands the resource on; null, made for a type the maker does not serve, is not counted.
    template <typename T> T* Made(T* pResource)
    {
        if (pResource)
            mReleaseCounts.emplace(pResource, 0);
        return pResource;
    }
    void Released(const void* pResource);

    unsigned MadeCount() const { return static_cast<unsigned>(mReleaseCounts.size()); }
    // Made and released exactly once.
    unsigned ReleasedOnceCount() const { return CountReleasedTimes(1); }
    unsigned LeftBehindCount() const { return CountReleasedTimes(0); }
    // Released more than once, or released without having been made.
    unsigned DoubleOrUnknownCount() const;
    // Each problem as a line: a resource released never or more than once, or never made.
    std::vector<std::string> Problems() const;

private:
    unsigned CountReleasedTimes(int times) const;

    std::map<const void*, int> mReleaseCounts;
    std::vector<const void*> mReleasedUnmade;
};

class VCountingComModule : public IComModule
{
public:
    VCountingComModule(IComModule& module, VResourceLedger& ledger);

    IComModule& Module() { return mModule; }

    void Initialize() override;
    bool IsBusSystemProxyAvailable() override;
    IBusSystemProxy* CreateBusSystemProxy(const VResourceId& id,
                                          HarwickManager::INetworkHandle& network) override;
    void DestroyBusSystemProxy(IBusSystemProxy*& iopProxy) override;
    bool AreTimersAvailable() override;
    ITimerFactory* CreateTimerFactory() override;
    void DestroyTimerFactory(ITimerFactory*& iopTimerFactory) override;
    ITransmitter* CreateTransmitter(const VResourceId& id, IBusSystemProxy* pProxy,
                                    ITimerFactory* pTimerFactory) override;
    IReceiver* CreateReceiver(const VResourceId& id, IBusSystemProxy* pProxy,
                              ITimerFactory* pTimerFactory) override;
    void DestroyTransmitter(ITransmitter*& iopTransmitter) override;
    void DestroyReceiver(IReceiver*& iopReceiver) override;

private:
    IComModule& mModule;
    VResourceLedger& mLedger;
};

// Loads through the dynamic loader and hands out counting decorators of the modules.
class VCountingComModuleLoader : public IComModuleLoader
{
public:
    explicit VCountingComModuleLoader(VResourceLedger& ledger);
    ~VCountingComModuleLoader() override;

    IComModule* Load(const char* fileName) override;
    void Unload(IComModule* pModule) override;

    const std::vector<std::string>& LoadedFiles() const { return mLoadedFiles; }

private:
    VResourceLedger& mLedger;
    std::vector<std::unique_ptr<VCountingComModule>> mModules;
    std::vector<std::string> mLoadedFiles;
};

class VCountingDiagComManager : public IDiagComManager
{
public:
    explicit VCountingDiagComManager(VResourceLedger& ledger);

    VDiagComManager& Manager() { return mManager; }

    IDiagChannelPhys* CreateDiagChannelPhys(const VResourceId& id,
                                            HarwickManager::INetworkHandle& network) override;
    IDiagChannelFunc* CreateDiagChannelFunc(const VResourceId& id,
                                            HarwickManager::INetworkHandle& network) override;
    void DestroyDiagChannel(IDiagChannelFunc*& iopChannel) override;
    void DestroyDiagChannel(IDiagChannelPhys*& iopChannel) override;

private:
    VDiagComManager mManager;
    VResourceLedger& mLedger;
};
