// Structures, fields, MUXs and DTC-DOPs in responses: positions inside an absolute message, item
// counts, cases, and trouble codes named by their DTCs.
#include "OdxServicesFixture.h"
#include "OdxTestFiles.h"
#include "ServiceLayers.h"

using namespace ServiceText;

namespace
{

// Unsigned numbers of one and two bytes, high byte first: F190 is 61840. Other texts refer to them
// by the IDs U8 and U16.
const std::string kDops = Dop("U8", Standard("A_UINT32", 8), "A_UINT32") +
                          Dop("U16", Standard("A_UINT32", 16), "A_UINT32");

// A DTC-DOP of 24 bits, DTC at byte 0 and Status at byte 3 of each record.
const std::string kDtcs = List("DTC-DOPS", DtcDop("DTCDOP", Standard("A_UINT32", 24),
                                                  Dtc("Lamp", "1193046", "P1234", "Lamp broken") +
                                                      Dtc("Fuse", "2", "", "Fuse")));

// DTCRecord takes 4 bytes, a code of 3 and a status. Entry gives its parameters no position, so
// they follow one another and take 3 bytes. Sized declares 3 bytes while its parameter fills one,
// which shows whether the next parameter starts after the declared or after the used size.
std::string Structures()
{
    return List(
        "STRUCTURES",
        Structure("DTCRecord", Value("DTC", "DTCDOP", At(0)) + Value("Status", "U8", At(3))) +
            Structure("Entry", Value("Did", "U16", "") + Value("Data", "U8", "")) +
            Structure("Cell", Value("V", "U8", At(0))) +
            Structure("CaseA", Value("X", "U16", At(0))) +
            Structure("CaseB", Value("Y", "U8", At(0))) +
            Structure("Sized", Value("A", "U8", At(0)), 3));
}

// Odo for every DTC, Volt for Lamp's, Amp for Fuse's.
std::string EnvData(const std::string& id, const std::string& params, const std::string& dtcs)
{
    // Empty dtcs give ALL-VALUE, which makes the data apply to any trouble code; otherwise they
    // are the DTC-VALUE elements themselves, not bare numbers.
    return "<ENV-DATA ID=\"" + id + "\"><SHORT-NAME>" + id + "</SHORT-NAME><PARAMS>" + params +
           "</PARAMS>" + (dtcs.empty() ? "<ALL-VALUE/>" : "<DTC-VALUES>" + dtcs + "</DTC-VALUES>") +
           "</ENV-DATA>";
}

// The PARAM-SNREF picks the data by the value of a parameter called DTC, so a service that uses
// Env needs one of that name before it. LampData is listed before Common, yet Common is expected
// first in the message.
std::string EnvDatas()
{
    return List("ENV-DATAS",
                EnvData("Common", Value("Odo", "U16", At(0)), "") +
                    EnvData("LampData", Value("Volt", "U8", At(0)),
                            "<DTC-VALUE>1193046</DTC-VALUE>") +
                    EnvData("FuseData", Value("Amp", "U16", At(0)), "<DTC-VALUE>2</DTC-VALUE>")) +
           List("ENV-DATA-DESCS",
                "<ENV-DATA-DESC ID=\"Env\"><SHORT-NAME>Env</SHORT-NAME>"
                "<PARAM-SNREF SHORT-NAME=\"DTC\"/><ENV-DATA-REFS>"
                "<ENV-DATA-REF ID-REF=\"LampData\"/><ENV-DATA-REF ID-REF=\"Common\"/>"
                "<ENV-DATA-REF ID-REF=\"FuseData\"/></ENV-DATA-REFS></ENV-DATA-DESC>");
}

// Entries has its count in byte 0 and its items from byte 1 on. Cells has exactly 2 items of 3
// bytes, of which Cell uses one. Choice has its key in byte 0 and the case's content from byte 1
// on: key 1 picks A, 2 and 3 pick B, and any other key picks Other, which has no structure.
std::string Fields()
{
    return EnvDatas() + List("END-OF-PDU-FIELDS", EndOfPduField("Records", "DTCRecord")) +
           List("DYNAMIC-LENGTH-FIELDS", DynamicField("Entries", "Entry", 1, 0, "U8")) +
           List("STATIC-FIELDS", StaticField("Cells", "Cell", 2, 3)) +
           List("MUXS", Mux("Choice", 1, 0, "U8",
                            Case("A", "CaseA", "1", "1") + Case("B", "CaseB", "2", "3"),
                            "<DEFAULT-CASE><SHORT-NAME>Other</SHORT-NAME></DEFAULT-CASE>"));
}

// A service of the name whose request is the SID and whose response is the response SID and
// the parameters.
struct VServiceText
{
    std::string mComm;
    std::string mRequest;
    std::string mResponse;
};

// SIDs are decimal text, so "25" is the byte 19 in hex and "89" is 59. The IDs derive from the
// name, which is why errors and EncodeResponse speak of PR.Faults or PR.Environment.
VServiceText ServiceOf(const std::string& name, const std::string& sid,
                       const std::string& requestParams, const std::string& responseSid,
                       const std::string& responseParams)
{
    return {
        Service(name, "RQ." + name, "PR." + name),
        Message("REQUEST", "RQ." + name, CodedConst("SID", 0, sid) + requestParams),
        Message("POS-RESPONSE", "PR." + name, CodedConst("SID", 0, responseSid) + responseParams)};
}

// One base variant ECU carries all the services, so the decoding and the encoding tests share it.
// An empty position puts a parameter directly after the previous one; Tail, End and Env depend on
// that, since the fields before them vary in length or are laid out by their own size. The names
// with Put have the field in the request, the others mostly in the response.
std::string Layers()
{
    const std::vector<VServiceText> services = {
        ServiceOf("Faults", "25", CodedConst("Sub", 1, "2") + Value("Mask", "U8", At(2)), "89",
                  Matching("Sub", 1, 1, 1) + Value("Mask", "U8", At(2)) +
                      Value("Records", "Records", At(3))),
        ServiceOf("Snapshot", "25", CodedConst("Sub", 1, "4") + Value("Code", "DTCDOP", At(2)),
                  "89",
                  Matching("Sub", 1, 1, 1) + Value("Entries", "Entries", At(2)) +
                      Value("Tail", "U8", "")),
        ServiceOf("Static", "34", "", "98",
                  Value("Cells", "Cells", At(1)) + Value("End", "U8", "")),
        ServiceOf("Muxed", "34", "", "98", Value("Choice", "Choice", At(1))),
        ServiceOf("Sized", "34", "", "98", Value("S", "Sized", At(1)) + Value("B", "U8", "")),
        ServiceOf("Environment", "25", CodedConst("Sub", 1, "4"), "89",
                  Matching("Sub", 1, 1, 1) + Value("DTC", "DTCDOP", At(2)) +
                      Value("Env", "Env", "")),
        ServiceOf("PutRecords", "46", Value("Records", "Records", At(1)), "110", ""),
        ServiceOf("PutEntries", "46", Value("Entries", "Entries", At(1)) + Value("End", "U8", ""),
                  "110", ""),
        ServiceOf("PutCells", "46", Value("Cells", "Cells", At(1)), "110", ""),
        ServiceOf("PutChoice", "46", Value("Choice", "Choice", At(1)), "110", ""),
        ServiceOf("PutEnvironment", "46", Value("DTC", "DTCDOP", At(1)) + Value("Env", "Env", ""),
                  "110", ""),
    };
    std::string comms, requests, responses;
    // Each service yields three pieces that belong in three different lists of the layer, so they
    // are gathered separately and wrapped once below.
    for (const VServiceText& service : services)
    {
        comms += service.mComm;
        requests += service.mRequest;
        responses += service.mResponse;
    }
    const std::string content = Dictionary(kDops, "", kDtcs + Structures() + Fields()) +
                                DiagComms(comms) + List("REQUESTS", requests) +
                                List("POS-RESPONSES", responses);
    return OdxText::Bases(Layer("BASE-VARIANT", "ECU", content));
}

// One message and what decoding has to make of it. The trailing part is the hex of the bytes after
// the last parameter, which decoding hands back instead of refusing.
struct VComplexCase
{
    const char* mName;
    const char* mService;
    std::string mResponse;
    std::string mDecoded; // as OdxServicesTest::Rendered gives it
    std::string mTrailing;

