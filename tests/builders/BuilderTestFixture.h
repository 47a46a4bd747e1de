// What the tests of both standard builders share: the modules behind the loader, the manager, the
// network being built, the records of the reporting conventions and a look at the builder lock.
#pragma once

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "HarwickManager/BuilderVocabulary.h"
#include "HarwickManager/DoIpBuilder.h"
#include "HarwickManager/INetworkHandle.h"
#include "HarwickManager/KestStandardFlexRayBuilder.h"
#include "HarwickManager/KestStandardRteBuilder.h"
#include "Mocks.h"
#include "TestSeams.h"

namespace HarwickManager
{

// The builders' only friend: the lock is private, and the tests look at it without widening the
// builders' public interface.
class VBuilderLockAccess
{
public:
    static CRITICAL_SECTION* LockOf(VKestStandardRteBuilder& builder) { return &builder.mLock; }
    static CRITICAL_SECTION* LockOf(VKestStandardFlexRayBuilder& builder) { return &builder.mLock; }
    static CRITICAL_SECTION* LockOf(VDoIpBuilder& builder) { return &builder.mLock; }
};

} // namespace HarwickManager

// Everything around one builder. The builder itself belongs to VBuilderTest, which destroys it
// before anything here, so that its last calls still reach the mocks.
class VBuilderScene
{
public:
    VBuilderScene();
    virtual ~VBuilderScene();

    HarwickManager::IBuilder& Builder() { return *mpBuilder; }

    // Whether another thread finds the builder lock taken; the lock is re-entrant for its owner,
    // so the caller's thread could always enter it.
    bool IsLockHeld() const;
    // An action for a mocked call: notes whether the builder lock is held while the call runs.
    auto NoteLock()
    {
        return testing::InvokeWithoutArgs([this] { mLockSeen.push_back(IsLockHeld()); });
    }

    // The file cannot be loaded; the lock is noted while the load is tried.
    void ExpectLoadFailingWhileNotingLock(const char* fileName);

    // The call must fail by the reporting convention: "Ex thrown: " and the message logged at
    // level 0, then VFatalException with the message.
    void ExpectFatal(const std::function<void()>& call, const std::string& message);

    testing::StrictMock<MockComModuleLoader> mLoader;
    VScopedComModuleLoader mLoaderSeam{mLoader};
    // The module that makes the bus-system proxy and the resources given the proxy.
    testing::StrictMock<MockComModule> mProxyModule;
    testing::StrictMock<MockComModule> mTolmachModule;
    testing::StrictMock<MockDiagComManager> mManager;
    // What the director stored in the network before the builder is asked for resources.
    testing::StrictMock<MockBusSystemProxy> mNetworkProxy;
    testing::StrictMock<MockTimerFactory> mNetworkTimerFactory;
    testing::NiceMock<MockNetworkHandle> mNetwork;
    // What a module hands out when a test only follows the result back to the caller.
    testing::NiceMock<MockTransmitter> mTransmitter{VResourceId("Tx", "Any", "")};
    testing::NiceMock<MockReceiver> mReceiver{VResourceId("Rx", "Any", "")};
    testing::StrictMock<MockTimerFactory> mModuleTimerFactory;
    VRecordingLogSink mLog;
    VScopedLogSink mLogSeam{mLog};
    VRecordingAssertionReport mAssertions;
    VScopedAssertionReport mAssertionSeam{mAssertions};
    std::vector<bool> mLockSeen;

protected:
    void Attach(HarwickManager::IBuilder* pBuilder, CRITICAL_SECTION* pLock);

private:
    HarwickManager::IBuilder* mpBuilder;
    CRITICAL_SECTION* mpLock;
};

// What a module throws in a test: no VException, so that nothing may treat it as one.
struct VModuleError
{
    int mCode;
};

// The code of the VModuleError the call throws; a failure of the test, and -1, when it throws none.
int ModuleErrorOf(const std::function<void()>& call);

