/*
 * Checks the FlexRay builder against a mocked loader and mocked modules, from the first load to
 * the final unload. The operations ask for the Skerry module under different file names, but once
 * one of them has loaded it the others must use that same module. Expectations come first and the
 * builder is driven afterwards, with InSequence where the order of tear-down counts. Much of the
 * code concerns failures: which of several errors reaches the caller, and whether the proxy still
 * returns to its module. Load, load-failure and lock checks run from tables of lambdas through
 * shared helpers.
 */
#include <string>
#include <vector>

#include "BuilderTestFixture.h"
#include "Utility/VFatalException.h"

using namespace HarwickManager;
using testing::_;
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

// Supplies the usual expectations and a way to build the proxy; a test combines them and adds what
// is particular to it.
class FlexRayBuilderTest : public VBuilderTest<VFlexRayBuilderKind>
{
protected:
    // Takes the file name as an argument because it depends on the operation that loads first:
    // "Skerry.dll" for the proxy, "SkerryModule050.dll" for the timer factory or the FrNw
    // transmitter and "SkerryModule.dll" for the FrNw receiver.
    void ExpectSkerryModuleLoadedBy(const char* fileName)
    {
        EXPECT_CALL(mLoader, Load(StrEq(fileName))).WillOnce(Return(&mProxyModule));
    }

    void ExpectProxyMade()
    {
        // Availability is asked before creation, and the module must be given this very network,
        // not a copy, which is what Ref checks.
        EXPECT_CALL(mProxyModule, IsBusSystemProxyAvailable()).WillOnce(Return(true));
        EXPECT_CALL(mProxyModule, CreateBusSystemProxy(KeyIs("Bus"), Ref(mNetwork)))
            .WillOnce(Return(&mNetworkProxy));
    }

    // The new proxy's Initialize throws VModuleError 7; its Deinitialize does what it is given.
    void ExpectProxyFailingInitialize(const testing::Action<void()>& deinitialize)
    {
        // Compared by value, since the variable the builder passes to the module is its own and
        // out of the test's reach.
        IBusSystemProxy* pProxy = &mNetworkProxy;
        // Lives until the function returns, so the whole chain is ordered: load, create,
        // Initialize, Deinitialize, return to the module, unload.
        InSequence sequence;
        ExpectSkerryModuleLoadedBy("Skerry.dll");
        ExpectProxyMade();
        EXPECT_CALL(mNetworkProxy, Initialize(_)).WillOnce(Throw(VModuleError{7}));
        EXPECT_CALL(mNetworkProxy, Deinitialize()).WillOnce(deinitialize);
        EXPECT_CALL(mProxyModule, DestroyBusSystemProxy(pProxy));
        EXPECT_CALL(mLoader, Unload(&mProxyModule));
    }

    IBusSystemProxy* BuildProxy()
    {
        return Builder().BuildBusSystemProxy(VResourceId("Bus", "FlexRay", ""), mNetwork);
    }
};

