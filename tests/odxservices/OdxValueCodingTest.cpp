// How values of each coded type and compu method become request bytes and come back from
// response bytes.
#include "OdxServicesFixture.h"
#include "ServiceLayers.h"

using namespace ServiceText;

namespace
{

// One DOP tried in both directions. The two halves are independent: the response bytes need not be
// those the value was encoded to, so a case can pair an ordinary value with an extreme one.
struct VCodingCase
{
    const char* mName;
    std::string mDop;
    std::string mValue;    // as a user writes it
    std::string mRequest;  // hex after the service id
    std::string mResponse; // hex after the response id
    std::string mDecoded;  // the physical value decoded from mResponse

    // Found by GoogleTest through the argument's type; it shows a failing case by name instead of
    // dumping its members.
    friend void PrintTo(const VCodingCase& shown, std::ostream* pOut) { *pOut << shown.mName; }
};

// The coded 2 and 3 both read as Off, so the way back needs the fourth argument, 3, to settle
// which one is written. A coded value in no scale, such as 7, decodes to the default text Unknown.
const std::string kOnOff =
    Compu("TEXTTABLE", TextScale("1", "1", "On") + TextScale("2", "3", "Off", "3"),
          "<COMPU-DEFAULT-VALUE><VT>Unknown</VT></COMPU-DEFAULT-VALUE>");

// Physical values from 1 to below 100; the coded 50 is not available.
const std::string kConstrained =
    Dop("D", Standard("A_UINT32", 8), "A_UINT32", "",
        "<INTERNAL-CONSTR><SCALE-CONSTRS><SCALE-CONSTR VALIDITY=\"NOT-AVAILABLE\">"
        "<LOWER-LIMIT>50</LOWER-LIMIT></SCALE-CONSTR></SCALE-CONSTRS></INTERNAL-CONSTR>"
        "<PHYS-CONSTR><LOWER-LIMIT>1</LOWER-LIMIT>"
        "<UPPER-LIMIT INTERVAL-TYPE=\"OPEN\">100</UPPER-LIMIT></PHYS-CONSTR>");

// physical = 100 / coded, and back.
std::string RatioCompu(bool bInverse)
{
    // Coefficients are listed by rising power: the numerator is the constant 100 and the
    // denominator is 0 + 1 * x. The function is its own inverse, which is why one text serves both
    // directions: 4 is coded as 25, and 25 reads as 4.
    const std::string scale = "<COMPU-SCALES><COMPU-SCALE><COMPU-RATIONAL-COEFFS><COMPU-NUMERATOR>"
                              "<V>100</V></COMPU-NUMERATOR><COMPU-DENOMINATOR><V>0</V><V>1</V>"
                              "</COMPU-DENOMINATOR></COMPU-RATIONAL-COEFFS></COMPU-SCALE>"
                              "</COMPU-SCALES>";
    // Without the second block the method can still decode but has no way to encode, which one of
    // the refusals relies on.
    return "<COMPU-METHOD><CATEGORY>RAT-FUNC</CATEGORY><COMPU-INTERNAL-TO-PHYS>" + scale +
           "</COMPU-INTERNAL-TO-PHYS>" +
           (bInverse ? "<COMPU-PHYS-TO-INTERNAL>" + scale + "</COMPU-PHYS-TO-INTERNAL>" : "") +
           "</COMPU-METHOD>";
}

// Points of coded value to physical value.
std::string Interpolation(const std::vector<std::pair<int, int>>& points)
{
    std::string scales;
    // Each point is a scale with only a lower limit and a constant; the values between two
    // neighbouring points come from the line through them. The points are written in the order
    // given.
    for (const auto& [coded, physical] : points)
        scales += "<COMPU-SCALE><LOWER-LIMIT>" + std::to_string(coded) +
                  "</LOWER-LIMIT><COMPU-CONST><V>" + std::to_string(physical) +
                  "</V></COMPU-CONST></COMPU-SCALE>";
    return Compu("TAB-INTP", scales);
}

// An integer of the bits in the BASE-TYPE-ENCODING.
std::string SignedDop(unsigned bits, const std::string& encoding)
{
    // The encoding decides how negative numbers look. In eight bits -5 is 85 as sign and magnitude
    // (SM) and FA as ones' complement (1C). Both have a second pattern for zero and therefore
    // reach only -127, while two's complement (2C) reaches -128.
    return Dop("D", Standard("A_INT32", bits, "BASE-TYPE-ENCODING=\"" + encoding + "\""),
               "A_INT32");
}

// An integer of the bits that the mask picks, packed together.
std::string CondensedDop(const std::string& type, unsigned bits, const std::string& mask,
                         const std::string& attributes = "")
{
    // The value has as many bits as the mask has ones, whatever the BIT-LENGTH says: the mask A5
    // leaves four bits in a byte, so an unsigned value goes up to 15. The physical type is the
    // coded type, with no compu method between them.
    return Dop("D",
               Standard(type, bits, "CONDENSED=\"true\" " + attributes,
                        "<BIT-MASK>" + mask + "</BIT-MASK>"),
               type);
}

// Two segments of different slope: 10 per step up to the coded 10, then 5 per step up to 20. So
// 125 lies halfway through the second segment and is coded as 15, or 0F, and the coded 5 reads as
// 50.
const std::string kInterpolated =
    Dop("D", Standard("A_UINT32", 8), "A_FLOAT64", Interpolation({{0, 0}, {10, 100}, {20, 150}}));

// Each row gives the name, the DOP, the value to encode, its request bytes, the response bytes to
// decode and their value. Names become parts of test names, so they must be unique and made of
// letters and digits. The DOP must have the id "D", because that is the one the parameter P refers
// to.
std::vector<VCodingCase> CodingCases()
{
    // Int12Signed sits in the low 12 bits of two bytes, so -1 is 0FFF and bit 11 carries the sign.
    // LinearRoundsToNearest: 1.26 / 0.25 is 5.04, coded 5, which reads as 1.25. ScaleLinear takes
    // 150 through its second scale, (150 + 100) / 2 = 125 or 7D, and 64 through its first.
    // HexFfAtMaximum has no FF, since a text of the maximum length needs no terminator.
    // WithinConstraints decodes 255 although encoding it would be refused. CondensedWithGaps: 6
    // has bits 1 and 2 set, which go to bits 2 and 5, giving 24.
    return {
        {"Uint8", Dop("D", Standard("A_UINT32", 8), "A_UINT32"), "200", "C8", "C8", "200"},
        {"Uint24HexWritten", Dop("D", Standard("A_UINT32", 24), "A_UINT32"), "0x0A0B0C", "0A0B0C",
         "FFFFFF", "16777215"},
        {"Int8Negative", Dop("D", Standard("A_INT32", 8), "A_INT32"), "-2", "FE", "80", "-128"},
        {"Int12Signed", Dop("D", Standard("A_INT32", 12), "A_INT32"), "-1", "0FFF", "0800",
         "-2048"},
        {"Uint16LowHigh",
         Dop("D", Standard("A_UINT32", 16, "IS-HIGHLOW-BYTE-ORDER=\"false\""), "A_UINT32"), "4660",
         "3412", "0100", "1"},
        {"BitMask", Dop("D", Standard("A_UINT32", 8, "", "<BIT-MASK>0F</BIT-MASK>"), "A_UINT32"),
         "5", "05", "F5", "5"},
        {"Float32", Dop("D", Standard("A_FLOAT32", 32), "A_FLOAT32"), "1.5", "3FC00000", "3DCCCCCD",
         "0.1"},
        {"Float64", Dop("D", Standard("A_FLOAT64", 64), "A_FLOAT64"), "-2.25", "C002000000000000",
         "3FF0000000000000", "1"},
        {"AsciiFixed", Dop("D", Standard("A_ASCIISTRING", 24), "A_UNICODE2STRING"), "ABC", "414243",
         "58595A", "XYZ"},
        {"AsciiLatin1", Dop("D", Standard("A_ASCIISTRING", 8), "A_UNICODE2STRING"), "\xC3\xA9",
         "E9", "FC", "\xC3\xBC"},
        {"Utf8Zero", Dop("D", MinMax("A_UTF8STRING", 0, 8, "ZERO"), "A_UNICODE2STRING"),
         "h\xC3\xA9", "68C3A900", "6100", "a"},
        {"Unicode2", Dop("D", Standard("A_UNICODE2STRING", 32), "A_UNICODE2STRING"), "h\xC3\xA9",
         "006800E9", "20AC0041",
         "\xE2\x82\xAC"
         "A"},
        {"Unicode2LowHigh",
         Dop("D", Standard("A_UNICODE2STRING", 16, "IS-HIGHLOW-BYTE-ORDER=\"false\""),
             "A_UNICODE2STRING"),
         "h", "6800", "4100", "A"},
        {"Unicode2Zero", Dop("D", MinMax("A_UNICODE2STRING", 0, 0, "ZERO"), "A_UNICODE2STRING"),
         "h", "00680000", "00410000", "A"},
        {"BytesFixed", Dop("D", Standard("A_BYTEFIELD", 16), "A_BYTEFIELD"), "0xBEEF", "BEEF",
         "0102", "0102"},
        {"BytesToEnd", Dop("D", MinMax("A_BYTEFIELD", 1, 0, "END-OF-PDU"), "A_BYTEFIELD"),
         "01 02 03", "010203", "0A0B", "0A0B"},
        {"HexFfShort", Dop("D", MinMax("A_ASCIISTRING", 0, 4, "HEX-FF"), "A_UNICODE2STRING"), "AB",
         "4142FF", "43FF", "C"},
        {"HexFfAtMaximum", Dop("D", MinMax("A_ASCIISTRING", 0, 2, "HEX-FF"), "A_UNICODE2STRING"),
         "AB", "4142", "4344", "CD"},
        {"Linear",
         Dop("D", Standard("A_UINT32", 8), "A_FLOAT64", Compu("LINEAR", LinearScale("-40", "0.5"))),
         "10", "64", "00", "-40"},
        {"LinearDenominator",
         Dop("D", Standard("A_UINT32", 8), "A_FLOAT64",
             Compu("LINEAR", LinearScale("0", "1", "10"))),
         "2.5", "19", "07", "0.7"},
        {"LinearRoundsToNearest",
         Dop("D", Standard("A_UINT32", 8), "A_FLOAT64", Compu("LINEAR", LinearScale("0", "0.25"))),
         "1.26", "05", "05", "1.25"},
        {"LinearIntegerPhysical",
         Dop("D", Standard("A_INT32", 8), "A_INT32", Compu("LINEAR", LinearScale("100", "2"))),
         "90", "FB", "FB", "90"},
        {"ScaleLinear",
         Dop("D", Standard("A_UINT32", 8), "A_UINT32",
             Compu("SCALE-LINEAR", LinearScale("0", "1", "", Limits("0", "100")) +
                                       LinearScale("-100", "2", "", Limits("101", "255")))),
         "150", "7D", "64", "100"},
        {"TextTable", Dop("D", Standard("A_UINT32", 8), "A_UNICODE2STRING", kOnOff), "On", "01",
         "02", "Off"},
        {"TextTableInverse", Dop("D", Standard("A_UINT32", 8), "A_UNICODE2STRING", kOnOff), "Off",
         "03", "03", "Off"},
        {"BcdPacked",
         Dop("D", Standard("A_UINT32", 16, "BASE-TYPE-ENCODING=\"BCD-P\""), "A_UINT32"), "1234",
         "1234", "0599", "599"},
        {"BcdUnpacked",
         Dop("D", Standard("A_UINT32", 16, "BASE-TYPE-ENCODING=\"BCD-UP\""), "A_UINT32"), "42",
         "0402", "0009", "9"},
        {"LeadingLengthBytes", Dop("D", LeadingLength("A_BYTEFIELD", 8), "A_BYTEFIELD"), "0xBEEF",
         "02BEEF", "00", ""},
        {"LeadingLengthText", Dop("D", LeadingLength("A_ASCIISTRING", 16), "A_UNICODE2STRING"),
         "AB", "00024142", "000143", "C"},
        {"WithinConstraints", kConstrained, "99", "63", "FF", "255"},
        {"RatFunc", Dop("D", Standard("A_UINT32", 8), "A_FLOAT64", RatioCompu(true)), "4", "19",
         "32", "2"},
        {"TabIntp", kInterpolated, "125", "0F", "05", "50"},
        {"TabIntpAtPoint", kInterpolated, "100", "0A", "14", "150"},
        {"TextTableDefault", Dop("D", Standard("A_UINT32", 8), "A_UNICODE2STRING", kOnOff), "On",
         "01", "07", "Unknown"},
        {"SignMagnitude", SignedDop(8, "SM"), "-5", "85", "FF", "-127"},
        {"SignMagnitudeNegativeZero", SignedDop(8, "SM"), "0", "00", "80", "0"},
        {"SignMagnitudeWidest", SignedDop(32, "SM"), "-2147483647", "FFFFFFFF", "7FFFFFFF",
         "2147483647"},
        {"SignMagnitude12Bits", SignedDop(12, "SM"), "-3", "0803", "0FFF", "-2047"},
        {"OnesComplement", SignedDop(8, "1C"), "-5", "FA", "80", "-127"},
        {"OnesComplementNegativeZero", SignedDop(8, "1C"), "0", "00", "FF", "0"},
        {"OnesComplementWidest", SignedDop(32, "1C"), "-2147483647", "80000000", "7FFFFFFF",
         "2147483647"},
        {"OnesComplement12Bits", SignedDop(12, "1C"), "-1", "0FFE", "0800", "-2047"},
        {"TwosComplementNamed", SignedDop(8, "2C"), "-128", "80", "FF", "-1"},
        {"UnsignedNone",
         Dop("D", Standard("A_UINT32", 8, "BASE-TYPE-ENCODING=\"NONE\""), "A_UINT32"), "7", "07",
         "FF", "255"},
        // Bits 0, 2, 5 and 7 hold the value's bits 0 to 3.
        {"CondensedWithGaps", CondensedDop("A_UINT32", 8, "A5"), "6", "24", "81", "9"},
        {"CondensedAllBits", CondensedDop("A_UINT32", 8, "A5"), "15", "A5", "5A", "0"},
        {"CondensedWidest", CondensedDop("A_UINT32", 32, "FFFF0000"), "65535", "FFFF0000",
         "0001FFFF", "1"},
        {"CondensedSigned", CondensedDop("A_INT32", 8, "F0"), "-1", "F0", "8F", "-8"},
        {"CondensedSignMagnitude", CondensedDop("A_INT32", 8, "0F", "BASE-TYPE-ENCODING=\"SM\""),
         "-3", "0B", "FF", "-7"},
        {"CondensedBcd", CondensedDop("A_UINT32", 16, "0FF0", "BASE-TYPE-ENCODING=\"BCD-P\""), "42",
         "0420", "F99F", "99"},
    };
}

// Adds nothing to the fixture but a suite name of its own, so that only the tests of this suite
// run over the coding cases.
class OdxCodingTest : public OdxServicesTest, public testing::WithParamInterface<VCodingCase>
{
};

} // namespace

