/*
 * Drives VDirector through builds, tear-downs and failures against a strict mock builder, and
 * checks the order of calls and what the network's handles record. A test fills mConfig, states
 * the expected builder calls, then calls Build, which wraps mConfig in a topology and passes it to
 * the director. The expect helpers create the mock resources the builder will return and hand them
 * back in a VNodeResources, so later expectations can name the same objects. A sequence held by
 * the fixture ties all these expectations to the order in which they are written. A network that
 * was built ends either through DestroyNetwork or, without the builder, through
 * DeleteNetworkAndHandles.
 */
#include <memory>
#include <ostream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "HarwickManager/Director.h"
#include "LeakCheck.h"
#include "Mocks.h"
#include "TestSeams.h"
#include "Timer/VOstrelLibRTE.h"
#include "Timer/VTimerFactory.h"
#include "Topology/VDiagnosticTopology.h"
#include "Utility/VFatalException.h"

namespace HarwickManager
{

// The builder the director names for the operation in progress.
class VDirectorTestAccess
{
public:
    // Null means that no operation is running; the tests check this after successful and failed
    // operations alike.
    static IBuilder* Builder(const VDirector& director) { return director.mpBuilder; }
};

} // namespace HarwickManager

namespace
{

// A host's environment that notes the lock it is handed without keeping it.
class VRteKeepingNoLock : public VOstrelLibRTE
{
public:
    MOCK_METHOD(void, SetNetworkLock, (CRITICAL_SECTION*), (override));
};

using namespace testing;
using namespace HarwickManager;

// The same text is expected for a link that cannot be resolved, a member that names no ECU and a
// group without a functional channel. The tests tell these cases apart by the calls that come
// before the failure.
const char* const kInterconnectFailure = "Director could not inter-connect resource.";

using VKeys = std::vector<std::string>;
using VLinks = std::vector<std::pair<std::string, std::string>>;

// The director compares whole ids and the builder is a mock that never reads their type, so the
// tests tell resources apart by key alone: equal keys are equal ids.
const char* const kType = "IsoTp";

VResourceDesc Res(const std::string& key)
{
    return VResourceDesc{key, kType, ""};
}

std::vector<VResourceDesc> Resources(const VKeys& keys)
{
    std::vector<VResourceDesc> resources;
    for (const std::string& key : keys)
        resources.push_back(Res(key));
    return resources;
}

std::vector<VLinkDesc> Links(const VLinks& links)
{
    std::vector<VLinkDesc> descs;
    for (const auto& link : links)
        descs.push_back(VLinkDesc{Res(link.first), Res(link.second)});
    return descs;
}

// The further keys go after the fixed ones, which decides what "first" means in the link tables:
// {"T1", "T2"} joined with {"T1"} gives T1, T2, T1, and a lookup of T1 must find index 0.
VKeys Joined(VKeys keys, const VKeys& more)
{
    keys.insert(keys.end(), more.begin(), more.end());
    return keys;
}

// Names one overload of BuildLink or DestroyDiagChannel by the types of its arguments.
template <typename T> Matcher<T&> Is(T& resource)
{
    // Ref compares addresses, so a second resource with an equal key does not match. The explicit
    // Matcher type is what selects the overload; a bare Ref would leave the call ambiguous.
    return Matcher<T&>(Ref(resource));
}

// The destroy calls take the pointer by reference, so the matcher must name exactly that pointer
// type. Callers spell out T when they pass a null or a pointer to a mock class, where deduction
// would fail or pick the mock's type.
template <typename T> Matcher<T*&> Holds(T* pResource)
{
    return Matcher<T*&>(Eq(pResource));
}

// The entries of a handle list or a resource list, in order.
template <typename TList> auto Entries(TList& list)
{
    // The element type is whatever At returns for the given list, so one helper serves handles and
    // resources. The copy gives the container matchers something they can iterate over.
    std::vector<decltype(list.At(0))> entries;
    for (unsigned index = 0; index < list.Size(); ++index)
        entries.push_back(list.At(index));
    return entries;
}

// BuildFailure calls MessageOf on the type it caught, and overload resolution picks this form or
// the std::exception one below. An exception type with neither base needs its own catch in the
// test.
std::string MessageOf(const VException& exception)
{
    return exception.GetMessage().c_str();
}

std::string MessageOf(const std::exception& exception)
{
    return exception.what();
}

// Pairs a mock with the key it was built for, so tests can look it up without asking the mock. The
// pointer does not own; the fixture's vectors do.
template <typename T> struct VMade
{
    std::string mKey;
    T* mpResource;
};

// Returns the earliest entry when a key occurs twice, the same choice the director is expected to
// make for links. A key the test never made throws, so a slip in a test shows up at once instead
// of as a null reference.
template <typename T> T& FirstMade(const std::vector<VMade<T>>& made, const std::string& key)
{
    for (const VMade<T>& resource : made)
        if (resource.mKey == key)
            return *resource.mpResource;
    throw std::logic_error("the test made no resource " + key);
}

// What the builder made for one ECU or group, in the order it made it.
struct VNodeResources
{
    ITransmitter& Transmitter(const std::string& key) const
    {
        return FirstMade(mTransmitters, key);
    }
    IReceiver& Receiver(const std::string& key) const { return FirstMade(mReceivers, key); }
    // A node from ExpectEcuBuilt has mpPhys set and one from ExpectGroupBuilt has mpFunc set, the
    // other staying null. Call this only on a node that has one of them.
    IDiagChannel& Channel() const
    {
        if (mpPhys != nullptr)
            return *mpPhys;
        return *mpFunc;
    }

    std::vector<VMade<ITransmitter>> mTransmitters;
    std::vector<VMade<IReceiver>> mReceivers;
    IDiagChannelPhys* mpPhys = nullptr;
    // Kept as the mock type, not the interface, because tests place expectations for
    // AddDiagChannelPhys on it.
    NiceMock<MockDiagChannelFunc>* mpFunc = nullptr;
};

// Every builder call, and every call expected on a resource, is expected in the order written.
class DirectorTest : public Test
{
protected:
    DirectorTest() { mConfig.mBusSystem = Res("Bus"); }

    // Nodes are appended, so their position in mConfig is also the position in which the director
    // is expected to build them. Each link is a pair of source key and target key.
    void AddEcu(const std::string& key, const std::string& phys, const VKeys& transmitters = {},
                const VKeys& receivers = {}, const VLinks& links = {})
    {
        mConfig.mEcus.push_back(VEcuDesc{
            Res(key), Res(phys), Resources(transmitters), Resources(receivers), Links(links), {}});
    }

    void AddGroup(const std::string& key, const std::string& func, const VKeys& transmitters,
                  const VLinks& links, const VKeys& members)
    {
        mConfig.mFuncGroups.push_back(VFuncGroupDesc{
            Res(key), Res(func), Resources(transmitters), Links(links), Resources(members), {}});
    }

    // The start of every build; the network the director makes is kept for the clean-up.
    void ExpectNetworkStarted(ITimerFactory* pTimerFactory = nullptr)
    {
        // The timer factory is asked for before the proxy. That call carries no network, so the
        // proxy call is the first chance to learn the network's address.
        EXPECT_CALL(mBuilder, GetTimerFactory()).WillOnce(Return(pTimerFactory));
        EXPECT_CALL(mBuilder, BuildBusSystemProxy(KeyIs("Bus"), _))
            .WillOnce(Invoke(
                [this](const VResourceId&, INetworkHandle& network) -> IBusSystemProxy*
                {
                    mpNetwork = &network;
                    return &mProxy;
                }));
    }

    // The network under construction, known once the builder has been asked for its proxy.
    Matcher<INetworkHandle&> TheNetwork()
    {
        // The predicate reads mpNetwork when a call arrives, not when the expectation is written.
        // At that earlier time no network exists and the pointer would be null or left from a
        // build before.
        return Truly([this](const INetworkHandle& network) { return &network == mpNetwork; });
    }

