#pragma once

#include <memory>
#include <string>
#include <vector>

#include "ComModule/IComModule.h"
#include "ComModuleRecording/InitializationTexts.h"
#include "ComModuleRecording/VLiveResources.h"

// A type of transmitter or receiver that a module makes; a null role stands for any role.
struct VServedType
{
    const char* mpType;
    const char* mpRole;
};

// A module whose proxy and transmitters do real work makes its own; the recording module keeps
// them and gives them back as it does its own.
using VProxyMaker = std::unique_ptr<IBusSystemProxy> (*)(const VResourceId& id,
                                                         const std::string& moduleName);
using VTransmitterMaker = std::unique_ptr<ITransmitter> (*)(const VResourceId& id,
                                                            const std::string& moduleName,
                                                            IBusSystemProxy* pProxy,
                                                            ITimerFactory* pTimerFactory);

// What the modules of one family make; the module files of a family differ only in their names.
struct VComModuleFamily
{
    std::vector<VServedType> mTransmitterTypes;
    std::vector<VServedType> mReceiverTypes;
    // Null for a family without a bus-system proxy.
    VInitializationParser mpParseProxyInitialization = nullptr;
    bool mbTimersAvailable = false;
    // Set by test modules only, for the hosts' paths after a failed tear-down.
    bool mbProxyStopThrows = false;
    // In place of the recording proxy and transmitters, when set.
    VProxyMaker mpMakeProxy = nullptr;
    VTransmitterMaker mpMakeTransmitter = nullptr;
};

// A com module that makes recording resources of its family and keeps them until they are given
// back. A type it does not make yields null, as does a proxy or timer factory it does not offer.
// Destroy operations accept null and leave a resource of another maker alone, pointer and all.
class VRecordingComModule final : public IComModule
{
public:
    VRecordingComModule(std::string moduleName, VComModuleFamily family);
    // Reports each resource never given back through the log sink, then deletes it, since its
    // code goes away with the module.
    ~VRecordingComModule() override;

    VRecordingComModule(const VRecordingComModule&) = delete;
    VRecordingComModule& operator=(const VRecordingComModule&) = delete;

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
    std::string mModuleName;
    VComModuleFamily mFamily;
    VLiveResources mResources;
};