TEST_P(OdxCodingTest, EncodesThePhysicalValueAndDecodesTheResponse)
{
    const VCodingCase& codingCase = GetParam();
    // The same DOP serves the request and the response, so one read covers both directions.
    const VOdxServiceCatalog& catalog = OneValue(codingCase.mDop);

    // The id 22 is put in front here, which keeps the table to the bytes of P alone.
    EXPECT_EQ(Hex(catalog.Encode("ECU", "S", {{"P", codingCase.mValue}})),
              "22" + codingCase.mRequest);
    const VOdxDecoded decoded = catalog.Decode("ECU", "S", Bytes("62" + codingCase.mResponse));
    EXPECT_EQ(decoded.mResponse, "PR");
    // PR is listed under POS-RESPONSES, so it must be reported as positive.
    EXPECT_TRUE(decoded.mbPositive);
    // Comparing the whole list also catches a parameter too many; the id shows as the decimal 98.
    // No unit is expected in any case.
    EXPECT_EQ(Values(decoded), (std::vector<std::string>{"SID_PR=98", "P=" + codingCase.mDecoded}));
    // The value must account for the whole message, which matters most for data whose length is
    // found while decoding, such as texts with a terminator or a length prefix.
    EXPECT_EQ(decoded.mTrailing, "");
}