    ITransmitter* ExpectTransmitterBuilt(const std::string& key)
    {
        // The mock is created before the build starts, so the caller can already use the returned
        // pointer in expectations for links and release.
        ITransmitter* pTransmitter = Make(mTransmitters, key);
        EXPECT_CALL(mBuilder, BuildTransmitter(KeyIs(key), TheNetwork()))
            .WillOnce(Return(pTransmitter));
        return pTransmitter;
    }

    // A transmitter whose build also lists a handle through the network, as a module or manager
    // callback may.
    ITransmitter* ExpectTransmitterBuiltListing(const std::string& key,
                                                void (*listHandle)(INetworkHandle& network))
    {
        ITransmitter* pTransmitter = Make(mTransmitters, key);
        EXPECT_CALL(mBuilder, BuildTransmitter(KeyIs(key), TheNetwork()))
            .WillOnce(
                [pTransmitter, listHandle](const VResourceId&, INetworkHandle& network)
                {
                    // The handle is listed before the transmitter is returned, while the node is
                    // only partly built. It therefore stands behind the node's own entry in the
                    // network's list.
                    listHandle(network);
                    return pTransmitter;
                });
        return pTransmitter;
    }

    IReceiver* ExpectReceiverBuilt(const std::string& key)
    {
        IReceiver* pReceiver = Make(mReceivers, key);
        EXPECT_CALL(mBuilder, BuildReceiver(KeyIs(key), TheNetwork())).WillOnce(Return(pReceiver));
        return pReceiver;
    }

    IDiagChannelPhys* ExpectPhysBuilt(const std::string& key)
    {
        IDiagChannelPhys* pChannel = Make(mPhysChannels, key);
        EXPECT_CALL(mBuilder, BuildDiagChannelPhys(KeyIs(key), TheNetwork()))
            .WillOnce(Return(pChannel));
        return pChannel;
    }

    NiceMock<MockDiagChannelFunc>* ExpectFuncBuilt(const std::string& key)
    {
        NiceMock<MockDiagChannelFunc>* pChannel = Make(mFuncChannels, key);
        EXPECT_CALL(mBuilder, BuildDiagChannelFunc(KeyIs(key), TheNetwork()))
            .WillOnce(Return(pChannel));
        return pChannel;
    }

    // The resources of an ECU, without its links.
    VNodeResources ExpectEcuBuilt(const VEcuDesc& ecu)
    {
        // Transmitters come first, then receivers, then the channel. This order is part of what is
        // tested: the expectations are sequenced, so a director that built the channel first would
        // fail here.
        VNodeResources made;
        for (const VResourceDesc& transmitter : ecu.mTransmitters)
            made.mTransmitters.push_back(
                {transmitter.mKey, ExpectTransmitterBuilt(transmitter.mKey)});
        for (const VResourceDesc& receiver : ecu.mReceivers)
            made.mReceivers.push_back({receiver.mKey, ExpectReceiverBuilt(receiver.mKey)});
        made.mpPhys = ExpectPhysBuilt(ecu.mDiagChannelPhys.mKey);
        return made;
    }

    // The resources of a group, without its links and members.
    VNodeResources ExpectGroupBuilt(const VFuncGroupDesc& group)
    {
        // Groups follow the same order as ECUs but have no receivers, so the channel comes
        // straight after the transmitters.
        VNodeResources made;
        for (const VResourceDesc& transmitter : group.mTransmitters)
            made.mTransmitters.push_back(
                {transmitter.mKey, ExpectTransmitterBuilt(transmitter.mKey)});
        made.mpFunc = ExpectFuncBuilt(group.mDiagChannelFunc.mKey);
        return made;
    }

    // Transmitters, receivers, then the channel, each once.
    void ExpectReleased(const VNodeResources& node)
    {
        for (const VMade<ITransmitter>& transmitter : node.mTransmitters)
            EXPECT_CALL(mBuilder, DestroyTransmitter(Holds(transmitter.mpResource)));
        for (const VMade<IReceiver>& receiver : node.mReceivers)
            EXPECT_CALL(mBuilder, DestroyReceiver(Holds(receiver.mpResource)));
        // The presence of a functional channel marks the node as a group. The two
        // DestroyDiagChannel overloads differ in pointer type, so the expectation must be placed
        // on the right one.
        if (node.mpFunc != nullptr)
            EXPECT_CALL(mBuilder, DestroyDiagChannel(Holds<IDiagChannelFunc>(node.mpFunc)));
        else
            EXPECT_CALL(mBuilder, DestroyDiagChannel(Holds(node.mpPhys)));
    }

    void ExpectProxyDestroyed()
    {
        EXPECT_CALL(mBuilder, DestroyBusSystemProxy(Holds<IBusSystemProxy>(&mProxy)));
    }

    INetworkHandle* Build()
    {
        // The topology lives only for this call. Everything a test checks on the network
        // afterwards has to hold without it.
        VDiagnosticTopology topology(mConfig);
        return mDirector.BuildNetwork(topology, mBuilder);
    }

    // A build that must fail with an exception of type TException; returns its message.
    template <typename TException> std::string BuildFailure()
    {
        // Only TException is caught, so a failure of another type leaves this helper and fails the
        // test. The returned text lets the caller check which failure it was.
        try
        {
            Build();
        }
        catch (const TException& exception)
        {
            return MessageOf(exception);
        }
        ADD_FAILURE() << "the build did not fail";
        return "";
    }

    // The rest of a failed build, given back in the order of a tear-down: the nodes recorded
    // (groups before ECUs, as listed), then the proxy.
    void ExpectRestReleased(const std::vector<VNodeResources>& nodes)
    {
        // The director gives groups back before ECUs, and this helper keeps the order it is given,
        // so callers must list the nodes that way themselves.
        for (const VNodeResources& node : nodes)
            ExpectReleased(node);
        ExpectProxyDestroyed();
    }

    // Deletes a built network and its handles without the builder: the resources are the test's
    // own.
    void DeleteNetworkAndHandles()
    {
        // Tests that end this way state no destroy calls. Going through the director instead would
        // make calls the strict builder does not expect.
        ASSERT_NE(mpNetwork, nullptr);
        IFuncGroupHandleContainer& groups = *mpNetwork->GetFuncGroupHandles();
        IEcuHandleContainer& ecus = *mpNetwork->GetEcuHandles();
        // Counting upwards over Size() relies on the entry of a destroyed handle staying in the
        // list. If entries were removed, the index would skip every second handle.
        for (unsigned index = 0; index < groups.Size(); ++index)
        {
            IFuncGroupHandle* pGroup = groups.At(index);
            mpNetwork->DestroyFuncGroupHandle(pGroup);
        }
        for (unsigned index = 0; index < ecus.Size(); ++index)
        {
            IEcuHandle* pEcu = ecus.At(index);
            mpNetwork->DestroyEcuHandle(pEcu);
        }
        delete mpNetwork;
        // Cleared so that a second call stops at the assertion above instead of deleting the
        // network twice.
        mpNetwork = nullptr;
    }

    IBuilder* NamedBuilder() const { return VDirectorTestAccess::Builder(mDirector); }

    // An ECU handle of the network under construction.
    IEcuHandle& EcuHandle(unsigned index) { return *mpNetwork->GetEcuHandles()->At(index); }