    // GoogleTest finds this function through the argument's type and prints the case's name rather
    // than the raw bytes of the struct.
    friend void PrintTo(const VComplexCase& shown, std::ostream* pOut) { *pOut << shown.mName; }
};

// In 5902FF1234562F00000208 the records start at byte 3: 123456 is 1193046, the DTC Lamp, with
// status 2F or 47, then 000002 is Fuse with status 8. In 6205000007EE the structure S takes
// 050000, of which A reads the 5, B reads 07 and EE is left over. A code without a DTC is still
// decoded, with its number alone.
std::vector<VComplexCase> ComplexCases()
{
    return {
        {"EndOfPduFieldWithoutItems", "Faults", "5902FF", "SID=89, Sub=2, Mask=255, Records=[]",
         ""},
        // The status of each record is at byte 3 of the record, not of the message.
        {"EndOfPduFieldOfDtcs", "Faults", "5902FF1234562F00000208",
         "SID=89, Sub=2, Mask=255, Records=[{DTC={code=1193046, name=Lamp, display=P1234, "
         "text=Lamp broken}, Status=47}, {DTC={code=2, name=Fuse, text=Fuse}, Status=8}]",
         ""},
        {"DtcNotListed", "Faults", "590201000009AA",
         "SID=89, Sub=2, Mask=1, Records=[{DTC={code=9}, Status=170}]", ""},
        // Items of parameters without byte positions, from the field's offset; the count is at
        // the field's first byte; the next parameter follows the last item.
        {"DynamicLengthField", "Snapshot", "590402F19001F19102AA",
         "SID=89, Sub=4, Entries=[{Did=61840, Data=1}, {Did=61841, Data=2}], Tail=170", ""},
        {"DynamicLengthFieldWithoutItems", "Snapshot", "590400AA",
         "SID=89, Sub=4, Entries=[], Tail=170", ""},
        {"StaticField", "Static", "62010000020000FF", "SID=98, Cells=[{V=1}, {V=2}], End=255", ""},
        {"MuxCase", "Muxed", "62011234", "SID=98, Choice={A={X=4660}}", ""},
        // A key that its case does not fix is given beside the case.
        {"MuxRange", "Muxed", "620307", "SID=98, Choice={B={Y=7}, SWITCH-KEY=3}", ""},
        {"MuxDefault", "Muxed", "6209", "SID=98, Choice={Other={}, SWITCH-KEY=9}", ""},
        // The environment data for every DTC comes first, whatever the order of the list.
        {"EnvironmentOfLamp", "Environment", "5904123456010207",
         "SID=89, Sub=4, DTC={code=1193046, name=Lamp, display=P1234, text=Lamp broken}, "
         "Env={Common={Odo=258}, LampData={Volt=7}}",
         ""},
        {"EnvironmentOfFuse", "Environment", "590400000201020A0B",
         "SID=89, Sub=4, DTC={code=2, name=Fuse, text=Fuse}, Env={Common={Odo=258}, "
         "FuseData={Amp=2571}}",
         ""},
        {"EnvironmentOfOtherDtc", "Environment", "5904000009010207",
         "SID=89, Sub=4, DTC={code=9}, Env={Common={Odo=258}}", "07"},
        // The structure takes its BYTE-SIZE, whatever its parameters take.
        {"StructureByteSize", "Sized", "6205000007EE", "SID=98, S={A=5}, B=7", "EE"},
    };
}

class OdxComplexTest : public OdxServicesTest, public testing::WithParamInterface<VComplexCase>
{
};

} // namespace