// How a builder type is made, the file its BuildBusSystemProxy loads, the name its records give
// that module, a type of that module's transmitters, its name in the served-types table, and which
// types its transmitter and receiver operations do not serve.
struct VRteBuilderKind
{
    typedef HarwickManager::VKestStandardRteBuilder Builder;
    static Builder* Make(IDiagComManager& manager) { return new Builder(manager); }
    static const char* ProxyModuleFile() { return "Quern050.dll"; }
    static const char* ProxyModuleName() { return "Quern module"; }
    static const char* ProxyFamilyType() { return "IsoTp"; }
    static const char* SourceFile() { return "HarwickManager/KestStandardRteBuilder.cpp"; }
    static const char* TableName() { return HarwickManager::Vocabulary::kRteBuilder; }
    static std::vector<VResourceId> UnservedTransmitters();
    static std::vector<VResourceId> UnservedReceivers();
};

struct VFlexRayBuilderKind
{
    typedef HarwickManager::VKestStandardFlexRayBuilder Builder;
    static Builder* Make(IDiagComManager& manager) { return new Builder(manager, "Tester"); }
    static const char* ProxyModuleFile() { return "Skerry.dll"; }
    static const char* ProxyModuleName() { return "SkerryModule"; }
    static const char* ProxyFamilyType() { return "FrNw"; }
    static const char* SourceFile() { return "HarwickManager/KestStandardFlexRayBuilder.cpp"; }
    static const char* TableName() { return HarwickManager::Vocabulary::kFlexRayBuilder; }
    static std::vector<VResourceId> UnservedTransmitters();
    static std::vector<VResourceId> UnservedReceivers();
};

// The DoIP builder has one module for everything, and no transport-protocol module.
struct VDoIpBuilderKind
{
    typedef HarwickManager::VDoIpBuilder Builder;
    static Builder* Make(IDiagComManager& manager)
    {
        return new Builder(manager, "127.0.0.1:13400");
    }
};

template <typename TKind> class VBuilderTest : public testing::Test, public VBuilderScene
{
public:
    VBuilderTest() : mpTypedBuilder(TKind::Make(mManager))
    {
        Attach(mpTypedBuilder.get(), HarwickManager::VBuilderLockAccess::LockOf(*mpTypedBuilder));
    }

    typename TKind::Builder& TypedBuilder() { return *mpTypedBuilder; }
    // Ends the builder here, so that a test can expect what its destructor does.
    void DestroyBuilder() { mpTypedBuilder.reset(); }

private:
    std::unique_ptr<typename TKind::Builder> mpTypedBuilder;
};

// One operation of the proxy module's family (the resources made by the module that makes the
// proxy): the file it loads and whether it initialises the module when it comes first, what it
// asks of the loaded module, and the call itself.
struct VFamilyOperation
{
    const char* mName;
    const char* mFileName;
    bool mbInitializes;
    void (*mExpectModuleCalls)(VBuilderScene& scene);
    void (*mRun)(VBuilderScene& scene);
};

// The first operation loads the module (initialising it or not); all the others use that same
// module and load and initialise nothing.
void ExpectFirstLoadServesTheFamily(VBuilderScene& scene, const VFamilyOperation& first,
                                    const std::vector<VFamilyOperation>& family);

// An operation whose module file cannot be loaded.
struct VLoadFailure
{
    const char* mName;
    const char* mFileName;
    const char* mMessage;
    void (*mRun)(VBuilderScene& scene);
};

// Each attempt fails with the message and leaves the module unloaded, so the next one loads again.
void ExpectLoadFailureRetried(VBuilderScene& scene, const VLoadFailure& failure);

// One operation, run while a mocked call inside it notes the state of the builder lock.
struct VLockCase
{
    const char* mName;
    bool mbHeld;
    void (*mRun)(VBuilderScene& scene);
};

// The lock is noted once, as expected, and is free again afterwards, also after a failure.
void ExpectLockState(VBuilderScene& scene, const VLockCase& lockCase);

// The tables' rows print as their names.
void PrintTo(const VFamilyOperation& operation, std::ostream* pStream);
void PrintTo(const VLoadFailure& failure, std::ostream* pStream);
void PrintTo(const VLockCase& lockCase, std::ostream* pStream);

// Readable case names for parameterised tests of the tables above.
template <typename TCase> std::string CaseName(const testing::TestParamInfo<TCase>& info)
{
    return info.param.mName;
}
