// Which ECU variant an ECU is, by the ECU-VARIANT-PATTERNS of the variants, with the ECU played by
// a mock that answers each request.
#include <gmock/gmock.h>

#include "OdxServicesFixture.h"
#include "OdxTestFiles.h"
#include "ReadServices.h"
#include "ServiceLayers.h"

using testing::InSequence;
using testing::Return;
using testing::StrictMock;
using testing::Throw;

namespace
{

// Service 22 with data identifier F18C. It has to equal the request that the layer text describes,
// where the same bytes are written as decimal 34 and 61836.
const char kSerialRequest[] = "22F18C";
const char kVersionRequest[] = "22F195";

// ECU with the read services. A: serial ENG-1. B: serial ENG-2, or version 260. C: serial ENG-1
// and version 0x104. Other, of another base variant, is never B's or C's ECU.
std::string Layers()
{
    using namespace ReadServices;
    // A and Other have the same pattern, so only their base variants tell them apart. Within a
    // variant, patterns joined by + are alternatives, while parameters joined inside one Pattern
    // must all match.
    const std::string variants =
        Variant("A", "ECU", Pattern(Matching("Serial_Read", "Serial", "ENG-1"))) +
        Variant("B", "ECU",
                Pattern(Matching("Serial_Read", "Serial", "ENG-2")) +
                    Pattern(Matching("Version_Read", "Version", "260"))) +
        Variant("C", "ECU",
                Pattern(Matching("Serial_Read", "Serial", "ENG-1") +
                        Matching("Version_Read", "Version", "0x104"))) +
        Variant("Other", "ECU2", Pattern(Matching("Serial_Read", "Serial", "ENG-1")));
    return OdxText::Bases(ServiceText::Layer("BASE-VARIANT", "ECU", Content()) +
                          ServiceText::Layer("BASE-VARIANT", "ECU2", Content())) +
           OdxText::Variants(variants);
}

// Flattens variants into text, one line each, so that a single comparison covers names, patterns,
// parameters and their order. A gives "A: [Serial_Read.Serial=ENG-1;]".
std::string Described(const std::vector<VOdxEcuVariant>& variants)
{
    std::string text;
    for (const VOdxEcuVariant& variant : variants)
    {
        text += variant.mName + ":";
        for (const std::vector<VOdxMatchingParameter>& pattern : variant.mPatterns)
        {
            text += " [";
            for (const VOdxMatchingParameter& parameter : pattern)
                text +=
                    parameter.mService + "." + parameter.mParam + "=" + parameter.mExpected + ";";
            text += "]";
        }
        text += "\n";
    }
    return text;
}

// Holds the variants A, B and C of base variant ECU and a mock in place of the ECU. A test sets
// the expected requests and their answers on mSend first and then calls Identify, which sends
// through that mock.
class OdxVariantIdentificationTest : public OdxServicesTest
{
protected:
    void SetUp() override
    {
        Read(Layers());
        // Takes the variants of ECU alone, so Other is not among the candidates of the tests.
        mVariants = ReadOdxEcuVariants(mDirectory.Path() + "/Services.odx-d", "ECU");
    }

    VOdxIdentification Identify()
    {
        return IdentifyOdxVariant(*mpCatalog, "ECU", mVariants, mSend.AsStdFunction());
    }

    // Positive response with the characters of the serial after the identifier. ENG-1 gives 62 F1
    // 8C 45 4E 47 2D 31, with no terminator, because the parameter runs to the end of the
    // response.
    static std::vector<std::uint8_t> Serial(const std::string& serial)
    {
        std::vector<std::uint8_t> response = Bytes("62F18C");
        response.insert(response.end(), serial.begin(), serial.end());
        return response;
    }

    std::vector<VOdxEcuVariant> mVariants;
    // Strict, so a request without an expectation fails the test. That is how the tests prove that
    // a service no pattern needs is not sent.
    StrictMock<testing::MockFunction<std::vector<std::uint8_t>(const std::vector<std::uint8_t>&)>>
        mSend;
};

} // namespace

TEST_F(OdxVariantIdentificationTest, ReadsThePatternsOfTheVariantsOfTheBaseVariantOnly)
{
    EXPECT_EQ("A: [Serial_Read.Serial=ENG-1;]\n"
              "B: [Serial_Read.Serial=ENG-2;] [Version_Read.Version=260;]\n"
              "C: [Serial_Read.Serial=ENG-1;Version_Read.Version=0x104;]\n",
              Described(mVariants));
    // The same file read for the other base variant gives only the variant that refers to ECU2.
    EXPECT_EQ("Other: [Serial_Read.Serial=ENG-1;]\n",
              Described(ReadOdxEcuVariants(mDirectory.Path() + "/Services.odx-d", "ECU2")));
}

