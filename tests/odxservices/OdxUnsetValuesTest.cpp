// Responses made of zeros where no value is given and the data has no default, as the simulator
// makes them: each decodes back to the values it stands for.
#include "OdxServicesFixture.h"
#include "OdxTestFiles.h"
#include "ServiceLayers.h"

using namespace ServiceText;

namespace
{

// The order of the ONOFF texts matters: an unset text value takes the first one listed, so On,
// coded 1, is expected and not Off. TEMP reads the coded 0 as -40 because of its offset.
const std::string kDops =
    Dop("U8", Standard("A_UINT32", 8), "A_UINT32") +
    Dop("U16", Standard("A_UINT32", 16), "A_UINT32") +
    Dop("ONOFF", Standard("A_UINT32", 1), "A_UNICODE2STRING",
        Compu("TEXTTABLE", TextScale("1", "1", "On") + TextScale("0", "0", "Off"))) +
    Dop("TEMP", Standard("A_UINT32", 8), "A_INT32", Compu("LINEAR", LinearScale("-40", "1"))) +
    Dop("NAME", Standard("A_ASCIISTRING", 32), "A_UNICODE2STRING") +
    Dop("WIDE", Standard("A_UNICODE2STRING", 32), "A_UNICODE2STRING") +
    Dop("RAW", Standard("A_BYTEFIELD", 16), "A_BYTEFIELD");

// Lamp is listed first, so its code is the one an unset DTC takes: 1193046 is 123456 in hex. A
// DTCRecord is four bytes, the code in bytes 0 to 2 and Failed in bit 0 of byte 3. The only case
// of Choice has the key 1, so a key of zero would select nothing.
const std::string kLists =
    List("DTC-DOPS",
         DtcDop("DTCDOP", Standard("A_UINT32", 24),
                Dtc("Lamp", "1193046", "P1234", "Lamp broken") + Dtc("Fuse", "2", "", "Fuse"))) +
    List("STRUCTURES", Structure("DTCRecord", Value("DTC", "DTCDOP", At(0)) +
                                                  Value("Failed", "ONOFF", At(3, 0))) +
                           Structure("Entry", Value("Did", "U16", At(0))) +
                           Structure("CaseA", Value("X", "U16", At(0)))) +
    List("END-OF-PDU-FIELDS", EndOfPduField("Records", "DTCRecord")) +
    List("DYNAMIC-LENGTH-FIELDS", DynamicField("Entries", "Entry", 1, 0, "U8")) +
    List("MUXS", Mux("Choice", 1, 0, "U8", Case("A", "CaseA", "1", "1")));

// The hex is the whole response with its 62, while the decoded text leaves out the SID_PR that the
// test puts in front.
struct VUnsetCase
{
    const char* mpName;
    // The response's parameters after its SID 62, at byte 1.
    std::string mParams;
    std::string mHex;
    std::string mDecoded;
};

// GoogleTest finds this by the argument's type, so it must stay in the namespace of the struct;
// the case is then shown by its name in messages.
void PrintTo(const VUnsetCase& unsetCase, std::ostream* pOut)
{
    *pOut << unsetCase.mpName;
}

class OdxUnsetValuesTest : public OdxServicesTest, public testing::WithParamInterface<VUnsetCase>
{
protected:
    // Service "S": request 22 01, response 62 and the case's parameters.
    const VOdxServiceCatalog& ReadCase(const std::string& params)
    {
        // 34 and 1 make the request 2201, and 98 is the byte 62. The parameters bring their own
        // positions and must start at byte 1 to leave the id alone.
        const std::string content =
            Dictionary(kDops, "", kLists) + DiagComms(Service("S", "RQ", "PR")) +
            List("REQUESTS", Message("REQUEST", "RQ",
                                     CodedConst("SID_RQ", 0, "34") + CodedConst("ID", 1, "1"))) +
            List("POS-RESPONSES",
                 Message("POS-RESPONSE", "PR", CodedConst("SID_PR", 0, "98") + params));
        return Read(OdxText::Bases(Layer("BASE-VARIANT", "ECU", content)));
    }
};

} // namespace