TEST_P(OdxComplexTest, DecodesEachPartAtItsPlace)
{
    const VComplexCase& complexCase = GetParam();
    const VOdxServiceCatalog& catalog = Read(Layers());

    const VOdxDecoded decoded =
        catalog.Decode("ECU", complexCase.mService, Bytes(complexCase.mResponse));
    EXPECT_EQ(Rendered(decoded), complexCase.mDecoded);
    // Checked apart from the parameters because leftover bytes do not appear in the rendered text.
    EXPECT_EQ(decoded.mTrailing, complexCase.mTrailing);
}

// The case's name becomes part of the test's name, so names have to be unique and made of letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Data, OdxComplexTest, testing::ValuesIn(ComplexCases()),
                         [](const testing::TestParamInfo<VComplexCase>& testInfo)
                         { return testInfo.param.mName; });

// A message that stops inside an item is an error, not a shorter list. The error names the path
// from the field down to the inner parameter and gives positions counted from the start of the
// message.
TEST_F(OdxServicesTest, ABrokenItemIsReportedWhereTheBytesEnd)
{
    const VOdxServiceCatalog& catalog = Read(Layers());

    // The first record starts at byte 3 and its code needs bytes 3 to 5, but the message has 5
    // bytes, so the first byte missing is byte 5.
    EXPECT_EQ(ErrorOf([&] { catalog.Decode("ECU", "Faults", Bytes("5902FF1234")); }),
              "service Faults: the bytes 5902FF1234 fit none of its responses; they first differ "
              "at byte 5 from PR.Faults: parameter Records: parameter DTC: the message ends after "
              "5 bytes; expected 3 at byte 3");
    // The count promises 2 items. The first takes bytes 3 to 5, and the second would begin at byte
    // 6, where the message ends.
    EXPECT_EQ(ErrorOf([&] { catalog.Decode("ECU", "Snapshot", Bytes("590402F19001")); }),
              "service Snapshot: the bytes 590402F19001 fit none of its responses; they first "
              "differ at byte 6 from PR.Snapshot: parameter Entries: parameter Did: the message "
              "ends after 6 bytes; expected 2 at byte 6");
}

TEST_F(OdxServicesTest, ATroubleCodeIsEncodedByItsDtcsNameOrNumber)
{
    const VOdxServiceCatalog& catalog = Read(Layers());

    // Lamp stands for 1193046, which is 123456 in hex and takes the 3 bytes after 19 04.
    EXPECT_EQ(Hex(catalog.Encode("ECU", "Snapshot", {{"Code", "Lamp"}})), "1904123456");
    // No DTC has the number 7; a plain number is coded all the same.
    EXPECT_EQ(Hex(catalog.Encode("ECU", "Snapshot", {{"Code", "7"}})), "1904000007");
}

