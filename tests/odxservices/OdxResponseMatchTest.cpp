// How a response is matched to one of its service's responses, and how bytes that fit none are
// reported.
#include "OdxServicesFixture.h"
#include "OdxTestFiles.h"
#include "ServiceLayers.h"

using namespace ServiceText;

namespace
{

// Four bits long, so two of these values can share a byte. The parameter's At decides where they
// land: bit 4 for High and bit 0 for Low.
const std::string kNibble = Dop("NIB", Standard("A_UINT32", 4), "A_UINT32");
// Twelve bits starting at bit 2 reach over a byte border: 4095 shifted left by 2 is 3FFC, so the
// value fills parts of two bytes.
const std::string kWord = Dop("WORD", Standard("A_UINT32", 12), "A_UINT32");
const std::string kByte = Dop("BYTE", Standard("A_UINT32", 8), "A_UINT32");
// Each scale covers one coded value, so a byte other than 0 or 1 has no text. The tests use 5 to
// make State fail to decode.
const std::string kOnOff =
    Dop("ONOFF", Standard("A_UINT32", 8), "A_UNICODE2STRING",
        Compu("TEXTTABLE", TextScale("0", "0", "Off") + TextScale("1", "1", "On")));
// Offset 0 and factor 0.5: the coded byte 0x19 is 25 and reads as 12.5, and encoding 12.5 gives
// 0x19 again. The unit is a reference by ID, so a dictionary that holds this DOP needs kUnits too.
const std::string kVolts =
    Dop("VOLT", Standard("A_UINT32", 8), "A_FLOAT64", Compu("LINEAR", LinearScale("0", "0.5")),
        "<UNIT-REF ID-REF=\"U.V\"/>");
// The DISPLAY-NAME is what follows a decoded number, as in "12.5 V"; the SHORT-NAME does not show
// up there.
const std::string kUnits = "<UNIT ID=\"U.V\"><SHORT-NAME>Volt</SHORT-NAME>"
                           "<DISPLAY-NAME>V</DISPLAY-NAME></UNIT>";

// Takes finished CODED-VALUE elements, not bare numbers, so a caller can list several codes. The
// byte at position 2 fits if it equals one of them.
std::string NrcConst(const std::string& values)
{
    return "<PARAM xsi:type=\"NRC-CONST\"><SHORT-NAME>NRC</SHORT-NAME>" + At(2) + "<CODED-VALUES>" +
           values + "</CODED-VALUES>" + Standard("A_UINT32", 8) + "</PARAM>\n";
}

// Service "Read" (22 F1 90, then High and Low in the nibbles of byte 3, then a 12-bit Wide at
// byte 4 bit 2, reserved bits and a Level with a default); positive response 62, the DID
// repeated, State of a text table, Supply in volts, then Mode as a PHYS-CONST "On"; its negative
// response 7F 22 with NRC 31 or 33; the layer's global negative response 7F, any SID and NRC.
std::string Layers()
{
    // Numbers are decimal here: 34 is 0x22 and 61840 is 0xF190. Level has no position of its own
    // and so follows the reserved byte 6, which puts it at byte 7.
    const std::string request = Message(
        "REQUEST", "RQ",
        CodedConst("SID_RQ", 0, "34") + CodedConst("DID", 1, "61840", Standard("A_UINT32", 16)) +
            Value("High", "NIB", At(3, 4)) + Value("Low", "NIB", At(3, 0)) +
            Value("Wide", "WORD", At(4, 2)) +
            "<PARAM xsi:type=\"RESERVED\"><SHORT-NAME>Gap</SHORT-NAME>" + At(6) +
            "<BIT-LENGTH>8</BIT-LENGTH></PARAM>\n" +
            Value("Level", "BYTE", "", "<PHYSICAL-DEFAULT-VALUE>7</PHYSICAL-DEFAULT-VALUE>"));
    // Matching takes the byte in the response, the byte in the request and the length: here bytes
    // 1 and 2 of the response must equal bytes 1 and 2 of the request. Mode is written as the text
    // "On" and becomes the coded value 1 through its DOP.
    const std::string positive = Message(
        "POS-RESPONSE", "PR",
        CodedConst("SID_PR", 0, "98") + Matching("DID_PR", 1, 1, 2) +
            Value("State", "ONOFF", At(3)) + Value("Supply", "VOLT", At(4)) +
            "<PARAM xsi:type=\"PHYS-CONST\"><SHORT-NAME>Mode</SHORT-NAME>" + At(5) +
            "<PHYS-CONSTANT-VALUE>On</PHYS-CONSTANT-VALUE><DOP-REF ID-REF=\"ONOFF\"/></PARAM>\n");
    // SIDRQ_NR compares byte 1 with the request's byte 0, the service id. The codes 49 and 51 are
    // 0x31 and 0x33.
    const std::string negative =
        Message("NEG-RESPONSE", "NR",
                CodedConst("SID_NR", 0, "127") + Matching("SIDRQ_NR", 1, 0, 1) +
                    NrcConst("<CODED-VALUE>49</CODED-VALUE><CODED-VALUE>51</CODED-VALUE>"));
    // SIDRQ_NR and NRC are plain values here, so three bytes that begin with 7F fit whatever the
    // other two are. That makes this response the fallback for what NR turns down.
    const std::string global =
        Message("GLOBAL-NEG-RESPONSE", "GNR",
                CodedConst("SID_NR", 0, "127") + Value("SIDRQ_NR", "BYTE", At(1)) +
                    Value("NRC", "BYTE", At(2)));
    // The service names RQ, PR and NR by ID but not GNR, which reaches it through the layer.
    const std::string content = Dictionary(kNibble + kWord + kByte + kOnOff + kVolts, kUnits) +
                                DiagComms(Service("Read", "RQ", "PR", "NR")) +
                                List("REQUESTS", request) + List("POS-RESPONSES", positive) +
                                List("NEG-RESPONSES", negative) +
                                List("GLOBAL-NEG-RESPONSES", global);
    return OdxText::Bases(Layer("BASE-VARIANT", "ECU", content));
}

} // namespace