TEST_P(OdxUnsetValuesTest, ResponseOfZerosDecodesBackToThem)
{
    const VOdxServiceCatalog& catalog = ReadCase(GetParam().mParams);
    const std::vector<std::uint8_t> request = Bytes("2201");

    // No values are given at all, so each parameter of the case depends on eZero.
    const std::vector<std::uint8_t> response =
        catalog.EncodeResponse("ECU", "S", "PR", {}, request, EOdxUnsetValues::eZero);

    EXPECT_EQ(Hex(response), GetParam().mHex);
    // Decoding gets the same request that the response was made for.
    const VOdxDecoded decoded = catalog.Decode("ECU", "S", response, request);
    EXPECT_EQ(decoded.mResponse, "PR");
    // Nothing left over means that the decoder consumed each byte the encoder wrote, which the
    // rendered values alone would not show.
    EXPECT_EQ(decoded.mTrailing, "");
    EXPECT_EQ(Rendered(decoded), "SID_PR=98, " + GetParam().mDecoded);
}

// In the first case 62 is followed by the code 123456 and 01 for On. Fixed texts are filled with
// spaces, 20 for each ASCII character and 0020 for each UCS-2 one. An end-of-PDU field without
// items adds no byte, whereas a dynamic one still writes its count of 00. The multiplexer writes
// the key 01 of its case and then two zero bytes for X.
INSTANTIATE_TEST_SUITE_P(
    Kinds, OdxUnsetValuesTest,
    testing::Values(
        // The structure of a fault memory record: its first DTC, its status bit's first text.
        VUnsetCase{"StructureWithDtc", Value("Record", "DTCRecord", At(1)), "6212345601",
                   "Record={DTC={code=1193046, name=Lamp, display=P1234, text=Lamp broken}, "
                   "Failed=On}"},
        // Coded zero, not physical zero, which this scale cannot code.
        VUnsetCase{"LinearOffset", Value("T", "TEMP", At(1)), "6200", "T=-40"},
        VUnsetCase{"TextOfSpaces", Value("N", "NAME", At(1)), "6220202020", "N=    "},
        VUnsetCase{"Ucs2OfSpaces", Value("W", "WIDE", At(1)), "6200200020", "W=  "},
        VUnsetCase{"ZeroBytes", Value("B", "RAW", At(1)), "620000", "B=0000"},
        VUnsetCase{"FieldOfNoItems", Value("List", "Records", At(1)), "62", "List=[]"},
        VUnsetCase{"DynamicFieldOfNoItems", Value("List", "Entries", At(1)), "6200", "List=[]"},
        VUnsetCase{"MuxOfItsFirstCase", Value("M", "Choice", At(1)), "62010000", "M={A={X=0}}"}),
    [](const testing::TestParamInfo<VUnsetCase>& testInfo) { return testInfo.param.mpName; });

// A plain test on the parameterised fixture, used for ReadCase only; GetParam must not be called
// here, as there is no parameter.
TEST_F(OdxUnsetValuesTest, ValuesGivenAndDefaultsComeBeforeZeros)
{
    const VOdxServiceCatalog& catalog =
        ReadCase(Value("T", "TEMP", At(1)) +
                 Value("D", "U8", At(2), "<PHYSICAL-DEFAULT-VALUE>7</PHYSICAL-DEFAULT-VALUE>") +
                 Value("Record", "DTCRecord", At(3)));

    // Behind 62, T has neither value nor default and becomes 00, D takes its default 07, and
    // Record gets 000002 for the Fuse given. Failed is missing from the given structure and is
    // filled with On, 01, so the filling also reaches inside a partly given value.
    EXPECT_EQ(Hex(catalog.EncodeResponse("ECU", "S", "PR", {{"Record", R"({"DTC": "Fuse"})"}},
                                         Bytes("2201"), EOdxUnsetValues::eZero)),
              "62000700000201");
    // Without eZero the same call fails at T, the first parameter that has nothing to take; D
    // would have passed with its default.
    EXPECT_EQ(ErrorOf([&] { catalog.EncodeResponse("ECU", "S", "PR", {}, Bytes("2201")); }),
              "service S: response PR: parameter T: no value given and no "
              "PHYSICAL-DEFAULT-VALUE; expected T=VALUE");
}
