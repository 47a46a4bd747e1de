// GoogleMock stand-ins for the outside components and the builder.
#pragma once

#include <gmock/gmock.h>

#include "ComModule/ComModuleLoaderControl.h"
#include "ComModule/IComModule.h"
#include "DiagCom/IDiagComManager.h"
#include "HarwickManager/IBuilder.h"
#include "HarwickManager/INetworkHandle.h"
#include "LogSink/LogSinkControl.h"
#include "Platform/AssertionReport.h"
#include "Timer/IOstrelLibRTE.h"
#include "Timer/ITimerFactory.h"
#include "Topology/IComParamProvider.h"
#include "Topology/TopologyControl.h"

// Without a stub IsInitialized answers false, so a test of code that asks it before writing has to
// make it answer true.
class MockLogSink : public ILogSink
{
public:
    MOCK_METHOD(bool, IsInitialized, (), (override));
    MOCK_METHOD(void, Write,
                (const char* file, unsigned long line, unsigned long mask, VLevel level,
                 const char* text),
                (override));
};

// Report does nothing by default and returns, so the code after a failed assertion goes on
// running.
class MockAssertionReport : public IAssertionReport
{
public:
    MOCK_METHOD(void, Report, (const wchar_t* message, const wchar_t* file, unsigned line),
                (override));
};

// Load gives null until a test stubs it, for example with Return(&module); the mock owns no
// module, so the test keeps it alive.
class MockComModuleLoader : public IComModuleLoader
{
public:
    MOCK_METHOD(IComModule*, Load, (const char* fileName), (override));
    MOCK_METHOD(void, Unload, (IComModule * pModule), (override));
};

// Both Create methods give null by default, so a test that needs a topology returns its own object
// and keeps it alive.
class MockTopologyFactory : public ITopologyFactory
{
public:
    MOCK_METHOD(IComParamProvider*, CreateComParamProvider, (const VSubnetComParamConfigColl&),
                (override));
    MOCK_METHOD(IDiagnosticTopology*, CreateDiagTopology,
                (const VSubnetComParamConfigColl&, VHarwickConfigBuilder::ETopologyType),
                (override));
    // The two Destroy overloads differ only in pointer type, so an expectation needs a typed
    // matcher such as testing::An<IComParamProvider*>(); a bare underscore is ambiguous.
    MOCK_METHOD(void, Destroy, (IDiagnosticTopology*), (override));
    MOCK_METHOD(void, Destroy, (IComParamProvider*), (override));
};

class MockBusSystemProxy : public IBusSystemProxy
{
public:
    MOCK_METHOD(void, Initialize, (const char* parameters), (override));
    MOCK_METHOD(void, Deinitialize, (), (override));
    // GoogleMock has no default value for a reference, so a call fails at run time unless the test
    // stubs it with ReturnRef; this mock holds no id, unlike the ones below.
    MOCK_METHOD(const VResourceId&, GetResourceId, (), (const, override));
    MOCK_METHOD(void, SetComParamProvider, (IComParamProvider*), (override));
    MOCK_METHOD(void, Start, (), (override));
    MOCK_METHOD(void, Stop, (), (override));
};

// A transmitter or receiver that answers GetResourceId with the id it was made with.
class MockTransmitter : public ITransmitter
{
public:
    explicit MockTransmitter(const VResourceId& id) : mId(id)
    {
        // mId is set before the body runs, and ReturnRef hands out the member itself, so the
        // reference is good as long as the mock lives. ON_CALL only sets the answer and expects no
        // call; a test can still override it with EXPECT_CALL.
        ON_CALL(*this, GetResourceId()).WillByDefault(testing::ReturnRef(mId));
    }
    MOCK_METHOD(const VResourceId&, GetResourceId, (), (const, override));
    MOCK_METHOD(void, LinkReceiver, (IReceiver*), (override));
    MOCK_METHOD(void, LinkTransmitter, (ITransmitter*), (override));

private:
    VResourceId mId;
};

// Answers with its own id as MockTransmitter does, so that several mocks in one test can be told
// apart by id.
class MockReceiver : public IReceiver
{
public:
    explicit MockReceiver(const VResourceId& id) : mId(id)
    {
        ON_CALL(*this, GetResourceId()).WillByDefault(testing::ReturnRef(mId));
    }
    MOCK_METHOD(const VResourceId&, GetResourceId, (), (const, override));
    MOCK_METHOD(void, LinkTransmitter, (ITransmitter*), (override));
    MOCK_METHOD(void, LinkReceiver, (IReceiver*), (override));

private:
    VResourceId mId;
};