// Loop has a parameter of its own type at byte 0, so following it would never come to an end.
// Reading the layers still succeeds: the refusal is kept with the response that uses the
// structure, and decoding reports it.
TEST_F(OdxServicesTest, AStructureThatHoldsItselfIsRefused)
{
    const std::string structures =
        List("STRUCTURES", Structure("Loop", Value("Inner", "Loop", At(0))));
    const std::string content =
        Dictionary("", "", structures) + DiagComms(Service("S", "RQ", "PR")) +
        List("REQUESTS", Message("REQUEST", "RQ", CodedConst("SID", 0, "34"))) +
        List("POS-RESPONSES",
             Message("POS-RESPONSE", "PR", CodedConst("SID", 0, "98") + Value("L", "Loop", At(1))));
    const VOdxServiceCatalog& catalog = Read(OdxText::Bases(Layer("BASE-VARIANT", "ECU", content)));

    const std::vector<VOdxServiceInfo> services = catalog.Services("ECU");
    // The size checks stop the test before it indexes an empty list.
    ASSERT_EQ(services.size(), 1u);
    ASSERT_EQ(services[0].mResponses.size(), 1u);
    EXPECT_NE(services[0].mResponses[0].mRefusal.find("the STRUCTURE holds itself"),
              std::string::npos)
        << services[0].mResponses[0].mRefusal;
    EXPECT_NE(ErrorOf([&] { catalog.Decode("ECU", "S", Bytes("6200")); }).find("holds itself"),
              std::string::npos);
}

// Two services reach the same unreadable structure through different responses. Both have to give
// the underlying reason, so it must not be lost after the first use of the structure.
TEST_F(OdxServicesTest, AStructureThatCannotBeReadGivesItsReasonWhereverItIsUsed)
{
    // The computation category is what makes the DOP unreadable; Outer and both responses inherit
    // the refusal from it.
    const std::string dops =
        Dop("RAT", Standard("A_UINT32", 8), "A_FLOAT64", Compu("COMPUCODE", ""));
    const std::string structures = List("STRUCTURES", Structure("Outer", Value("R", "RAT", At(0))));
    const std::string responses =
        Message("POS-RESPONSE", "PR1", CodedConst("SID", 0, "98") + Value("O", "Outer", At(1))) +
        Message("POS-RESPONSE", "PR2", CodedConst("SID", 0, "98") + Value("O", "Outer", At(1)));
    const std::string content =
        Dictionary(dops, "", structures) +
        DiagComms(Service("S1", "RQ", "PR1") + Service("S2", "RQ", "PR2")) +
        List("REQUESTS", Message("REQUEST", "RQ", CodedConst("SID", 0, "34"))) +
        List("POS-RESPONSES", responses);
    const VOdxServiceCatalog& catalog = Read(OdxText::Bases(Layer("BASE-VARIANT", "ECU", content)));

    const std::vector<VOdxServiceInfo> services = catalog.Services("ECU");
    ASSERT_EQ(services.size(), 2u);
    // The service's name goes into the messages, as the checks are the same for both and a failure
    // would not tell which one it was.
    for (const VOdxServiceInfo& service : services)
    {
        ASSERT_EQ(service.mResponses.size(), 1u) << service.mName;
        EXPECT_NE(service.mResponses[0].mRefusal.find("\"COMPUCODE\" is not supported"),
                  std::string::npos)
            << service.mName << ": " << service.mResponses[0].mRefusal;
    }
}

namespace
{

// Service "Travel": 31 01, a TABLE-KEY Method of rows Now (key 0, nothing), Manual (key 1, a
// structure of Year and Month) and Level (key 2, a DOP), then the TABLE-STRUCT Data after it;
// the positive response repeats both.
std::string TableLayers()
{
    // Rows refer to their content in three ways: Now to nothing, Manual to a structure and Level
    // to a plain DOP. The key is coded with U8 and takes one byte.
    const std::string table =
        "<TABLES><TABLE ID=\"TB\"><SHORT-NAME>TB</SHORT-NAME><KEY-DOP-REF ID-REF=\"U8\"/>"
        "<TABLE-ROW ID=\"TB.Now\"><SHORT-NAME>Now</SHORT-NAME><KEY>0</KEY></TABLE-ROW>"
        "<TABLE-ROW ID=\"TB.Manual\"><SHORT-NAME>Manual</SHORT-NAME><KEY>1</KEY>"
        "<STRUCTURE-REF ID-REF=\"Date\"/></TABLE-ROW>"
        "<TABLE-ROW ID=\"TB.Level\"><SHORT-NAME>Level</SHORT-NAME><KEY>2</KEY>"
        "<DATA-OBJECT-PROP-REF ID-REF=\"U16\"/></TABLE-ROW></TABLE></TABLES>";
    // Year and Month fill 3 of the 4 declared bytes, so one byte of padding ends the row's data.
    const std::string structures =
        List("STRUCTURES",
             Structure("Date", Value("Year", "U16", At(0)) + Value("Month", "U8", At(2)), 4));
    // Gives the key at byte 2 and the data directly after it, tied together by the key's ID.
    // Request and response pass different IDs, KEY.RQ and KEY.PR, because both messages are in one
    // document and each TABLE-STRUCT has to find the key of its own message.
    const auto params = [](const char* keyId)
    {
        return "<PARAM ID=\"" + std::string(keyId) +
               "\" xsi:type=\"TABLE-KEY\"><SHORT-NAME>Method</SHORT-NAME>" + At(2) +
               "<TABLE-REF ID-REF=\"TB\"/></PARAM>"
               "<PARAM xsi:type=\"TABLE-STRUCT\"><SHORT-NAME>Data</SHORT-NAME>"
               "<TABLE-KEY-REF ID-REF=\"" +
               keyId + "\"/></PARAM>\n";
    };
    const std::string content =
        Dictionary(kDops, "", structures + table) + DiagComms(Service("Travel", "RQ", "PR")) +
        List("REQUESTS",
             Message("REQUEST", "RQ",
                     CodedConst("SID", 0, "49") + CodedConst("Type", 1, "1") + params("KEY.RQ"))) +
        List("POS-RESPONSES",
             Message("POS-RESPONSE", "PR",
                     CodedConst("SID", 0, "113") + Matching("Type", 1, 1, 1) + params("KEY.PR")));
    return OdxText::Bases(Layer("BASE-VARIANT", "ECU", content));
}

} // namespace

