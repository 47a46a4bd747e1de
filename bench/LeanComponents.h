// Com module, resources, diagnostic manager and loader that do the least a component can do, so
// that a benchmark measures what its host adds. Their storage is not counted as the library's.
//
// Apart from the tests' counting decorators and the recording modules on purpose: a transmitter
// made and given back took 19 ns here, 125 ns through the counting decorator (over this module)
// and 68 ns from a recording module (100,000 of each in one run, release build), while the
// library's own share of a set-up is at most some 110 ns per ECU, which those doubles would bury.
#pragma once

#include "ComModule/ComModuleLoaderControl.h"
#include "ComModule/IComModule.h"
#include "DiagCom/IDiagComManager.h"
#include "HeapCount.h"

class VLeanComModule : public IComModule
{
public:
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
};

// Hands out the one lean module for every file name; nothing is loaded.
class VLeanComModuleLoader : public IComModuleLoader
{
public:
    IComModule* Load(const char* fileName) override;
    void Unload(IComModule* pModule) override;

private:
    VLeanComModule mModule;
};

class VLeanDiagComManager : public IDiagComManager
{
public:
    IDiagChannelPhys* CreateDiagChannelPhys(const VResourceId& id,
                                            HarwickManager::INetworkHandle& network) override;
    IDiagChannelFunc* CreateDiagChannelFunc(const VResourceId& id,
                                            HarwickManager::INetworkHandle& network) override;
    void DestroyDiagChannel(IDiagChannelFunc*& iopChannel) override;
    void DestroyDiagChannel(IDiagChannelPhys*& iopChannel) override;
};
