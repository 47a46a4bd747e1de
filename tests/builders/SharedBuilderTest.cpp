// What both standard builders do alike, run against each of them.
#include <string>
#include <vector>

#include "BuilderTestFixture.h"
#include "Utility/VFatalException.h"

using namespace HarwickManager;
using testing::_;
using testing::AnyNumber;
using testing::DoAll;
using testing::ElementsAreArray;
using testing::InSequence;
using testing::IsEmpty;
using testing::IsNull;
using testing::Matcher;
using testing::NiceMock;
using testing::Ref;
using testing::Return;
using testing::ReturnRef;
using testing::StrEq;
using testing::StrictMock;

namespace
{

// The base class depends on TKind, so its members are not found by plain name; the test bodies
// have to write this-> in front of them.
template <typename TKind> class SharedBuilderTest : public VBuilderTest<TKind>
{
};

class BuilderKindNames
{
public:
    // GoogleTest calls this for each type in the list and passes its index, which is not needed
    // here.
    template <typename TKind> static std::string GetName(int)
    {
        // Whatever is not VRteBuilderKind is labelled FlexRayBuilder, so a third kind needs its
        // own branch or the two could not be told apart in the results.
        return std::is_same<TKind, VRteBuilderKind>::value ? "RteBuilder" : "FlexRayBuilder";
    }
};

// Each test body is compiled and run once per kind listed. A further kind must offer the static
// functions used through TypeParam: the proxy module's file and name, the family type, the table
// name, the source file and the two lists of unserved ids.
typedef testing::Types<VRteBuilderKind, VFlexRayBuilderKind> BuilderKinds;
TYPED_TEST_SUITE(SharedBuilderTest, BuilderKinds, BuilderKindNames);

// The builder makes no channels itself: it passes the id and the same network object on to the
// manager and returns the manager's pointer unchanged.
TYPED_TEST(SharedBuilderTest, ChannelsComeFromTheManagerForTheNetworkBeingBuilt)
{
    MockDiagChannelPhys physical(VResourceId("Ecu", "Phys", ""));
    MockDiagChannelFunc functional(VResourceId("Group", "Func", ""));
    EXPECT_CALL(this->mManager, CreateDiagChannelPhys(IdIs("Ecu", "Phys", ""), Ref(this->mNetwork)))
        .WillOnce(Return(&physical));
    EXPECT_CALL(this->mManager,
                CreateDiagChannelFunc(IdIs("Group", "Func", ""), Ref(this->mNetwork)))
        .WillOnce(Return(&functional));

    EXPECT_EQ(&physical,
              this->Builder().BuildDiagChannelPhys(VResourceId("Ecu", "Phys", ""), this->mNetwork));
    EXPECT_EQ(&functional, this->Builder().BuildDiagChannelFunc(VResourceId("Group", "Func", ""),
                                                                this->mNetwork));
}

// Two attempts share one Load, so a missing proxy is no reason to drop the module. This differs
// from a failed Initialize, after which the module is unloaded at once.
TYPED_TEST(SharedBuilderTest, AModuleOfferingNoProxyFailsEveryBuildAndStaysLoaded)
{
    EXPECT_CALL(this->mLoader, Load(StrEq(TypeParam::ProxyModuleFile())))
        .WillOnce(Return(&this->mProxyModule));
    // Asked twice because the answer is not remembered: each build puts the question to the module
    // again.
    EXPECT_CALL(this->mProxyModule, IsBusSystemProxyAvailable())
        .Times(2)
        .WillRepeatedly(Return(false));
    EXPECT_CALL(this->mLoader, Unload(&this->mProxyModule));

    // The second round is what proves the point: a builder that loaded again would exceed the
    // single Load expected above.
    for (int attempt = 0; attempt < 2; ++attempt)
    {
        this->ExpectFatal(
            [this]
            { this->Builder().BuildBusSystemProxy(VResourceId("Bus", "CAN", ""), this->mNetwork); },
            "BusSystemProxy not available");
    }
}

TYPED_TEST(SharedBuilderTest, AChannelOfAnotherTypeIsRefusedWithoutAskingTheManager)
{
    struct VCase
    {
        bool mbPhysical;
        const char* mType;
    };
    // The first two cases swap the types of the two channel kinds; the others use a type belonging
    // to a resource that is no channel, and an empty one.
    const VCase cases[] = {{true, "Func"}, {false, "Phys"}, {true, "IsoTp"}, {false, ""}};

    for (const VCase& channelCase : cases)
    {
        SCOPED_TRACE(channelCase.mType);
        const VResourceId id("Channel", channelCase.mType, "");
        this->ExpectFatal(
            [&]
            {
                if (channelCase.mbPhysical)
                    this->Builder().BuildDiagChannelPhys(id, this->mNetwork);
                else
                    this->Builder().BuildDiagChannelFunc(id, this->mNetwork);
            },
            "Builder could not create resource.");
    }
}

// The manager gets the caller's own pointer variable by reference, so a change it makes to the
// pointer reaches the caller.
TYPED_TEST(SharedBuilderTest, DestroyingAChannelHandsTheCallersPointerToTheManager)
{
    MockDiagChannelPhys physical(VResourceId("Ecu", "Phys", ""));
    MockDiagChannelFunc functional(VResourceId("Group", "Func", ""));
    IDiagChannelPhys* pPhysical = &physical;
    IDiagChannelFunc* pFunctional = &functional;
    // DestroyDiagChannel is overloaded on the pointer type, and the typed Matcher tells gmock
    // which overload is meant. Ref then compares the variable itself, so a copy holding the same
    // address would not match.
    EXPECT_CALL(this->mManager, DestroyDiagChannel(Matcher<IDiagChannelPhys*&>(Ref(pPhysical))));
    EXPECT_CALL(this->mManager, DestroyDiagChannel(Matcher<IDiagChannelFunc*&>(Ref(pFunctional))));

    this->Builder().DestroyDiagChannel(pPhysical);
    this->Builder().DestroyDiagChannel(pFunctional);
}

// Strict resources: the second one of a link must not be told anything.
struct VLinkParts
{
    // One set of resources serves all link cases. There are two transmitters and two receivers
    // because a link may join two of the same kind, and the mocks must then be distinct objects to
    // show which side was told.
    StrictMock<MockDiagChannelPhys> mPhysical{VResourceId("Ecu", "Phys", "")};
    StrictMock<MockDiagChannelFunc> mFunctional{VResourceId("Group", "Func", "")};
    StrictMock<MockTransmitter> mTransmitter{VResourceId("Tx", "IsoTp", "")};
    StrictMock<MockTransmitter> mOtherTransmitter{VResourceId("Tx2", "IsoTp", "")};
    StrictMock<MockReceiver> mReceiver{VResourceId("Rx", "IsoTp", "")};
    StrictMock<MockReceiver> mOtherReceiver{VResourceId("Rx2", "IsoTp", "")};
};

struct VLinkCase
{
    const char* mName;
    // A plain function pointer, so the lambdas in the table can't capture anything and have to
    // work through their two parameters.
    void (*mExpectAndLink)(VLinkParts& parts, IBuilder& builder);
};

// A case sets the expectation on the first resource and then builds the link, so the static types
// of the two arguments pick the BuildLink overload. Channels appear only as the first partner, and
// the functional channel only together with a transmitter.
const VLinkCase kLinkCases[] = {
    {"physical channel to receiver",
     [](VLinkParts& parts, IBuilder& builder)
     {
         EXPECT_CALL(parts.mPhysical, LinkReceiver(&parts.mReceiver));
         builder.BuildLink(parts.mPhysical, parts.mReceiver);
     }},
    {"physical channel to transmitter",
     [](VLinkParts& parts, IBuilder& builder)
     {
         EXPECT_CALL(parts.mPhysical, LinkTransmitter(&parts.mTransmitter));
         builder.BuildLink(parts.mPhysical, parts.mTransmitter);
     }},
    {"functional channel to transmitter",
     [](VLinkParts& parts, IBuilder& builder)
     {
         EXPECT_CALL(parts.mFunctional, LinkTransmitter(&parts.mTransmitter));
         builder.BuildLink(parts.mFunctional, parts.mTransmitter);
     }},
    {"receiver to receiver",
     [](VLinkParts& parts, IBuilder& builder)
     {
         // With two receivers, the pointer in the expectation shows the direction: a link made the
         // wrong way round would call the strict mOtherReceiver and fail.
         EXPECT_CALL(parts.mReceiver, LinkReceiver(&parts.mOtherReceiver));
         builder.BuildLink(parts.mReceiver, parts.mOtherReceiver);
     }},
    {"receiver to transmitter",
     [](VLinkParts& parts, IBuilder& builder)
     {
         EXPECT_CALL(parts.mReceiver, LinkTransmitter(&parts.mTransmitter));
         builder.BuildLink(parts.mReceiver, parts.mTransmitter);
     }},
    {"transmitter to receiver",
     [](VLinkParts& parts, IBuilder& builder)
     {
         EXPECT_CALL(parts.mTransmitter, LinkReceiver(&parts.mReceiver));
         builder.BuildLink(parts.mTransmitter, parts.mReceiver);
     }},
    {"transmitter to transmitter",
     [](VLinkParts& parts, IBuilder& builder)
     {
         EXPECT_CALL(parts.mTransmitter, LinkTransmitter(&parts.mOtherTransmitter));
         builder.BuildLink(parts.mTransmitter, parts.mOtherTransmitter);
     }},
};

TYPED_TEST(SharedBuilderTest, EachLinkTellsItsFirstResourceAboutTheSecondOnly)
{
    for (const VLinkCase& linkCase : kLinkCases)
    {
        SCOPED_TRACE(linkCase.mName);
        // Made anew for each case. The mocks are verified when parts goes out of scope, so a
        // missing call is reported under the trace of its own case, and no expectation carries
        // over to the next.
        VLinkParts parts;
        linkCase.mExpectAndLink(parts, this->Builder());
    }
}

// Follows one transmitter and one receiver from load to unload. Both share a single Load and a
// single Initialize of the Tolmach module, although they are built by different operations.
TYPED_TEST(SharedBuilderTest, TransportProtocolResourcesGetTheTimerFactoryAndNoProxy)
{
    // Nice mocks, since the builder may read their ids on the way to being destroyed and this test
    // does not count those reads.
    NiceMock<MockTransmitter> transmitter(VResourceId("Tx", "AutosarFrTp", ""));
    NiceMock<MockReceiver> receiver(VResourceId("Rx", "AutosarFrTp", "Any"));
    ITransmitter* pTransmitter = &transmitter;
    IReceiver* pReceiver = &receiver;
    ITimerFactory* const pTimerFactory = &this->mNetworkTimerFactory;
    {
        InSequence sequence;
        EXPECT_CALL(this->mLoader, Load(StrEq("TolmachModule.dll")))
            .WillOnce(Return(&this->mTolmachModule));
        EXPECT_CALL(this->mTolmachModule, Initialize());
        // The null second argument stands where Quern resources get their proxy; the timer factory
        // takes the third place, which is null for them.
        EXPECT_CALL(this->mTolmachModule,
                    CreateTransmitter(IdIs("Tx", "AutosarFrTp", ""), IsNull(), pTimerFactory))
            .WillOnce(Return(pTransmitter));
        EXPECT_CALL(this->mTolmachModule,
                    CreateReceiver(IdIs("Rx", "AutosarFrTp", "Any"), IsNull(), pTimerFactory))
            .WillOnce(Return(pReceiver));
        EXPECT_CALL(this->mTolmachModule, DestroyTransmitter(Ref(pTransmitter)));
        EXPECT_CALL(this->mTolmachModule, DestroyReceiver(Ref(pReceiver)));
        EXPECT_CALL(this->mLoader, Unload(&this->mTolmachModule));
    }

    EXPECT_EQ(pTransmitter, this->Builder().BuildTransmitter(VResourceId("Tx", "AutosarFrTp", ""),
                                                             this->mNetwork));
    EXPECT_EQ(pReceiver, this->Builder().BuildReceiver(VResourceId("Rx", "AutosarFrTp", "Any"),
                                                       this->mNetwork));
    // Passing the variable, not the address of the mock, is what lets the Ref matchers above
    // recognise the caller's pointer.
    this->Builder().DestroyTransmitter(pTransmitter);
    this->Builder().DestroyReceiver(pReceiver);
    // Destroying the builder inside the test makes the unload the last step of the sequence, after
    // both resources went back to the module.
    this->DestroyBuilder();
}

TYPED_TEST(SharedBuilderTest, AFailedTransportProtocolLoadIsTriedAgainByTheNextBuild)
{
    // Both operations give the same text here, unlike the Quern loads, where transmitter and
    // receiver differ. The wording names the FlexRay TP module, which keeps it apart from the
    // Quern transmitter's message.
    const VLoadFailure failures[] = {
        {"transmitter", "TolmachModule.dll",
         "Builder could not create resource - loading FlexRay TP ComModule dll failed.",
         [](VBuilderScene& scene) {
             scene.Builder().BuildTransmitter(VResourceId("Tx", "AutosarFrTp", ""), scene.mNetwork);
         }},
        {"receiver", "TolmachModule.dll",
         "Builder could not create resource - loading FlexRay TP ComModule dll failed.",
         [](VBuilderScene& scene)
         { scene.Builder().BuildReceiver(VResourceId("Rx", "AutosarFrTp", ""), scene.mNetwork); }},
    };
    for (const VLoadFailure& failure : failures)
    {
        SCOPED_TRACE(failure.mName);
        // Both cases run against the same fixture, one after the other, so the trace is needed to
        // tell which of them failed.
        ExpectLoadFailureRetried(*this, failure);
    }
}

// The configuration check reads the same table, so that what it accepts is what the builder makes.
TYPED_TEST(SharedBuilderTest, EachRowOfTheServedTypesTableIsMadeByTheModuleItNames)
{
    // Rows may name either module and come in any order, so the loader answers by file name: the
    // Tolmach module for its own file and the proxy module for every other one.
    EXPECT_CALL(this->mLoader, Load(_))
        .WillRepeatedly(
            [this](const char* fileName) -> IComModule*
            {
                if (Vocabulary::IsWord(fileName, "TolmachModule.dll"))
                    return &this->mTolmachModule;
                return &this->mProxyModule;
            });
    // Loading, unloading and initializing are left open because their number depends on the rows;
    // other tests count them.
    EXPECT_CALL(this->mLoader, Unload(_)).Times(AnyNumber());
    EXPECT_CALL(this->mProxyModule, Initialize()).Times(AnyNumber());
    EXPECT_CALL(this->mTolmachModule, Initialize()).Times(AnyNumber());
    // Counts the rows that belong to this builder, so that a loop which skipped everything does
    // not pass as a success.
    int rows = 0;
    for (const Vocabulary::VServedType& served : Vocabulary::kServedTypes)
    {
        if (!Vocabulary::IsWord(served.mpBuilder, TypeParam::TableName()))
            continue;
        ++rows;
        SCOPED_TRACE(served.mpType);
        // A row without a role is tried with the role Any; a row that has one is tried with
        // exactly that role.
        const VResourceId id("Resource", served.mpType, served.mpRole ? served.mpRole : "Any");
        // The expectations below go to this module alone. The modules are strict mocks, so a
        // resource requested from the other one fails the test.
        MockComModule& maker =
            served.mMaker == Vocabulary::eTolmachModule ? this->mTolmachModule : this->mProxyModule;
        // mResources is a set of bits: a row with both bits set goes through this block and the
        // next, a row with eReceiver alone only through the next.
        if ((served.mResources & Vocabulary::eTransmitter) != 0)
        {
            EXPECT_CALL(maker,
                        CreateTransmitter(IdIs("Resource", id.GetType(), id.GetRole()), _, _))
                .WillOnce(Return(&this->mTransmitter));
            EXPECT_EQ(&this->mTransmitter, this->Builder().BuildTransmitter(id, this->mNetwork));
        }
        if ((served.mResources & Vocabulary::eReceiver) != 0)
        {
            EXPECT_CALL(maker, CreateReceiver(IdIs("Resource", id.GetType(), id.GetRole()), _, _))
                .WillOnce(Return(&this->mReceiver));
            EXPECT_EQ(&this->mReceiver, this->Builder().BuildReceiver(id, this->mNetwork));
        }
    }
    // If a table name no longer matched its rows, the loop would check nothing; this line turns
    // that into a failure that names the builder.
    EXPECT_GT(rows, 0) << "the table has no rows of " << TypeParam::TableName();
}

// An unserved type is no error on the way in: the result is null and nothing is logged. A served
// type whose module fails to load throws instead, and destroying an unserved type does get
// reported.
TYPED_TEST(SharedBuilderTest, TypesTheBuilderDoesNotServeYieldNullQuietly)
{
    for (const VResourceId& id : TypeParam::UnservedTransmitters())
    {
        // The trace shows the role next to the type because a row of the served types table can
        // depend on both.
        SCOPED_TRACE(std::string(id.GetType()) + "/" + id.GetRole());
        EXPECT_EQ(nullptr, this->Builder().BuildTransmitter(id, this->mNetwork));
    }
    for (const VResourceId& id : TypeParam::UnservedReceivers())
    {
        SCOPED_TRACE(std::string(id.GetType()) + "/" + id.GetRole());
        EXPECT_EQ(nullptr, this->Builder().BuildReceiver(id, this->mNetwork));
    }

    EXPECT_THAT(this->mLog.Texts(), IsEmpty());
}

TYPED_TEST(SharedBuilderTest, DestroyingAnUnservedTypeReportsWrongTypeAndReleasesNothing)
{
    // Grows by two texts per resource, in the order in which the loops destroy them, and is
    // compared with the whole log at the end.
    std::vector<std::string> expectedTexts;
    for (const VResourceId& id : TypeParam::UnservedTransmitters())
    {
        SCOPED_TRACE(id.GetType());
        StrictMock<MockTransmitter> transmitter(id);
        // The id has to be read once to find out that the type is not served. The mock is strict,
        // so the test fails on anything else the builder asks of the resource.
        EXPECT_CALL(transmitter, GetResourceId());
        ITransmitter* pTransmitter = &transmitter;
        this->Builder().DestroyTransmitter(pTransmitter);
        // The pointer must stay as it was: nothing was released, so the caller still holds a valid
        // resource and remains responsible for it.
        EXPECT_EQ(&transmitter, pTransmitter);
        expectedTexts.insert(expectedTexts.end(), {"Wrong type\n", "false\n"});
    }
    for (const VResourceId& id : TypeParam::UnservedReceivers())
    {
        SCOPED_TRACE(id.GetType());
        StrictMock<MockReceiver> receiver(id);
        EXPECT_CALL(receiver, GetResourceId());
        IReceiver* pReceiver = &receiver;
        this->Builder().DestroyReceiver(pReceiver);
        EXPECT_EQ(&receiver, pReceiver);
        expectedTexts.insert(expectedTexts.end(), {"Wrong type\n", "false\n"});
    }

    EXPECT_THAT(this->mLog.Texts(), ElementsAreArray(expectedTexts));
    for (const VLogRecord& record : this->mLog.Records())
        EXPECT_EQ(VLevelError, record.mLevel);
    // Two log texts belong to one assertion. With three transmitters and two receivers, for
    // example, there would be ten texts and five assertions.
    ASSERT_EQ(expectedTexts.size() / 2, this->mAssertions.Records().size());
    for (const VAssertionRecord& assertion : this->mAssertions.Records())
        EXPECT_EQ("(false)", assertion.mMessage);
}

// Looks at the raw calls to the log and the report, because the order between the two can't be
// seen from separately recorded lists.
TYPED_TEST(SharedBuilderTest, WrongTypeIsLoggedFromTheBuildersOwnSourceBeforeTheAssertion)
{
    StrictMock<MockLogSink> log;
    // Each seam is declared after its mock and therefore ends before it, so the mock is not
    // destroyed while still installed.
    VScopedLogSink logSeam(log);
    StrictMock<MockAssertionReport> report;
    VScopedAssertionReport reportSeam(report);
    NiceMock<MockTransmitter> transmitter(VResourceId("Tx", "Unknown", ""));
    ITransmitter* pTransmitter = &transmitter;
    // Set outside the sequence, so the question may come any number of times, before or between
    // the writes, without disturbing their order.
    EXPECT_CALL(log, IsInitialized()).WillRepeatedly(Return(true));
    {
        InSequence sequence;
        // Compares only the end of the path, because the leading directories may depend on where
        // the build runs.
        const auto fromBuilder = testing::EndsWith(TypeParam::SourceFile());
        EXPECT_CALL(log, Write(fromBuilder, _, 0x80000000UL, VLevelError, StrEq("Wrong type\n")));
        EXPECT_CALL(log, Write(fromBuilder, _, 0x80000000UL, VLevelError, StrEq("false\n")));
        // The report takes wide text, hence the L prefix, while the log writes above it are
        // narrow.
        EXPECT_CALL(report, Report(testing::StrEq(L"(false)"), _, _));
    }

    this->Builder().DestroyTransmitter(pTransmitter);
}

// A failed build hands back the nulls of what it never made; every module and the manager are
// strict mocks, so any call fails the test.
TYPED_TEST(SharedBuilderTest, DestroyingANullResourceDoesNothing)
{
    // Variables are needed because the destroy operations take the pointer by reference, which a
    // literal nullptr can't provide. Their types also select between the two DestroyDiagChannel
    // overloads.
    IBusSystemProxy* pProxy = nullptr;
    IDiagChannelPhys* pPhys = nullptr;
    IDiagChannelFunc* pFunc = nullptr;
    ITransmitter* pTransmitter = nullptr;
    IReceiver* pReceiver = nullptr;

    this->Builder().DestroyBusSystemProxy(pProxy);
    this->Builder().DestroyDiagChannel(pPhys);
    this->Builder().DestroyDiagChannel(pFunc);
    this->Builder().DestroyTransmitter(pTransmitter);
    this->Builder().DestroyReceiver(pReceiver);

    // Null counts as a normal case: unlike an unserved type, it leaves neither a log text nor an
    // assertion.
    EXPECT_THAT(this->mLog.Texts(), IsEmpty());
    EXPECT_THAT(this->mAssertions.Records(), IsEmpty());
}

// A host's broken contract: nothing of the module was ever built through this builder.
TYPED_TEST(SharedBuilderTest, DestroyingAResourceOfAModuleNeverLoadedNamesTheModuleAndCallsNothing)
{
    // Strict, so the test also fails if the builder calls the proxy itself before noticing that
    // its module is absent.
    StrictMock<MockBusSystemProxy> proxy;
    // The proxy and this transmitter belong to the same module, whose name depends on the builder
    // kind; the AutosarFrTp receiver belongs to the Tolmach module for both kinds.
    NiceMock<MockTransmitter> familyTransmitter(
        VResourceId("Tx", TypeParam::ProxyFamilyType(), ""));
    NiceMock<MockReceiver> tolmachReceiver(VResourceId("Rx", "AutosarFrTp", ""));
    IBusSystemProxy* pProxy = &proxy;
    ITransmitter* pTransmitter = &familyTransmitter;
    IReceiver* pReceiver = &tolmachReceiver;
    const std::string missingProxyModule =
        std::string(TypeParam::ProxyModuleName()) + " not loaded\n";

    this->Builder().DestroyBusSystemProxy(pProxy);
    this->Builder().DestroyTransmitter(pTransmitter);
    this->Builder().DestroyReceiver(pReceiver);

    // Each of the three calls adds two texts: the name of the absent module, then the failed
    // condition. That the later calls still report shows that the assertion does not end the
    // operation with an exception.
    EXPECT_THAT(this->mLog.Texts(),
                ElementsAreArray({missingProxyModule, std::string("pModule != NULL\n"),
                                  missingProxyModule, std::string("pModule != NULL\n"),
                                  std::string("TolmachModule not loaded\n"),
                                  std::string("pModule != NULL\n")}));
    ASSERT_EQ(3u, this->mAssertions.Records().size());
    for (const VAssertionRecord& assertion : this->mAssertions.Records())
        EXPECT_EQ("(pModule != 0)", assertion.mMessage);
}

// The next need must not find a module that never got its Initialize.
TYPED_TEST(SharedBuilderTest, AModuleWhoseInitializeFailedIsUnloadedAndLoadedAfreshNextTime)
{
    NiceMock<MockTransmitter> transmitter(VResourceId("Tx", "AutosarFrTp", ""));
    {
        // Load, Initialize and Unload are each expected twice for the same module. Only the
        // sequence ties the first set to the failing build and the second to the one that
        // succeeds.
        InSequence sequence;
        EXPECT_CALL(this->mLoader, Load(StrEq("TolmachModule.dll")))
            .WillOnce(Return(&this->mTolmachModule));
        EXPECT_CALL(this->mTolmachModule, Initialize()).WillOnce(testing::Throw(VModuleError{3}));
        // This unload belongs to the failing build, so it happens before the second Load and does
        // not wait for the builder's end.
        EXPECT_CALL(this->mLoader, Unload(&this->mTolmachModule));
        EXPECT_CALL(this->mLoader, Load(StrEq("TolmachModule.dll")))
            .WillOnce(Return(&this->mTolmachModule));
        EXPECT_CALL(this->mTolmachModule, Initialize());
        EXPECT_CALL(this->mTolmachModule, CreateTransmitter(_, _, _))
            .WillOnce(Return(&transmitter));
        EXPECT_CALL(this->mLoader, Unload(&this->mTolmachModule));
    }
    const VResourceId id("Tx", "AutosarFrTp", "");

    // The module's own exception type comes through, not the VFatalException that a failed load
    // gives.
    EXPECT_THROW(this->Builder().BuildTransmitter(id, this->mNetwork), VModuleError);
    EXPECT_EQ(&transmitter, this->Builder().BuildTransmitter(id, this->mNetwork));
    this->DestroyBuilder();
}

// This overload and the next give DestroyUnknown one name for both resource types. They have to
// stand above that template: argument-dependent lookup does not reach into the unnamed namespace,
// so overloads declared later would not be found.
void Destroy(HarwickManager::IBuilder& builder, ITransmitter*& iopTransmitter)
{
    builder.DestroyTransmitter(iopTransmitter);
}

void Destroy(HarwickManager::IBuilder& builder, IReceiver*& iopReceiver)
{
    builder.DestroyReceiver(iopReceiver);
}

// The type is none of the builder's, so the lock is noted while the id is read.
template <typename TMock, typename TResource> void DestroyUnknown(VBuilderScene& scene)
{
    // Declared before the mock, since ReturnRef below hands out a reference to this object, which
    // must live as long as the mock can be asked for it.
    const VResourceId id("Resource", "Unknown", "");
    StrictMock<TMock> resource(id);
    // DoAll runs the actions in order and takes the return value from the last one, so the lock is
    // noted first and the id returned after it.
    EXPECT_CALL(resource, GetResourceId()).WillOnce(DoAll(scene.NoteLock(), ReturnRef(id)));
    TResource* pResource = &resource;
    // The pointer is typed as the interface because a reference to a pointer to the mock class
    // would not bind to either overload.
    Destroy(scene.Builder(), pResource);
}

// The operations both builders have alike.
std::vector<VLockCase> SharedLockCases()
{
    // A case holds a name for the trace, the expected lock state and the operation. Each operation
    // calls some mock from within the builder, and that mock notes the lock.
    return {
        {"BuildDiagChannelPhys", true,
         [](VBuilderScene& scene)
         {
             // The manager is called while the lock is held, so this is where it can be noted.
             // Returning null is enough, as the channel itself is not used.
             EXPECT_CALL(scene.mManager, CreateDiagChannelPhys(_, _))
                 .WillOnce(DoAll(scene.NoteLock(), Return(nullptr)));
             scene.Builder().BuildDiagChannelPhys(VResourceId("Ecu", "Phys", ""), scene.mNetwork);
         }},
        {"BuildDiagChannelFunc", true,
         [](VBuilderScene& scene)
         {
             EXPECT_CALL(scene.mManager, CreateDiagChannelFunc(_, _))
                 .WillOnce(DoAll(scene.NoteLock(), Return(nullptr)));
             scene.Builder().BuildDiagChannelFunc(VResourceId("Group", "Func", ""), scene.mNetwork);
         }},
        {"DestroyDiagChannelPhys", true,
         [](VBuilderScene& scene)
         {
             // The typed Matcher picks the overload for physical channels, as the untyped wildcard
             // would fit both.
             EXPECT_CALL(scene.mManager, DestroyDiagChannel(Matcher<IDiagChannelPhys*&>(_)))
                 .WillOnce(scene.NoteLock());
             NiceMock<MockDiagChannelPhys> channel(VResourceId("Ecu", "Phys", ""));
             IDiagChannelPhys* pChannel = &channel;
             scene.Builder().DestroyDiagChannel(pChannel);
         }},
        {"DestroyDiagChannelFunc", true,
         [](VBuilderScene& scene)
         {
             EXPECT_CALL(scene.mManager, DestroyDiagChannel(Matcher<IDiagChannelFunc*&>(_)))
                 .WillOnce(scene.NoteLock());
             NiceMock<MockDiagChannelFunc> channel(VResourceId("Group", "Func", ""));
             IDiagChannelFunc* pChannel = &channel;
             scene.Builder().DestroyDiagChannel(pChannel);
         }},
        {"BuildTransmitterThatFails", true,
         [](VBuilderScene& scene)
         {
             // The load is made to fail while the lock is noted, so no module is needed; the build
             // then ends in the exception expected here.
             scene.ExpectLoadFailingWhileNotingLock("TolmachModule.dll");
             EXPECT_THROW(scene.Builder().BuildTransmitter(VResourceId("Tx", "AutosarFrTp", ""),
                                                           scene.mNetwork),
                          VFatalException);
         }},
        {"BuildReceiverThatFails", true,
         [](VBuilderScene& scene)
         {
             scene.ExpectLoadFailingWhileNotingLock("TolmachModule.dll");
             EXPECT_THROW(scene.Builder().BuildReceiver(VResourceId("Rx", "AutosarFrTp", ""),
                                                        scene.mNetwork),
                          VFatalException);
         }},
        {"DestroyTransmitter", true, &DestroyUnknown<MockTransmitter, ITransmitter>},
        {"DestroyReceiver", true, &DestroyUnknown<MockReceiver, IReceiver>},
        {"BuildLink", false,
         [](VBuilderScene& scene)
         {
             StrictMock<MockTransmitter> transmitter(VResourceId("Tx", "IsoTp", ""));
             StrictMock<MockReceiver> receiver(VResourceId("Rx", "IsoTp", ""));
             // Linking works on the two resources alone and runs without the lock. It is noted
             // inside the first resource's LinkReceiver, the one call that a link makes.
             EXPECT_CALL(transmitter, LinkReceiver(&receiver)).WillOnce(scene.NoteLock());
             scene.Builder().BuildLink(transmitter, receiver);
         }},
    };
}

// Runs the common cases against both kinds of builder. The proxy operations and GetTimerFactory
// are not in this list; the tests of the Rte builder check them separately.
TYPED_TEST(SharedBuilderTest, OnlyChannelTransmitterReceiverAndDestroyOperationsHoldTheLock)
{
    for (const VLockCase& lockCase : SharedLockCases())
    {
        SCOPED_TRACE(lockCase.mName);
        // The cases share one fixture and run in list order, so a case must not leave expectations
        // behind that a later one could trip over.
        ExpectLockState(*this, lockCase);
    }
}

} // namespace