class MockDiagChannelPhys : public IDiagChannelPhys
{
public:
    explicit MockDiagChannelPhys(const VResourceId& id) : mId(id)
    {
        ON_CALL(*this, GetResourceId()).WillByDefault(testing::ReturnRef(mId));
    }
    MOCK_METHOD(const VResourceId&, GetResourceId, (), (const, override));
    MOCK_METHOD(void, LinkTransmitter, (ITransmitter*), (override));
    MOCK_METHOD(void, SetComParamProvider, (IComParamProvider*), (override));
    MOCK_METHOD(void, LinkReceiver, (IReceiver*), (override));
    // The name is a bare pointer, so an expectation on it needs StrEq; a plain value would compare
    // the address and not the text.
    MOCK_METHOD(void, SetEcuName, (const char*), (override));

private:
    VResourceId mId;
};

class MockDiagChannelFunc : public IDiagChannelFunc
{
public:
    explicit MockDiagChannelFunc(const VResourceId& id) : mId(id)
    {
        ON_CALL(*this, GetResourceId()).WillByDefault(testing::ReturnRef(mId));
    }
    MOCK_METHOD(const VResourceId&, GetResourceId, (), (const, override));
    MOCK_METHOD(void, LinkTransmitter, (ITransmitter*), (override));
    MOCK_METHOD(void, SetComParamProvider, (IComParamProvider*), (override));
    // Keeps nothing: which channels a group was given shows only through expectations on this
    // call.
    MOCK_METHOD(void, AddDiagChannelPhys, (IDiagChannelPhys*), (override));

private:
    VResourceId mId;
};

// Both availability queries answer false and each Create method gives null by default, so a test
// stubs the parts its case needs.
class MockComModule : public IComModule
{
public:
    MOCK_METHOD(void, Initialize, (), (override));
    MOCK_METHOD(bool, IsBusSystemProxyAvailable, (), (override));
    MOCK_METHOD(IBusSystemProxy*, CreateBusSystemProxy,
                (const VResourceId&, HarwickManager::INetworkHandle&), (override));
    // The pointer comes by reference: a test that wants it cleared uses SetArgReferee<0>(nullptr),
    // since an unstubbed call leaves it as it was.
    MOCK_METHOD(void, DestroyBusSystemProxy, (IBusSystemProxy*&), (override));
    MOCK_METHOD(bool, AreTimersAvailable, (), (override));
    MOCK_METHOD(ITimerFactory*, CreateTimerFactory, (), (override));
    MOCK_METHOD(void, DestroyTimerFactory, (ITimerFactory*&), (override));
    MOCK_METHOD(ITransmitter*, CreateTransmitter,
                (const VResourceId&, IBusSystemProxy*, ITimerFactory*), (override));
    MOCK_METHOD(IReceiver*, CreateReceiver, (const VResourceId&, IBusSystemProxy*, ITimerFactory*),
                (override));
    MOCK_METHOD(void, DestroyTransmitter, (ITransmitter*&), (override));
    MOCK_METHOD(void, DestroyReceiver, (IReceiver*&), (override));
};

class MockDiagComManager : public IDiagComManager
{
public:
    MOCK_METHOD(IDiagChannelPhys*, CreateDiagChannelPhys,
                (const VResourceId&, HarwickManager::INetworkHandle&), (override));
    MOCK_METHOD(IDiagChannelFunc*, CreateDiagChannelFunc,
                (const VResourceId&, HarwickManager::INetworkHandle&), (override));
    // Overloaded on a reference to the pointer, so the declared type of the caller's variable
    // picks the method; an IDiagChannelPhys* variable cannot bind here.
    MOCK_METHOD(void, DestroyDiagChannel, (IDiagChannelFunc*&), (override));
    MOCK_METHOD(void, DestroyDiagChannel, (IDiagChannelPhys*&), (override));
};

class MockTimerFactory : public ITimerFactory
{
public:
    MOCK_METHOD(ITimer*, CreateTimer, (unsigned, const char*), (override));
    MOCK_METHOD(void, DestroyTimer, (ITimer*&), (override));
    // Null by default, so code that reads the type as text needs this stubbed.
    MOCK_METHOD(const char*, GetFactoryType, (), (const, override));
};

class MockOstrelLibRTE : public IOstrelLibRTE
{
public:
    MOCK_METHOD(Quern::RTE*, GetQuernRte, (), (override));
    MOCK_METHOD(CRITICAL_SECTION*, GetNetworkLock, (), (const, override));
    // Setting the lock does not change what GetNetworkLock gives, which is null until stubbed; a
    // test that needs the two to agree ties them with actions.
    MOCK_METHOD(void, SetNetworkLock, (CRITICAL_SECTION*), (override));
};

