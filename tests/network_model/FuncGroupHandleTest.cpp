/*
 * Checks what a functional-group handle keeps: a copy of its name, its channel, its member ECUs
 * and its transmitters. The tests register doubles through the setters and compare the pointers
 * the getters and lists hand back. Strict doubles show that storing a channel makes no call on it,
 * and observed ones that the handle does not delete what it points to.
 */
#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "HarwickManager/FuncGroupHandle.h"
#include "Mocks.h"
#include "NetworkModelDoubles.h"

using HarwickManager::VFuncGroupHandle;
using testing::MockFunction;
using testing::NiceMock;
using testing::StrictMock;

namespace
{

const VResourceId kChannelId("FG1", "DiagChannelFunc", "Func");

// The network is strict: a functional-group handle only points back to it.
class FuncGroupHandleTest : public testing::Test
{
protected:
    // Declared before the handle, which takes its address, and so destroyed after it.
    StrictMock<MockNetworkHandle> mNetwork;
    std::string mName = "FG1";
    VFuncGroupHandle mHandle{mName.c_str(), &mNetwork};
};

TEST_F(FuncGroupHandleTest, ANewHandleHasACopyOfItsNameNoChannelNoMembersAndItsNetwork)
{
    // Changes the source text in place at its old length; a handle that only pointed to it would
    // now be called XXX.
    mName.assign("XXX");

    EXPECT_STREQ(mHandle.GetName(), "FG1");
    EXPECT_EQ(mHandle.GetDiagChannelFunc(), nullptr);
    EXPECT_EQ(mHandle.GetEcuHandles()->Size(), 0u);
    EXPECT_EQ(mHandle.GetNetworkHandle(), &mNetwork);
    EXPECT_EQ(mHandle.GetTransmitters()->Size(), 0u);
}

TEST_F(FuncGroupHandleTest, SettingTheChannelStoresItWithoutCallingIt)
{
    // Strict and without an expectation, so a call from the setter fails the test. An ECU handle
    // differs here: it tells its channel the ECU name.
    StrictMock<MockDiagChannelFunc> channel(kChannelId);

    mHandle.SetDiagChannelFunc(&channel);

    EXPECT_EQ(mHandle.GetDiagChannelFunc(), &channel);
}

TEST_F(FuncGroupHandleTest, FindsAnAddedMemberByItsName)
{
    NiceMock<MockEcuHandle> first("ECU1");
    NiceMock<MockEcuHandle> second("ECU2");

    mHandle.AddEcuHandle(&first);
    mHandle.AddEcuHandle(&second);

    // The second member is looked up first, so a Find that just returned the first entry would not
    // pass.
    EXPECT_EQ(mHandle.GetEcuHandles()->Find("ECU2"), &second);
    EXPECT_EQ(mHandle.GetEcuHandles()->Find("ECU1"), &first);
}

TEST_F(FuncGroupHandleTest, ListsTransmittersInTheOrderAddedNullIncluded)
{
    NiceMock<MockTransmitter> transmitter(VResourceId("Tx1", "IsoTpTransmitter", "Func"));

    mHandle.AddTransmitter(nullptr);
    mHandle.AddTransmitter(&transmitter);

    VTransmitterContainer* pTransmitters = mHandle.GetTransmitters();
    // Ends the test on a wrong size, before At is asked for entries that are not there.
    ASSERT_EQ(pTransmitters->Size(), 2u);
    EXPECT_EQ(pTransmitters->At(0), nullptr);
    EXPECT_EQ(pTransmitters->At(1), &transmitter);
}

TEST_F(FuncGroupHandleTest, DeletingTheHandleLeavesItsChannelTransmittersAndMembersAlive)
{
    MockFunction<void()> handleDeleted;
    StrictMock<VObserved<MockDiagChannelFunc>> channel(kChannelId);
    StrictMock<VObserved<MockTransmitter>> transmitter(VResourceId("Tx1", "IsoTpTransmitter", ""));
    // Strict without an expectation for GetName, so adding a member must not ask for its name
    // either.
    StrictMock<VObserved<MockEcuHandle>> member("ECU1");
    // The deaths may come in whatever order the stack unwinds, but not before this call, which
    // follows the delete.
    const testing::Expectation deleted = EXPECT_CALL(handleDeleted, Call());
    EXPECT_CALL(channel, Die()).After(deleted);
    EXPECT_CALL(transmitter, Die()).After(deleted);
    EXPECT_CALL(member, Die()).After(deleted);
    auto* pHandle = new VFuncGroupHandle("FG2", &mNetwork);
    pHandle->SetDiagChannelFunc(&channel);
    pHandle->AddTransmitter(&transmitter);
    pHandle->AddEcuHandle(&member);

    delete pHandle;
    handleDeleted.Call();
}

} // namespace
