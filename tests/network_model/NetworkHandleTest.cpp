/*
 * Checks the network handle, which lists ECU and group handles, creates and destroys them, holds a
 * lock, and passes a communication-parameter provider on. SetComParamProvider takes the channels
 * of the listed ECUs first, then those of the groups, then the bus-system proxy. Deleting the
 * network deletes neither its handles nor the proxy or timer factory, so tests that create handles
 * have to destroy them themselves. Strict doubles turn an extra or misplaced call into a failure.
 */
#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "LockProbe.h"

#include "HarwickManager/NetworkHandle.h"
#include "Mocks.h"
#include "NetworkModelDoubles.h"
#include "TestSeams.h"
#include "Utility/VFatalException.h"

using HarwickManager::IEcuHandle;
using HarwickManager::IFuncGroupHandle;
using HarwickManager::VNetworkHandle;
using testing::AnyNumber;
using testing::ElementsAre;
using testing::EndsWith;
using testing::InSequence;
using testing::MockFunction;
using testing::NiceMock;
using testing::Return;
using testing::StrictMock;

namespace
{

// An ECU or group handle registered from outside that answers with the given channel.
struct VEcuWithChannel
{
    // Sets only a default answer, so the tests need not say how often the network asks for the
    // channel. A null channel stands for a handle without one.
    explicit VEcuWithChannel(IDiagChannelPhys* pChannel)
    {
        ON_CALL(mHandle, GetDiagChannelPhys()).WillByDefault(Return(pChannel));
    }
    // Nice, so that the network may also ask for the name, which its lists index, without a
    // warning.
    NiceMock<MockEcuHandle> mHandle;
};

struct VGroupWithChannel
{
    explicit VGroupWithChannel(IDiagChannelFunc* pChannel)
    {
        ON_CALL(mHandle, GetDiagChannelFunc()).WillByDefault(Return(pChannel));
    }
    NiceMock<MockFuncGroupHandle> mHandle;
};

class NetworkHandleTest : public testing::Test
{
protected:
    // Declared first and so destroyed last, after the doubles below. It may still hold pointers to
    // them by then, but its destructor must not use them.
    VNetworkHandle mNetwork;
    StrictMock<MockBusSystemProxy> mProxy;
    StrictMock<MockComParamProvider> mProvider;
    // Strict channels and a strict proxy make each hand-out count: a channel that is served
    // without an expectation fails the test.
    StrictMock<MockDiagChannelPhys> mPhys1{VResourceId("ECU1", "DiagChannelPhys", "")};
    StrictMock<MockDiagChannelPhys> mPhys2{VResourceId("ECU2", "DiagChannelPhys", "")};
    StrictMock<MockDiagChannelFunc> mFunc{VResourceId("FG1", "DiagChannelFunc", "")};
};

TEST_F(NetworkHandleTest, AFreshNetworkHasEmptyListsNoProxyNoTimerFactoryAndAReadyLock)
{
    EXPECT_EQ(mNetwork.GetEcuHandles()->Size(), 0u);
    EXPECT_EQ(mNetwork.GetFuncGroupHandles()->Size(), 0u);
    EXPECT_EQ(mNetwork.GetBusSystemProxy(), nullptr);
    EXPECT_EQ(mNetwork.GetTimerFactory(), nullptr);

    // Only an initialised critical section is re-entrant for its owner.
    CRITICAL_SECTION* pLock = mNetwork.GetNetworkLock();
    // The results are collected first and checked only after the lock is released, so a failed
    // check cannot leave it held.
    EnterCriticalSection(pLock);
    const bool reentered = TryEnterCriticalSection(pLock) != 0;
    // Asked while this thread holds the lock, so another thread must be turned away. Asking from
    // this thread would prove nothing, as the owner may enter again.
    const bool otherEnteredWhileHeld = OtherThreadCanEnter(pLock);
    // Each successful entry needs its own leave. Skipping this one would leave the lock held, and
    // the last check would fail.
    if (reentered)
        LeaveCriticalSection(pLock);
    LeaveCriticalSection(pLock);
    EXPECT_TRUE(reentered);
    EXPECT_FALSE(otherEnteredWhileHeld);
    EXPECT_TRUE(OtherThreadCanEnter(pLock));
}

TEST_F(NetworkHandleTest, CreatesEcuHandlesInOrderWithABackPointerAndFindsThemByName)
{
    // One buffer is reused for both names and then overwritten, so the handles pass the name
    // checks below only with copies of their own.
    std::string name = "A";
    IEcuHandle* pA = mNetwork.CreateEcuHandle(name.c_str());
    name.assign("B");
    IEcuHandle* pB = mNetwork.CreateEcuHandle(name.c_str());
    name.assign("X");

    HarwickManager::IEcuHandleContainer* pEcus = mNetwork.GetEcuHandles();
    ASSERT_EQ(pEcus->Size(), 2u);
    EXPECT_EQ(pEcus->At(0), pA);
    EXPECT_EQ(pEcus->At(1), pB);
    EXPECT_STREQ(pA->GetName(), "A");
    EXPECT_STREQ(pB->GetName(), "B");
    EXPECT_EQ(pA->GetNetworkHandle(), &mNetwork);
    EXPECT_EQ(pB->GetNetworkHandle(), &mNetwork);
    EXPECT_EQ(pEcus->Find("B"), pB);

    // Deleting the network does not delete the handles it created, so they would leak without
    // this.
    mNetwork.DestroyEcuHandle(pA);
    mNetwork.DestroyEcuHandle(pB);
}

TEST_F(NetworkHandleTest, CreatesGroupHandlesInOrderWithABackPointer)
{
    IFuncGroupHandle* pFirst = mNetwork.CreateFuncGroupHandle("FG1");
    IFuncGroupHandle* pSecond = mNetwork.CreateFuncGroupHandle("FG2");

    // Checked before reading entries by position, since At throws for an index past the end.
    HarwickManager::IFuncGroupHandleContainer* pGroups = mNetwork.GetFuncGroupHandles();
    ASSERT_EQ(pGroups->Size(), 2u);
    EXPECT_EQ(pGroups->At(0), pFirst);
    EXPECT_EQ(pGroups->At(1), pSecond);
    EXPECT_STREQ(pSecond->GetName(), "FG2");
    EXPECT_EQ(pFirst->GetNetworkHandle(), &mNetwork);
    EXPECT_EQ(pGroups->Find("FG2"), pSecond);

    mNetwork.DestroyFuncGroupHandle(pFirst);
    mNetwork.DestroyFuncGroupHandle(pSecond);
}

TEST_F(NetworkHandleTest, ListsHandlesMadeElsewhereAfterTheOnesItCreated)
{
    NiceMock<MockEcuHandle> ecu("E");
    NiceMock<MockFuncGroupHandle> group("G");
    // Created before the other handle is added, so it takes index 0 and the added one index 1. The
    // group list counts separately and starts at 0.
    IEcuHandle* pCreated = mNetwork.CreateEcuHandle("C");

    mNetwork.AddEcuHandle(&ecu);
    mNetwork.AddFuncGroupHandle(&group);

    EXPECT_EQ(mNetwork.GetEcuHandles()->Size(), 2u);
    EXPECT_EQ(mNetwork.GetEcuHandles()->IndexOf(&ecu), 1);
    EXPECT_EQ(mNetwork.GetFuncGroupHandles()->IndexOf(&group), 0);
    mNetwork.DestroyEcuHandle(pCreated);
}

// The tear-down walks the lists while it destroys, so the lists keep the stale pointers.
TEST_F(NetworkHandleTest, DestroyingAHandleDeletesItAndNullsThePointerButKeepsTheList)
{
    MockFunction<void()> destroyed;
    // Allocated with new because the network's Destroy methods delete the handle they are given.
    auto* pObservedEcu = new StrictMock<VObserved<MockEcuHandle>>("E");
    auto* pObservedGroup = new StrictMock<VObserved<MockFuncGroupHandle>>("G");
    // The network's lists index their entries by name.
    EXPECT_CALL(*pObservedEcu, GetName()).Times(AnyNumber());
    EXPECT_CALL(*pObservedGroup, GetName()).Times(AnyNumber());
    {
        // Both deaths must come before the call that follows the two Destroy calls, which shows
        // that the handles are deleted at once and not later.
        InSequence order;
        EXPECT_CALL(*pObservedEcu, Die());
        EXPECT_CALL(*pObservedGroup, Die());
        EXPECT_CALL(destroyed, Call());
    }
    // Destroy sets the caller's pointer to null, so it gets these interface pointers.
    IEcuHandle* pEcu = pObservedEcu;
    IFuncGroupHandle* pGroup = pObservedGroup;
    IEcuHandle* pCreated = mNetwork.CreateEcuHandle("C");
    mNetwork.AddEcuHandle(pEcu);
    mNetwork.AddFuncGroupHandle(pGroup);

    mNetwork.DestroyEcuHandle(pEcu);
    mNetwork.DestroyFuncGroupHandle(pGroup);
    destroyed.Call();

    EXPECT_EQ(pEcu, nullptr);
    EXPECT_EQ(pGroup, nullptr);
    // Still two entries, the created handle and the destroyed one. Only index 0 is read below, as
    // the entry at index 1 points to a deleted object.
    EXPECT_EQ(mNetwork.GetEcuHandles()->Size(), 2u);
    EXPECT_EQ(mNetwork.GetFuncGroupHandles()->Size(), 1u);
    EXPECT_EQ(mNetwork.GetEcuHandles()->At(0), pCreated);
    mNetwork.DestroyEcuHandle(pCreated);
}

TEST_F(NetworkHandleTest, DestroyingANullHandleDoesNothing)
{
    IEcuHandle* pEcu = nullptr;
    IFuncGroupHandle* pGroup = nullptr;

    mNetwork.DestroyEcuHandle(pEcu);
    mNetwork.DestroyFuncGroupHandle(pGroup);

    EXPECT_EQ(pEcu, nullptr);
    EXPECT_EQ(pGroup, nullptr);
    EXPECT_EQ(mNetwork.GetEcuHandles()->Size(), 0u);
    EXPECT_EQ(mNetwork.GetFuncGroupHandles()->Size(), 0u);
}

TEST_F(NetworkHandleTest, StoresAndClearsTheProxyAndTheTimerFactory)
{
    // Strict without expectations: storing and clearing must not call the factory or the proxy.
    StrictMock<MockTimerFactory> timerFactory;

    mNetwork.SetBusSystemProxy(&mProxy);
    mNetwork.SetTimerFactory(&timerFactory);
    EXPECT_EQ(mNetwork.GetBusSystemProxy(), &mProxy);
    EXPECT_EQ(mNetwork.GetTimerFactory(), &timerFactory);

    mNetwork.SetBusSystemProxy(nullptr);
    mNetwork.SetTimerFactory(nullptr);
    EXPECT_EQ(mNetwork.GetBusSystemProxy(), nullptr);
    EXPECT_EQ(mNetwork.GetTimerFactory(), nullptr);
}

TEST_F(NetworkHandleTest, WithoutHandlesOnlyTheProxyGetsTheProvider)
{
    // The strict provider expects nothing, so it must be passed along without being used.
    EXPECT_CALL(mProxy, SetComParamProvider(&mProvider));
    mNetwork.SetBusSystemProxy(&mProxy);

    mNetwork.SetComParamProvider(&mProvider);
}

TEST_F(NetworkHandleTest, ServesEcuChannelsInListOrderThenGroupChannelsThenTheProxy)
{
    VEcuWithChannel first(&mPhys1);
    VEcuWithChannel second(&mPhys2);
    VGroupWithChannel group(&mFunc);
    {
        InSequence order;
        EXPECT_CALL(mPhys1, SetComParamProvider(&mProvider));
        EXPECT_CALL(mPhys2, SetComParamProvider(&mProvider));
        EXPECT_CALL(mFunc, SetComParamProvider(&mProvider));
        EXPECT_CALL(mProxy, SetComParamProvider(&mProvider));
    }
    mNetwork.SetBusSystemProxy(&mProxy);
    // The group is added before the ECUs on purpose. Its channel must still be served after
    // theirs, so the order comes from the kind of list and not from the time of registration.
    mNetwork.AddFuncGroupHandle(&group.mHandle);
    mNetwork.AddEcuHandle(&first.mHandle);
    mNetwork.AddEcuHandle(&second.mHandle);

    mNetwork.SetComParamProvider(&mProvider);
}

TEST_F(NetworkHandleTest, PassesOverAHandleWithoutItsChannel)
{
    // Stands in front of an ECU that has a channel, so the hand-out has to go on after a missing
    // one instead of stopping.
    VEcuWithChannel without(nullptr);
    VEcuWithChannel with(&mPhys2);
    VGroupWithChannel groupWithout(nullptr);
    {
        InSequence order;
        EXPECT_CALL(mPhys2, SetComParamProvider(&mProvider));
        EXPECT_CALL(mProxy, SetComParamProvider(&mProvider));
    }
    mNetwork.SetBusSystemProxy(&mProxy);
    mNetwork.AddEcuHandle(&without.mHandle);
    mNetwork.AddEcuHandle(&with.mHandle);
    mNetwork.AddFuncGroupHandle(&groupWithout.mHandle);

    mNetwork.SetComParamProvider(&mProvider);
}

TEST_F(NetworkHandleTest, ANullEntryStopsTheHandOutAfterTheChannelsBeforeIt)
{
    VEcuWithChannel first(&mPhys1);
    EXPECT_CALL(mPhys1, SetComParamProvider(&mProvider));
    mNetwork.SetBusSystemProxy(&mProxy);
    mNetwork.AddEcuHandle(&first.mHandle);
    // The list's At throws on this entry, after the first channel has been served.
    mNetwork.AddEcuHandle(nullptr);

    // The strict proxy has no expectation, so the exception must leave the method before the
    // proxy's turn comes.
    EXPECT_THROW(mNetwork.SetComParamProvider(&mProvider), VFatalException);
}

TEST_F(NetworkHandleTest, WithoutAProxyReportsTheAssertionAndStillServesTheChannels)
{
    // The two recorders take the log text and the assertion report for this scope, so the missing
    // proxy can be checked as data.
    VRecordingLogSink sink;
    VScopedLogSink scopedSink(sink);
    VRecordingAssertionReport report;
    VScopedAssertionReport scopedReport(report);
    // A listed channel shows that the missing proxy does not keep the provider from the ECUs.
    VEcuWithChannel first(&mPhys1);
    EXPECT_CALL(mPhys1, SetComParamProvider(&mProvider));
    mNetwork.AddEcuHandle(&first.mHandle);

    mNetwork.SetComParamProvider(&mProvider);

    // Ends the test unless there is just one report, which also keeps front() valid.
    ASSERT_EQ(report.Records().size(), 1u);
    EXPECT_EQ(report.Records().front().mMessage, "(mpBusSystemProxy != 0)");
    EXPECT_THAT(report.Records().front().mFile, EndsWith("HarwickManager/NetworkHandle.cpp"));
    EXPECT_THAT(sink.Texts(), ElementsAre("mpBusSystemProxy != NULL\n"));
}

TEST_F(NetworkHandleTest, DeletingTheNetworkLeavesItsHandlesProxyAndTimerFactoryAlive)
{
    MockFunction<void()> networkDeleted;
    StrictMock<VObserved<MockBusSystemProxy>> proxy;
    StrictMock<VObserved<MockTimerFactory>> timerFactory;
    StrictMock<VObserved<MockEcuHandle>> ecu("E");
    StrictMock<VObserved<MockFuncGroupHandle>> group("G");
    // The network's lists index entries by name, so these strict doubles have to allow the
    // question, however often it comes.
    EXPECT_CALL(ecu, GetName()).Times(AnyNumber());
    EXPECT_CALL(group, GetName()).Times(AnyNumber());
    // The doubles live on the stack and die at the end of the test, after this call. A network
    // that deleted one of them would trigger its Die too early.
    const testing::Expectation deleted = EXPECT_CALL(networkDeleted, Call());
    EXPECT_CALL(proxy, Die()).After(deleted);
    EXPECT_CALL(timerFactory, Die()).After(deleted);
    EXPECT_CALL(ecu, Die()).After(deleted);
    EXPECT_CALL(group, Die()).After(deleted);
    auto* pNetwork = new VNetworkHandle();
    pNetwork->SetBusSystemProxy(&proxy);
    pNetwork->SetTimerFactory(&timerFactory);
    pNetwork->AddEcuHandle(&ecu);
    pNetwork->AddFuncGroupHandle(&group);
    IEcuHandle* pCreated = pNetwork->CreateEcuHandle("C");

    delete pNetwork;
    networkDeleted.Call();

    // Reading the name after the network is gone shows that even a handle it created itself lives
    // on. The network can no longer destroy it, so the test deletes it directly.
    EXPECT_STREQ(pCreated->GetName(), "C");
    delete pCreated;
}

} // namespace