// The overloads of BuildLink and DestroyDiagChannel are told apart by their full signatures; an
// expectation names the one it means with typed matchers.
class MockBuilder : public HarwickManager::IBuilder
{
public:
    MOCK_METHOD(IBusSystemProxy*, BuildBusSystemProxy,
                (const VResourceId&, HarwickManager::INetworkHandle&), (override));
    MOCK_METHOD(IDiagChannelPhys*, BuildDiagChannelPhys,
                (const VResourceId&, HarwickManager::INetworkHandle&), (override));
    MOCK_METHOD(IDiagChannelFunc*, BuildDiagChannelFunc,
                (const VResourceId&, HarwickManager::INetworkHandle&), (override));
    MOCK_METHOD(ITransmitter*, BuildTransmitter,
                (const VResourceId&, HarwickManager::INetworkHandle&), (override));
    MOCK_METHOD(IReceiver*, BuildReceiver, (const VResourceId&, HarwickManager::INetworkHandle&),
                (override));
    MOCK_METHOD(void, DestroyBusSystemProxy, (IBusSystemProxy*&), (override));
    MOCK_METHOD(void, DestroyDiagChannel, (IDiagChannelFunc*&), (override));
    MOCK_METHOD(void, DestroyDiagChannel, (IDiagChannelPhys*&), (override));
    MOCK_METHOD(void, DestroyTransmitter, (ITransmitter*&), (override));
    MOCK_METHOD(void, DestroyReceiver, (IReceiver*&), (override));
    // This overload names IDiagChannelPhys and the next one IDiagChannel, so the matcher must use
    // that very type, as in Matcher<IDiagChannel&>(Ref(channel)) for a link to a transmitter.
    MOCK_METHOD(void, BuildLink, (IDiagChannelPhys&, IReceiver&), (override));
    MOCK_METHOD(void, BuildLink, (IDiagChannel&, ITransmitter&), (override));
    MOCK_METHOD(void, BuildLink, (IReceiver&, IReceiver&), (override));
    MOCK_METHOD(void, BuildLink, (IReceiver&, ITransmitter&), (override));
    MOCK_METHOD(void, BuildLink, (ITransmitter&, IReceiver&), (override));
    MOCK_METHOD(void, BuildLink, (ITransmitter&, ITransmitter&), (override));
    MOCK_METHOD(ITimerFactory*, GetTimerFactory, (), (override));
};

// GetComParamCount answers 0 by default, so a loop over the count asks for no name or value, both
// of which would be null.
class MockComParamProvider : public IComParamProvider
{
public:
    MOCK_METHOD(unsigned, GetComParamCount, (const char*), (const, override));
    MOCK_METHOD(const char*, GetComParamName, (const char*, unsigned), (const, override));
    MOCK_METHOD(const char*, GetComParamValue, (const char*, unsigned), (const, override));
};

// Matches a VResourceId by its three texts.
MATCHER_P3(IdIs, key, type, role, "")
{
    // Turning the texts into std::string compares content rather than pointers, and case counts:
    // type DoIp does not match Doip.
    return std::string(arg.GetKey()) == key && std::string(arg.GetType()) == type &&
           std::string(arg.GetRole()) == role;
}

MATCHER_P(KeyIs, key, "")
{
    // Ignores type and role, so two ids that share a key both match; IdIs tells them apart.
    return std::string(arg.GetKey()) == key;
}

// The setters store nothing, so GetBusSystemProxy, GetTimerFactory and the container getters give
// null until stubbed, whatever was set or added before.
class MockNetworkHandle : public HarwickManager::INetworkHandle
{
public:
    MOCK_METHOD(HarwickManager::IEcuHandle*, CreateEcuHandle, (const char*), (override));
    MOCK_METHOD(HarwickManager::IFuncGroupHandle*, CreateFuncGroupHandle, (const char*),
                (override));
    MOCK_METHOD(void, DestroyEcuHandle, (HarwickManager::IEcuHandle*&), (override));
    MOCK_METHOD(void, DestroyFuncGroupHandle, (HarwickManager::IFuncGroupHandle*&), (override));
    MOCK_METHOD(void, AddEcuHandle, (HarwickManager::IEcuHandle*), (override));
    MOCK_METHOD(HarwickManager::IEcuHandleContainer*, GetEcuHandles, (), (override));
    MOCK_METHOD(void, AddFuncGroupHandle, (HarwickManager::IFuncGroupHandle*), (override));
    MOCK_METHOD(HarwickManager::IFuncGroupHandleContainer*, GetFuncGroupHandles, (), (override));
    MOCK_METHOD(IBusSystemProxy*, GetBusSystemProxy, (), (override));
    MOCK_METHOD(void, SetBusSystemProxy, (IBusSystemProxy*), (override));
    MOCK_METHOD(ITimerFactory*, GetTimerFactory, (), (override));
    MOCK_METHOD(void, SetTimerFactory, (ITimerFactory*), (override));
    MOCK_METHOD(void, SetComParamProvider, (IComParamProvider*), (override));
    // Null by default; for code that enters the lock, a test has to return an initialised critical
    // section.
    MOCK_METHOD(CRITICAL_SECTION*, GetNetworkLock, (), (override));
};