    // The resources outlive the builder mock, whose expectations refer to them.
    std::vector<std::unique_ptr<NiceMock<MockTransmitter>>> mTransmitters;
    std::vector<std::unique_ptr<NiceMock<MockReceiver>>> mReceivers;
    std::vector<std::unique_ptr<NiceMock<MockDiagChannelPhys>>> mPhysChannels;
    std::vector<std::unique_ptr<NiceMock<MockDiagChannelFunc>>> mFuncChannels;
    NiceMock<MockBusSystemProxy> mProxy;
    // Strict, so a builder call that no expectation covers fails the test. Many tests rely on this
    // to show that something is not called.
    StrictMock<MockBuilder> mBuilder;
    VDirector mDirector;
    VSubnetComParamConfigColl mConfig;
    INetworkHandle* mpNetwork = nullptr;
    // As a member it is active from construction of the fixture to its end, so expectations in
    // helpers and test bodies join one sequence. It is also why expectations for a tear-down can
    // be written after a build and still follow it.
    InSequence mSequence;

private:
    // Each mock sits behind its own unique_ptr, so the raw pointers already handed out stay valid
    // when the vector grows.
    template <typename TMock>
    TMock* Make(std::vector<std::unique_ptr<TMock>>& made, const std::string& key)
    {
        made.push_back(std::make_unique<TMock>(VResourceId(key.c_str(), kType, "")));
        return made.back().get();
    }
};

// ECU E with transmitter T, receiver R, physical channel P and the links P to T and T to R;
// group G with functional channel F and member E.
class DirectorExampleTest : public DirectorTest
{
protected:
    DirectorExampleTest()
    {
        AddEcu("E", "P", {"T"}, {"R"}, {{"P", "T"}, {"T", "R"}});
        AddGroup("G", "F", {}, {}, {"E"});
    }

    // States the complete build: timer factory, proxy, T, R, P, the link P to T, the link T to R,
    // then F, and last the join of E. Links follow once all resources of their node exist, because
    // both ends must be found among them.
    void ExpectExampleBuilt()
    {
        ExpectNetworkStarted();
        mEcu = ExpectEcuBuilt(mConfig.mEcus[0]);
        // The link overload for a transmitter target takes the common channel interface, so the
        // type is named explicitly; deduction from mpPhys would give the physical channel type and
        // match no such overload.
        EXPECT_CALL(mBuilder, BuildLink(Is<IDiagChannel>(*mEcu.mpPhys), Is(mEcu.Transmitter("T"))));
        EXPECT_CALL(mBuilder, BuildLink(Is(mEcu.Transmitter("T")), Is(mEcu.Receiver("R"))));
        mGroup = ExpectGroupBuilt(mConfig.mFuncGroups[0]);
        EXPECT_CALL(*mGroup.mpFunc, AddDiagChannelPhys(mEcu.mpPhys));
    }

    VNodeResources mEcu;
    VNodeResources mGroup;
};

TEST_F(DirectorExampleTest, BuildsInTheFixedOrderAndRecordsEveryResource)
{
    ExpectExampleBuilt();

    INetworkHandle* pNetwork = Build();

    ASSERT_EQ(pNetwork, mpNetwork);
    EXPECT_EQ(pNetwork->GetBusSystemProxy(), &mProxy);
    ASSERT_EQ(pNetwork->GetEcuHandles()->Size(), 1u);
    ASSERT_EQ(pNetwork->GetFuncGroupHandles()->Size(), 1u);
    IEcuHandle* pEcu = pNetwork->GetEcuHandles()->At(0);
    IFuncGroupHandle* pGroup = pNetwork->GetFuncGroupHandles()->At(0);
    EXPECT_STREQ(pEcu->GetName(), "E");
    EXPECT_THAT(Entries(*pEcu->GetTransmitters()), ElementsAre(&mEcu.Transmitter("T")));
    EXPECT_THAT(Entries(*pEcu->GetReceivers()), ElementsAre(&mEcu.Receiver("R")));
    EXPECT_EQ(pEcu->GetDiagChannelPhys(), mEcu.mpPhys);
    // Membership is recorded on both sides: the ECU lists the group here, and the group lists the
    // ECU below.
    EXPECT_THAT(Entries(*pEcu->GetFuncGroupHandles()), ElementsAre(pGroup));
    EXPECT_STREQ(pGroup->GetName(), "G");
    EXPECT_EQ(pGroup->GetDiagChannelFunc(), mGroup.mpFunc);
    EXPECT_THAT(Entries(*pGroup->GetTransmitters()), IsEmpty());
    EXPECT_THAT(Entries(*pGroup->GetEcuHandles()), ElementsAre(pEcu));
    DeleteNetworkAndHandles();
}

TEST_F(DirectorExampleTest, TearsDownTheGroupThenTheEcuThenTheProxyAndEmptiesThePointer)
{
    ExpectExampleBuilt();
    INetworkHandle* pNetwork = Build();
    EXPECT_CALL(mBuilder, DestroyDiagChannel(Holds<IDiagChannelFunc>(mGroup.mpFunc)));
    EXPECT_CALL(mBuilder, DestroyTransmitter(Holds(&mEcu.Transmitter("T"))));
    EXPECT_CALL(mBuilder, DestroyReceiver(Holds(&mEcu.Receiver("R"))));
    EXPECT_CALL(mBuilder, DestroyDiagChannel(Holds(mEcu.mpPhys)));
    // The network must have let go of its proxy before the builder destroys it, so the handle
    // already reports null during this call. Reading mpNetwork here also relies on the network
    // being deleted only afterwards.
    EXPECT_CALL(mBuilder, DestroyBusSystemProxy(Holds<IBusSystemProxy>(&mProxy)))
        .WillOnce([this](IBusSystemProxy*&)
                  { EXPECT_EQ(mpNetwork->GetBusSystemProxy(), nullptr); });

    mDirector.DestroyNetwork(pNetwork, mBuilder);

    EXPECT_EQ(pNetwork, nullptr);
}

TEST_F(DirectorTest, BuildsAnEmptyTopologyIntoTheProxyAndTimerFactoryAndDestroysOnlyTheProxy)
{
    // Strict and without expectations: the director may store this factory in the network but may
    // not call it.
    StrictMock<MockTimerFactory> timerFactory;
    ExpectNetworkStarted(&timerFactory);
    ExpectProxyDestroyed();

    INetworkHandle* pNetwork = Build();

    EXPECT_EQ(pNetwork->GetTimerFactory(), &timerFactory);
    EXPECT_EQ(pNetwork->GetBusSystemProxy(), &mProxy);
    EXPECT_TRUE(pNetwork->GetEcuHandles()->IsEmpty());
    EXPECT_TRUE(pNetwork->GetFuncGroupHandles()->IsEmpty());
    mDirector.DestroyNetwork(pNetwork, mBuilder);
    EXPECT_EQ(pNetwork, nullptr);
}

TEST_F(DirectorTest, HandsTheNetworkLockToTheRunTimeEnvironmentBeforeTheProxyIsBuilt)
{
    VOstrelLibRTE rte;
    VTimerFactory timerFactory(rte);
    CRITICAL_SECTION* pLockWhenTheProxyIsBuilt = nullptr;
    EXPECT_CALL(mBuilder, GetTimerFactory()).WillOnce(Return(&timerFactory));
    EXPECT_CALL(mBuilder, BuildBusSystemProxy(_, _))
        .WillOnce(Invoke(
            [&](const VResourceId&, INetworkHandle& network) -> IBusSystemProxy*
            {
                mpNetwork = &network;
                // The lock is read inside the proxy build. Comparing it only after the build would
                // not show that the hand-over came first.
                pLockWhenTheProxyIsBuilt = rte.GetNetworkLock();
                return &mProxy;
            }));

    INetworkHandle* pNetwork = Build();

    EXPECT_EQ(pLockWhenTheProxyIsBuilt, pNetwork->GetNetworkLock());
    DeleteNetworkAndHandles();
}

TEST_F(DirectorTest, BuildsWithoutHandingOverTheLockForAnyOtherTimerFactory)
{
    StrictMock<MockTimerFactory> mockTimerFactory;
    // Also strict, so any attempt to hand this environment the lock fails the test.
    StrictMock<MockOstrelLibRTE> otherRte;
    VTimerFactory factoryOverOtherRte(otherRte);
    const std::vector<std::pair<const char*, ITimerFactory*>> factories = {
        {"no timer factory", nullptr},
        {"a timer factory of another kind", &mockTimerFactory},
        {"a timer factory over another run-time environment", &factoryOverOtherRte}};

    // Each pass builds and destroys a full network, so the sequence has no open calls when the
    // next pass adds its own.
    for (const auto& factory : factories)
    {
        SCOPED_TRACE(factory.first);
        ExpectNetworkStarted(factory.second);
        ExpectProxyDestroyed();

        INetworkHandle* pNetwork = Build();

        EXPECT_EQ(pNetwork->GetTimerFactory(), factory.second);
        mDirector.DestroyNetwork(pNetwork, mBuilder);
    }
}

TEST_F(DirectorTest, ReleasesEveryGroupBeforeAnyEcuEachInListOrder)
{
    AddEcu("E1", "P1", {"T1", "T2"}, {"R1"});
    AddEcu("E2", "P2");
    AddGroup("G1", "F1", {"GT1"}, {}, {});
    AddGroup("G2", "F2", {}, {}, {});
    ExpectNetworkStarted();
    const VNodeResources e1 = ExpectEcuBuilt(mConfig.mEcus[0]);
    const VNodeResources e2 = ExpectEcuBuilt(mConfig.mEcus[1]);
    const VNodeResources g1 = ExpectGroupBuilt(mConfig.mFuncGroups[0]);
    const VNodeResources g2 = ExpectGroupBuilt(mConfig.mFuncGroups[1]);
    INetworkHandle* pNetwork = Build();
    // Worked out, the calls are GT1 and F1, then F2, then T1, T2, R1 and P1, then P2, and last the
    // proxy. The groups were built last and go first, yet each list runs forwards and not in
    // reverse.
    ExpectReleased(g1);
    ExpectReleased(g2);
    ExpectReleased(e1);
    ExpectReleased(e2);
    ExpectProxyDestroyed();

    mDirector.DestroyNetwork(pNetwork, mBuilder);
}

// One link of a node and the builder call it must become; kUnresolved fails with the fatal error
// and releases the node. Source and target name the first resource made with that key.
enum class ELink
{
    kChannelToTransmitter,
    kChannelToReceiver,
    kTransmitterToTransmitter,
    kTransmitterToReceiver,
    kReceiverToTransmitter,
    kReceiverToReceiver,
    kUnresolved
};

// One row of a link table. The further keys are appended behind the fixed resources of the node
// under test, and the source and target are given as keys. Group rows leave the further receivers
// empty, since a group has none.
struct VLinkCase
{
    const char* mName;
    VKeys mMoreTransmitters;
    VKeys mMoreReceivers;
    std::string mSource;
    std::string mTarget;
    ELink mLink;
};

// googletest finds this by argument-dependent lookup and prints the row's name in place of its raw
// bytes.
void PrintTo(const VLinkCase& row, std::ostream* pStream)
{
    *pStream << row.mName;
}

class DirectorLinkTest : public DirectorTest, public WithParamInterface<VLinkCase>
{
protected:
    // A failing link releases the node, then the failed build gives back the rest.
    void ExpectLinkOrRelease(const VNodeResources& node, const VNodeResources& other)
    {
        const VLinkCase& row = GetParam();
        switch (row.mLink)
        {
        case ELink::kChannelToTransmitter:
            EXPECT_CALL(mBuilder, BuildLink(Is(node.Channel()), Is(node.Transmitter(row.mTarget))));
            return;
        case ELink::kChannelToReceiver:
            // Unlike the transmitter case, this overload takes a physical channel, so only an ECU
            // row can use it.
            EXPECT_CALL(mBuilder, BuildLink(Is(*node.mpPhys), Is(node.Receiver(row.mTarget))));
            return;
        case ELink::kTransmitterToTransmitter:
            EXPECT_CALL(mBuilder, BuildLink(Is(node.Transmitter(row.mSource)),
                                            Is(node.Transmitter(row.mTarget))));
            return;
        case ELink::kTransmitterToReceiver:
            EXPECT_CALL(mBuilder, BuildLink(Is(node.Transmitter(row.mSource)),
                                            Is(node.Receiver(row.mTarget))));
            return;
        case ELink::kReceiverToTransmitter:
            EXPECT_CALL(mBuilder, BuildLink(Is(node.Receiver(row.mSource)),
                                            Is(node.Transmitter(row.mTarget))));
            return;
        case ELink::kReceiverToReceiver:
            EXPECT_CALL(mBuilder,
                        BuildLink(Is(node.Receiver(row.mSource)), Is(node.Receiver(row.mTarget))));
            return;
        case ELink::kUnresolved:
            // The failing node is given back by its own handler, ahead of everything else. The
            // other node and the proxy follow in the general clean-up, although the other node was
            // built first.
            ExpectReleased(node);
            ExpectRestReleased({other});
            return;
        }
    }