TEST_F(OdxServicesTest, ValuesTakeTheirBitsAndDefaultsAndReservedBitsStayZero)
{
    const VOdxServiceCatalog& catalog = Read(Layers());

    // High 0xA in bits 4-7 and Low 0x3 in bits 0-3 of byte 3; Wide 0xFFF shifted by 2 over
    // bytes 4 and 5; Level after the reserved byte, from its default.
    EXPECT_EQ(Hex(catalog.Encode("ECU", "Read", {{"High", "10"}, {"Low", "3"}, {"Wide", "4095"}})),
              "22F190A33FFC0007");
    // High 0 and Low 15 make 0F, Wide 1 shifted by 2 makes 00 04, the reserved byte stays 00, and
    // the given Level 200 (C8) wins over its default 7.
    EXPECT_EQ(Hex(catalog.Encode("ECU", "Read",
                                 {{"High", "0"}, {"Low", "15"}, {"Wide", "1"}, {"Level", "200"}})),
              "22F1900F000400C8");
    // The prefix ends before High, the first parameter whose bits depend on a value, so it holds
    // just the two constants.
    EXPECT_EQ(catalog.Services("ECU").front().mRequestPrefix, "22F190");
}

TEST_F(OdxServicesTest, AValueWithoutDefaultMustBeGivenAndOnlyValuesTakeOne)
{
    const VOdxServiceCatalog& catalog = Read(Layers());

    // High and Low are given, so Wide is the first parameter without a value. Level would not be
    // missed, as it has a default.
    EXPECT_EQ(ErrorOf(
                  [&] {
                      catalog.Encode("ECU", "Read", {{"High", "1"}, {"Low", "1"}});
                  }),
              "service Read: parameter Wide: no value given and no PHYSICAL-DEFAULT-VALUE; "
              "expected Wide=VALUE");
    // High, Low and Wide are missing here too, yet the error is about DID: names that take no
    // value are refused before missing values are looked for.
    EXPECT_EQ(ErrorOf(
                  [&] {
                      catalog.Encode("ECU", "Read", {{"DID", "1"}});
                  }),
              "service Read: no parameter DID takes a value");
    // An unknown name gets the same message as a constant's name.
    EXPECT_EQ(ErrorOf(
                  [&] {
                      catalog.Encode("ECU", "Read", {{"Nothing", "1"}});
                  }),
              "service Read: no parameter Nothing takes a value");
}