// Each service goes out once, when a pattern first needs it, however many patterns name it.
TEST_F(OdxVariantIdentificationTest, SendsEachServiceOnceInTheOrderThePatternsNeedIt)
{
    {
        // Makes the order part of the expectation: A needs the serial first, and the version is
        // needed only when B's first pattern has failed.
        InSequence inOrder;
        EXPECT_CALL(mSend, Call(Bytes(kSerialRequest))).WillOnce(Return(Serial("ENG-1")));
        // The value 000104 is 260, which fits both the decimal 260 of B and the hexadecimal 0x104
        // of C.
        EXPECT_CALL(mSend, Call(Bytes(kVersionRequest))).WillOnce(Return(Bytes("62F195000104")));
    }
    const VOdxIdentification identification = Identify();
    // B matches by its second pattern although its serial differs, and C by both parameters. More
    // than one variant may match, and they come in the order of the file.
    EXPECT_EQ((std::vector<std::string>{"A", "B", "C"}), identification.mMatching);
    EXPECT_TRUE(identification.mProblems.empty());
}

TEST_F(OdxVariantIdentificationTest, EveryParameterOfAPatternAndOnePatternOfAVariantMustMatch)
{
    struct VCase
    {
        const char* mSerial;
        const char* mVersion; // the response's value bytes; none: no pattern asks for it
        std::vector<std::string> mMatching;
    };
    // 000105 is 261, so it fits neither B nor C. With ENG-2, B matches by its first pattern and C
    // already fails on the serial, so the version is not requested. ENG-11 shows that the whole
    // value is compared, not just its beginning.
    const std::vector<VCase> cases = {{"ENG-1", "000105", {"A"}},
                                      {"ENG-2", nullptr, {"B"}},
                                      {"ENG-3", "000104", {"B"}},
                                      {"ENG-3", "000105", {}},
                                      {"ENG-11", "000104", {"B"}}};
    for (const VCase& testCase : cases)
    {
        EXPECT_CALL(mSend, Call(Bytes(kSerialRequest))).WillOnce(Return(Serial(testCase.mSerial)));
        if (testCase.mVersion)
            EXPECT_CALL(mSend, Call(Bytes(kVersionRequest)))
                .WillOnce(Return(Bytes(std::string("62F195") + testCase.mVersion)));
        EXPECT_EQ(testCase.mMatching, Identify().mMatching) << testCase.mSerial;
        // Checks that this case's requests were made and drops its expectations, so that the next
        // case starts with none left over.
        testing::Mock::VerifyAndClearExpectations(&mSend);
    }
}

// A service that gives no value matches nothing, and says why once, however many need it.
TEST_F(OdxVariantIdentificationTest, ANegativeResponseOrNoneMatchesNothingAndIsSaidOnce)
{
    {
        InSequence inOrder;
        // Negative response to service 22 with code 31. The problem text names the response by its
        // short name, NR.
        EXPECT_CALL(mSend, Call(Bytes(kSerialRequest))).WillOnce(Return(Bytes("7F2231")));
        // The version is still requested after the serial failed, because B's second pattern needs
        // nothing else. The exception ends up as a problem text and does not leave Identify.
        EXPECT_CALL(mSend, Call(Bytes(kVersionRequest)))
            .WillOnce(Throw(VOdxServiceError("no answer in time")));
    }
    const VOdxIdentification identification = Identify();
    EXPECT_TRUE(identification.mMatching.empty());
    EXPECT_EQ((std::vector<std::string>{"Serial_Read: negative response NR",
                                        "Version_Read: no answer in time"}),
              identification.mProblems);
}

TEST_F(OdxVariantIdentificationTest, AResponseThatFitsNoResponseOfTheServiceMatchesNothing)
{
    // The identifier is F18D where the positive response has the constant F18C, and the first byte
    // is not the 7F of the negative one.
    EXPECT_CALL(mSend, Call(Bytes(kSerialRequest))).WillOnce(Return(Bytes("62F18D41")));
    EXPECT_CALL(mSend, Call(Bytes(kVersionRequest))).WillOnce(Return(Bytes("62F195000104")));
    const VOdxIdentification identification = Identify();
    // B needs only the version, 0x104 or 260, in its second pattern, so the unusable serial does
    // not stop it. A and C need the serial.
    EXPECT_EQ((std::vector<std::string>{"B"}), identification.mMatching);
    ASSERT_EQ(1u, identification.mProblems.size());
    // Only the service name in front is checked, which leaves the wording of the reason open.
    EXPECT_THAT(identification.mProblems[0], testing::StartsWith("Serial_Read: "));
}

TEST_F(OdxVariantIdentificationTest, AParameterTheResponseLacksIsNamed)
{
    // Replaces the variants from SetUp with one whose parameter name does not occur in the
    // response. The response itself decodes, so the failure comes from looking up the name.
    mVariants = {VOdxEcuVariant{"D", {{VOdxMatchingParameter{"Serial_Read", "Serail", "ENG-1"}}}}};
    EXPECT_CALL(mSend, Call(Bytes(kSerialRequest))).WillOnce(Return(Serial("ENG-1")));
    const VOdxIdentification identification = Identify();
    EXPECT_TRUE(identification.mMatching.empty());
    EXPECT_EQ((std::vector<std::string>{"Serial_Read: response PR.Serial_Read has no parameter "
                                        "Serail"}),
              identification.mProblems);
}