// The receiver's role is not consulted, so an odd one must not matter.
const std::vector<VFamilyOperation> kSkerryFamily = {
    {"TimerFactory", "SkerryModule050.dll", false,
     [](VBuilderScene& scene)
     {
         // The file name beside the operation applies when it comes first. The false says that
         // this load is not followed by the module's Initialize, in contrast to the two FrNw
         // operations.
         ITimerFactory* pFactory = &scene.mModuleTimerFactory;
         EXPECT_CALL(scene.mProxyModule, AreTimersAvailable()).WillOnce(Return(true));
         EXPECT_CALL(scene.mProxyModule, CreateTimerFactory()).WillOnce(Return(pFactory));
         EXPECT_CALL(scene.mProxyModule, DestroyTimerFactory(_));
     },
     [](VBuilderScene& scene)
     { EXPECT_EQ(&scene.mModuleTimerFactory, scene.Builder().GetTimerFactory()); }},
    {"BusSystemProxy", "Skerry.dll", false,
     [](VBuilderScene& scene)
     {
         EXPECT_CALL(scene.mProxyModule, IsBusSystemProxyAvailable()).WillOnce(Return(true));
         EXPECT_CALL(scene.mProxyModule, CreateBusSystemProxy(KeyIs("Bus"), Ref(scene.mNetwork)))
             .WillOnce(Return(&scene.mNetworkProxy));
         // The text is left open here; the test on the application name checks it exactly.
         EXPECT_CALL(scene.mNetworkProxy, Initialize(_));
     },
     [](VBuilderScene& scene)
     {
         EXPECT_EQ(&scene.mNetworkProxy, scene.Builder().BuildBusSystemProxy(
                                             VResourceId("Bus", "FlexRay", ""), scene.mNetwork));
     }},
    {"FrNwTransmitter", "SkerryModule050.dll", true,
     [](VBuilderScene& scene)
     {
         // The caller passes only an id and mNetwork, but the module has to receive mNetworkProxy
         // as second argument and null as third.
         IBusSystemProxy* pProxy = &scene.mNetworkProxy;
         EXPECT_CALL(scene.mProxyModule,
                     CreateTransmitter(IdIs("Tx", "FrNw", ""), pProxy, IsNull()))
             .WillOnce(Return(&scene.mTransmitter));
     },
     [](VBuilderScene& scene)
     {
         EXPECT_EQ(&scene.mTransmitter,
                   scene.Builder().BuildTransmitter(VResourceId("Tx", "FrNw", ""), scene.mNetwork));
     }},
    {"FrNwReceiver", "SkerryModule.dll", true,
     [](VBuilderScene& scene)
     {
         // The role "Uudt" must arrive at the module as given, with no attempt to interpret it.
         IBusSystemProxy* pProxy = &scene.mNetworkProxy;
         EXPECT_CALL(scene.mProxyModule,
                     CreateReceiver(IdIs("Rx", "FrNw", "Uudt"), pProxy, IsNull()))
             .WillOnce(Return(&scene.mReceiver));
     },
     [](VBuilderScene& scene)
     {
         EXPECT_EQ(&scene.mReceiver, scene.Builder().BuildReceiver(
                                         VResourceId("Rx", "FrNw", "Uudt"), scene.mNetwork));
     }},
};

// Adds the table entry as parameter to the builder fixture, which TEST_P requires.
class FlexRayBuilderFamilyTest : public VBuilderTest<VFlexRayBuilderKind>,
                                 public testing::WithParamInterface<VFamilyOperation>
{
};

TEST_P(FlexRayBuilderFamilyTest, ComingFirstLoadsTheSkerryModuleThatTheOthersThenUse)
{
    // The parameter is the operation that loads the module. The full table is passed too, as the
    // others are then to be served without a load under their own file names.
    ExpectFirstLoadServesTheFamily(*this, GetParam(), kSkerryFamily);
}

INSTANTIATE_TEST_SUITE_P(Skerry, FlexRayBuilderFamilyTest, testing::ValuesIn(kSkerryFamily),
                         CaseName<VFamilyOperation>);

class FlexRayBuilderLoadFailureTest : public VBuilderTest<VFlexRayBuilderKind>,
                                      public testing::WithParamInterface<VLoadFailure>
{
};

TEST_P(FlexRayBuilderLoadFailureTest, FailsWithItsMessageAndLoadsAgainNextTime)
{
    ExpectLoadFailureRetried(*this, GetParam());
}