TEST_F(OdxServicesTest, APositiveResponseDecodesToNamedPhysicalValuesWithUnits)
{
    const VOdxServiceCatalog& catalog = Read(Layers());

    // 62 is 98, F190 is 61840, 01 is "On", 19 is 25 and thus 12.5 V, and the last 01 is the "On"
    // that Mode demands. No request is passed, so DID_PR is compared with the request's constant
    // F190.
    const VOdxDecoded decoded = catalog.Decode("ECU", "Read", Bytes("62F190011901"));
    EXPECT_EQ(decoded.mResponse, "PR");
    EXPECT_TRUE(decoded.mbPositive);
    EXPECT_EQ(Values(decoded), (std::vector<std::string>{"SID_PR=98", "DID_PR=61840", "State=On",
                                                         "Supply=12.5 V", "Mode=On"}));
    // The kind follows the physical type of the DOP: Supply and State are both coded as A_UINT32,
    // but one is a float and the other a text.
    EXPECT_EQ(decoded.mValues[3].mKind, EOdxValueKind::eFloat);
    EXPECT_EQ(decoded.mValues[2].mKind, EOdxValueKind::eText);
    // The response describes six bytes and six are given, so nothing is left over.
    EXPECT_EQ(decoded.mTrailing, "");
}

TEST_F(OdxServicesTest, BytesAfterTheResponseAreReported)
{
    const VOdxServiceCatalog& catalog = Read(Layers());

    // Surplus bytes do not stop PR from matching; they are handed back as hex. State is 00 this
    // time, which reads as "Off".
    EXPECT_EQ(catalog.Decode("ECU", "Read", Bytes("62F190001901BEEF")).mTrailing, "BEEF");
}

TEST_F(OdxServicesTest, ANegativeResponseIsMatchedByItsConstantsThenTheGlobalOne)
{
    const VOdxServiceCatalog& catalog = Read(Layers());

    // These bytes would fit GNR as well, so the result shows that the service's own negative
    // response is tried before the global one.
    const VOdxDecoded own = catalog.Decode("ECU", "Read", Bytes("7F2233"));
    EXPECT_EQ(own.mResponse, "NR");
    EXPECT_FALSE(own.mbPositive);
    EXPECT_EQ(Values(own), (std::vector<std::string>{"SID_NR=127", "SIDRQ_NR=34", "NRC=51"}));
    // NRC 0x78 is not one of NR's; the repeated SID 0x2E is not the request's.
    const VOdxDecoded otherNrc = catalog.Decode("ECU", "Read", Bytes("7F2278"));
    EXPECT_EQ(otherNrc.mResponse, "GNR");
    EXPECT_EQ(Values(otherNrc), (std::vector<std::string>{"SID_NR=127", "SIDRQ_NR=34", "NRC=120"}));
    // 0x31 is among NR's codes, so the service id alone rules NR out: 2E is not the 22 of the
    // request.
    EXPECT_EQ(catalog.Decode("ECU", "Read", Bytes("7F2E31")).mResponse, "GNR");
}

namespace
{

// Service "Read" (22 F1 90): its negative response 7F 22, the code at byte 2 as a text of the
// data, a text of its own after it; the global one 7F, any SID and the code as a number.
std::string NrcLayers()
{
    // The scales give texts to 0x22 (34) and 0x31 (49) and to no other code, so a different code
    // cannot be decoded through this DOP.
    const std::string codes = Dop(
        "NRCS", Standard("A_UINT32", 8), "A_UNICODE2STRING",
        Compu("TEXTTABLE", TextScale("34", "34", "NotNow") + TextScale("49", "49", "NoSuchId")));
    // Note is declared before NRC although it lies behind it in the bytes, so the first text among
    // the values is not the code's. It also makes NR four bytes long, so a message of three bytes
    // falls through to GNR.
    const std::string negative =
        Message("NEG-RESPONSE", "NR",
                CodedConst("SID_NR", 0, "127") + Value("Note", "ONOFF", At(3)) +
                    Matching("SIDRQ_NR", 1, 0, 1) + Value("NRC", "NRCS", At(2)));
    // NRC is a number here and brings no text of its own, which leaves the name to the UDS table.
    const std::string global =
        Message("GLOBAL-NEG-RESPONSE", "GNR",
                CodedConst("SID_NR", 0, "127") + Value("SIDRQ_NR", "BYTE", At(1)) +
                    Value("NRC", "BYTE", At(2)));
    const std::string content =
        Dictionary(kByte + kOnOff + codes) + DiagComms(Service("Read", "RQ", "PR", "NR")) +
        List("REQUESTS", Message("REQUEST", "RQ",
                                 CodedConst("SID_RQ", 0, "34") +
                                     CodedConst("DID", 1, "61840", Standard("A_UINT32", 16)))) +
        List("POS-RESPONSES",
             Message("POS-RESPONSE", "PR",
                     CodedConst("SID_PR", 0, "98") + Matching("DID_PR", 1, 1, 2))) +
        List("NEG-RESPONSES", negative) + List("GLOBAL-NEG-RESPONSES", global);
    return OdxText::Bases(Layer("BASE-VARIANT", "ECU", content));
}

} // namespace