// Follows each kind of row in both directions. On encoding the key is given by the row's name; on
// decoding the name comes back, both as the value of Method and as the wrapper around the data.
TEST_F(OdxServicesTest, ATableKeyPicksTheRowThatTheTableStructCodes)
{
    const VOdxServiceCatalog& catalog = Read(TableLayers());

    // The row has no content, so Data can be left out and the request ends with the key.
    EXPECT_EQ(Hex(catalog.Encode("ECU", "Travel", {{"Method", "Now"}})), "310100");
    // The structure takes its BYTE-SIZE of 4, its parameters 3 of them.
    EXPECT_EQ(Hex(catalog.Encode("ECU", "Travel",
                                 {{"Method", "Manual"}, {"Data", R"({"Year":1955,"Month":11})"}})),
              "31010107A30B00");
    // A number may be given in hex: 0x102 is coded as 0102, and the response below gives it back
    // as 258.
    EXPECT_EQ(Hex(catalog.Encode("ECU", "Travel", {{"Method", "Level"}, {"Data", "0x102"}})),
              "3101020102");

    EXPECT_EQ(Rendered(catalog.Decode("ECU", "Travel", Bytes("71010107A30B00"))),
              "SID=113, Type=1, Method=Manual, Data={Manual={Year=1955, Month=11}}");
    EXPECT_EQ(Rendered(catalog.Decode("ECU", "Travel", Bytes("7101020102"))),
              "SID=113, Type=1, Method=Level, Data={Level=258}");
    EXPECT_EQ(Rendered(catalog.Decode("ECU", "Travel", Bytes("710100"))),
              "SID=113, Type=1, Method=Now, Data={Now={}}");
}

// Covers a wrong row, a value for a row that has none, a value of the wrong shape, a name the
// structure lacks, and a key in a response that no row has.
TEST_F(OdxServicesTest, ATableKeyOrStructureValueOutsideTheDataIsRefused)
{
    const VOdxServiceCatalog& catalog = Read(TableLayers());

    EXPECT_EQ(ErrorOf(
                  [&] {
                      catalog.Encode("ECU", "Travel", {{"Method", "Later"}});
                  }),
              "service Travel: parameter Method: unknown row \"Later\"; expected one of Now, "
              "Manual, Level");
    EXPECT_EQ(ErrorOf(
                  [&] {
                      catalog.Encode("ECU", "Travel", {{"Method", "Now"}, {"Data", "1"}});
                  }),
              "service Travel: parameter Data: row Now takes no value");
    EXPECT_EQ(ErrorOf(
                  [&] {
                      catalog.Encode("ECU", "Travel", {{"Method", "Manual"}, {"Data", "[1]"}});
                  }),
              "service Travel: parameter Data: \"[1]\" is of the wrong type: expected a JSON "
              "object of the structure's parameters");
    // Month is missing here too, but it is the unknown name Day that gets reported.
    EXPECT_EQ(ErrorOf(
                  [&] {
                      catalog.Encode("ECU", "Travel",
                                     {{"Method", "Manual"}, {"Data", R"({"Year":1955,"Day":1})"}});
                  }),
              "service Travel: parameter Data: no parameter Day takes a value");
    // The keys of the table are 0, 1 and 2; the 9 stands at byte 2, which the error names as the
    // first byte that differs.
    EXPECT_EQ(ErrorOf([&] { catalog.Decode("ECU", "Travel", Bytes("710109")); }),
              "service Travel: the bytes 710109 fit none of its responses; they first differ at "
              "byte 2 from PR: parameter Method: the key 9 is no row of TABLE TB");
}

