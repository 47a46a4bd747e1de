// A com module that makes nothing; it tells the test through the log sink that it was deleted.
#include "ComModule/ComModuleEntryPoint.h"
#include "LogSink/Log.h"

namespace
{

// Says that nothing is available and returns null from the calls that create bus system proxies,
// timer factories, transmitters and receivers. The Destroy calls have empty bodies, so they leave
// the caller's pointer as it is.
class VFoundationTestModule : public IComModule
{
public:
    // The override compiles only if the interface's destructor is virtual, which is what lets a
    // delete through IComModule* get here.
    ~VFoundationTestModule() override
    {
        Log(__FILE__, __LINE__, 0x80000000UL, VLevelInfo, "FoundationTestModule deleted\n");
    }

    void Initialize() override {}
    bool IsBusSystemProxyAvailable() override { return false; }
    IBusSystemProxy* CreateBusSystemProxy(const VResourceId&,
                                          HarwickManager::INetworkHandle&) override
    {
        return nullptr;
    }
    void DestroyBusSystemProxy(IBusSystemProxy*&) override {}
    bool AreTimersAvailable() override { return false; }
    ITimerFactory* CreateTimerFactory() override { return nullptr; }
    void DestroyTimerFactory(ITimerFactory*&) override {}
    ITransmitter* CreateTransmitter(const VResourceId&, IBusSystemProxy*, ITimerFactory*) override
    {
        return nullptr;
    }
    IReceiver* CreateReceiver(const VResourceId&, IBusSystemProxy*, ITimerFactory*) override
    {
        return nullptr;
    }
    void DestroyTransmitter(ITransmitter*&) override {}
    void DestroyReceiver(IReceiver*&) override {}
};

} // namespace

// C linkage keeps the name unmangled for a lookup by name. Each call makes a new module, and the
// factory keeps no pointer to it.
extern "C" __attribute__((visibility("default"))) IComModule* HarwickCreateComModule()
{
    return new VFoundationTestModule;
}