// The data's text for the code's byte, not any other text of the response; else the UDS name.
TEST_F(OdxServicesTest, ANegativeResponsesCodeIsNamedByTheDataElseByUds)
{
    const VOdxServiceCatalog& catalog = Read(NrcLayers());
    // In 7F222201 the code 22 reads "NotNow" and Note reads "On"; the name must be the former.
    // 7F2222 carries the same code but ends before Note, so GNR takes it and the name becomes the
    // UDS one.
    const struct
    {
        const char* mBytes;
        const char* mResponse;
        // Empty for a positive response, which has no code to name.
        const char* mNrcName;
    } cases[] = {
        {"7F222201", "NR", "NotNow"},
        {"7F223100", "NR", "NoSuchId"},
        {"7F2222", "GNR", "conditionsNotCorrect"},
        {"7F2278", "GNR", "requestCorrectlyReceivedResponsePending"},
        {"7F2233", "GNR", "securityAccessDenied"},
        {"7F227F", "GNR", "serviceNotSupportedInActiveSession"},
        {"62F190", "PR", ""},
    };

    for (const auto& nrc : cases)
    {
        // Puts the bytes of the current row into a failure's message, as the rows share the same
        // two checks.
        SCOPED_TRACE(nrc.mBytes);
        const VOdxDecoded decoded = catalog.Decode("ECU", "Read", Bytes(nrc.mBytes));
        EXPECT_EQ(decoded.mResponse, nrc.mResponse);
        EXPECT_EQ(decoded.mNrcName, nrc.mNrcName);
    }
}

TEST_F(OdxServicesTest, BytesThatFitNoResponseNameTheFirstPlaceTheyDiffer)
{
    const VOdxServiceCatalog& catalog = Read(Layers());

    // Bytes that begin with 62 can only come near PR, since NR and GNR want 7F at byte 0. DID_PR
    // starts at byte 1, but F1 still agrees there, so the place named is byte 2, where 91 meets
    // 90.
    EXPECT_EQ(ErrorOf([&] { catalog.Decode("ECU", "Read", Bytes("62F191011901")); }),
              "service Read: the bytes 62F191011901 fit none of its responses; they first differ "
              "at byte 2 from PR: parameter DID_PR: byte 2 differs from the request's byte 2");
    // A PHYS-CONST is compared by its coded value: "On" is 1, and the message gives the numbers
    // rather than the texts.
    EXPECT_EQ(ErrorOf([&] { catalog.Decode("ECU", "Read", Bytes("62F190011900")); }),
              "service Read: the bytes 62F190011900 fit none of its responses; they first differ "
              "at byte 5 from PR: parameter Mode: is 0; expected 1");
    // Supply and Mode are missing as well, but State at byte 3 comes first and decides the
    // message.
    EXPECT_EQ(ErrorOf([&] { catalog.Decode("ECU", "Read", Bytes("62F19005")); }),
              "service Read: the bytes 62F19005 fit none of its responses; they first differ at "
              "byte 3 from PR: parameter State: the coded value 5 has no text");
    // F1 at byte 1 is present and right, so the difference lies at byte 2, the first byte that is
    // not there.
    EXPECT_EQ(ErrorOf([&] { catalog.Decode("ECU", "Read", Bytes("62F1")); }),
              "service Read: the bytes 62F1 fit none of its responses; they first differ at byte "
              "2 from PR: parameter DID_PR: the message ends after 2 bytes; expected the "
              "request's bytes at byte 1");
}

TEST_F(OdxServicesTest, AResponseRepeatsTheRequestGivenRatherThanItsConstants)
{
    const VOdxServiceCatalog& catalog = Read(Layers());

    // DID_PR looks at bytes 1 and 2 of the request, so the values that follow in it do not matter.
    EXPECT_EQ(
        catalog.Decode("ECU", "Read", Bytes("62F190011901"), Bytes("22F190A33FFC0007")).mResponse,
        "PR");
    // F190 would agree with the service's constant DID, yet it is refused because the request
    // passed in carries F191. Three bytes of request are enough for this comparison.
    EXPECT_EQ(
        ErrorOf([&] { catalog.Decode("ECU", "Read", Bytes("62F190011901"), Bytes("22F191")); }),
        "service Read: the bytes 62F190011901 fit none of its responses; they first differ "
        "at byte 2 from PR: parameter DID_PR: byte 2 differs from the request's byte 2");
}