    void BuildAndCheckTheOutcome()
    {
        // A resolvable row ends in a normal network, whose handles are then removed without
        // builder calls. An unresolvable row must end in the fatal error, by which time the
        // director has given everything back.
        if (GetParam().mLink != ELink::kUnresolved)
        {
            Build();
            return DeleteNetworkAndHandles();
        }
        EXPECT_EQ(BuildFailure<VFatalException>(), kInterconnectFailure);
    }
};

// The names become part of the test names, so within one table they must be unique and hold only
// letters, digits and underscores.
std::string CaseName(const TestParamInfo<VLinkCase>& info)
{
    return info.param.mName;
}

// ECU E has P, T1, T2, R1, R2 and the row's further resources; ECU O before it has OT and OR.
using DirectorEcuLinkTest = DirectorLinkTest;

TEST_P(DirectorEcuLinkTest, BecomesTheCallOfTheLinkTableOrReleasesTheEcu)
{
    const VLinkCase& row = GetParam();
    AddEcu("O", "OP", {"OT"}, {"OR"});
    AddEcu("E", "P", Joined({"T1", "T2"}, row.mMoreTransmitters),
           Joined({"R1", "R2"}, row.mMoreReceivers), {{row.mSource, row.mTarget}});
    ExpectNetworkStarted();
    const VNodeResources other = ExpectEcuBuilt(mConfig.mEcus[0]);
    // The argument is evaluated before the helper's body runs, so the build expectations for E
    // enter the sequence ahead of its link or release.
    ExpectLinkOrRelease(ExpectEcuBuilt(mConfig.mEcus[1]), other);

    BuildAndCheckTheOutcome();
}

// The rows pin down how keys are resolved. A source is sought as the channel, then among
// transmitters, then among receivers; a target among transmitters, then receivers, and never as
// the channel. With a further transmitter P, a link from P still starts at the channel, but a link
// to P reaches that transmitter. With S in both lists, S means the transmitter at either end. Only
// resources of the same ECU count, so OT, OR and Bus fail.
const VLinkCase kEcuLinks[] = {
    {"FromChannelToTransmitter", {}, {}, "P", "T1", ELink::kChannelToTransmitter},
    {"FromChannelToReceiver", {}, {}, "P", "R1", ELink::kChannelToReceiver},
    {"FromTransmitterToTransmitter", {}, {}, "T1", "T2", ELink::kTransmitterToTransmitter},
    {"FromTransmitterToReceiver", {}, {}, "T1", "R1", ELink::kTransmitterToReceiver},
    {"FromReceiverToTransmitter", {}, {}, "R2", "T2", ELink::kReceiverToTransmitter},
    {"FromReceiverToReceiver", {}, {}, "R1", "R2", ELink::kReceiverToReceiver},
    {"FromChannelToChannelFails", {}, {}, "P", "P", ELink::kUnresolved},
    {"ToAnUnknownIdFails", {}, {}, "T1", "X", ELink::kUnresolved},
    {"FromAnUnknownIdFails", {}, {}, "X", "T1", ELink::kUnresolved},
    {"FromAnotherEcusTransmitterFails", {}, {}, "OT", "T1", ELink::kUnresolved},
    {"ToAnotherEcusReceiverFails", {}, {}, "T1", "OR", ELink::kUnresolved},
    {"FromTheProxyFails", {}, {}, "Bus", "T1", ELink::kUnresolved},
    {"FromTheChannelRatherThanATransmitterOfItsId",
     {"P"},
     {},
     "P",
     "T1",
     ELink::kChannelToTransmitter},
    {"ToATransmitterOfTheChannelsId", {"P"}, {}, "T1", "P", ELink::kTransmitterToTransmitter},
    {"FromATransmitterRatherThanAReceiverOfItsId",
     {"S"},
     {"S"},
     "S",
     "R1",
     ELink::kTransmitterToReceiver},
    {"ToATransmitterRatherThanAReceiverOfItsId",
     {"S"},
     {"S"},
     "T1",
     "S",
     ELink::kTransmitterToTransmitter},
    {"FromTheFirstOfTwoEqualTransmitters", {"T1"}, {}, "T1", "R1", ELink::kTransmitterToReceiver},
    {"ToTheFirstOfTwoEqualTransmitters", {"T1"}, {}, "R1", "T1", ELink::kReceiverToTransmitter},
    {"FromTheFirstOfTwoEqualReceivers", {}, {"R1"}, "R1", "T1", ELink::kReceiverToTransmitter},
    {"ToTheFirstOfTwoEqualReceivers", {}, {"R1"}, "T1", "R1", ELink::kTransmitterToReceiver},
};

INSTANTIATE_TEST_SUITE_P(LinkTable, DirectorEcuLinkTest, ValuesIn(kEcuLinks), CaseName);

// Group G has F, T1, T2 and the row's further transmitters; ECU E before it has ET and ER.
using DirectorGroupLinkTest = DirectorLinkTest;

TEST_P(DirectorGroupLinkTest, BecomesTheCallOfTheLinkTableOrReleasesTheGroup)
{
    const VLinkCase& row = GetParam();
    AddEcu("E", "EP", {"ET"}, {"ER"});
    AddGroup("G", "F", Joined({"T1", "T2"}, row.mMoreTransmitters), {{row.mSource, row.mTarget}},
             {});
    ExpectNetworkStarted();
    const VNodeResources ecu = ExpectEcuBuilt(mConfig.mEcus[0]);
    // As with ECUs, the group's build expectations are placed first, because the argument is
    // evaluated before the call.
    ExpectLinkOrRelease(ExpectGroupBuilt(mConfig.mFuncGroups[0]), ecu);

    BuildAndCheckTheOutcome();
}

// For groups a source is the channel or a transmitter, and a target can only be a transmitter. A
// link from T1 to F therefore fails, unless a further transmitter carries the key F, which is then
// the target.
const VLinkCase kGroupLinks[] = {
    {"FromChannelToTransmitter", {}, {}, "F", "T1", ELink::kChannelToTransmitter},
    {"FromTransmitterToTransmitter", {}, {}, "T2", "T1", ELink::kTransmitterToTransmitter},
    {"FromChannelToChannelFails", {}, {}, "F", "F", ELink::kUnresolved},
    {"FromTransmitterToChannelFails", {}, {}, "T1", "F", ELink::kUnresolved},
    {"ToAnUnknownIdFails", {}, {}, "T1", "X", ELink::kUnresolved},
    {"FromAnUnknownIdFails", {}, {}, "X", "T1", ELink::kUnresolved},
    {"FromAnEcusTransmitterFails", {}, {}, "ET", "T1", ELink::kUnresolved},
    {"ToAnEcusReceiverFails", {}, {}, "T1", "ER", ELink::kUnresolved},
    {"FromTheChannelRatherThanATransmitterOfItsId",
     {"F"},
     {},
     "F",
     "T1",
     ELink::kChannelToTransmitter},
    {"ToATransmitterOfTheChannelsId", {"F"}, {}, "T1", "F", ELink::kTransmitterToTransmitter},
    {"FromTheFirstOfTwoEqualTransmitters",
     {"T1"},
     {},
     "T1",
     "T2",
     ELink::kTransmitterToTransmitter},
    {"ToTheFirstOfTwoEqualTransmitters", {"T1"}, {}, "T2", "T1", ELink::kTransmitterToTransmitter},
};

INSTANTIATE_TEST_SUITE_P(LinkTable, DirectorGroupLinkTest, ValuesIn(kGroupLinks), CaseName);

TEST_F(DirectorTest, ReleasesTheEcuAndRethrowsAnExceptionOfAnyTypeFromBuildLink)
{
    // The second link could be resolved, but no call is expected for it: the first one throws, and
    // the strict builder would report any later attempt.
    AddEcu("E", "P", {"T1"}, {"R1"}, {{"T1", "R1"}, {"R1", "T1"}});
    ExpectNetworkStarted();
    const VNodeResources ecu = ExpectEcuBuilt(mConfig.mEcus[0]);
    EXPECT_CALL(mBuilder, BuildLink(Is(ecu.Transmitter("T1")), Is(ecu.Receiver("R1"))))
        .WillOnce(Throw(std::runtime_error("link refused")));
    ExpectReleased(ecu);
    ExpectProxyDestroyed();

    EXPECT_EQ(BuildFailure<std::runtime_error>(), "link refused");
}

TEST_F(DirectorTest, ReleasesTheGroupAndRethrowsAnExceptionOfAnyTypeFromBuildLink)
{
    AddEcu("E", "P");
    AddGroup("G", "F", {"T1"}, {{"F", "T1"}}, {"E"});
    ExpectNetworkStarted();
    const VNodeResources ecu = ExpectEcuBuilt(mConfig.mEcus[0]);
    const VNodeResources group = ExpectGroupBuilt(mConfig.mFuncGroups[0]);
    EXPECT_CALL(mBuilder, BuildLink(Is(group.Channel()), Is(group.Transmitter("T1"))))
        .WillOnce(Throw(std::runtime_error("link refused")));
    ExpectReleased(group);
    // Links are built before members are joined. The link failed, so E must not yet list the group
    // when its own channel is given back.
    EXPECT_CALL(mBuilder, DestroyDiagChannel(Holds(ecu.mpPhys)))
        .WillOnce([this](IDiagChannelPhys*&)
                  { EXPECT_TRUE(EcuHandle(0).GetFuncGroupHandles()->IsEmpty()); });
    ExpectProxyDestroyed();

    EXPECT_EQ(BuildFailure<std::runtime_error>(), "link refused");
}

TEST_F(DirectorTest, ReleasesTheGroupAtAMemberThatNamesNoEcuAfterJoiningTheOnesBefore)
{
    AddEcu("E", "P");
    // The members are handled in order: E is joined in full, then X matches no ECU and stops the
    // build. The join of E is not undone.
    AddGroup("G", "F", {"T1"}, {}, {"E", "X"});
    ExpectNetworkStarted();
    const VNodeResources ecu = ExpectEcuBuilt(mConfig.mEcus[0]);
    const VNodeResources group = ExpectGroupBuilt(mConfig.mFuncGroups[0]);
    EXPECT_CALL(*group.mpFunc, AddDiagChannelPhys(ecu.mpPhys));
    ExpectReleased(group);
    // E keeps the entry of the deleted group, which its release does not read.
    EXPECT_CALL(mBuilder, DestroyDiagChannel(Holds(ecu.mpPhys)))
        .WillOnce([this](IDiagChannelPhys*&)
                  { EXPECT_EQ(EcuHandle(0).GetFuncGroupHandles()->Size(), 1u); });
    ExpectProxyDestroyed();

    EXPECT_EQ(BuildFailure<VFatalException>(), kInterconnectFailure);
}

TEST_F(DirectorTest, FailsAtTheFirstMemberOfAGroupWithoutFunctionalChannelAfterJoiningIt)
{
    AddEcu("E", "P");
    AddGroup("G", "F", {}, {}, {"E"});
    ExpectNetworkStarted();
    const VNodeResources ecu = ExpectEcuBuilt(mConfig.mEcus[0]);
    // A null channel does not stop the build at this point; the failure comes only when a member
    // has to be added to it.
    EXPECT_CALL(mBuilder, BuildDiagChannelFunc(KeyIs("F"), _)).WillOnce(Return(nullptr));
    EXPECT_CALL(mBuilder, DestroyDiagChannel(Holds<IDiagChannelFunc>(nullptr)));
    // The ECU already lists the group at this moment, which shows that the join writes the
    // handle's list before it needs the functional channel.
    EXPECT_CALL(mBuilder, DestroyDiagChannel(Holds(ecu.mpPhys)))
        .WillOnce([this](IDiagChannelPhys*&)
                  { EXPECT_EQ(EcuHandle(0).GetFuncGroupHandles()->Size(), 1u); });
    ExpectProxyDestroyed();

    EXPECT_EQ(BuildFailure<VFatalException>(), kInterconnectFailure);
}

TEST_F(DirectorTest, FailsALinkFromAMissingFunctionalChannel)
{
    AddGroup("G", "F", {"T1"}, {{"F", "T1"}}, {});
    ExpectNetworkStarted();
    ITransmitter* pTransmitter = ExpectTransmitterBuilt("T1");
    // The link names the configured key F, but with no channel object there is nothing for that
    // key to match, so the link counts as unresolved.
    EXPECT_CALL(mBuilder, BuildDiagChannelFunc(KeyIs("F"), _)).WillOnce(Return(nullptr));
    EXPECT_CALL(mBuilder, DestroyTransmitter(Holds(pTransmitter)));
    EXPECT_CALL(mBuilder, DestroyDiagChannel(Holds<IDiagChannelFunc>(nullptr)));
    ExpectProxyDestroyed();

    EXPECT_EQ(BuildFailure<VFatalException>(), kInterconnectFailure);
}

// Made while the resources are made, the failure has no handler of the node's own: the failed
// build gives back what the handle recorded, its missing channel as null, and the same exception
// leaves.
TEST_F(DirectorTest, GivesBackWhatAFailureWhileTheResourcesAreMadeLeftRecorded)
{
    AddEcu("E", "P", {"T1"}, {"R1"});
    ExpectNetworkStarted();
    ITransmitter* pTransmitter = ExpectTransmitterBuilt("T1");
    EXPECT_CALL(mBuilder, BuildReceiver(KeyIs("R1"), _))
        .WillOnce(Throw(std::runtime_error("no receiver module")));
    EXPECT_CALL(mBuilder, DestroyTransmitter(Holds(pTransmitter)));
    // P comes after the receivers and was never built, so the handle still holds null for it. That
    // null goes through the same destroy call as a real channel.
    EXPECT_CALL(mBuilder, DestroyDiagChannel(Holds<IDiagChannelPhys>(nullptr)));
    ExpectProxyDestroyed();

    EXPECT_EQ(BuildFailure<std::runtime_error>(), "no receiver module");
}

// Every ECU, the complete group G1 and the begun group G2 are recorded when G2's transmitter
// fails; groups go first, each in list order, the proxy last.
TEST_F(DirectorTest, GivesBackAFailedBuildInTheOrderOfATearDown)
{
    AddEcu("E1", "P1", {"T1"}, {"R1"});
    AddEcu("E2", "P2");
    AddGroup("G1", "F1", {"GT1"}, {}, {});
    AddGroup("G2", "F2", {"GT2", "GT3"}, {}, {});
    ExpectNetworkStarted();
    const VNodeResources e1 = ExpectEcuBuilt(mConfig.mEcus[0]);
    const VNodeResources e2 = ExpectEcuBuilt(mConfig.mEcus[1]);
    const VNodeResources g1 = ExpectGroupBuilt(mConfig.mFuncGroups[0]);
    ITransmitter* pMade = ExpectTransmitterBuilt("GT2");
    // An int has no exception base class, so this also shows that the clean-up does not depend on
    // the type thrown.
    EXPECT_CALL(mBuilder, BuildTransmitter(KeyIs("GT3"), _)).WillOnce(Throw(42));
    ExpectReleased(g1);
    // G2 had recorded only GT2 when GT3 failed. It is given back after the complete G1 and before
    // the ECUs, with null for the channel it never got.
    EXPECT_CALL(mBuilder, DestroyTransmitter(Holds(pMade)));
    EXPECT_CALL(mBuilder, DestroyDiagChannel(Holds<IDiagChannelFunc>(nullptr)));
    ExpectRestReleased({e1, e2});

    // BuildFailure cannot serve here, since MessageOf has no overload for an int.
    try
    {
        Build();
        ADD_FAILURE() << "the build did not fail";
    }
    catch (int thrown)
    {
        EXPECT_EQ(thrown, 42);
    }
    EXPECT_EQ(NamedBuilder(), nullptr);
}

// A module or manager callback may list a handle of its own while a node is being built. When the
// node then fails, its own entry goes and the callback's handle is given back with the rest.
TEST_F(DirectorTest, AFailingEcuTakesOutItsOwnEntryAndAHandleListedMeanwhileGoesBackWithTheRest)
{
    AddEcu("E1", "P1");
    AddEcu("E", "P", {"T"}, {}, {{"T", "X"}});
    ExpectNetworkStarted();
    const VNodeResources e1 = ExpectEcuBuilt(mConfig.mEcus[0]);
    // At this moment the network lists E1, E and H. The link to X then fails, and E must remove
    // its own entry and not simply the last one, which would be H.
    ITransmitter* pTransmitter = ExpectTransmitterBuiltListing("T", [](INetworkHandle& network)
                                                               { network.CreateEcuHandle("H"); });
    IDiagChannelPhys* pPhys = ExpectPhysBuilt("P");
    EXPECT_CALL(mBuilder, DestroyTransmitter(Holds(pTransmitter)));
    EXPECT_CALL(mBuilder, DestroyDiagChannel(Holds(pPhys)));
    ExpectReleased(e1);
    // With E gone the list is E1, H, so H stands at index 1. It has no resources beyond its
    // missing channel, which is handed over as null.
    EXPECT_CALL(mBuilder, DestroyDiagChannel(Holds<IDiagChannelPhys>(nullptr)))
        .WillOnce([this](IDiagChannelPhys*&) { EXPECT_STREQ(EcuHandle(1).GetName(), "H"); });
    ExpectProxyDestroyed();

    EXPECT_EQ(BuildFailure<VFatalException>(), kInterconnectFailure);
}

TEST_F(DirectorTest, AFailingGroupTakesOutItsOwnEntryAndAHandleListedMeanwhileGoesBackWithTheRest)
{
    AddEcu("E", "P");
    AddGroup("G", "F", {"T"}, {{"T", "X"}}, {});
    ExpectNetworkStarted();
    const VNodeResources ecu = ExpectEcuBuilt(mConfig.mEcus[0]);
    // The group list becomes G, H. When G fails and removes itself, H moves to index 0, where the
    // check below finds it.
    ITransmitter* pTransmitter = ExpectTransmitterBuiltListing(
        "T", [](INetworkHandle& network) { network.CreateFuncGroupHandle("H"); });
    NiceMock<MockDiagChannelFunc>* pFunc = ExpectFuncBuilt("F");
    EXPECT_CALL(mBuilder, DestroyTransmitter(Holds(pTransmitter)));
    EXPECT_CALL(mBuilder, DestroyDiagChannel(Holds<IDiagChannelFunc>(pFunc)));
    EXPECT_CALL(mBuilder, DestroyDiagChannel(Holds<IDiagChannelFunc>(nullptr)))
        .WillOnce([this](IDiagChannelFunc*&)
                  { EXPECT_STREQ(mpNetwork->GetFuncGroupHandles()->At(0)->GetName(), "H"); });
    // H counts as one of the groups, so it has to go back before the ECU does.
    ExpectRestReleased({ecu});

    EXPECT_EQ(BuildFailure<VFatalException>(), kInterconnectFailure);
}

// The proxy was never made, so its null goes to the builder as DestroyNetwork would hand it.
TEST_F(DirectorTest, HandsTheNullProxyOfAFailedProxyBuildToTheBuilder)
{
    // The stand-alone expectations replace ExpectNetworkStarted because the proxy call throws and
    // no network address is needed.
    EXPECT_CALL(mBuilder, GetTimerFactory()).WillOnce(Return(nullptr));
    EXPECT_CALL(mBuilder, BuildBusSystemProxy(_, _)).WillOnce(Throw(VFatalException("no proxy")));
    EXPECT_CALL(mBuilder, DestroyBusSystemProxy(Holds<IBusSystemProxy>(nullptr)));

    EXPECT_EQ(BuildFailure<VFatalException>(), "no proxy");
}

// The lock stays valid while the proxy, the last resource, goes back; then the environment is
// told there is no network, unless a later network's lock has replaced this one there.
TEST_F(DirectorTest, TakesTheNetworkLockBackAfterTheProxyAtTearDownAndAfterAFailedBuild)
{
    // The expectations for all phases are written first and used in turn: one build with its
    // tear-down, two builds of which only the earlier is torn down, and one build that fails at
    // the proxy.
    VOstrelLibRTE rte;
    VTimerFactory timerFactory(rte);
    ExpectNetworkStarted(&timerFactory);
    EXPECT_CALL(mBuilder, DestroyBusSystemProxy(Holds<IBusSystemProxy>(&mProxy)))
        .WillOnce([&](IBusSystemProxy*&)
                  { EXPECT_EQ(rte.GetNetworkLock(), mpNetwork->GetNetworkLock()); });
    ExpectNetworkStarted(&timerFactory);
    ExpectNetworkStarted(&timerFactory);
    ExpectProxyDestroyed();
    EXPECT_CALL(mBuilder, GetTimerFactory()).WillOnce(Return(&timerFactory));
    EXPECT_CALL(mBuilder, BuildBusSystemProxy(_, _))
        .WillOnce(Invoke(
            [&](const VResourceId&, INetworkHandle& network) -> IBusSystemProxy*
            {
                EXPECT_EQ(rte.GetNetworkLock(), network.GetNetworkLock());
                throw VFatalException("no proxy");
            }));
    // The failed build keeps the lock in place until the null proxy has been handed over, just as
    // a tear-down does with a real one.
    EXPECT_CALL(mBuilder, DestroyBusSystemProxy(Holds<IBusSystemProxy>(nullptr)))
        .WillOnce([&](IBusSystemProxy*&) { EXPECT_NE(rte.GetNetworkLock(), nullptr); });

    INetworkHandle* pNetwork = Build();
    mDirector.DestroyNetwork(pNetwork, mBuilder);
    EXPECT_EQ(rte.GetNetworkLock(), nullptr);

    INetworkHandle* pEarlier = Build();
    INetworkHandle* pLater = Build();
    mDirector.DestroyNetwork(pEarlier, mBuilder);
    // The earlier network's tear-down must leave this alone, because the environment by now holds
    // the lock of the later network. Clearing it without a comparison would take a lock that is
    // still in use.
    EXPECT_EQ(rte.GetNetworkLock(), pLater->GetNetworkLock());
    // mpNetwork was last set when the later network asked for its proxy, so this deletes that one;
    // the earlier network went through the director.
    DeleteNetworkAndHandles();

    EXPECT_EQ(BuildFailure<VFatalException>(), "no proxy");
    EXPECT_EQ(rte.GetNetworkLock(), nullptr);
}

// A host's environment need not keep the lock it is handed; it still gets its null back.
TEST_F(DirectorTest, GivesTheNullBackToAnEnvironmentThatKeepsNoLock)
{
    StrictMock<VRteKeepingNoLock> rte;
    VTimerFactory timerFactory(rte);
    CRITICAL_SECTION* pHanded = nullptr;
    EXPECT_CALL(mBuilder, GetTimerFactory()).WillOnce(Return(&timerFactory));
    EXPECT_CALL(rte, SetNetworkLock(NotNull())).WillOnce(SaveArg<0>(&pHanded));
    EXPECT_CALL(mBuilder, BuildBusSystemProxy(_, _)).WillOnce(Return(&mProxy));
    ExpectProxyDestroyed();
    // Written after the destruction of the proxy, so the null has to arrive once the proxy has
    // gone back, not before.
    EXPECT_CALL(rte, SetNetworkLock(IsNull()));

    INetworkHandle* pNetwork = Build();
    EXPECT_EQ(pHanded, pNetwork->GetNetworkLock());
    mDirector.DestroyNetwork(pNetwork, mBuilder);
}

// The network's timer factory is the host's to change once the network is built: the null goes
// back to the environment that was handed the lock, whatever the network names by then.
TEST_F(DirectorTest, GivesTheNullBackToTheEnvironmentHandedTheLockWhateverFactoryTheNetworkNames)
{
    enum class EChange
    {
        kReplaced,
        kCleared,
        kDeleted
    };
    const std::pair<const char*, EChange> changes[] = {{"replaced", EChange::kReplaced},
                                                       {"cleared", EChange::kCleared},
                                                       {"deleted", EChange::kDeleted}};
    for (const auto& change : changes)
    {
        SCOPED_TRACE(change.first);
        VOstrelLibRTE rte;
        VOstrelLibRTE otherRte;
        VTimerFactory otherFactory(otherRte);
        // Allocated on the heap so that one case can end the factory's life while the network
        // still names it. The director must then reach the environment without going through the
        // factory.
        auto* pFactory = new VTimerFactory(rte);
        ExpectNetworkStarted(pFactory);
        ExpectProxyDestroyed();
        INetworkHandle* pNetwork = Build();
        // Without the lock in place here, the check for null at the end would hold even if the
        // director gave nothing back.
        ASSERT_EQ(rte.GetNetworkLock(), pNetwork->GetNetworkLock());

        if (change.second == EChange::kReplaced)
            pNetwork->SetTimerFactory(&otherFactory);
        if (change.second == EChange::kCleared)
            pNetwork->SetTimerFactory(nullptr);
        if (change.second == EChange::kDeleted)
        {
            delete pFactory;
            // Set to null so that the delete at the end of the pass does nothing in this case and
            // frees the factory in the other two.
            pFactory = nullptr;
        }
        mDirector.DestroyNetwork(pNetwork, mBuilder);

        EXPECT_EQ(rte.GetNetworkLock(), nullptr);
        EXPECT_EQ(otherRte.GetNetworkLock(), nullptr);
        delete pFactory;
    }
}

TEST_F(DirectorTest, JoinsAnEcuListedTwiceTwice)
{
    AddEcu("E", "P");
    AddGroup("G", "F", {}, {}, {"E", "E"});
    ExpectNetworkStarted();
    const VNodeResources ecu = ExpectEcuBuilt(mConfig.mEcus[0]);
    const VNodeResources group = ExpectGroupBuilt(mConfig.mFuncGroups[0]);
    // Duplicates are kept: the functional channel is told of P twice, and each handle lists the
    // other twice, which the checks below confirm.
    EXPECT_CALL(*group.mpFunc, AddDiagChannelPhys(ecu.mpPhys)).Times(2);

    INetworkHandle* pNetwork = Build();

    IEcuHandle* pEcu = pNetwork->GetEcuHandles()->At(0);
    IFuncGroupHandle* pGroup = pNetwork->GetFuncGroupHandles()->At(0);
    EXPECT_THAT(Entries(*pGroup->GetEcuHandles()), ElementsAre(pEcu, pEcu));
    EXPECT_THAT(Entries(*pEcu->GetFuncGroupHandles()), ElementsAre(pGroup, pGroup));
    DeleteNetworkAndHandles();
}

TEST_F(DirectorTest, JoinsTheFirstOfTwoEcusWithTheMembersName)
{
    AddEcu("E", "P1");
    AddEcu("E", "P2");
    AddGroup("G", "F", {}, {}, {"E"});
    ExpectNetworkStarted();
    const VNodeResources first = ExpectEcuBuilt(mConfig.mEcus[0]);
    // The result is not needed, as no later expectation names the second ECU's resources. The call
    // still has to be expected.
    ExpectEcuBuilt(mConfig.mEcus[1]);
    const VNodeResources group = ExpectGroupBuilt(mConfig.mFuncGroups[0]);
    // The search for a member stops at the first ECU with that name, so P1 is joined and P2 is
    // not. The second E stays without a group.
    EXPECT_CALL(*group.mpFunc, AddDiagChannelPhys(first.mpPhys));

    INetworkHandle* pNetwork = Build();

    IEcuHandle* pFirst = pNetwork->GetEcuHandles()->At(0);
    IEcuHandle* pSecond = pNetwork->GetEcuHandles()->At(1);
    EXPECT_THAT(Entries(*pNetwork->GetFuncGroupHandles()->At(0)->GetEcuHandles()),
                ElementsAre(pFirst));
    EXPECT_TRUE(pSecond->GetFuncGroupHandles()->IsEmpty());
    DeleteNetworkAndHandles();
}

TEST_F(DirectorTest, RecordsNullResourcesPassesThemOverInLinksAndHandsThemToTheDestroyCalls)
{
    AddEcu("E", "P", {"N", "T"}, {"M", "R"}, {{"T", "R"}});
    ExpectNetworkStarted();
    // A null from the builder is no failure. It takes its place in the list, and the lookup for
    // the link from T to R has to step over it to reach the real entries.
    EXPECT_CALL(mBuilder, BuildTransmitter(KeyIs("N"), _)).WillOnce(Return(nullptr));
    ITransmitter* pTransmitter = ExpectTransmitterBuilt("T");
    EXPECT_CALL(mBuilder, BuildReceiver(KeyIs("M"), _)).WillOnce(Return(nullptr));
    IReceiver* pReceiver = ExpectReceiverBuilt("R");
    IDiagChannelPhys* pPhys = ExpectPhysBuilt("P");
    EXPECT_CALL(mBuilder, BuildLink(Is(*pTransmitter), Is(*pReceiver)));
    INetworkHandle* pNetwork = Build();
    IEcuHandle* pEcu = pNetwork->GetEcuHandles()->At(0);
    EXPECT_THAT(Entries(*pEcu->GetTransmitters()), ElementsAre(nullptr, pTransmitter));
    EXPECT_THAT(Entries(*pEcu->GetReceivers()), ElementsAre(nullptr, pReceiver));
    // The nulls are handed over in list order like the others, so the builder sees null, T, null,
    // R and then P. Telling null from a real resource is left to the builder.
    EXPECT_CALL(mBuilder, DestroyTransmitter(Holds<ITransmitter>(nullptr)));
    EXPECT_CALL(mBuilder, DestroyTransmitter(Holds(pTransmitter)));
    EXPECT_CALL(mBuilder, DestroyReceiver(Holds<IReceiver>(nullptr)));
    EXPECT_CALL(mBuilder, DestroyReceiver(Holds(pReceiver)));
    EXPECT_CALL(mBuilder, DestroyDiagChannel(Holds(pPhys)));
    ExpectProxyDestroyed();

    mDirector.DestroyNetwork(pNetwork, mBuilder);
}

// The ECU's handle is deleted by then; handing the network over again would release it twice.
TEST_F(DirectorTest, EmptiesTheCallersPointerAlsoWhenATearDownFailsHalfWay)
{
    AddEcu("E1", "P1");
    AddEcu("E2", "P2");
    ExpectNetworkStarted();
    const VNodeResources e1 = ExpectEcuBuilt(mConfig.mEcus[0]);
    const VNodeResources e2 = ExpectEcuBuilt(mConfig.mEcus[1]);
    INetworkHandle* pNetwork = nullptr;
    {
        // What the failed tear-down could not reach is left behind, on purpose.
        VScopedLeakCheckDisabler leftBehind;
        pNetwork = Build();
    }
    // The first ECU is given back completely before the channel of the second throws. No call for
    // the proxy is expected, so the strict builder would report a tear-down that carried on after
    // the failure.
    ExpectReleased(e1);
    EXPECT_CALL(mBuilder, DestroyDiagChannel(Holds(e2.mpPhys)))
        .WillOnce(Throw(std::runtime_error("channel busy")));

    EXPECT_THROW(mDirector.DestroyNetwork(pNetwork, mBuilder), std::runtime_error);

    // The pointer must be null although an exception left the call, so it cannot be emptied only
    // at the end of a successful tear-down.
    EXPECT_EQ(pNetwork, nullptr);
    EXPECT_EQ(NamedBuilder(), nullptr);
}

TEST_F(DirectorTest, AssertsOnANullNetworkAndReturnsWithoutTouchingTheBuilder)
{
    // The log and the assertion report are both replaced for this test, so that each can be read
    // afterwards; the checks below expect one entry in each.
    VRecordingLogSink logSink;
    VScopedLogSink scopedLogSink(logSink);
    VRecordingAssertionReport assertionReport;
    VScopedAssertionReport scopedAssertionReport(assertionReport);
    INetworkHandle* pNetwork = nullptr;

    mDirector.DestroyNetwork(pNetwork, mBuilder);

    EXPECT_THAT(logSink.Texts(), ElementsAre("iopNetworkHandle != NULL\n"));
    ASSERT_EQ(assertionReport.Records().size(), 1u);
    EXPECT_EQ(assertionReport.Records()[0].mMessage, "(iopNetworkHandle != 0)");
    EXPECT_EQ(NamedBuilder(), nullptr);
}

TEST_F(DirectorTest, NamesTheBuilderOnlyWhileAnOperationRuns)
{
    // Run from inside the mock actions, since the builder is named only during an operation and a
    // check from outside would come too late.
    const auto builderNamed = [this] { EXPECT_EQ(NamedBuilder(), &mBuilder); };
    EXPECT_CALL(mBuilder, GetTimerFactory())
        .WillOnce(DoAll(InvokeWithoutArgs(builderNamed), Return(nullptr)));
    EXPECT_CALL(mBuilder, BuildBusSystemProxy(_, _)).WillOnce(Return(&mProxy));
    EXPECT_CALL(mBuilder, DestroyBusSystemProxy(_)).WillOnce(InvokeWithoutArgs(builderNamed));
    // This second build fails before the proxy is asked for. Unlike a failure in the proxy build
    // itself, it hands no null proxy back, so no further destroy call is expected.
    EXPECT_CALL(mBuilder, GetTimerFactory())
        .WillOnce(DoAll(InvokeWithoutArgs(builderNamed), Throw(VFatalException("no timers"))));

    INetworkHandle* pNetwork = Build();
    EXPECT_EQ(NamedBuilder(), nullptr);
    mDirector.DestroyNetwork(pNetwork, mBuilder);
    EXPECT_EQ(NamedBuilder(), nullptr);
    EXPECT_EQ(BuildFailure<VFatalException>(), "no timers");
    EXPECT_EQ(NamedBuilder(), nullptr);
}

TEST_F(DirectorTest, IsReachedAsOneProcessWideDirectorThatNamesNoBuilder)
{
    IDirector* pDirector = IDirector::Instance();

    // Repeated calls have to return the same object. The cast below then shows that it is a
    // VDirector, which is needed to look at its builder.
    EXPECT_EQ(IDirector::Instance(), pDirector);
    VDirector* pVDirector = dynamic_cast<VDirector*>(pDirector);
    ASSERT_NE(pVDirector, nullptr);
    EXPECT_EQ(VDirectorTestAccess::Builder(*pVDirector), nullptr);
}

} // namespace
