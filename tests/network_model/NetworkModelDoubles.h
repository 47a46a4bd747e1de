// Test doubles of the network model's own interfaces, for the tests of the lists and handles.
#pragma once

#include <gmock/gmock.h>

#include "HarwickManager/IEcuHandle.h"
#include "HarwickManager/IFuncGroupHandle.h"
#include "HarwickManager/INetworkHandle.h"

// A double whose destruction is an expected call, so that a test shows who deletes it and when.
template <typename TMock> class VObserved : public TMock
{
public:
    using TMock::TMock;
    // Runs before the base mock is torn down, while the mock method can still be called. It
    // overrides a virtual destructor, so deleting through an interface pointer reports here too.
    ~VObserved() override { Die(); }
    // A test using a strict double has to expect this call, even if the object just goes out of
    // scope.
    MOCK_METHOD(void, Die, ());
};

class MockEcuHandle : public HarwickManager::IEcuHandle
{
public:
    explicit MockEcuHandle(const char* name = "")
    {
        // Keeps the pointer and not a copy, so the text must outlive the double; string literals
        // do. This is a default answer and not an expectation, so a strict double still rejects
        // GetName until a test expects it.
        ON_CALL(*this, GetName()).WillByDefault(testing::Return(name));
    }
    MOCK_METHOD(const char*, GetName, (), (override));
    MOCK_METHOD(void, SetDiagChannelPhys, (IDiagChannelPhys*), (override));
    // Without an answer set by the test, gMock returns null for this and the other pointer
    // getters.
    MOCK_METHOD(IDiagChannelPhys*, GetDiagChannelPhys, (), (override));
    MOCK_METHOD(void, AddFuncGroupHandle, (HarwickManager::IFuncGroupHandle*), (override));
    MOCK_METHOD(HarwickManager::IFuncGroupHandleContainer*, GetFuncGroupHandles, (), (override));
    MOCK_METHOD(HarwickManager::INetworkHandle*, GetNetworkHandle, (), (override));
    MOCK_METHOD(void, AddTransmitter, (ITransmitter*), (override));
    MOCK_METHOD(VTransmitterContainer*, GetTransmitters, (), (override));
    MOCK_METHOD(void, AddReceiver, (IReceiver*), (override));
    MOCK_METHOD(VReceiverContainer*, GetReceivers, (), (override));
};

class MockFuncGroupHandle : public HarwickManager::IFuncGroupHandle
{
public:
    explicit MockFuncGroupHandle(const char* name = "")
    {
        // The name works as in the ECU double: the caller's pointer is returned and must stay
        // valid.
        ON_CALL(*this, GetName()).WillByDefault(testing::Return(name));
    }
    MOCK_METHOD(const char*, GetName, (), (override));
    MOCK_METHOD(void, SetDiagChannelFunc, (IDiagChannelFunc*), (override));
    MOCK_METHOD(IDiagChannelFunc*, GetDiagChannelFunc, (), (override));
    MOCK_METHOD(void, AddEcuHandle, (HarwickManager::IEcuHandle*), (override));
    MOCK_METHOD(HarwickManager::IEcuHandleContainer*, GetEcuHandles, (), (override));
    MOCK_METHOD(HarwickManager::INetworkHandle*, GetNetworkHandle, (), (override));
    MOCK_METHOD(void, AddTransmitter, (ITransmitter*), (override));
    MOCK_METHOD(VTransmitterContainer*, GetTransmitters, (), (override));
};
