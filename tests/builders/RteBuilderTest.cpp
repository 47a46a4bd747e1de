/*
 * Checks which module calls a builder of VRteBuilderKind makes, in what order and under which
 * lock, as it builds and destroys proxies, transmitters and receivers. A test sets its
 * expectations on the fixture's mocks first, then calls the builder, and destroys it early where
 * the unloading itself is under test. Tables of lambdas feed the parameterized tests, so that one
 * check runs against several operations. The Quern module is loaded on first need and kept, so two
 * proxy builds in a row expect a single Load.
 */
#include <cstdint>
#include <string>
#include <vector>

#include "BuilderTestFixture.h"
#include "Timer/QuernRte.h"
#include "Utility/VFatalException.h"

using namespace HarwickManager;
using testing::_;
using testing::ElementsAre;
using testing::InSequence;
using testing::IsEmpty;
using testing::IsNull;
using testing::Ref;
using testing::Return;
using testing::StrEq;
using testing::StrictMock;
using testing::Throw;

namespace
{

// The Expect helpers join whatever InSequence is alive in the calling test, so the order in which
// a test calls them becomes the order demanded of the builder.
class RteBuilderTest : public VBuilderTest<VRteBuilderKind>
{
protected:
    // Callers pass false when a proxy build causes the load and true when a transmitter build
    // does: the builder initializes the module for the transmitter but not for the proxy.
    void ExpectQuernModuleLoadedBy(const char* fileName, bool bInitialized)
    {
        EXPECT_CALL(mLoader, Load(StrEq(fileName))).WillOnce(Return(&mProxyModule));
        // Zero times is a demand of its own: a call to the module's Initialize then fails the
        // test.
        EXPECT_CALL(mProxyModule, Initialize()).Times(bInitialized ? 1 : 0);
    }

    // One round of making a proxy: the builder asks whether the module offers one before it asks
    // for it. A test that builds twice calls this twice, without a second load in between.
    void ExpectProxyMade()
    {
        EXPECT_CALL(mProxyModule, IsBusSystemProxyAvailable()).WillOnce(Return(true));
        EXPECT_CALL(mProxyModule, CreateBusSystemProxy(KeyIs("Bus"), Ref(mNetwork)))
            .WillOnce(Return(&mNetworkProxy));
    }

