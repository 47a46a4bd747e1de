// Parameters whose value the system gives (SYSTEM), whose data is defined at run time (DYNAMIC),
// and integers whose length a LENGTH-KEY gives.
#include "OdxServicesFixture.h"
#include "OdxTestFiles.h"
#include "ServiceLayers.h"

using namespace ServiceText;

namespace
{

// SYSPARAM says which system value is meant, while the referenced DOP alone decides how it is
// coded, as it does for a VALUE parameter.
std::string SystemParam(const std::string& name, const std::string& sysParam,
                        const std::string& dopId, unsigned byte)
{
    return "<PARAM xsi:type=\"SYSTEM\" SYSPARAM=\"" + sysParam + "\"><SHORT-NAME>" + name +
           "</SHORT-NAME>" + At(byte) + "<DOP-REF ID-REF=\"" + dopId + "\"/></PARAM>\n";
}

// Stamp: 31, the time in seconds as a 32-bit number; its response 71 and the tester's id in
// tenths.
std::string SystemLayers(const std::string& extraRequest = "")
{
    // Tenths has offset 0 and factor 0.1, so the coded 1234 reads as 123.4 and the physical 6.5 is
    // coded as 65.
    const std::string dops = Dop("U32", Standard("A_UINT32", 32), "A_UINT32") +
                             Dop("Tenths", Standard("A_UINT32", 16), "A_FLOAT64",
                                 Compu("LINEAR", LinearScale("0", "0.1")));
    // The service ids are decimal: 49 is the byte 31 and 113 is 71. The extra parameters go into
    // the request only, after Now, so a test can spoil the request while the response stays as it
    // is.
    const std::string content =
        Dictionary(dops) + DiagComms(Service("Stamp", "RQ", "PR")) +
        List("REQUESTS", Message("REQUEST", "RQ",
                                 CodedConst("SID", 0, "49") +
                                     SystemParam("Now", "TIMESTAMP", "U32", 1) + extraRequest)) +
        List("POS-RESPONSES",
             Message("POS-RESPONSE", "PR",
                     CodedConst("SID", 0, "113") + SystemParam("Tester", "TESTERID", "Tenths", 1)));
    return OdxText::Bases(Layer("BASE-VARIANT", "ECU", content));
}

} // namespace

TEST_F(OdxServicesTest, ASystemParameterTakesTheValueGivenAndDecodesByItsDop)
{
    const VOdxServiceCatalog& catalog = Read(SystemLayers());

    // 1700000000 is 6553F100 in hex and fills the four bytes after the service id.
    EXPECT_EQ(Hex(catalog.Encode("ECU", "Stamp", {{"Now", "1700000000"}})), "316553F100");
    // The catalogue does not read a clock of its own: the caller must pass the system value, and
    // leaving it out is an error that names the SYSPARAM.
    EXPECT_EQ(ErrorOf([&] { catalog.Encode("ECU", "Stamp", {}); }),
              "service Stamp: parameter Now: no value given for SYSPARAM TIMESTAMP, which the "
              "system gives; expected Now=VALUE");
    // A given system value is still checked against its DOP, here the unsigned U32.
    EXPECT_EQ(ErrorOf(
                  [&] {
                      catalog.Encode("ECU", "Stamp", {{"Now", "-1"}});
                  }),
              "service Stamp: parameter Now: \"-1\" is of the wrong type: expected an unsigned "
              "integer");
    // 04D2 is 1234, in tenths 123.4.
    EXPECT_EQ(Values(catalog.Decode("ECU", "Stamp", Bytes("7104D2"))),
              (std::vector<std::string>{"SID=113", "Tester=123.4"}));
    // The last argument is the request being answered, here 31 with a time of zero. 6.5 divided by
    // 0.1 is 65, or 0041 in 16 bits.
    const std::vector<std::uint8_t> response =
        catalog.EncodeResponse("ECU", "Stamp", "PR", {{"Tester", "6.5"}}, Bytes("3100000000"));
    EXPECT_EQ(Hex(response), "710041");
    EXPECT_EQ(Values(catalog.Decode("ECU", "Stamp", response)),
              (std::vector<std::string>{"SID=113", "Tester=6.5"}));
    const std::vector<VOdxServiceInfo> services = catalog.Services("ECU");
    // These two are assertions, not expectations, because the next line indexes the list and reads
    // through the optional request, which must not happen when either is empty.
    ASSERT_EQ(services.size(), 1u);
    ASSERT_TRUE(services[0].mRequest);
    // Index 1 is Now; index 0 is the constant SID.
    EXPECT_EQ(services[0].mRequest->mParams[1].mKind, "SYSTEM");
}

TEST_F(OdxServicesTest, ADynamicParameterIsRefusedWithItsReason)
{
    // The DYNAMIC parameter must not make the read itself fail: the service is still listed and
    // carries the refusal in its request.
    const VOdxServiceCatalog& catalog =
        Read(SystemLayers("<PARAM xsi:type=\"DYNAMIC\"><SHORT-NAME>Data</SHORT-NAME></PARAM>\n"));

    const std::vector<VOdxServiceInfo> services = catalog.Services("ECU");
    ASSERT_EQ(services.size(), 1u);
    ASSERT_TRUE(services[0].mRequest);
    const std::string& refusal = services[0].mRequest->mRefusal;
    // A search from position 0 backwards can match only at the start, so this checks a prefix. The
    // reason is then looked for anywhere, which leaves the text between the two free to change.
    EXPECT_EQ(refusal.rfind("parameter Data: ", 0), 0u) << refusal;
    const std::string reason = "a DYNAMIC parameter is not supported: its data is what a "
                               "dynamically defined identifier was given at run time";
    EXPECT_NE(refusal.find(reason), std::string::npos) << refusal;
    // Now is given, so a missing value cannot be what makes the encoding fail.
    EXPECT_NE(ErrorOf(
                  [&] {
                      catalog.Encode("ECU", "Stamp", {{"Now", "1"}});
                  })
                  .find(reason),
              std::string::npos);
}