// File name and message both vary by operation. The transmitter's message names the failed load,
// whereas the receiver's stops at "Builder could not create resource.", so the entries cannot
// share one text.
INSTANTIATE_TEST_SUITE_P(
    Skerry, FlexRayBuilderLoadFailureTest,
    testing::Values(
        VLoadFailure{"BusSystemProxy", "Skerry.dll", "SkerryModule could not be loaded",
                     [](VBuilderScene& scene) {
                         scene.Builder().BuildBusSystemProxy(VResourceId("Bus", "FlexRay", ""),
                                                             scene.mNetwork);
                     }},
        VLoadFailure{"TimerFactory", "SkerryModule050.dll", "SkerryModule could not be loaded",
                     [](VBuilderScene& scene) { scene.Builder().GetTimerFactory(); }},
        VLoadFailure{"FrNwTransmitter", "SkerryModule050.dll",
                     "Builder could not create resource - loading SkerryModule dll failed.",
                     [](VBuilderScene& scene) {
                         scene.Builder().BuildTransmitter(VResourceId("Tx", "FrNw", ""),
                                                          scene.mNetwork);
                     }},
        VLoadFailure{"FrNwReceiver", "SkerryModule.dll", "Builder could not create resource.",
                     [](VBuilderScene& scene) {
                         scene.Builder().BuildReceiver(VResourceId("Rx", "FrNw", ""),
                                                       scene.mNetwork);
                     }}),
    CaseName<VLoadFailure>);

TEST_F(FlexRayBuilderTest, TheProxyIsToldApplNameFollowedByTheApplicationNameAsGiven)
{
    // The name goes behind "ApplName:" without quoting or trimming: "Diag Tester, v2" becomes
    // "ApplName:Diag Tester, v2", comma and spaces included, and an empty name leaves "ApplName:"
    // alone.
    for (const char* applName : {"Diag Tester, v2", ""})
    {
        SCOPED_TRACE(applName);
        // Built per round because the name is a constructor argument; its destruction at the end
        // of the body brings the expected unload.
        VKestStandardFlexRayBuilder builder(mManager, applName);
        {
            InSequence sequence;
            ExpectSkerryModuleLoadedBy("Skerry.dll");
            ExpectProxyMade();
            // The std::string is needed for the concatenation, as two character pointers cannot be
            // added.
            EXPECT_CALL(mNetworkProxy, Initialize(StrEq(std::string("ApplName:") + applName)));
            EXPECT_CALL(mLoader, Unload(&mProxyModule));
        }

        EXPECT_EQ(&mNetworkProxy,
                  builder.BuildBusSystemProxy(VResourceId("Bus", "FlexRay", ""), mNetwork));
    }
}

TEST_F(FlexRayBuilderTest, AProxyWhoseInitializeThrowsIsDeinitializedDestroyedAndRethrown)
{
    // Return() lets Deinitialize succeed, so Initialize's error 7 is the only one in play.
    ExpectProxyFailingInitialize(Return());

    EXPECT_EQ(7, ModuleErrorOf([this] { BuildProxy(); }));
    EXPECT_THAT(mLog.Texts(), IsEmpty());
    // The sequence ends with the unload, so the builder is destroyed here on purpose, once the
    // error and the empty log have been checked.
    DestroyBuilder();
}

// The cause is the failed Initialize; a Deinitialize failing after it keeps neither the proxy
// from its module nor its own exception from replacing the cause.
TEST_F(FlexRayBuilderTest, AProxyWhoseDeinitializeThrowsTooIsStillDestroyedAndTheFirstErrorLeaves)
{
    // Two errors now compete: 7 from Initialize, then 8 from the clean-up. The caller must get 7,
    // and the module must still be handed the proxy between the two.
    ExpectProxyFailingInitialize(Throw(VModuleError{8}));

    EXPECT_EQ(7, ModuleErrorOf([this] { BuildProxy(); }));
    DestroyBuilder();
}

TEST_F(FlexRayBuilderTest, DestroyingTheProxyDeinitializesItBeforeTheModuleTakesItBack)
{
    // Filled in only after the expectations are set. Ref(pProxy) refers to the variable itself, so
    // its value at that time does not matter, and the module must be passed this same variable.
    IBusSystemProxy* pProxy = nullptr;
    {
        InSequence sequence;
        ExpectSkerryModuleLoadedBy("Skerry.dll");
        ExpectProxyMade();
        EXPECT_CALL(mNetworkProxy, Initialize(_));
        EXPECT_CALL(mNetworkProxy, Deinitialize());
        EXPECT_CALL(mProxyModule, DestroyBusSystemProxy(Ref(pProxy)));
        EXPECT_CALL(mLoader, Unload(&mProxyModule));
    }

    pProxy = BuildProxy();
    Builder().DestroyBusSystemProxy(pProxy);
    DestroyBuilder();
}

