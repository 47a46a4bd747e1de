/*
 * Implements the shared checks of the builder tests: expectations are set on the mocked loader and
 * modules, an operation is run through the scene, and the log or the lock notes are examined
 * afterwards. Most mocks are strict, so a call nobody expected fails the test by itself. Attach
 * has to supply the builder and its lock before any check uses them.
 */
#include "BuilderTestFixture.h"

#include "LockProbe.h"
#include "Utility/VFatalException.h"

using testing::DoAll;
using testing::ElementsAre;
using testing::Return;
using testing::StrEq;

VBuilderScene::VBuilderScene() : mpBuilder(nullptr), mpLock(nullptr)
{
    // Defaults rather than expectations: a test may ask the network for these any number of times,
    // or not at all.
    ON_CALL(mNetwork, GetBusSystemProxy()).WillByDefault(Return(&mNetworkProxy));
    ON_CALL(mNetwork, GetTimerFactory()).WillByDefault(Return(&mNetworkTimerFactory));
}

VBuilderScene::~VBuilderScene() {}

void VBuilderScene::Attach(HarwickManager::IBuilder* pBuilder, CRITICAL_SECTION* pLock)
{
    mpBuilder = pBuilder;
    mpLock = pLock;
}

bool VBuilderScene::IsLockHeld() const
{
    return !OtherThreadCanEnter(mpLock);
}

void VBuilderScene::ExpectLoadFailingWhileNotingLock(const char* fileName)
{
    // DoAll runs its actions in order and returns the value of the last, so the lock is noted
    // before the loader reports failure with a null module.
    EXPECT_CALL(mLoader, Load(StrEq(fileName))).WillOnce(DoAll(NoteLock(), Return(nullptr)));
}

void VBuilderScene::ExpectFatal(const std::function<void()>& call, const std::string& message)
{
    // Counting first lets a test call this repeatedly: only the records added by this call matter,
    // and there must be exactly one.
    const std::size_t recordsBefore = mLog.Records().size();
    try
    {
        call();
        // Reached only when the call returns normally. An exception of another type is not caught
        // here and fails the test on its own.
        ADD_FAILURE() << "no VFatalException";
    }
    catch (const VFatalException& exception)
    {
        EXPECT_EQ(message, exception.GetMessage().c_str());
    }
    // An assertion that returns at once, because back() on an empty list would be undefined.
    ASSERT_EQ(recordsBefore + 1, mLog.Records().size());
    EXPECT_EQ("Ex thrown: " + message + "\n", mLog.Records().back().mText);
    EXPECT_EQ(VLevelError, mLog.Records().back().mLevel);
}

// A type is matched whole and in its case, so near misses are not served either.
std::vector<VResourceId> VRteBuilderKind::UnservedTransmitters()
{
    return {VResourceId("Tx", "FrNw", ""),       VResourceId("Tx", "Can", "Uudt"),
            VResourceId("Tx", "Phys", ""),       VResourceId("Tx", "IsoTpX", ""),
            VResourceId("Tx", "IsoT", ""),       VResourceId("Tx", "isotp", ""),
            VResourceId("Tx", "AutosarFrT", ""), VResourceId("Tx", "AutosarFrTpX", "")};
}

// A CAN receiver is served only in the UUDT role; type and role are not interchangeable.
std::vector<VResourceId> VRteBuilderKind::UnservedReceivers()
{
    return {VResourceId("Rx", "Can", "Other"), VResourceId("Rx", "Can", ""),
            VResourceId("Rx", "Uudt", "Can"),  VResourceId("Rx", "FrNw", ""),
            VResourceId("Rx", "Can", "UudtX"), VResourceId("Rx", "Can", "Uud")};
}

std::vector<VResourceId> VFlexRayBuilderKind::UnservedTransmitters()
{
    // "FrNwX" and "FrN" are one character longer and shorter than "FrNw", which catches a
    // comparison by prefix in either direction.
    return {VResourceId("Tx", "IsoTp", ""), VResourceId("Tx", "Can", "Uudt"),
            VResourceId("Tx", "FrNwX", ""), VResourceId("Tx", "FrN", "")};
}

std::vector<VResourceId> VFlexRayBuilderKind::UnservedReceivers()
{
    // "autosarFrTp" differs from "AutosarFrTp" only in the case of its first letter.
    return {VResourceId("Rx", "IsoTp", ""), VResourceId("Rx", "Can", "Uudt"),
            VResourceId("Rx", "Phys", ""), VResourceId("Rx", "AutosarFrT", ""),
            VResourceId("Rx", "autosarFrTp", "")};
}

void ExpectFirstLoadServesTheFamily(VBuilderScene& scene, const VFamilyOperation& first,
                                    const std::vector<VFamilyOperation>& family)
{
    // WillOnce allows a single load, so a later operation that loaded the module again would fail
    // the test.
    EXPECT_CALL(scene.mLoader, Load(StrEq(first.mFileName))).WillOnce(Return(&scene.mProxyModule));
    EXPECT_CALL(scene.mProxyModule, Initialize()).Times(first.mbInitializes ? 1 : 0);
    // All expectations are set before the first operation runs, since googlemock does not define
    // what happens when they are mixed with calls to the mock.
    for (const VFamilyOperation& operation : family)
        operation.mExpectModuleCalls(scene);
    // This expectation stays open after the function returns, so an unload during the builder's
    // destruction still meets it.
    EXPECT_CALL(scene.mLoader, Unload(&scene.mProxyModule));

    first.mRun(scene);
    for (const VFamilyOperation& operation : family)
    {
        // Skips the operation that has already run. The names are compared as strings, because
        // comparing the pointers would compare addresses; they must therefore differ within a
        // family.
        if (std::string(operation.mName) != first.mName)
            operation.mRun(scene);
    }
}

void ExpectLoadFailureRetried(VBuilderScene& scene, const VLoadFailure& failure)
{
    // Exactly two loads for two attempts: a builder that remembered the first failure would ask
    // only once and fail here.
    EXPECT_CALL(scene.mLoader, Load(StrEq(failure.mFileName)))
        .Times(2)
        .WillRepeatedly(Return(nullptr));

    for (int attempt = 0; attempt < 2; ++attempt)
        scene.ExpectFatal([&] { failure.mRun(scene); }, failure.mMessage);
}

int ModuleErrorOf(const std::function<void()>& call)
{
    try
    {
        call();
    }
    catch (const VModuleError& error)
    {
        return error.mCode;
    }
    // ADD_FAILURE lets the function go on to return a value, which a fatal assertion cannot do in
    // a function that is not void.
    ADD_FAILURE() << "nothing thrown";
    return -1;
}

void ExpectLockState(VBuilderScene& scene, const VLockCase& lockCase)
{
    // Drops notes left by earlier cases, so the single element expected below can come only from
    // this run.
    scene.mLockSeen.clear();
    lockCase.mRun(scene);

    EXPECT_THAT(scene.mLockSeen, ElementsAre(lockCase.mbHeld));
    EXPECT_FALSE(scene.IsLockHeld());
}

// Googletest finds these overloads by the argument's type; without them it would print a row as
// raw bytes.
void PrintTo(const VFamilyOperation& operation, std::ostream* pStream)
{
    *pStream << operation.mName;
}

void PrintTo(const VLoadFailure& failure, std::ostream* pStream)
{
    *pStream << failure.mName;
}

void PrintTo(const VLockCase& lockCase, std::ostream* pStream)
{
    *pStream << lockCase.mName;
}