namespace
{

// Count: 34, the bits of N, N, an integer of as many bits; its response the same from 74.
std::string IntegerLengthLayers()
{
    // The coded type has no BIT-LENGTH of its own; it refers to the LENGTH-KEY parameter by ID.
    // Since a DOP names just one key, the request and the response each need their own: N.RQ with
    // K.RQ and N.PR with K.PR.
    const auto sized = [](const std::string& id, const std::string& keyId)
    {
        return Dop(id,
                   "<DIAG-CODED-TYPE BASE-DATA-TYPE=\"A_UINT32\" "
                   "xsi:type=\"PARAM-LENGTH-INFO-TYPE\"><LENGTH-KEY-REF ID-REF=\"" +
                       keyId + "\"/></DIAG-CODED-TYPE>",
                   "A_UINT32");
    };
    // The IDs "K." and "N." plus the message id must match those passed to the sized DOPs below,
    // or the references name nothing. Bits takes byte 1 and N starts at byte 2.
    const auto message = [](const char* tag, const std::string& id, const std::string& sid)
    {
        return Message(tag, id,
                       CodedConst("SID", 0, sid) + "<PARAM ID=\"K." + id +
                           "\" xsi:type=\"LENGTH-KEY\"><SHORT-NAME>Bits</SHORT-NAME>" + At(1) +
                           "<DOP-REF ID-REF=\"U8\"/></PARAM>\n" + Value("N", "N." + id, At(2)));
    };
    // 52 is the byte 34 in hex and 116 is 74.
    const std::string content = Dictionary(Dop("U8", Standard("A_UINT32", 8), "A_UINT32") +
                                           sized("N.RQ", "K.RQ") + sized("N.PR", "K.PR")) +
                                DiagComms(Service("Count", "RQ", "PR")) +
                                List("REQUESTS", message("REQUEST", "RQ", "52")) +
                                List("POS-RESPONSES", message("POS-RESPONSE", "PR", "116"));
    return OdxText::Bases(Layer("BASE-VARIANT", "ECU", content));
}

struct VSizedCase
{
    const char* mName;
    std::string mValue;
    std::string mRequest; // hex, or the error
};

} // namespace

// The fewest whole bytes that hold the integer, which decode back to it.
TEST_F(OdxServicesTest, AnIntegerOfParamLengthTakesTheFewestBytesThatHoldIt)
{
    const VOdxServiceCatalog& catalog = Read(IntegerLengthLayers());
    // The second byte is the length in bits. Zero still takes one byte, 08; 256 needs nine bits
    // and so two bytes, 10 in hex for 16; the widest takes four bytes, 20 for 32. One more than
    // that is refused as a value before any length is chosen.
    const VSizedCase cases[] = {
        {"Zero", "0", "340800"},
        {"OneByte", "255", "3408FF"},
        {"TwoBytes", "256", "34100100"},
        {"Widest", "4294967295", "3420FFFFFFFF"},
        {"TooWide", "4294967296",
         "service Count: parameter N: \"4294967296\" is of the wrong type: expected an unsigned "
         "integer"},
    };

    for (const VSizedCase& sized : cases)
    {
        SCOPED_TRACE(sized.mName);
        std::string request;
        try
        {
            // Only N is given: the encoder works out Bits from it.
            request = Hex(catalog.Encode("ECU", "Count", {{"N", sized.mValue}}));
        }
        catch (const VOdxServiceError& error)
        {
            // An error is compared with the same field as the hex, so a case that should encode
            // but throws fails here with the message shown. There is no request to answer then,
            // hence the continue.
            request = error.what();
            EXPECT_EQ(request, sized.mRequest);
            continue;
        }
        EXPECT_EQ(request, sized.mRequest);
        const std::vector<std::uint8_t> response = catalog.EncodeResponse(
            "ECU", "Count", "PR", {{"N", sized.mValue}}, Bytes(sized.mRequest));
        // Dropping two hex digits removes the request's id 34; the rest must be the same behind
        // 74.
        EXPECT_EQ(Hex(response), "74" + sized.mRequest.substr(2));
        // The id and the key take two bytes, the rest is N: for 256 the response 74100100 has four
        // bytes, so Bits is 8 * 2 = 16.
        EXPECT_EQ(Values(catalog.Decode("ECU", "Count", response)),
                  (std::vector<std::string>{"SID=116",
                                            "Bits=" + std::to_string(8 * (response.size() - 2)),
                                            "N=" + sized.mValue}));
    }
    // A key that is no multiple of eight is honoured when decoding: 0C is 12 bits, which occupy
    // two bytes, and 0ABC is 2748.
    EXPECT_EQ(Values(catalog.Decode("ECU", "Count", Bytes("740C0ABC"))),
              (std::vector<std::string>{"SID=116", "Bits=12", "N=2748"}));
}