namespace
{

// One hex text and what reading it must give: either mBytes with an empty mError, or the error's
// text with empty mBytes.
struct VHexCase
{
    // Also becomes part of the test's name, which googletest limits to letters, digits and
    // underscores and wants unique within the suite.
    const char* mName;
    const char* mText;
    std::vector<std::uint8_t> mBytes;
    std::string mError;

    // googletest finds this by argument-dependent lookup and prints the case's name; without it a
    // failure would show the struct as raw bytes.
    friend void PrintTo(const VHexCase& shown, std::ostream* pOut) { *pOut << shown.mName; }
};

class OdxHexTest : public testing::TestWithParam<VHexCase>
{
};

} // namespace

TEST_P(OdxHexTest, HexIsReadWholeByteByByteOrRefused)
{
    const VHexCase& hexCase = GetParam();
    // One body serves both outcomes. If a text that should be refused is read, the check of mError
    // fails because it is not empty; if a text that should be read throws, the message differs
    // from the empty mError.
    try
    {
        EXPECT_EQ(OdxBytesOfHex(hexCase.mText), hexCase.mBytes) << hexCase.mText;
        EXPECT_EQ(hexCase.mError, "") << hexCase.mText;
    }
    catch (const VOdxServiceError& error)
    {
        EXPECT_EQ(error.what(), hexCase.mError) << hexCase.mText;
    }
}

// Whitespace parts the text, and each part may carry its own 0x and needs an even number of
// digits. "6 2F1" has four digits in total but is refused, as its first part has one. Characters
// count from 1, so the digits missing after "0x" are reported at character 3. An empty text is no
// error and gives no bytes.
INSTANTIATE_TEST_SUITE_P(
    Texts, OdxHexTest,
    testing::Values(VHexCase{"Plain", "62f190", {0x62, 0xF1, 0x90}, ""},
                    VHexCase{"ZeroX", "0x62F190", {0x62, 0xF1, 0x90}, ""},
                    VHexCase{"Whitespace", " 62 F1\t90 ", {0x62, 0xF1, 0x90}, ""},
                    VHexCase{"ZeroXEachPart", "0x62 0xF190", {0x62, 0xF1, 0x90}, ""},
                    VHexCase{"Empty", "", {}, ""},
                    VHexCase{"OddDigits",
                             "62F19",
                             {},
                             "\"62F19\" is not hex of whole bytes: 5 digits at character 1"},
                    VHexCase{"SplitByte",
                             "6 2F1",
                             {},
                             "\"6 2F1\" is not hex of whole bytes: 1 digits at character 1"},
                    VHexCase{"ZeroXAlone",
                             "0x",
                             {},
                             "\"0x\" is not hex of whole bytes: 0 digits at character 3"},
                    VHexCase{"NotHex", "62G1", {}, "\"62G1\" is not hex: 'G' at character 3"}),
    [](const testing::TestParamInfo<VHexCase>& testInfo) { return testInfo.param.mName; });

TEST_F(OdxServicesTest, AResponseIsEncodedFromValuesAndTheRequestItRepeats)
{
    const VOdxServiceCatalog& catalog = Read(Layers());
    const std::vector<std::uint8_t> request = Bytes("22F190A33FFC0007");

    // Only State and Supply need values: SID_PR and Mode are fixed, and DID_PR is copied from
    // bytes 1 and 2 of the request. 12.5 divided by 0.5 is 25, the byte 19.
    const std::vector<std::uint8_t> positive =
        catalog.EncodeResponse("ECU", "Read", "PR", {{"State", "On"}, {"Supply", "12.5"}}, request);
    EXPECT_EQ(Hex(positive), "62F190011901");
    // Decoding with the same request must give back what was encoded, the constants included.
    EXPECT_EQ(Values(catalog.Decode("ECU", "Read", positive, request)),
              (std::vector<std::string>{"SID_PR=98", "DID_PR=61840", "State=On", "Supply=12.5 V",
                                        "Mode=On"}));
    // The decimal code 51 becomes 33, and the 22 before it is the request's byte 0.
    EXPECT_EQ(Hex(catalog.EncodeResponse("ECU", "Read", "NR", {{"NRC", "51"}}, request)), "7F2233");
    // GNR holds the service id as a plain value, so the caller has to give it even though a
    // request is at hand.
    EXPECT_EQ(Hex(catalog.EncodeResponse("ECU", "Read", "GNR", {{"SIDRQ_NR", "34"}, {"NRC", "120"}},
                                         request)),
              "7F2278");
}