// The generator replaces the default index with the case's name, so that a single case can be
// selected by it.
INSTANTIATE_TEST_SUITE_P(Types, OdxCodingTest, testing::ValuesIn(CodingCases()),
                         [](const testing::TestParamInfo<VCodingCase>& testInfo)
                         { return testInfo.param.mName; });

namespace
{

// A DOP that can be read and coded, and a value that it must not accept. The error is the full
// text and is compared exactly, so changing a message in the catalogue means changing it here too.
struct VRefusalCase
{
    const char* mName;
    std::string mDop;
    std::string mValue;
    std::string mError;

    friend void PrintTo(const VRefusalCase& shown, std::ostream* pOut) { *pOut << shown.mName; }
};

std::vector<VRefusalCase> RefusalCases()
{
    // Shared by the cases that differ only in the text given: 256 is a number that does not fit
    // eight bits and is out of range, whereas -1, 12abc and 1.5 are not unsigned integers at all
    // and are of the wrong type.
    const std::string uint8 = Dop("D", Standard("A_UINT32", 8), "A_UINT32");
    // OutsideBitMask: a plain mask leaves the bits in place, so 16, or 0x10, is refused although
    // it fits eight bits; a condensed mask would count its bits instead.
    // LongerThanItsPrefixCounts: two bits count up to 3 bytes. AtOpenLimit: 100 itself is
    // excluded, while 99 is among the coding cases. NotAvailable: 50 meets the physical limits and
    // fails only on the coded side. TabIntpTwice: the line rises to 100 and falls again, so both 5
    // and 15 give 50. CondensedSignedBelowRange: F0 leaves four signed bits, -8 to 7.
    return {
        {"AboveRange", uint8, "256",
         "service S: parameter P: 256 is out of range: expected at most 255 (8 bits)"},
        {"BelowRange", Dop("D", Standard("A_INT32", 8), "A_INT32"), "-129",
         "service S: parameter P: -129 is out of range: expected -128 to 127 (8 bits)"},
        {"NegativeUnsigned", uint8, "-1",
         "service S: parameter P: \"-1\" is of the wrong type: expected an unsigned integer"},
        {"NotANumber", uint8, "12abc",
         "service S: parameter P: \"12abc\" is of the wrong type: expected an unsigned integer"},
        {"FractionForInteger", uint8, "1.5",
         "service S: parameter P: \"1.5\" is of the wrong type: expected an unsigned integer"},
        {"OutsideBitMask",
         Dop("D", Standard("A_UINT32", 8, "", "<BIT-MASK>0F</BIT-MASK>"), "A_UINT32"), "16",
         "service S: parameter P: 0x10 has bits outside the BIT-MASK 0xF"},
        {"TextTooLongForFixed", Dop("D", Standard("A_ASCIISTRING", 24), "A_UNICODE2STRING"), "ABCD",
         "service S: parameter P: 4 bytes; expected exactly 3"},
        {"TextTooLong", Dop("D", MinMax("A_ASCIISTRING", 0, 2, "ZERO"), "A_UNICODE2STRING"), "ABC",
         "service S: parameter P: too long: 3 bytes; expected at most 2"},
        {"TextTooShort", Dop("D", MinMax("A_ASCIISTRING", 2, 4, "ZERO"), "A_UNICODE2STRING"), "A",
         "service S: parameter P: too short: 1 bytes; expected at least 2"},
        {"BeyondLatin1", Dop("D", Standard("A_ASCIISTRING", 8), "A_UNICODE2STRING"), "\xE2\x82\xAC",
         "service S: parameter P: the text holds a character beyond ISO 8859-1"},
        {"UnknownText",
         Dop("D", Standard("A_UINT32", 8), "A_UNICODE2STRING",
             Compu("TEXTTABLE", TextScale("1", "1", "On") + TextScale("2", "2", "Off"))),
         "Maybe",
         "service S: parameter P: unknown text \"Maybe\"; expected one of \"On\", \"Off\""},
        {"OddHexDigits", Dop("D", MinMax("A_BYTEFIELD", 0, 0, "END-OF-PDU"), "A_BYTEFIELD"), "ABC",
         "service S: parameter P: \"ABC\" is not hex of whole bytes: 3 digits at character 1"},
        {"LinearOutOfRange",
         Dop("D", Standard("A_UINT32", 8), "A_FLOAT64", Compu("LINEAR", LinearScale("0", "1"))),
         "300", "service S: parameter P: 300 is out of range: expected at most 255 (8 bits)"},
        {"BcdTooManyDigits",
         Dop("D", Standard("A_UINT32", 8, "BASE-TYPE-ENCODING=\"BCD-P\""), "A_UINT32"), "123",
         "service S: parameter P: 123 is out of range: expected at most 2 decimal digits"},
        {"LongerThanItsPrefixCounts",
         Dop("D", LeadingLength("A_ASCIISTRING", 2), "A_UNICODE2STRING"), "ABCD",
         "service S: parameter P: too long: 4 bytes; a length prefix of 2 bits counts at most 3"},
        {"AbovePhysicalConstraint", kConstrained, "101",
         "service S: parameter P: 101 is out of range: expected 1 to 100 (open) by the "
         "PHYS-CONSTR"},
        {"AtOpenLimit", kConstrained, "100",
         "service S: parameter P: 100 is out of range: expected 1 to 100 (open) by the "
         "PHYS-CONSTR"},
        {"NotAvailable", kConstrained, "50",
         "service S: parameter P: 50 is NOT-AVAILABLE by the INTERNAL-CONSTR"},
        {"RatFuncWithoutInverse", Dop("D", Standard("A_UINT32", 8), "A_FLOAT64", RatioCompu(false)),
         "4",
         "service S: parameter P: a RAT-FUNC without COMPU-PHYS-TO-INTERNAL cannot be encoded"},
        {"OutsideTabIntp", kInterpolated, "200",
         "service S: parameter P: 200 is out of range: no TAB-INTP segment gives it"},
        {"TabIntpTwice",
         Dop("D", Standard("A_UINT32", 8), "A_FLOAT64",
             Interpolation({{0, 0}, {10, 100}, {20, 0}})),
         "50", "service S: parameter P: 50 is given by several coded values of TAB-INTP"},
        {"SignMagnitudeBelowRange", SignedDop(8, "SM"), "-128",
         "service S: parameter P: -128 is out of range: expected -127 to 127 (8 bits)"},
        {"OnesComplementBelowRange", SignedDop(8, "1C"), "-128",
         "service S: parameter P: -128 is out of range: expected -127 to 127 (8 bits)"},
        {"CondensedAboveRange", CondensedDop("A_UINT32", 8, "A5"), "16",
         "service S: parameter P: 16 is out of range: expected at most 15 (4 bits)"},
        {"CondensedSignedBelowRange", CondensedDop("A_INT32", 8, "F0"), "-9",
         "service S: parameter P: -9 is out of range: expected -8 to 7 (4 bits)"},
        {"NoScale",
         Dop("D", Standard("A_UINT32", 8), "A_UINT32",
             Compu("SCALE-LINEAR", LinearScale("0", "1", "", Limits("0", "10")))),
         "20", "service S: parameter P: 20 is out of range: no COMPU-SCALE gives it"},
    };
}

// Separate from the coding suite because its cases have another parameter type.
class OdxRefusalTest : public OdxServicesTest, public testing::WithParamInterface<VRefusalCase>
{
};

} // namespace

