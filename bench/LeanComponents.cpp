/*
 * Gives a host components to create, link and destroy that do almost no work themselves: a
 * resource keeps its id, and setters and links drop their arguments. The create methods of the
 * module and the manager allocate from storage the heap count does not see, and their destroy
 * methods delete the object and null the caller's pointer. Neither keeps a list of what it made,
 * so each resource has to go back through a destroy call.
 */
#include "LeanComponents.h"

#include "ComModule/IBusSystemProxy.h"

namespace
{

// Every lean resource keeps its id, which a builder and a host read back, and nothing more.
class VLeanResource : public VUncountedStorage
{
public:
    // The id is held by value, so the resource keeps no reference to the caller's object.
    explicit VLeanResource(const VResourceId& id) : mId(id) {}

protected:
    VResourceId mId;
};

// Deriving from VLeanResource also brings in the class-level operator new and delete, which take
// the whole object, interface part included, off the count.
class VLeanBusSystemProxy : public IBusSystemProxy, public VLeanResource
{
public:
    using VLeanResource::VLeanResource;

    void Initialize(const char*) override {}
    void Deinitialize() override {}
    const VResourceId& GetResourceId() const override { return mId; }
    void SetComParamProvider(IComParamProvider*) override {}
    void Start() override {}
    void Stop() override {}
};

// A transmitter or a receiver: both are linked to either kind and to nothing else.
template <typename TInterface> class VLeanEndpoint : public TInterface, public VLeanResource
{
public:
    using VLeanResource::VLeanResource;

    const VResourceId& GetResourceId() const override { return mId; }
    void LinkReceiver(IReceiver*) override {}
    void LinkTransmitter(ITransmitter*) override {}
};

using VLeanTransmitter = VLeanEndpoint<ITransmitter>;
using VLeanReceiver = VLeanEndpoint<IReceiver>;

class VLeanDiagChannelPhys : public IDiagChannelPhys, public VLeanResource
{
public:
    using VLeanResource::VLeanResource;

    const VResourceId& GetResourceId() const override { return mId; }
    void LinkTransmitter(ITransmitter*) override {}
    void SetComParamProvider(IComParamProvider*) override {}
    void LinkReceiver(IReceiver*) override {}
    void SetEcuName(const char*) override {}
};

class VLeanDiagChannelFunc : public IDiagChannelFunc, public VLeanResource
{
public:
    using VLeanResource::VLeanResource;

    const VResourceId& GetResourceId() const override { return mId; }
    void LinkTransmitter(ITransmitter*) override {}
    void SetComParamProvider(IComParamProvider*) override {}
    void AddDiagChannelPhys(IDiagChannelPhys*) override {}
};

// Deleting through the interface needs a virtual destructor there; the delete then finds the
// operator delete of the actual class, which matches the malloc behind its new. Nulling the
// pointer makes a second call harmless, since deleting null does nothing.
template <typename T> void DeleteAndEmpty(T*& iopResource)
{
    delete iopResource;
    iopResource = nullptr;
}

} // namespace

void VLeanComModule::Initialize() {}

bool VLeanComModule::IsBusSystemProxyAvailable()
{
    // VHandWiredHost::SetUp throws unless this is true.
    return true;
}

IBusSystemProxy* VLeanComModule::CreateBusSystemProxy(const VResourceId& id,
                                                      HarwickManager::INetworkHandle&)
{
    return new VLeanBusSystemProxy(id);
}

void VLeanComModule::DestroyBusSystemProxy(IBusSystemProxy*& iopProxy)
{
    DeleteAndEmpty(iopProxy);
}

bool VLeanComModule::AreTimersAvailable()
{
    // This agrees with CreateTimerFactory, which returns null and so leaves DestroyTimerFactory
    // with no work.
    return false;
}

ITimerFactory* VLeanComModule::CreateTimerFactory()
{
    return nullptr;
}

void VLeanComModule::DestroyTimerFactory(ITimerFactory*&) {}

ITransmitter* VLeanComModule::CreateTransmitter(const VResourceId& id, IBusSystemProxy*,
                                                ITimerFactory*)
{
    // The type and role in the id are not checked; deciding what is served is left to the host.
    return new VLeanTransmitter(id);
}

IReceiver* VLeanComModule::CreateReceiver(const VResourceId& id, IBusSystemProxy*, ITimerFactory*)
{
    return new VLeanReceiver(id);
}

void VLeanComModule::DestroyTransmitter(ITransmitter*& iopTransmitter)
{
    DeleteAndEmpty(iopTransmitter);
}

void VLeanComModule::DestroyReceiver(IReceiver*& iopReceiver)
{
    DeleteAndEmpty(iopReceiver);
}

IComModule* VLeanComModuleLoader::Load(const char*)
{
    return &mModule;
}

// The module is a member of the loader, so there is no memory to free. A pointer from Load stays
// valid until the loader itself is destroyed, however often Unload is called.
void VLeanComModuleLoader::Unload(IComModule*) {}

IDiagChannelPhys* VLeanDiagComManager::CreateDiagChannelPhys(const VResourceId& id,
                                                             HarwickManager::INetworkHandle&)
{
    return new VLeanDiagChannelPhys(id);
}

IDiagChannelFunc* VLeanDiagComManager::CreateDiagChannelFunc(const VResourceId& id,
                                                             HarwickManager::INetworkHandle&)
{
    return new VLeanDiagChannelFunc(id);
}

// The static type of the pointer picks between the two overloads.
void VLeanDiagComManager::DestroyDiagChannel(IDiagChannelFunc*& iopChannel)
{
    DeleteAndEmpty(iopChannel);
}

void VLeanDiagComManager::DestroyDiagChannel(IDiagChannelPhys*& iopChannel)
{
    DeleteAndEmpty(iopChannel);
}