// A proxy whose Deinitialize fails at tear-down still goes back to its module, and the caller is
// told of that first failure, also when the module then fails to take it back.
TEST_F(FlexRayBuilderTest, AProxyWhoseDeinitializeThrowsStillGoesBackAndTheFirstErrorLeaves)
{
    // Each pair holds a trace label and what the module does when the proxy is returned: accept it
    // quietly, or throw error 9 on top of the 8 from Deinitialize.
    const std::pair<const char*, testing::Action<void(IBusSystemProxy*&)>> takings[] = {
        {"taken back", [](IBusSystemProxy*&) {}},
        {"the module failing too", Throw(VModuleError{9})}};
    for (const auto& taking : takings)
    {
        SCOPED_TRACE(taking.first);
        // A new builder per round, so that each starts with no module loaded and unloads its own
        // at the end of the body.
        VKestStandardFlexRayBuilder builder(mManager, "Tester");
        IBusSystemProxy* pProxy = nullptr;
        {
            InSequence sequence;
            ExpectSkerryModuleLoadedBy("Skerry.dll");
            ExpectProxyMade();
            EXPECT_CALL(mNetworkProxy, Initialize(_));
            EXPECT_CALL(mNetworkProxy, Deinitialize()).WillOnce(Throw(VModuleError{8}));
            // This call must happen although Deinitialize has just thrown; otherwise the proxy
            // would stay with no one to release it.
            EXPECT_CALL(mProxyModule, DestroyBusSystemProxy(Ref(pProxy))).WillOnce(taking.second);
            EXPECT_CALL(mLoader, Unload(&mProxyModule));
        }
        pProxy = builder.BuildBusSystemProxy(VResourceId("Bus", "FlexRay", ""), mNetwork);

        // The answer is 8 in both rounds: in the second, the module's 9 comes later and must not
        // replace the earlier error.
        EXPECT_EQ(8, ModuleErrorOf([&] { builder.DestroyBusSystemProxy(pProxy); }));
    }
}

TEST_F(FlexRayBuilderTest, FrNwResourcesGoBackToTheSkerryModule)
{
    StrictMock<MockTransmitter> transmitter(VResourceId("Tx", "FrNw", ""));
    StrictMock<MockReceiver> receiver(VResourceId("Rx", "FrNw", "Any"));
    ITransmitter* pTransmitter = &transmitter;
    IReceiver* pReceiver = &receiver;
    // The proxy's build loads the module, and that one must take back both FrNw resources even
    // though their own operations would have used other file names. No sequence is opened, so the
    // order of the calls is not tested.
    ExpectSkerryModuleLoadedBy("Skerry.dll");
    ExpectProxyMade();
    EXPECT_CALL(mNetworkProxy, Initialize(_));
    EXPECT_CALL(transmitter, GetResourceId());
    EXPECT_CALL(receiver, GetResourceId());
    EXPECT_CALL(mProxyModule, DestroyTransmitter(Ref(pTransmitter)));
    EXPECT_CALL(mProxyModule, DestroyReceiver(Ref(pReceiver)));
    EXPECT_CALL(mLoader, Unload(&mProxyModule));

    // Needed for its side effect, the load; the returned proxy is not used.
    BuildProxy();
    Builder().DestroyTransmitter(pTransmitter);
    Builder().DestroyReceiver(pReceiver);
}