TEST_P(OdxRefusalTest, RefusesTheValueNamingParameterAndConstraint)
{
    const VRefusalCase& refusal = GetParam();
    // Reading must succeed, since the DOP itself is sound; only the value passed below is at
    // fault.
    const VOdxServiceCatalog& catalog = OneValue(refusal.mDop);

    // A call that does not throw is reported as "no error" and also fails the comparison with an
    // empty text.
    EXPECT_EQ(ErrorOf(
                  [&] {
                      catalog.Encode("ECU", "S", {{"P", refusal.mValue}});
                  }),
              refusal.mError);
}

// Names need to be unique only within this suite, so they may repeat those of the coding cases.
INSTANTIATE_TEST_SUITE_P(Values, OdxRefusalTest, testing::ValuesIn(RefusalCases()),
                         [](const testing::TestParamInfo<VRefusalCase>& testInfo)
                         { return testInfo.param.mName; });

namespace
{

// A DOP that cannot be coded whatever the value is. The reason is only a part of the message,
// because the catalogue adds the parameter and, when coding, the place in the file.
struct VUnsupportedCase
{
    const char* mName;
    std::string mDop;
    std::string mReason;

    // Shows the case by its name in GoogleTest's messages.
    friend void PrintTo(const VUnsupportedCase& shown, std::ostream* pOut) { *pOut << shown.mName; }
};

std::vector<VUnsupportedCase> UnsupportedCases()
{
    // An encoding is accepted or refused together with its base type: SM is refused for an
    // unsigned number and BCD-P for a signed one, though the coding cases use both with the other
    // kind. The key K is defined nowhere, so its reference fails. The mask 0F00 has ones only in
    // bits 8 to 11, outside the eight bits of the data. A number and a text cannot be joined
    // without a compu method. A factor of 0 makes every coded value read as 5, so there is no way
    // back.
    return {
        {"UnsignedSignMagnitude",
         Dop("D", Standard("A_UINT32", 8, "BASE-TYPE-ENCODING=\"SM\""), "A_UINT32"),
         "BASE-TYPE-ENCODING \"SM\" is not supported"},
        {"TextNone",
         Dop("D", Standard("A_ASCIISTRING", 8, "BASE-TYPE-ENCODING=\"NONE\""), "A_ASCIISTRING"),
         "BASE-TYPE-ENCODING \"NONE\" is not supported"},
        {"SignedBcd", Dop("D", Standard("A_INT32", 8, "BASE-TYPE-ENCODING=\"BCD-P\""), "A_INT32"),
         "BASE-TYPE-ENCODING \"BCD-P\" is not supported"},
        {"CompuCode", Dop("D", Standard("A_UINT32", 8), "A_FLOAT64", Compu("COMPUCODE", "")),
         "COMPU-METHOD of CATEGORY \"COMPUCODE\" is not supported"},
        {"ParamLength",
         Dop("D",
             "<DIAG-CODED-TYPE BASE-DATA-TYPE=\"A_BYTEFIELD\" "
             "xsi:type=\"PARAM-LENGTH-INFO-TYPE\"><LENGTH-KEY-REF ID-REF=\"K\"/>"
             "</DIAG-CODED-TYPE>",
             "A_BYTEFIELD"),
         "ID-REF \"K\" names nothing"},
        {"CondensedWithoutBits", CondensedDop("A_UINT32", 8, "0F00"),
         "a CONDENSED BIT-MASK without bits within BIT-LENGTH; expected some"},
        {"IdenticalNumberToText", Dop("D", Standard("A_UINT32", 8), "A_UNICODE2STRING"),
         "IDENTICAL between coded and physical types of different kinds"},
        {"LinearWithoutInverse",
         Dop("D", Standard("A_UINT32", 8), "A_FLOAT64", Compu("LINEAR", LinearScale("5", "0"))),
         "a LINEAR scale with a factor or denominator of 0 cannot be inverted"},
    };
}

// Gives the unsupported cases a suite of their own on top of the shared fixture.
class OdxUnsupportedTest : public OdxServicesTest,
                           public testing::WithParamInterface<VUnsupportedCase>
{
};

} // namespace