TEST_F(OdxServicesTest, AResponseThatCannotBeMadeIsRefusedNamingWhy)
{
    const VOdxServiceCatalog& catalog = Read(Layers());

    // 52 is neither 49 nor 51. A request of one byte will do here, since NR repeats nothing but
    // byte 0.
    EXPECT_EQ(ErrorOf(
                  [&] {
                      catalog.EncodeResponse("ECU", "Read", "NR", {{"NRC", "52"}}, Bytes("22"));
                  }),
              "service Read: response NR: parameter NRC: \"52\" is none of its CODED-VALUES");
    // An NRC-CONST with several codes does not pick one by itself, so leaving the value out is an
    // error.
    EXPECT_EQ(ErrorOf([&] { catalog.EncodeResponse("ECU", "Read", "NR", {}, Bytes("22")); }),
              "service Read: response NR: parameter NRC: no value given; expected NRC=one of its "
              "CODED-VALUES");
    // The values are complete; it is the request that is too short, as DID_PR repeats its bytes 1
    // and 2.
    EXPECT_EQ(ErrorOf(
                  [&] {
                      catalog.EncodeResponse("ECU", "Read", "PR",
                                             {{"State", "On"}, {"Supply", "1"}}, Bytes("22"));
                  }),
              "service Read: response PR: parameter DID_PR: the request of 1 bytes has no bytes 1 "
              "to 2");
    EXPECT_EQ(ErrorOf([&] { catalog.EncodeResponse("ECU", "Read", "XX", {}, Bytes("22")); }),
              "service Read has no response \"XX\"");
}

TEST_F(OdxServicesTest, AGlobalNegativeResponseThatIsNotInheritedMatchesNothing)
{
    // This response has no parameter for byte 1, so in 7F2231 the byte 22 is not checked and the
    // code is read from byte 2.
    const std::string global =
        List("GLOBAL-NEG-RESPONSES",
             Message("GLOBAL-NEG-RESPONSE", "GNR",
                     CodedConst("SID_NR", 0, "127") + Value("NRC", "BYTE", At(2))));
    const std::string protocol = Layer("PROTOCOL", "PR", Dictionary(kByte) + global);
    // Works on the PARENT-REF it is placed in: the protocol keeps GNR, and just the layer that
    // inherits through this reference loses it. GNR is named by its short name, not by ID.
    const std::string notGlobal = "<NOT-INHERITED-GLOBAL-NEG-RESPONSES>"
                                  "<NOT-INHERITED-GLOBAL-NEG-RESPONSE>"
                                  "<GLOBAL-NEG-RESPONSE-SNREF SHORT-NAME=\"GNR\"/>"
                                  "</NOT-INHERITED-GLOBAL-NEG-RESPONSE>"
                                  "</NOT-INHERITED-GLOBAL-NEG-RESPONSES>";
    // The layer's name goes into the request's ID as well, so the two layers do not define the
    // same ID.
    const auto base = [](const std::string& id)
    {
        return Layer(
            "BASE-VARIANT", id,
            DiagComms(Service("S", "RQ." + id)) +
                List("REQUESTS", Message("REQUEST", "RQ." + id, CodedConst("SID", 0, "34"))));
    };
    const std::string bases = base("Inherits") + base("Drops");
    std::string layers = OdxText::Protocols(protocol) + OdxText::Bases(bases);
    // The first closing tag belongs to Inherits and the last one to Drops, because bases joins
    // them in that order. The second search runs after the first insertion, so the shifted
    // positions do no harm.
    layers.insert(layers.find("</BASE-VARIANT>"), List("PARENT-REFS", OdxText::Parent("PR")));
    layers.insert(layers.rfind("</BASE-VARIANT>"),
                  List("PARENT-REFS", OdxText::Parent("PR", notGlobal)));
    const VOdxServiceCatalog& catalog = Read(layers);

    EXPECT_EQ(catalog.Decode("Inherits", "S", Bytes("7F2231")).mResponse, "GNR");
    // Service S lists no responses of its own, so without GNR there is nothing the bytes could
    // fit. The check looks for a piece of the message and leaves its remaining words open.
    EXPECT_NE(ErrorOf([&] { catalog.Decode("Drops", "S", Bytes("7F2231")); })
                  .find("fit none of its responses"),
              std::string::npos);
}