namespace
{

// One call of Encode with its outcome. Success and refusal share one string, which lets a single
// test body compare both.
struct VFieldEncoding
{
    const char* mName;
    const char* mService;
    std::map<std::string, std::string> mValues;
    std::string mRequest; // hex, or the error

    friend void PrintTo(const VFieldEncoding& shown, std::ostream* pOut) { *pOut << shown.mName; }
};

// In PutEntries the count 02 comes from the length of the array. In PutCells each item is filled
// up to 3 bytes, giving 010000 and 020000. For PutChoice a case without a SWITCH-KEY takes its
// lowest key, so B gives 02 although 3 would be valid as well; a given key has to lie in the range
// of the case named beside it. The default case has no key of its own, so one must be given, and
// it may not belong to another case. For Fuse the request holds 000002, then Odo as 0001, then Amp
// 2571 as 0A0B.
std::vector<VFieldEncoding> FieldEncodings()
{
    return {
        {"EndOfPduField",
         "PutRecords",
         {{"Records", R"([{"DTC": "Lamp", "Status": 47}, {"DTC": 2, "Status": 8}])"}},
         "2E1234562F00000208"},
        {"EndOfPduFieldWithoutItems", "PutRecords", {{"Records", "[]"}}, "2E"},
        {"DynamicLengthField",
         "PutEntries",
         {{"Entries", R"([{"Did": 61840, "Data": 1}, {"Did": 61841, "Data": 2}])"}, {"End", "9"}},
         "2E02F19001F1910209"},
        {"StaticField", "PutCells", {{"Cells", R"([{"V": 1}, {"V": 2}])"}}, "2E010000020000"},
        {"MuxCase", "PutChoice", {{"Choice", R"({"B": {"Y": 7}})"}}, "2E0207"},
        {"StaticFieldShort",
         "PutCells",
         {{"Cells", R"([{"V": 1}])"}},
         "service PutCells: parameter Cells: 1 items; Cells takes 2 to 2"},
        {"NotAnArray",
         "PutRecords",
         {{"Records", R"({"DTC": 1})"}},
         "service PutRecords: parameter Records: \"{\"DTC\": 1}\" is of the wrong type: "
         "expected a JSON array of the items of Records"},
        {"ItemNotAnObject",
         "PutRecords",
         {{"Records", "[1]"}},
         "service PutRecords: parameter Records: \"1\" is of the wrong type: expected a JSON "
         "object of the structure's parameters"},
        {"MuxCaseKeyInRange",
         "PutChoice",
         {{"Choice", R"({"B": {"Y": 7}, "SWITCH-KEY": 3})"}},
         "2E0307"},
        {"DefaultCase", "PutChoice", {{"Choice", R"({"Other": {}, "SWITCH-KEY": 255})"}}, "2EFF"},
        {"DefaultCaseWithoutKey",
         "PutChoice",
         {{"Choice", R"({"Other": {}})"}},
         "service PutChoice: parameter Choice: the DEFAULT-CASE Other of Choice takes any key that "
         "no CASE takes; expected a \"SWITCH-KEY\" beside it"},
        {"DefaultCaseWithKeyOfACase",
         "PutChoice",
         {{"Choice", R"({"Other": {}, "SWITCH-KEY": 2})"}},
         "service PutChoice: parameter Choice: SWITCH-KEY 2 picks case B, not Other"},
        {"KeyOutsideItsCase",
         "PutChoice",
         {{"Choice", R"({"A": {"X": 1}, "SWITCH-KEY": 4})"}},
         "service PutChoice: parameter Choice: SWITCH-KEY 4 picks the DEFAULT-CASE, not A"},
        {"KeyNotANumber",
         "PutChoice",
         {{"Choice", R"({"A": {"X": 1}, "SWITCH-KEY": "1"})"}},
         "service PutChoice: parameter Choice: SWITCH-KEY \"1\" is of the wrong type: expected a "
         "whole number of the key's type"},
        {"UnknownCase",
         "PutChoice",
         {{"Choice", R"({"C": {}})"}},
         "service PutChoice: parameter Choice: \"C\" is no case of Choice; expected a CASE's "
         "SHORT-NAME"},
        // The data for every DTC first, then the trouble code's own, whatever the object's order.
        {"EnvironmentOfLamp",
         "PutEnvironment",
         {{"DTC", "Lamp"}, {"Env", R"({"LampData": {"Volt": 7}, "Common": {"Odo": 258}})"}},
         "2E123456010207"},
        {"EnvironmentOfFuse",
         "PutEnvironment",
         {{"DTC", "2"}, {"Env", R"({"Common": {"Odo": 1}, "FuseData": {"Amp": 2571}})"}},
         "2E00000200010A0B"},
        {"EnvironmentOfOtherDtc",
         "PutEnvironment",
         {{"DTC", "9"}, {"Env", R"({"Common": {"Odo": 1}})"}},
         "2E0000090001"},
        {"EnvironmentOfAnotherDtc",
         "PutEnvironment",
         {{"DTC", "Fuse"}, {"Env", R"({"Common": {"Odo": 1}, "LampData": {"Volt": 7}})"}},
         "service PutEnvironment: parameter Env: \"LampData\" is no ENV-DATA of Env for the "
         "trouble code 2"},
        {"EnvironmentMissingValue",
         "PutEnvironment",
         {{"DTC", "Fuse"}, {"Env", R"({"Common": {"Odo": 1}})"}},
         "service PutEnvironment: parameter Env: parameter Amp: no value given and no "
         "PHYSICAL-DEFAULT-VALUE; expected Amp=VALUE"},
        {"EnvironmentNotAnObject",
         "PutEnvironment",
         {{"DTC", "Fuse"}, {"Env", "[]"}},
         "service PutEnvironment: parameter Env: \"[]\" is of the wrong type: expected a JSON "
         "object of the ENV-DATAs of Env"},
    };
}

class OdxFieldEncodingTest : public OdxServicesTest,
                             public testing::WithParamInterface<VFieldEncoding>
{
};

} // namespace