TEST_P(OdxUnsupportedTest, ListsTheServiceWithTheReasonAndRefusesToCodeIt)
{
    const VUnsupportedCase& unsupported = GetParam();
    // Reading does not throw for such a DOP: the trouble is kept with the request, and the rest of
    // the layer stays usable.
    const VOdxServiceCatalog& catalog = OneValue(unsupported.mDop);

    const std::vector<VOdxServiceInfo> services = catalog.Services("ECU");
    // Stops here if the service was dropped, because the checks below index the list and read the
    // request.
    ASSERT_EQ(services.size(), 1u);
    ASSERT_TRUE(services[0].mRequest);
    // The parameter and the reason are searched for separately, so neither the order nor the text
    // around them is fixed; the whole refusal is printed on failure.
    EXPECT_NE(services[0].mRequest->mRefusal.find("parameter P: "), std::string::npos)
        << services[0].mRequest->mRefusal;
    EXPECT_NE(services[0].mRequest->mRefusal.find(unsupported.mReason), std::string::npos)
        << services[0].mRequest->mRefusal;
    // A value for P is given, so the error cannot come from a missing one. It is never looked at
    // closely, as the DOP is refused first.
    const std::string encoding = ErrorOf([&] { catalog.Encode("ECU", "S", {{"P", "1"}}); });
    // Matches only at the start. Unlike the refusal of a value, this error names the request RQ
    // before the parameter, since the definition is at fault.
    EXPECT_EQ(encoding.rfind("service S: request RQ: parameter P: ", 0), 0u) << encoding;
    // The file name is the one the fixture writes; the line number is left open, as it moves with
    // the text of the DOP.
    EXPECT_NE(encoding.find("Services.odx-d: line "), std::string::npos) << encoding;
    EXPECT_NE(encoding.find(unsupported.mReason), std::string::npos) << encoding;
    // The response uses the same DOP, so decoding must fail for the same reason and not claim that
    // the bytes fit no response.
    const std::string decoding = ErrorOf([&] { catalog.Decode("ECU", "S", Bytes("6201")); });
    EXPECT_NE(decoding.find(unsupported.mReason), std::string::npos) << decoding;
}