    // The key Bus is what KeyIs checks and what returns as the first part of the text given to the
    // proxy, as in "Bus,0".
    IBusSystemProxy* BuildProxy()
    {
        return Builder().BuildBusSystemProxy(VResourceId("Bus", "CAN", ""), mNetwork);
    }
};

// An exception of a module's own, which the builder must pass on as it is.
const std::vector<VFamilyOperation> kQuernFamily = {
    {"BusSystemProxy", "Quern050.dll", false,
     [](VBuilderScene& scene)
     {
         EXPECT_CALL(scene.mProxyModule, IsBusSystemProxyAvailable()).WillOnce(Return(true));
         EXPECT_CALL(scene.mProxyModule, CreateBusSystemProxy(KeyIs("Bus"), Ref(scene.mNetwork)))
             .WillOnce(Return(&scene.mNetworkProxy));
         // This is the proxy's own Initialize, not the module's. The false in this row agrees with
         // the bInitialized that RteBuilderTest passes for a load caused by a proxy.
         EXPECT_CALL(scene.mNetworkProxy, Initialize(_));
     },
     [](VBuilderScene& scene)
     {
         EXPECT_EQ(&scene.mNetworkProxy, scene.Builder().BuildBusSystemProxy(
                                             VResourceId("Bus", "CAN", ""), scene.mNetwork));
     }},
    {"IsoTpTransmitter", "Quern050.dll", true,
     [](VBuilderScene& scene)
     {
         // Quern resources get the proxy and a null third argument. For AutosarFrTp resources it
         // is the other way round: a null proxy and a timer factory.
         IBusSystemProxy* pProxy = &scene.mNetworkProxy;
         EXPECT_CALL(scene.mProxyModule,
                     CreateTransmitter(IdIs("Tx", "IsoTp", ""), pProxy, IsNull()))
             .WillOnce(Return(&scene.mTransmitter));
     },
     [](VBuilderScene& scene)
     {
         EXPECT_EQ(&scene.mTransmitter, scene.Builder().BuildTransmitter(
                                            VResourceId("Tx", "IsoTp", ""), scene.mNetwork));
     }},
    {"IsoTpReceiver", "Quern040.dll", true,
     [](VBuilderScene& scene)
     {
         // A receiver as the first need asks for Quern040.dll, while the proxy and the transmitter
         // ask for Quern050.dll. The file name depends on the operation that comes first, so each
         // row carries its own.
         IBusSystemProxy* pProxy = &scene.mNetworkProxy;
         EXPECT_CALL(scene.mProxyModule, CreateReceiver(IdIs("Rx", "IsoTp", ""), pProxy, IsNull()))
             .WillOnce(Return(&scene.mReceiver));
     },
     [](VBuilderScene& scene)
     {
         EXPECT_EQ(&scene.mReceiver,
                   scene.Builder().BuildReceiver(VResourceId("Rx", "IsoTp", ""), scene.mNetwork));
     }},
    {"UudtReceiverOnCan", "Quern040.dll", true,
     [](VBuilderScene& scene)
     {
         // Here type Can and role Uudt together identify the receiver; file name, proxy and null
         // third argument are the same as for IsoTp.
         IBusSystemProxy* pProxy = &scene.mNetworkProxy;
         EXPECT_CALL(scene.mProxyModule,
                     CreateReceiver(IdIs("Uudt", "Can", "Uudt"), pProxy, IsNull()))
             .WillOnce(Return(&scene.mReceiver));
     },
     [](VBuilderScene& scene)
     {
         EXPECT_EQ(&scene.mReceiver, scene.Builder().BuildReceiver(
                                         VResourceId("Uudt", "Can", "Uudt"), scene.mNetwork));
     }},
};

class RteBuilderFamilyTest : public VBuilderTest<VRteBuilderKind>,
                             public testing::WithParamInterface<VFamilyOperation>
{
};

// Runs once per row of kQuernFamily, with that row as the operation that causes the load. A row
// added to the table is therefore tried both as the first operation and among the others.
TEST_P(RteBuilderFamilyTest, ComingFirstLoadsTheQuernModuleThatTheOthersThenUse)
{
    ExpectFirstLoadServesTheFamily(*this, GetParam(), kQuernFamily);
}

// CaseName supplies the test name suffixes. GoogleTest wants them unique and made of letters,
// digits and underscores, so a new row needs a name without spaces.
INSTANTIATE_TEST_SUITE_P(Quern, RteBuilderFamilyTest, testing::ValuesIn(kQuernFamily),
                         CaseName<VFamilyOperation>);

class RteBuilderLoadFailureTest : public VBuilderTest<VRteBuilderKind>,
                                  public testing::WithParamInterface<VLoadFailure>
{
};

TEST_P(RteBuilderLoadFailureTest, FailsWithItsMessageAndLoadsAgainNextTime)
{
    ExpectLoadFailureRetried(*this, GetParam());
}

// The text tells which operation failed to load: the proxy names the Quern module, the transmitter
// adds that loading the dll failed, and both receivers give the short text alone.
INSTANTIATE_TEST_SUITE_P(
    Quern, RteBuilderLoadFailureTest,
    testing::Values(
        VLoadFailure{"BusSystemProxy", "Quern050.dll", "Quern module could not be loaded",
                     [](VBuilderScene& scene) {
                         scene.Builder().BuildBusSystemProxy(VResourceId("Bus", "CAN", ""),
                                                             scene.mNetwork);
                     }},
        VLoadFailure{"IsoTpTransmitter", "Quern050.dll",
                     "Builder could not create resource - loading ComModule dll failed.",
                     [](VBuilderScene& scene) {
                         scene.Builder().BuildTransmitter(VResourceId("Tx", "IsoTp", ""),
                                                          scene.mNetwork);
                     }},
        VLoadFailure{"IsoTpReceiver", "Quern040.dll", "Builder could not create resource.",
                     [](VBuilderScene& scene) {
                         scene.Builder().BuildReceiver(VResourceId("Rx", "IsoTp", ""),
                                                       scene.mNetwork);
                     }},
        VLoadFailure{"UudtReceiverOnCan", "Quern040.dll", "Builder could not create resource.",
                     [](VBuilderScene& scene) {
                         scene.Builder().BuildReceiver(VResourceId("Rx", "Can", "Uudt"),
                                                       scene.mNetwork);
                     }}),
    CaseName<VLoadFailure>);

// The text is the key, a comma and the address as a decimal number: an RTE at 0x1000 would give
// "Bus,4096". Before SetRte the number is 0.
TEST_F(RteBuilderTest, TheProxyIsToldTheKeyAndTheRteAddressInDecimalOrZeroWithoutRte)
{
    Quern::RTE rte;
    const std::string address = std::to_string(reinterpret_cast<std::uintptr_t>(&rte));
    {
        // The same calls are expected twice, and gmock tries the newest expectation first. Without
        // the sequence both builds would hit the second set, and its second use would fail as one
        // call too many.
        InSequence sequence;
        ExpectQuernModuleLoadedBy("Quern050.dll", false);
        ExpectProxyMade();
        EXPECT_CALL(mNetworkProxy, Initialize(StrEq("Bus,0")));
        ExpectProxyMade();
        EXPECT_CALL(mNetworkProxy, Initialize(StrEq("Bus," + address)));
    }
    // The test does not destroy the builder itself, so the unload may come at any point before the
    // mock is verified.
    EXPECT_CALL(mLoader, Unload(&mProxyModule));

    EXPECT_EQ(&mNetworkProxy, BuildProxy());
    // An RTE given after the first build affects proxies built from then on; the module stays
    // loaded across the change.
    TypedBuilder().SetRte(rte);
    EXPECT_EQ(&rte, TypedBuilder().GetRte());
    EXPECT_EQ(&mNetworkProxy, BuildProxy());
}

// The caller never receives the pointer when Initialize throws, so the builder has to return the
// proxy to the module itself. Otherwise nobody could release it.
TEST_F(RteBuilderTest, AProxyWhoseInitializeThrowsIsDestroyedWithoutDeinitializeAndRethrown)
{
    IBusSystemProxy* pProxy = &mNetworkProxy;
    {
        InSequence sequence;
        ExpectQuernModuleLoadedBy("Quern050.dll", false);
        ExpectProxyMade();
        EXPECT_CALL(mNetworkProxy, Initialize(_)).WillOnce(Throw(VModuleError{7}));
        // Compared by value, not with Ref: the test has no variable of the builder's that it could
        // name here.
        EXPECT_CALL(mProxyModule, DestroyBusSystemProxy(pProxy));
        EXPECT_CALL(mLoader, Unload(&mProxyModule));
    }

    // The code 7 has to come out unchanged, and the empty log shows that the builder passes the
    // error on without reporting it.
    EXPECT_EQ(7, ModuleErrorOf([this] { BuildProxy(); }));
    EXPECT_THAT(mLog.Texts(), IsEmpty());
    // The module outlives the failed proxy and is unloaded only with the builder, which closes the
    // sequence.
    DestroyBuilder();
}

TEST_F(RteBuilderTest, DestroyingTheProxyHandsTheCallersPointerToTheModuleWithoutDeinitialize)
{
    // Declared before the expectations because Ref ties the matcher to this variable, not to its
    // value. It is still null at that point and is filled by the build below.
    IBusSystemProxy* pProxy = nullptr;
    {
        InSequence sequence;
        ExpectQuernModuleLoadedBy("Quern050.dll", false);
        ExpectProxyMade();
        EXPECT_CALL(mNetworkProxy, Initialize(_));
        EXPECT_CALL(mProxyModule, DestroyBusSystemProxy(Ref(pProxy)));
        EXPECT_CALL(mLoader, Unload(&mProxyModule));
    }

    pProxy = BuildProxy();
    Builder().DestroyBusSystemProxy(pProxy);
    DestroyBuilder();
}

// Only the transmitter is built, which is enough to load the module. The receivers never came from
// this builder, yet they reach the module too, because the way back is chosen from the resource
// id.
TEST_F(RteBuilderTest, IsoTpAndUudtResourcesGoBackToTheQuernModule)
{
    StrictMock<MockTransmitter> transmitter(VResourceId("Tx", "IsoTp", ""));
    StrictMock<MockReceiver> receiver(VResourceId("Rx", "IsoTp", ""));
    StrictMock<MockReceiver> uudtReceiver(VResourceId("Uudt", "Can", "Uudt"));
    ITransmitter* pTransmitter = &transmitter;
    IReceiver* pReceiver = &receiver;
    IReceiver* pUudtReceiver = &uudtReceiver;
    ExpectQuernModuleLoadedBy("Quern050.dll", true);
    EXPECT_CALL(mProxyModule, CreateTransmitter(_, _, _)).WillOnce(Return(pTransmitter));
    // The mocks are strict and each id is expected to be read exactly once. For the transmitter
    // this also means that building it does not read the id of what the module returned.
    EXPECT_CALL(transmitter, GetResourceId());
    EXPECT_CALL(receiver, GetResourceId());
    EXPECT_CALL(uudtReceiver, GetResourceId());
    EXPECT_CALL(mProxyModule, DestroyTransmitter(Ref(pTransmitter)));
    EXPECT_CALL(mProxyModule, DestroyReceiver(Ref(pReceiver)));
    EXPECT_CALL(mProxyModule, DestroyReceiver(Ref(pUudtReceiver)));
    EXPECT_CALL(mLoader, Unload(&mProxyModule));

    Builder().BuildTransmitter(VResourceId("Tx", "IsoTp", ""), mNetwork);
    Builder().DestroyTransmitter(pTransmitter);
    Builder().DestroyReceiver(pReceiver);
    Builder().DestroyReceiver(pUudtReceiver);
}

TEST_F(RteBuilderTest, WithoutATimerFactoryGetTimerFactoryFailsItsAssertionAndYieldsNull)
{
    EXPECT_EQ(nullptr, Builder().GetTimerFactory());

    // The log and the assertion report word the same condition differently, NULL in one and a
    // bracketed 0 in the other, so the two texts can't share a constant.
    EXPECT_THAT(mLog.Texts(), ElementsAre("mpTimerFactory != NULL\n"));
    EXPECT_EQ(VLevelError, mLog.Records()[0].mLevel);
    // ASSERT ends the test here if the count is wrong, so that the element access below it is not
    // reached with an empty list.
    ASSERT_EQ(1u, mAssertions.Records().size());
    EXPECT_EQ("(mpTimerFactory != 0)", mAssertions.Records()[0].mMessage);
}

// Comparing addresses shows that the builder hands out the very object it was given, and that a
// second SetTimerFactory replaces the first.
TEST_F(RteBuilderTest, GetTimerFactoryYieldsTheFactoryLastGiven)
{
    MockTimerFactory first;
    MockTimerFactory second;

    TypedBuilder().SetTimerFactory(first);
    EXPECT_EQ(&first, Builder().GetTimerFactory());
    TypedBuilder().SetTimerFactory(second);
    EXPECT_EQ(&second, Builder().GetTimerFactory());

    EXPECT_THAT(mLog.Texts(), IsEmpty());
    EXPECT_THAT(mAssertions.Records(), IsEmpty());
}

// Tolmach is loaded first and unloaded last. AutosarFrTp brings in that module and IsoTp the Quern
// module, so one builder holds both at once.
TEST_F(RteBuilderTest, DestructionUnloadsTheQuernModuleBeforeTheTolmachModule)
{
    {
        InSequence sequence;
        EXPECT_CALL(mLoader, Load(StrEq("TolmachModule.dll"))).WillOnce(Return(&mTolmachModule));
        EXPECT_CALL(mTolmachModule, Initialize());
        // A null result is enough, since the load is what counts here; the builder does not treat
        // it as an error.
        EXPECT_CALL(mTolmachModule, CreateTransmitter(_, _, _)).WillOnce(Return(nullptr));
        ExpectQuernModuleLoadedBy("Quern050.dll", true);
        EXPECT_CALL(mProxyModule, CreateTransmitter(_, _, _)).WillOnce(Return(nullptr));
        EXPECT_CALL(mLoader, Unload(&mProxyModule));
        EXPECT_CALL(mLoader, Unload(&mTolmachModule));
    }

    Builder().BuildTransmitter(VResourceId("Tp", "AutosarFrTp", ""), mNetwork);
    Builder().BuildTransmitter(VResourceId("Tx", "IsoTp", ""), mNetwork);
    DestroyBuilder();
}

TEST_F(RteBuilderTest, ABuilderThatBuiltNothingLoadsAndUnloadsNothing)
{
    EXPECT_CALL(mLoader, Load(_)).Times(0);
    EXPECT_CALL(mLoader, Unload(_)).Times(0);

    DestroyBuilder();
}

// The flag in a case says whether the builder's lock should be held at the moment a mock notes it.
class RteBuilderLockTest : public VBuilderTest<VRteBuilderKind>,
                           public testing::WithParamInterface<VLockCase>
{
};

TEST_P(RteBuilderLockTest, NotesTheBuilderLockAsItsOperationRequires)
{
    ExpectLockState(*this, GetParam());
}

INSTANTIATE_TEST_SUITE_P(
    Rte, RteBuilderLockTest,
    testing::Values(
        VLockCase{"BuildBusSystemProxyRunsUnlocked", false,
                  [](VBuilderScene& scene)
                  {
                      // A failing load is the cheapest place to look at the lock: the loader is
                      // called from inside the operation, and no module has to be set up.
                      scene.ExpectLoadFailingWhileNotingLock("Quern050.dll");
                      EXPECT_THROW(scene.Builder().BuildBusSystemProxy(
                                       VResourceId("Bus", "CAN", ""), scene.mNetwork),
                                   VFatalException);
                  }},
        VLockCase{"GetTimerFactoryRunsUnlocked", false,
                  [](VBuilderScene& scene)
                  {
                      // Without a factory, the failed assertion is the one call out of
                      // GetTimerFactory that a mock can observe. The report is declared before its
                      // seam, so the seam is gone before the mock is destroyed.
                      StrictMock<MockAssertionReport> report;
                      VScopedAssertionReport reportSeam(report);
                      EXPECT_CALL(report, Report(_, _, _)).WillOnce(scene.NoteLock());
                      scene.Builder().GetTimerFactory();
                  }},
        VLockCase{"IsoTpTransmitterIsBuiltLocked", true,
                  [](VBuilderScene& scene)
                  {
                      scene.ExpectLoadFailingWhileNotingLock("Quern050.dll");
                      EXPECT_THROW(scene.Builder().BuildTransmitter(VResourceId("Tx", "IsoTp", ""),
                                                                    scene.mNetwork),
                                   VFatalException);
                  }},
        VLockCase{"UudtReceiverIsBuiltLocked", true,
                  [](VBuilderScene& scene)
                  {
                      scene.ExpectLoadFailingWhileNotingLock("Quern040.dll");
                      EXPECT_THROW(scene.Builder().BuildReceiver(VResourceId("Rx", "Can", "Uudt"),
                                                                 scene.mNetwork),
                                   VFatalException);
                  }},
        VLockCase{
            "ProxyIsDestroyedLocked", true,
            [](VBuilderScene& scene)
            {
                // Building a proxy runs unlocked but destroying one runs locked, so a proxy is
                // built first without noting anything and the lock is noted in
                // DestroyBusSystemProxy alone.
                EXPECT_CALL(scene.mLoader, Load(_)).WillOnce(Return(&scene.mProxyModule));
                EXPECT_CALL(scene.mProxyModule, IsBusSystemProxyAvailable()).WillOnce(Return(true));
                EXPECT_CALL(scene.mProxyModule, CreateBusSystemProxy(_, _))
                    .WillOnce(Return(&scene.mNetworkProxy));
                EXPECT_CALL(scene.mNetworkProxy, Initialize(_));
                EXPECT_CALL(scene.mProxyModule, DestroyBusSystemProxy(_))
                    .WillOnce(scene.NoteLock());
                EXPECT_CALL(scene.mLoader, Unload(&scene.mProxyModule));
                IBusSystemProxy* pProxy = scene.Builder().BuildBusSystemProxy(
                    VResourceId("Bus", "CAN", ""), scene.mNetwork);
                scene.Builder().DestroyBusSystemProxy(pProxy);
            }}),
    CaseName<VLockCase>);

} // namespace