TEST_F(FlexRayBuilderTest, TheTimerFactoryIsMadeOnceAndGivenBackBeforeTheModuleIsUnloaded)
{
    ITimerFactory* pFactory = &mModuleTimerFactory;
    {
        InSequence sequence;
        ExpectSkerryModuleLoadedBy("SkerryModule050.dll");
        EXPECT_CALL(mProxyModule, AreTimersAvailable()).WillOnce(Return(true));
        EXPECT_CALL(mProxyModule, CreateTimerFactory()).WillOnce(Return(pFactory));
        // A second module joins in, so that the tear-down order across modules can be checked too.
        // Type "AutosarFrTp" is served by this one, and its transmitter load is followed by
        // Initialize.
        EXPECT_CALL(mLoader, Load(StrEq("TolmachModule.dll"))).WillOnce(Return(&mTolmachModule));
        EXPECT_CALL(mTolmachModule, Initialize());
        // Null is enough: the test needs the Tolmach module loaded, not a transmitter that would
        // have to be returned.
        EXPECT_CALL(mTolmachModule, CreateTransmitter(_, _, _)).WillOnce(Return(nullptr));
        // The factory belongs to the Skerry module and has to go back while that module is still
        // loaded. The Skerry module is then unloaded, and the Tolmach module last.
        EXPECT_CALL(mProxyModule, DestroyTimerFactory(pFactory));
        EXPECT_CALL(mLoader, Unload(&mProxyModule));
        EXPECT_CALL(mLoader, Unload(&mTolmachModule));
    }

    EXPECT_EQ(pFactory, Builder().GetTimerFactory());
    // With creation expected once, this call passes only if the builder kept the factory from the
    // first.
    EXPECT_EQ(pFactory, Builder().GetTimerFactory());
    Builder().BuildTransmitter(VResourceId("Tp", "AutosarFrTp", ""), mNetwork);
    DestroyBuilder();
}

TEST_F(FlexRayBuilderTest, ANullTimerFactoryIsReturnedAndAskedForAgainButNeverGivenBack)
{
    ExpectSkerryModuleLoadedBy("SkerryModule050.dll");
    // A null factory is not remembered, so the second call goes through the query and the creation
    // again. The module itself is kept, hence one load for two calls. With no factory held, there
    // is none to return at the end.
    EXPECT_CALL(mProxyModule, AreTimersAvailable()).Times(2).WillRepeatedly(Return(true));
    EXPECT_CALL(mProxyModule, CreateTimerFactory()).Times(2).WillRepeatedly(Return(nullptr));
    EXPECT_CALL(mLoader, Unload(&mProxyModule));

    EXPECT_EQ(nullptr, Builder().GetTimerFactory());
    EXPECT_EQ(nullptr, Builder().GetTimerFactory());
    DestroyBuilder();
}

TEST_F(FlexRayBuilderTest, AModuleWithoutTimersFailsEveryCallAndStaysLoaded)
{
    ExpectSkerryModuleLoadedBy("SkerryModule050.dll");
    EXPECT_CALL(mProxyModule, AreTimersAvailable()).Times(2).WillRepeatedly(Return(false));
    EXPECT_CALL(mLoader, Unload(&mProxyModule));

    // Two attempts show that the refusal is not cached: the module is asked again and fails again,
    // but is not loaded a second time.
    for (int attempt = 0; attempt < 2; ++attempt)
        ExpectFatal([this] { Builder().GetTimerFactory(); }, "Timers not available");
}

TEST_F(FlexRayBuilderTest, ANetworkModuleThatMadeNoTimerFactoryIsUnloadedAlone)
{
    // Placed outside the sequence because it forbids the call at any point, not just at one step.
    // A proxy was made here but no timer factory, so there is none to return before the unload.
    EXPECT_CALL(mProxyModule, DestroyTimerFactory(_)).Times(0);
    {
        InSequence sequence;
        ExpectSkerryModuleLoadedBy("Skerry.dll");
        ExpectProxyMade();
        EXPECT_CALL(mNetworkProxy, Initialize(_));
        EXPECT_CALL(mLoader, Unload(&mProxyModule));
    }

    BuildProxy();
    DestroyBuilder();
}

TEST_F(FlexRayBuilderTest, ABuilderThatBuiltNothingLoadsAndUnloadsNothing)
{
    // Creating and destroying a builder must not touch the loader, as modules are fetched on first
    // need.
    EXPECT_CALL(mLoader, Load(_)).Times(0);
    EXPECT_CALL(mLoader, Unload(_)).Times(0);

    DestroyBuilder();
}