// Each name is taken from the case and must be unique in the table.
INSTANTIATE_TEST_SUITE_P(Data, OdxUnsupportedTest, testing::ValuesIn(UnsupportedCases()),
                         [](const testing::TestParamInfo<VUnsupportedCase>& testInfo)
                         { return testInfo.param.mName; });

// Three definitions that can be coded, each met by bytes they cannot explain. Each call to
// OneValue replaces the fixture's catalogue, so a reference must not be used once the next one has
// been read.
TEST_F(OdxServicesTest, ACodedValueThatIsNoBcdOrLongerThanTheMessageFitsNoResponse)
{
    const VOdxServiceCatalog& catalog =
        OneValue(Dop("D", Standard("A_UINT32", 8, "BASE-TYPE-ENCODING=\"BCD-P\""), "A_UINT32"));

    // 1A has the low digit A, which is not decimal. PR is the only response, so the error names it
    // and the byte at which it stopped fitting.
    EXPECT_EQ(ErrorOf([&] { catalog.Decode("ECU", "S", Bytes("621A")); }),
              "service S: the bytes 621A fit none of its responses; they first differ at byte 1 "
              "from PR: parameter P: the coded value is not binary-coded decimal");
    // From here on the reference "catalog" is dead.
    const VOdxServiceCatalog& ratio =
        OneValue(Dop("D", Standard("A_UINT32", 8), "A_FLOAT64", RatioCompu(true)));
    // The coded 0 makes the denominator 0 + 1 * 0, so no physical value exists; this is reported
    // as a misfit at byte 1, where P starts.
    EXPECT_EQ(ErrorOf([&] { ratio.Decode("ECU", "S", Bytes("6200")); }),
              "service S: the bytes 6200 fit none of its responses; they first differ at byte 1 "
              "from PR: parameter P: the COMPU-DENOMINATOR is 0 at 0");
    const VOdxServiceCatalog& prefixed =
        OneValue(Dop("D", LeadingLength("A_BYTEFIELD", 8), "A_BYTEFIELD"));
    // The prefix 03 promises three bytes from byte 2, but only AA and BB follow. The difference is
    // therefore placed at byte 4, the first one missing, and not at byte 1, where P begins.
    EXPECT_EQ(ErrorOf([&] { prefixed.Decode("ECU", "S", Bytes("6203AABB")); }),
              "service S: the bytes 6203AABB fit none of its responses; they first differ at byte "
              "4 from PR: parameter P: the message ends after 4 bytes; expected 3 at byte 2");
}