TEST_P(OdxFieldEncodingTest, EncodesTheItemsOrRefusesThem)
{
    const VFieldEncoding& encoding = GetParam();
    const VOdxServiceCatalog& catalog = Read(Layers());

    std::string result;
    // An exception of another type is not caught, so it fails the test instead of being compared
    // as text.
    try
    {
        result = Hex(catalog.Encode("ECU", encoding.mService, encoding.mValues));
    }
    catch (const VOdxServiceError& error)
    {
        result = error.what();
    }
    EXPECT_EQ(result, encoding.mRequest);
}

INSTANTIATE_TEST_SUITE_P(Fields, OdxFieldEncodingTest, testing::ValuesIn(FieldEncodings()),
                         [](const testing::TestParamInfo<VFieldEncoding>& testInfo)
                         { return testInfo.param.mName; });

// A response made from values decodes to those values, byte for byte back.
TEST_F(OdxServicesTest, EnvironmentDataAndMuxKeysMakeTheResponseTheyDecodeFrom)
{
    const VOdxServiceCatalog& catalog = Read(Layers());

    // The last argument is the request being answered. Sub repeats its second byte, so 04 appears
    // in the response without being among the values. Then come the code 123456, Odo 258 as 0102
    // and Volt as 07.
    const std::vector<std::uint8_t> environment = catalog.EncodeResponse(
        "ECU", "Environment", "PR.Environment",
        {{"DTC", "Lamp"}, {"Env", R"({"Common": {"Odo": 258}, "LampData": {"Volt": 7}})"}},
        Bytes("2504"));
    EXPECT_EQ(Hex(environment), "5904123456010207");
    EXPECT_EQ(Rendered(catalog.Decode("ECU", "Environment", environment)),
              "SID=89, Sub=4, DTC={code=1193046, name=Lamp, display=P1234, text=Lamp broken}, "
              "Env={Common={Odo=258}, LampData={Volt=7}}");
    // 200 is C8 in hex and lies in no case's range, so it is a valid key for the default case.
    // Other has no structure, so the message ends with the key.
    const std::vector<std::uint8_t> muxed =
        catalog.EncodeResponse("ECU", "Muxed", "PR.Muxed",
                               {{"Choice", R"({"Other": {}, "SWITCH-KEY": 200})"}}, Bytes("34"));
    EXPECT_EQ(Hex(muxed), "62C8");
    EXPECT_EQ(Rendered(catalog.Decode("ECU", "Muxed", muxed)),
              "SID=98, Choice={Other={}, SWITCH-KEY=200}");
}

namespace
{

// The type carries no length, just the ID of the parameter that holds it. It can name one key
// only, which is why each message below has its own DOP: B.RQ, B.PR and B.AF.
std::string Blob(const std::string& id, const std::string& keyId)
{
    return Dop(
        id,
        "<DIAG-CODED-TYPE BASE-DATA-TYPE=\"A_BYTEFIELD\" xsi:type=\"PARAM-LENGTH-INFO-TYPE\">"
        "<LENGTH-KEY-REF ID-REF=\"" +
            keyId + "\"/></DIAG-CODED-TYPE>",
        "A_BYTEFIELD");
}

// The short name is Len in each message while the ID differs, as the DOPs refer to the ID. Coded
// with U8, the length can be at most 255 bits, so 31 whole bytes are the longest value. An empty
// position puts the key after the parameter before it.
std::string LengthKey(const std::string& id, const std::string& position)
{
    return "<PARAM ID=\"" + id + "\" xsi:type=\"LENGTH-KEY\"><SHORT-NAME>Len</SHORT-NAME>" +
           position + "<DOP-REF ID-REF=\"U8\"/></PARAM>\n";
}

// Blob: 34, the bits of Data, Data; its response 74, the bits, Data, Tail. After: 34, Data,
// then the bits.
std::string LengthLayers()
{
    // In the request After the key follows the data, so its position depends on the length that it
    // states. There is no response for it, since it is used for encoding alone.
    const std::string content =
        Dictionary(kDops + Blob("B.RQ", "K.RQ") + Blob("B.PR", "K.PR") + Blob("B.AF", "K.AF")) +
        DiagComms(Service("Blob", "RQ", "PR") + Service("After", "RQ.AF")) +
        List("REQUESTS", Message("REQUEST", "RQ",
                                 CodedConst("SID", 0, "52") + LengthKey("K.RQ", At(1)) +
                                     Value("Data", "B.RQ", At(2))) +
                             Message("REQUEST", "RQ.AF",
                                     CodedConst("SID", 0, "52") + Value("Data", "B.AF", At(1)) +
                                         LengthKey("K.AF", ""))) +
        List("POS-RESPONSES", Message("POS-RESPONSE", "PR",
                                      CodedConst("SID", 0, "116") + LengthKey("K.PR", At(1)) +
                                          Value("Data", "B.PR", At(2)) + Value("Tail", "U8", "")));
    return OdxText::Bases(Layer("BASE-VARIANT", "ECU", content));
}

} // namespace