class FlexRayBuilderLockTest : public VBuilderTest<VFlexRayBuilderKind>,
                               public testing::WithParamInterface<VLockCase>
{
};

TEST_P(FlexRayBuilderLockTest, NotesTheBuilderLockAsItsOperationRequires)
{
    ExpectLockState(*this, GetParam());
}

// The proxy build and the timer factory must reach the loader without the builder's lock; the two
// FrNw builds and the proxy's destruction must hold it. The bool in each entry is that expected
// state.
INSTANTIATE_TEST_SUITE_P(
    FlexRay, FlexRayBuilderLockTest,
    testing::Values(
        VLockCase{"BuildBusSystemProxyRunsUnlocked", false,
                  [](VBuilderScene& scene)
                  {
                      // The failing load is the point at which the lock is noted, and it spares
                      // the case from describing a working module. The fatal error it causes is
                      // expected.
                      scene.ExpectLoadFailingWhileNotingLock("Skerry.dll");
                      EXPECT_THROW(scene.Builder().BuildBusSystemProxy(
                                       VResourceId("Bus", "FlexRay", ""), scene.mNetwork),
                                   VFatalException);
                  }},
        VLockCase{"GetTimerFactoryRunsUnlocked", false,
                  [](VBuilderScene& scene)
                  {
                      scene.ExpectLoadFailingWhileNotingLock("SkerryModule050.dll");
                      EXPECT_THROW(scene.Builder().GetTimerFactory(), VFatalException);
                  }},
        VLockCase{"FrNwTransmitterIsBuiltLocked", true,
                  [](VBuilderScene& scene)
                  {
                      scene.ExpectLoadFailingWhileNotingLock("SkerryModule050.dll");
                      EXPECT_THROW(scene.Builder().BuildTransmitter(VResourceId("Tx", "FrNw", ""),
                                                                    scene.mNetwork),
                                   VFatalException);
                  }},
        VLockCase{"FrNwReceiverIsBuiltLocked", true,
                  [](VBuilderScene& scene)
                  {
                      // The file name matters here too, as the receiver asks the loader for a
                      // different one than the transmitter above.
                      scene.ExpectLoadFailingWhileNotingLock("SkerryModule.dll");
                      EXPECT_THROW(scene.Builder().BuildReceiver(VResourceId("Rx", "FrNw", ""),
                                                                 scene.mNetwork),
                                   VFatalException);
                  }},
        VLockCase{
            "ProxyIsDestroyedLocked", true,
            [](VBuilderScene& scene)
            {
                // The file name is left open, since this case is about the lock during
                // destruction; the names are pinned by the family table.
                EXPECT_CALL(scene.mLoader, Load(_)).WillOnce(Return(&scene.mProxyModule));
                EXPECT_CALL(scene.mProxyModule, IsBusSystemProxyAvailable()).WillOnce(Return(true));
                EXPECT_CALL(scene.mProxyModule, CreateBusSystemProxy(_, _))
                    .WillOnce(Return(&scene.mNetworkProxy));
                EXPECT_CALL(scene.mNetworkProxy, Initialize(_));
                // The lock is noted in Deinitialize because that call belongs to the destroy step,
                // while the build that precedes it runs unlocked.
                EXPECT_CALL(scene.mNetworkProxy, Deinitialize()).WillOnce(scene.NoteLock());
                EXPECT_CALL(scene.mProxyModule, DestroyBusSystemProxy(_));
                EXPECT_CALL(scene.mLoader, Unload(&scene.mProxyModule));
                IBusSystemProxy* pProxy = scene.Builder().BuildBusSystemProxy(
                    VResourceId("Bus", "FlexRay", ""), scene.mNetwork);
                scene.Builder().DestroyBusSystemProxy(pProxy);
            }}),
    CaseName<VLockCase>);

} // namespace
