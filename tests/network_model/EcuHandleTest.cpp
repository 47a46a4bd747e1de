/*
 * Checks what an ECU handle keeps of what it is given: its own copy of the name, one replaceable
 * physical channel, and lists of groups, transmitters and receivers. The fixture builds a handle
 * on a strict network double; the tests fill it through its setters and read it back through its
 * getters. The last test uses a handle of its own on the heap, to show that deleting it leaves the
 * objects registered with it alive.
 */
#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "HarwickManager/EcuHandle.h"
#include "Mocks.h"
#include "NetworkModelDoubles.h"

using HarwickManager::VEcuHandle;
using testing::ElementsAre;
using testing::InSequence;
using testing::MockFunction;
using testing::NiceMock;
using testing::StrEq;
using testing::StrictMock;

namespace
{

const VResourceId kChannelId("ECU1", "DiagChannelPhys", "Phys");

// The network is strict: an ECU handle only points back to it.
class EcuHandleTest : public testing::Test
{
protected:
    // The network and the name are declared before mHandle because its initialiser uses both; the
    // network also outlives the handle this way.
    StrictMock<MockNetworkHandle> mNetwork;
    std::string mName = "ECU1";
    VEcuHandle mHandle{mName.c_str(), &mNetwork};
};

TEST_F(EcuHandleTest, ANewHandleHasACopyOfItsNameNoChannelNoGroupsAndItsNetwork)
{
    // Overwrites the text the handle was built from with one of the same length, so a handle that
    // had kept only the pointer would answer XXXX instead of ECU1.
    mName.assign("XXXX");

    EXPECT_STREQ(mHandle.GetName(), "ECU1");
    EXPECT_EQ(mHandle.GetDiagChannelPhys(), nullptr);
    EXPECT_EQ(mHandle.GetFuncGroupHandles()->Size(), 0u);
    EXPECT_EQ(mHandle.GetNetworkHandle(), &mNetwork);
    EXPECT_EQ(mHandle.GetTransmitters()->Size(), 0u);
    EXPECT_EQ(mHandle.GetReceivers()->Size(), 0u);
}

TEST_F(EcuHandleTest, EveryChannelSetIsToldTheEcuNameOnceAndReplacesTheOneBefore)
{
    StrictMock<MockDiagChannelPhys> first(kChannelId);
    StrictMock<MockDiagChannelPhys> second(kChannelId);
    {
        // Ties the two calls to the order of the setters. Each expectation allows one call, so
        // telling a channel its name twice fails as well.
        InSequence order;
        EXPECT_CALL(first, SetEcuName(StrEq("ECU1")));
        EXPECT_CALL(second, SetEcuName(StrEq("ECU1")));
    }

    mHandle.SetDiagChannelPhys(&first);
    EXPECT_EQ(mHandle.GetDiagChannelPhys(), &first);
    mHandle.SetDiagChannelPhys(&second);
    EXPECT_EQ(mHandle.GetDiagChannelPhys(), &second);
    // Neither strict channel expects a further call, so clearing has to drop the pointer without
    // telling the old channel.
    mHandle.SetDiagChannelPhys(nullptr);
    EXPECT_EQ(mHandle.GetDiagChannelPhys(), nullptr);
}

TEST_F(EcuHandleTest, ListsAGroupAsOftenAsItIsAdded)
{
    NiceMock<MockFuncGroupHandle> group("FG1");

    mHandle.AddFuncGroupHandle(&group);
    mHandle.AddFuncGroupHandle(&group);

    HarwickManager::IFuncGroupHandleContainer* pGroups = mHandle.GetFuncGroupHandles();
    ASSERT_EQ(pGroups->Size(), 2u);
    EXPECT_EQ(pGroups->At(0), &group);
    EXPECT_EQ(pGroups->At(1), &group);
}

TEST_F(EcuHandleTest, ListsTransmittersAndReceiversInTheOrderAddedNullIncluded)
{
    NiceMock<MockTransmitter> transmitter(VResourceId("Tx1", "IsoTpTransmitter", "Phys"));
    NiceMock<MockReceiver> receiver(VResourceId("Rx1", "IsoTpReceiver", "Phys"));

    mHandle.AddTransmitter(&transmitter);
    mHandle.AddTransmitter(nullptr);
    mHandle.AddReceiver(nullptr);
    mHandle.AddReceiver(&receiver);

    VTransmitterContainer* pTransmitters = mHandle.GetTransmitters();
    VReceiverContainer* pReceivers = mHandle.GetReceivers();
    ASSERT_EQ(pTransmitters->Size(), 2u);
    EXPECT_EQ(pTransmitters->At(0), &transmitter);
    EXPECT_EQ(pTransmitters->At(1), nullptr);
    ASSERT_EQ(pReceivers->Size(), 2u);
    EXPECT_EQ(pReceivers->At(0), nullptr);
    EXPECT_EQ(pReceivers->At(1), &receiver);
}

TEST_F(EcuHandleTest, DeletingTheHandleLeavesItsChannelResourcesAndGroupsAlive)
{
    // Marks the moment after the delete. The four deaths are ordered only against this call, not
    // among each other, so a handle that deleted one of its entries would break that entry's
    // expectation.
    MockFunction<void()> handleDeleted;
    NiceMock<VObserved<MockDiagChannelPhys>> channel(kChannelId);
    NiceMock<VObserved<MockTransmitter>> transmitter(VResourceId("Tx1", "IsoTpTransmitter", ""));
    NiceMock<VObserved<MockReceiver>> receiver(VResourceId("Rx1", "IsoTpReceiver", ""));
    NiceMock<VObserved<MockFuncGroupHandle>> group("FG1");
    const testing::Expectation deleted = EXPECT_CALL(handleDeleted, Call());
    EXPECT_CALL(channel, Die()).After(deleted);
    EXPECT_CALL(transmitter, Die()).After(deleted);
    EXPECT_CALL(receiver, Die()).After(deleted);
    EXPECT_CALL(group, Die()).After(deleted);
    // Built on the heap so that it goes away before the doubles on the stack do.
    auto* pHandle = new VEcuHandle("ECU2", &mNetwork);
    pHandle->SetDiagChannelPhys(&channel);
    pHandle->AddTransmitter(&transmitter);
    pHandle->AddReceiver(&receiver);
    pHandle->AddFuncGroupHandle(&group);

    delete pHandle;
    handleDeleted.Call();
}

} // namespace