// The length is not given by the caller: encoding derives it from Data and writes it into Len,
// before or after the data. Decoding goes the other way and uses Len to find where Data ends and
// Tail begins.
TEST_F(OdxServicesTest, ALengthKeyGivesTheBitsOfTheValueThatRefersToIt)
{
    const VOdxServiceCatalog& catalog = Read(LengthLayers());

    // Three bytes are 24 bits, written as 18 in hex.
    EXPECT_EQ(Hex(catalog.Encode("ECU", "Blob", {{"Data", "AABBCC"}})), "3418AABBCC");
    // Two bytes are 16 bits, written as 10, here behind the data.
    EXPECT_EQ(Hex(catalog.Encode("ECU", "After", {{"Data", "AABB"}})), "34AABB10");
    EXPECT_EQ(Rendered(catalog.Decode("ECU", "Blob", Bytes("7410AABB07"))),
              "SID=116, Len=16, Data=AABB, Tail=7");
    // A length of 0 is valid: Data is empty and Tail is read from byte 2, where Data would have
    // begun.
    EXPECT_EQ(Rendered(catalog.Decode("ECU", "Blob", Bytes("740007"))),
              "SID=116, Len=0, Data=, Tail=7");
    // 9 bits are one byte and one bit; a byte field has to end on a whole byte, so the length is
    // refused rather than rounded.
    EXPECT_EQ(ErrorOf([&] { catalog.Decode("ECU", "Blob", Bytes("7409AABB07")); }),
              "service Blob: the bytes 7409AABB07 fit none of its responses; they first differ at "
              "byte 2 from PR: parameter Data: its LENGTH-KEY gives 9 bits, which its whole bytes "
              "or characters cannot take");
    // 600 hex digits are 300 bytes or 2400 bits, more than the one byte of Len can state.
    EXPECT_EQ(ErrorOf(
                  [&] {
                      catalog.Encode("ECU", "Blob", {{"Data", std::string(600, 'A')}});
                  }),
              "service Blob: parameter Data: LENGTH-KEY Len: 2400 is out of range: expected at "
              "most 255 (8 bits)");
}

// Tries both sides of the limit: a chain of 64 structures is decoded, one of 65 is refused.
TEST_F(OdxServicesTest, StructuresNestedTooDeepAreRefused)
{
    // Builds a chain from S0 down, where each structure holds the next one at byte 0 and the last
    // holds a one-byte number. All levels overlap at the same byte, so 6207 is long enough for any
    // depth.
    const auto layers = [](int depth)
    {
        std::string structures;
        for (int level = 0; level < depth; ++level)
            structures +=
                Structure("S" + std::to_string(level),
                          level + 1 < depth ? Value("In", "S" + std::to_string(level + 1), At(0))
                                            : Value("V", "U8", At(0)));
        const std::string content =
            Dictionary(kDops, "", List("STRUCTURES", structures)) +
            DiagComms(Service("S", "RQ", "PR")) +
            List("REQUESTS", Message("REQUEST", "RQ", CodedConst("SID", 0, "34"))) +
            List("POS-RESPONSES", Message("POS-RESPONSE", "PR",
                                          CodedConst("SID", 0, "98") + Value("Top", "S0", At(1))));
        return OdxText::Bases(Layer("BASE-VARIANT", "ECU", content));
    };

    EXPECT_EQ(Read(layers(64)).Decode("ECU", "S", Bytes("6207")).mResponse, "PR");
    // As with the other refusals, the layers can still be read; the reason is kept with the
    // response that reaches the chain.
    const std::vector<VOdxServiceInfo> services = Read(layers(65)).Services("ECU");
    ASSERT_EQ(services.size(), 1u);
    ASSERT_EQ(services[0].mResponses.size(), 1u);
    EXPECT_NE(services[0].mResponses[0].mRefusal.find("structures nested more than 64 deep"),
              std::string::npos)
        << services[0].mResponses[0].mRefusal;
}
