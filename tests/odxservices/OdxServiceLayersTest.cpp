// Which services a layer has: its own, those it inherits along PARENT-REFs, and what replaces or
// leaves out an inherited one.
#include "OdxServicesFixture.h"
#include "OdxTestFiles.h"
#include "ServiceLayers.h"

using namespace ServiceText;

namespace
{

// A request of a service id and one more constant byte, for telling services apart by bytes.
std::string Request(const std::string& id, const std::string& sid, const std::string& second)
{
    // Both numbers are decimal and take one byte each: "34" and "9" make 22 09.
    return Message("REQUEST", id, CodedConst("SID", 0, sid) + CodedConst("SUB", 1, second));
}

// PR: Common (10 01), Hidden (10 02) and the job Flash. BV, of PR without Hidden: Read (22 01),
// Other (22 02) and a DIAG-COMM-REF to Hidden. EV, of BV: its own Read (22 09).
std::string Layers()
{
    // The job has no request, so it can be listed but has no bytes to encode.
    const std::string protocol = Layer(
        "PROTOCOL", "PR",
        DiagComms(Service("Common", "RQ.Common") + Service("Hidden", "RQ.Hidden") +
                  "<SINGLE-ECU-JOB ID=\"JOB.Flash\"><SHORT-NAME>Flash</SHORT-NAME>"
                  "</SINGLE-ECU-JOB>\n") +
            List("REQUESTS", Request("RQ.Common", "16", "1") + Request("RQ.Hidden", "16", "2")));
    // Names the service by its short name and takes effect in the PARENT-REF that carries it, not
    // in the protocol itself.
    const std::string notHidden = "<NOT-INHERITED-DIAG-COMMS><NOT-INHERITED-DIAG-COMM>"
                                  "<DIAG-COMM-SNREF SHORT-NAME=\"Hidden\"/>"
                                  "</NOT-INHERITED-DIAG-COMM></NOT-INHERITED-DIAG-COMMS>";
    // BV drops Hidden on the inheritance path and brings it back by ID. Hidden therefore counts
    // among BV's own entries and stands before the inherited ones, though the protocol still
    // defines it.
    const std::string base =
        Layer("BASE-VARIANT", "BV",
              DiagComms(Service("Read", "RQ.Read") + Service("Other", "RQ.Other") +
                        "<DIAG-COMM-REF ID-REF=\"DS.Hidden\"/>\n") +
                  List("REQUESTS", Request("RQ.Read", "34", "1") + Request("RQ.Other", "34", "2")),
              OdxText::Parent("PR", notHidden));
    // EV reuses both the service name Read and the request ID RQ.Read of its base variant. Each
    // layer must find its own request under that ID: 22 09 here, 22 01 in BV.
    const std::string variant = Layer("ECU-VARIANT", "EV",
                                      DiagComms(Service("Read", "RQ.Read")) +
                                          List("REQUESTS", Request("RQ.Read", "34", "9")),
                                      OdxText::Parent("BV"));
    return OdxText::Protocols(protocol) + OdxText::Bases(base) + OdxText::Variants(variant);
}

// Joins name and layer as in "Read@BV". The layer is the one that defines the service, which for
// an inherited service differs from the layer asked.
std::vector<std::string> NamesAndLayers(const std::vector<VOdxServiceInfo>& services)
{
    std::vector<std::string> names;
    for (const VOdxServiceInfo& service : services)
        names.push_back(service.mName + "@" + service.mLayer);
    return names;
}

} // namespace

TEST_F(OdxServicesTest, ALayerHasItsOwnServicesThenTheInheritedOnesNearestFirst)
{
    const VOdxServiceCatalog& catalog = Read(Layers());

    // Hidden comes before Common because BV refers to it directly, and it appears once even though
    // PR lies above BV.
    EXPECT_EQ(
        NamesAndLayers(catalog.Services("BV")),
        (std::vector<std::string>{"Read@BV", "Other@BV", "Hidden@PR", "Common@PR", "Flash@PR"}));
    // EV's Read stands in for BV's, which must not show up a second time further down.
    EXPECT_EQ(
        NamesAndLayers(catalog.Services("EV")),
        (std::vector<std::string>{"Read@EV", "Other@BV", "Hidden@PR", "Common@PR", "Flash@PR"}));
    // The protocol still has Hidden, as the exclusion belongs to BV's reference. Here the order is
    // that of its own list.
    EXPECT_EQ(NamesAndLayers(catalog.Services("PR")),
              (std::vector<std::string>{"Common@PR", "Hidden@PR", "Flash@PR"}));
    // PR is missing because a protocol is no ECU, although Services and Encode accept its name.
    EXPECT_EQ(catalog.Ecus(), (std::vector<std::string>{"BV", "EV"}));
}

TEST_F(OdxServicesTest, AnEcuVariantsServiceReplacesTheBaseVariantsOfTheSameName)
{
    const VOdxServiceCatalog& catalog = Read(Layers());

    EXPECT_EQ(Hex(catalog.Encode("BV", "Read", {})), "2201");
    // LayerOf turns an ECU and its variant into the name of the layer to ask, here EV.
    EXPECT_EQ(Hex(catalog.Encode(catalog.LayerOf("BV", "EV"), "Read", {})), "2209");
    EXPECT_EQ(Hex(catalog.Encode("EV", "Other", {})), "2202");
    // Common is inherited over two steps, from PR through BV to EV.
    EXPECT_EQ(Hex(catalog.Encode("EV", "Common", {})), "1001");
    // The prefix must come from the replacing service as well; 2201 would mean that BV's request
    // is still in use.
    EXPECT_EQ(catalog.Services("EV").front().mRequestPrefix, "2209");
}

TEST_F(OdxServicesTest, AVariantMustInheritFromTheEcuItIsChosenFor)
{
    const VOdxServiceCatalog& catalog = Read(Layers());

    // An empty variant stands for the ECU itself.
    EXPECT_EQ(catalog.LayerOf("BV", ""), "BV");
    // PR and BV are related, but the wrong way round: BV inherits from PR. Being connected is not
    // enough.
    EXPECT_EQ(ErrorOf([&] { catalog.LayerOf("BV", "PR"); }), "PR is not an ECU variant of BV");
    EXPECT_EQ(ErrorOf([&] { catalog.LayerOf("XX", ""); }),
              "no diagnostic layer \"XX\" in the files");
}

TEST_F(OdxServicesTest, AJobIsListedButNeverRun)
{
    const VOdxServiceCatalog& catalog = Read(Layers());

    const std::vector<VOdxServiceInfo> services = catalog.Services("PR");
    // Guards the indexing below; Flash is third, as the protocol lists it last.
    ASSERT_EQ(services.size(), 3u);
    EXPECT_TRUE(services[2].mbJob);
    EXPECT_FALSE(services[0].mbJob);
    EXPECT_EQ(ErrorOf([&] { catalog.Encode("PR", "Flash", {}); }),
              "service Flash: a SINGLE-ECU-JOB is a job, not a byte exchange: it is never run");
    // A service that is not there gets a different message from a job that is there but has no
    // bytes.
    EXPECT_EQ(ErrorOf([&] { catalog.Encode("PR", "Missing", {}); }),
              "layer PR has no service \"Missing\"");
}

TEST_F(OdxServicesTest, AServiceThatCannotBeReadStaysInTheListWithItsReason)
{
    // Two broken references beside a good one: Lost names a request that does not exist, and the
    // DIAG-COMM-REF names a service that does not exist.
    const std::string content = DiagComms(Service("Good", "RQ") + Service("Lost", "RQ.Missing") +
                                          "<DIAG-COMM-REF ID-REF=\"DS.Nowhere\"/>\n") +
                                List("REQUESTS", Request("RQ", "34", "1"));
    // Reading must succeed here: a broken reference is kept with the entry it belongs to and does
    // not spoil the rest of the layer.
    const VOdxServiceCatalog& catalog = Read(OdxText::Bases(Layer("BASE-VARIANT", "BV", content)));

    const std::vector<VOdxServiceInfo> services = catalog.Services("BV");
    ASSERT_EQ(services.size(), 3u);
    // An empty refusal marks a service that can be used.
    EXPECT_EQ(services[0].mRefusal, "");
    EXPECT_EQ(services[1].mName, "Lost");
    EXPECT_NE(services[1].mRefusal.find("ID-REF \"RQ.Missing\" names nothing"), std::string::npos)
        << services[1].mRefusal;
    // Without a target there is no short name to show, so the entry carries the reference itself
    // as its name.
    EXPECT_EQ(services[2].mName, "DIAG-COMM-REF \"DS.Nowhere\"");
    EXPECT_NE(services[2].mRefusal.find("ID-REF \"DS.Nowhere\" names nothing"), std::string::npos)
        << services[2].mRefusal;
    // The reason found on reading comes back on use, with the service's name in front.
    EXPECT_NE(ErrorOf([&] { catalog.Encode("BV", "Lost", {}); }).find("service Lost: "),
              std::string::npos);
}

TEST_F(OdxServicesTest, ADopByShortNameIsTheNearestOfTheEcusLayers)
{
    // BV's service Set codes Level by the DOP named "Level": one byte in BV, two in EV.
    const auto named = [](std::string dop, const std::string& id)
    { return dop.replace(dop.find("<SHORT-NAME>" + id), 12 + id.size(), "<SHORT-NAME>Level"); };
    // Level refers to its DOP by short name instead of ID, so the DOP is looked up from the ECU
    // asked, not from the layer that defines the request.
    const std::string request = Message(
        "REQUEST", "RQ",
        CodedConst("SID", 0, "46") + "<PARAM xsi:type=\"VALUE\"><SHORT-NAME>Level</SHORT-NAME>" +
            At(1) + "<DOP-SNREF SHORT-NAME=\"Level\"/></PARAM>\n");
    // Dop writes the ID as the short name too, so named replaces the latter with "Level"; 12 is
    // the length of the SHORT-NAME tag. The IDs BV.Level and EV.Level stay distinct.
    const std::string base =
        Layer("BASE-VARIANT", "BV",
              Dictionary(named(Dop("BV.Level", Standard("A_UINT32", 8), "A_UINT32"), "BV.Level")) +
                  DiagComms(Service("Set", "RQ")) + List("REQUESTS", request));
    // The variant brings no service, just another DOP of the same short name. It is 16 bits wide,
    // so the value 5 becomes 00 05.
    const std::string variant =
        Layer("ECU-VARIANT", "EV",
              Dictionary(named(Dop("EV.Level", Standard("A_UINT32", 16), "A_UINT32"), "EV.Level")),
              OdxText::Parent("BV"));
    const VOdxServiceCatalog& catalog = Read(OdxText::Bases(base) + OdxText::Variants(variant));

    // The variant's reading first: what it finds must not become the base variant's.
    EXPECT_EQ(Hex(catalog.Encode("EV", "Set", {{"Level", "5"}})), "2E0005");
    // The request is defined once, in BV, but is read differently for each ECU. A reading kept
    // from EV's turn would give 2E0005 here.
    EXPECT_EQ(Hex(catalog.Encode("BV", "Set", {{"Level", "5"}})), "2E05");
}

TEST_F(OdxServicesTest, ANotInheritedListLeavesOutOnlyWhatItsKindNames)
{
    // BV has the DOP Level and the services Read and Set, whose Level is the DOP Level by name.
    std::string level = Dop("BV.Level", Standard("A_UINT32", 8), "A_UINT32");
    // 20 is the length of the tag, 12, plus that of "BV.Level", 8.
    level.replace(level.find("<SHORT-NAME>BV.Level"), 20, "<SHORT-NAME>Level");
    const std::string set = Message("REQUEST", "RQ.Set",
                                    CodedConst("SID", 0, "46") +
                                        "<PARAM xsi:type=\"VALUE\"><SHORT-NAME>Level</SHORT-NAME>" +
                                        At(1) + "<DOP-SNREF SHORT-NAME=\"Level\"/></PARAM>\n");
    const std::string base =
        Layer("BASE-VARIANT", "BV",
              Dictionary(level) + DiagComms(Service("Read", "RQ.Read") + Service("Set", "RQ.Set")) +
                  List("REQUESTS", Request("RQ.Read", "34", "1") + set));
    // The kind is used for the outer list, with an S added, and for its entry; ref is the element
    // that holds the short name. Thus DOP and DIAG-COMM lists differ in nothing but these names.
    const auto notInherited =
        [](const std::string& kind, const std::string& ref, const std::string& name)
    {
        return "<NOT-INHERITED-" + kind + "S><NOT-INHERITED-" + kind + "><" + ref +
               " SHORT-NAME=\"" + name + "\"/></NOT-INHERITED-" + kind + "></NOT-INHERITED-" +
               kind + "S>";
    };
    // The first two variants put a name into the wrong kind of list: a service's name among the
    // DOPs and a DOP's name among the services. Neither may have an effect. The third names the
    // DOP in the right list and loses it.
    const std::string variants =
        Layer("ECU-VARIANT", "NoDopRead", "",
              OdxText::Parent("BV", notInherited("DOP", "DOP-BASE-SNREF", "Read"))) +
        Layer("ECU-VARIANT", "NoServiceLevel", "",
              OdxText::Parent("BV", notInherited("DIAG-COMM", "DIAG-COMM-SNREF", "Level"))) +
        Layer("ECU-VARIANT", "NoDopLevel", "",
              OdxText::Parent("BV", notInherited("DOP", "DOP-BASE-SNREF", "Level")));
    const VOdxServiceCatalog& catalog = Read(OdxText::Bases(base) + OdxText::Variants(variants));

    // NoDopLevel keeps Set in its list too: leaving out a DOP does not remove the services that
    // use it.
    for (const char* ecu : {"NoDopRead", "NoServiceLevel", "NoDopLevel"})
        EXPECT_EQ(NamesAndLayers(catalog.Services(ecu)),
                  (std::vector<std::string>{"Read@BV", "Set@BV"}))
            << ecu;
    // Read survives because the list that names it is about DOPs, and in the next line Level
    // survives for the same reason the other way round.
    EXPECT_EQ(Hex(catalog.Encode("NoDopRead", "Read", {})), "2201");
    EXPECT_EQ(Hex(catalog.Encode("NoServiceLevel", "Set", {{"Level", "5"}})), "2E05");
    // Here the DOP is truly gone, so Set cannot code its parameter and the error has to mention
    // Level.
    EXPECT_NE(ErrorOf(
                  [&] {
                      catalog.Encode("NoDopLevel", "Set", {{"Level", "5"}});
                  })
                  .find("Level"),
              std::string::npos);
}

TEST_F(OdxServicesTest, AStructureByShortNameIsTheNearestOfTheEcusLayers)
{
    // BV's response of Get holds a field of "Item"s: one byte each in BV, two in EV.
    const auto item = [](const std::string& id, unsigned bits)
    {
        // Builds a whole dictionary with one DOP and one structure. Their IDs contain the given
        // id, so BV and EV do not clash, while the short name becomes "Item" in both.
        std::string structure = Structure(id, Value("V", id + ".D", At(0)));
        structure.replace(structure.find("<SHORT-NAME>" + id), 12 + id.size(), "<SHORT-NAME>Item");
        return Dictionary(Dop(id + ".D", Standard("A_UINT32", bits), "A_UINT32"), "",
                          List("STRUCTURES", structure));
    };
    // An END-OF-PDU-FIELD repeats its structure until the message ends, so the size of an Item
    // decides how many there are. The structure is named by short name, which makes it depend on
    // the ECU asked.
    const std::string field = "<END-OF-PDU-FIELDS><END-OF-PDU-FIELD ID=\"F\"><SHORT-NAME>F"
                              "</SHORT-NAME><BASIC-STRUCTURE-SNREF SHORT-NAME=\"Item\"/>"
                              "</END-OF-PDU-FIELD></END-OF-PDU-FIELDS>";
    std::string dictionary = item("BV.Item", 8);
    // BV alone defines the field; it goes in before the dictionary's closing tag, after the
    // structures. EV inherits the field and brings just another Item.
    dictionary.insert(dictionary.find("</DIAG-DATA-DICTIONARY-SPEC>"), field);
    const std::string base =
        Layer("BASE-VARIANT", "BV",
              dictionary + DiagComms(Service("Get", "RQ", "PR")) +
                  List("REQUESTS", Message("REQUEST", "RQ", CodedConst("SID", 0, "34"))) +
                  List("POS-RESPONSES",
                       Message("POS-RESPONSE", "PR",
                               CodedConst("SID", 0, "98") + Value("Items", "F", At(1)))));
    const std::string variant =
        Layer("ECU-VARIANT", "EV", item("EV.Item", 16), OdxText::Parent("BV"));
    const VOdxServiceCatalog& catalog = Read(OdxText::Bases(base) + OdxText::Variants(variant));

    // Four bytes make two items of 16 bits: 0102 is 258 and 0304 is 772.
    EXPECT_EQ(Rendered(catalog.Decode("EV", "Get", Bytes("6201020304"))),
              "SID=98, Items=[{V=258}, {V=772}]");
    // Asked after EV, the base variant must still split the same four bytes into four items of one
    // byte.
    EXPECT_EQ(Rendered(catalog.Decode("BV", "Get", Bytes("6201020304"))),
              "SID=98, Items=[{V=1}, {V=2}, {V=3}, {V=4}]");
}

// What many ECUs inherit is read once; each still has its own global negative responses, and a
// response without its request is held to the request's own constants, whatever came before.
TEST_F(OdxServicesTest, EcusThatShareAServiceKeepTheirOwnGlobalNegativeResponses)
{
    // 144 is 0x90, the request's constant SUB. The response repeats that byte instead of naming a
    // number, so what it accepts depends on the request it is held against.
    const std::string protocol = Layer(
        "PROTOCOL", "PR",
        Dictionary(Dop("BYTE", Standard("A_UINT32", 8), "A_UINT32")) +
            DiagComms(Service("Read", "RQ", "PR.Read")) +
            List("REQUESTS", Request("RQ", "34", "144")) +
            List("POS-RESPONSES", Message("POS-RESPONSE", "PR.Read",
                                          CodedConst("SID", 0, "98") + Matching("SUB", 1, 1, 1))));
    const std::string global = List(
        "GLOBAL-NEG-RESPONSES", Message("GLOBAL-NEG-RESPONSE", "GNR",
                                        CodedConst("SID", 0, "127") + Value("NRC", "BYTE", At(1))));
    // The three inherit the same service from PR in the same way; the global negative response of
    // Guarded is the sole difference.
    const std::string bases = Layer("BASE-VARIANT", "Plain", "", OdxText::Parent("PR")) +
                              Layer("BASE-VARIANT", "Guarded", global, OdxText::Parent("PR")) +
                              Layer("BASE-VARIANT", "Other", "", OdxText::Parent("PR"));
    const VOdxServiceCatalog& catalog = Read(OdxText::Protocols(protocol) + OdxText::Bases(bases));
    // Read is the one service here, so index 0 is the one meant; at throws if the list is empty.
    const auto responses = [&catalog](const std::string& ecu)
    {
        const std::vector<VOdxServiceInfo> services = catalog.Services(ecu);
        std::vector<std::string> names;
        for (const VOdxMessageInfo& response : services.at(0).mResponses)
            names.push_back(response.mName);
        return names;
    };

    // Guarded is asked between the others and again later, so a response that slipped from its
    // list into the shared service, or got lost from it, would show.
    for (const char* ecu : {"Plain", "Guarded", "Other", "Guarded", "Plain"})
    {
        SCOPED_TRACE(ecu);
        const std::vector<std::string> expected = std::string(ecu) == "Guarded"
                                                      ? std::vector<std::string>{"PR.Read", "GNR"}
                                                      : std::vector<std::string>{"PR.Read"};
        EXPECT_EQ(responses(ecu), expected);
        EXPECT_EQ(catalog.Services(ecu).at(0).mLayer, "PR");
    }
    EXPECT_EQ(catalog.Decode("Guarded", "Read", Bytes("7F31")).mResponse, "GNR");
    // Plain has no response that starts with 7F. 7F is 127, and PR.Read wants 98 at byte 0.
    EXPECT_EQ(ErrorOf([&] { catalog.Decode("Plain", "Read", Bytes("7F31")); }),
              "service Read: the bytes 7F31 fit none of its responses; they first differ at byte "
              "0 from PR.Read: parameter SID: is 127; expected 98");
    for (const char* ecu : {"Plain", "Other"})
    {
        SCOPED_TRACE(ecu);
        // With the request 2291 given, the repeated byte is 91, or 145, although the service's own
        // constant is 144.
        EXPECT_EQ(Values(catalog.Decode(ecu, "Read", Bytes("6291"), Bytes("2291"))),
                  (std::vector<std::string>{"SID=98", "SUB=145"}));
        // The same response without a request must now fail: the 91 of the call before must not be
        // remembered, and the constant 90 applies again.
        EXPECT_EQ(ErrorOf([&] { catalog.Decode(ecu, "Read", Bytes("6291")); }),
                  "service Read: the bytes 6291 fit none of its responses; they first differ at "
                  "byte 1 from PR.Read: parameter SUB: byte 1 differs from the request's byte 1");
        EXPECT_EQ(Values(catalog.Decode(ecu, "Read", Bytes("6290"))),
                  (std::vector<std::string>{"SID=98", "SUB=144"}));
    }
}

// ECUs that inherit the same services alike share one list; one whose PARENT-REF leaves a service
// out, or that brings a service of its own, has its own.
TEST_F(OdxServicesTest, EcusThatInheritAlikeShareOneListOfServices)
{
    const std::string notHidden = "<NOT-INHERITED-DIAG-COMMS><NOT-INHERITED-DIAG-COMM>"
                                  "<DIAG-COMM-SNREF SHORT-NAME=\"Hidden\"/>"
                                  "</NOT-INHERITED-DIAG-COMM></NOT-INHERITED-DIAG-COMMS>";
    const std::string protocol = Layer(
        "PROTOCOL", "PR",
        DiagComms(Service("Common", "RQ.Common") + Service("Hidden", "RQ.Hidden")) +
            List("REQUESTS", Request("RQ.Common", "16", "1") + Request("RQ.Hidden", "16", "2")));
    // Plain and Other inherit everything, Narrow and AlsoNarrow leave out Hidden, and Own adds
    // Read. The alike ones are not neighbours, so sharing cannot rest on their order.
    const std::string bases =
        Layer("BASE-VARIANT", "Plain", "", OdxText::Parent("PR")) +
        Layer("BASE-VARIANT", "Narrow", "", OdxText::Parent("PR", notHidden)) +
        Layer("BASE-VARIANT", "Own",
              DiagComms(Service("Read", "RQ.Read")) +
                  List("REQUESTS", Request("RQ.Read", "34", "1")),
              OdxText::Parent("PR")) +
        Layer("BASE-VARIANT", "Other", "", OdxText::Parent("PR")) +
        Layer("BASE-VARIANT", "AlsoNarrow", "", OdxText::Parent("PR", notHidden));
    const VOdxServiceCatalog& catalog = Read(OdxText::Protocols(protocol) + OdxText::Bases(bases));

    const std::vector<std::string> all{"Common@PR", "Hidden@PR"};
    // Narrow is asked first, before a full list has been asked for, and AlsoNarrow after several,
    // so a list kept for one way of inheriting would be noticed if it served another.
    const std::vector<std::pair<std::string, std::vector<std::string>>> cases{
        {"Narrow", {"Common@PR"}},
        {"Plain", all},
        {"Own", {"Read@Own", "Common@PR", "Hidden@PR"}},
        {"Other", all},
        {"AlsoNarrow", {"Common@PR"}},
        {"PR", all}};
    for (const auto& [ecu, expected] : cases)
    {
        SCOPED_TRACE(ecu);
        EXPECT_EQ(NamesAndLayers(catalog.Services(ecu)), expected);
    }
    // Compares addresses, not contents: Services returns a reference, and layers that inherit
    // alike must get the very same list. The protocol itself shares it too, since the two add
    // nothing of their own.
    EXPECT_EQ(&catalog.Services("Plain"), &catalog.Services("Other"));
    EXPECT_EQ(&catalog.Services("Plain"), &catalog.Services("PR"));
    EXPECT_NE(&catalog.Services("Plain"), &catalog.Services("Narrow"));
    EXPECT_NE(&catalog.Services("Plain"), &catalog.Services("Own"));
    // What is left out of the list cannot be encoded either, although the protocol above still has
    // it.
    EXPECT_EQ(ErrorOf([&] { catalog.Encode("AlsoNarrow", "Hidden", {}); }),
              "layer AlsoNarrow has no service \"Hidden\"");
    // Other does inherit Hidden, and 10 02 is the request PR defines for it.
    EXPECT_EQ(Hex(catalog.Encode("Other", "Hidden", {})), "1002");
}

// The layers above two layers of the same parents are walked once; each layer still stands
// first among those of its own kind, after the nearer kinds above it.
TEST_F(OdxServicesTest, LayersOfTheSameParentsKeepTheOrderOfKindsAboveThem)
{
    const std::string protocol = Layer("PROTOCOL", "PR",
                                       DiagComms(Service("Common", "RQ.Common")) +
                                           List("REQUESTS", Request("RQ.Common", "16", "1")));
    const std::string base = Layer("BASE-VARIANT", "BV",
                                   DiagComms(Service("Read", "RQ.Read")) +
                                       List("REQUESTS", Request("RQ.Read", "34", "1")),
                                   OdxText::Parent("PR"));
    // Both groups have BV as parent and use the same service name and request ID. The second byte,
    // 1 or 2, tells whose request was used.
    const auto group = [](const std::string& name, const std::string& second)
    {
        return Layer("FUNCTIONAL-GROUP", name,
                     DiagComms(Service("Own", "RQ.Own")) +
                         List("REQUESTS", Request("RQ.Own", "49", second)),
                     OdxText::Parent("BV"));
    };
    const VOdxServiceCatalog& catalog =
        Read(OdxText::Protocols(protocol) + OdxText::Groups(group("FA", "1") + group("FB", "2")) +
             OdxText::Bases(base));

    // The element type is a string on purpose: the list holds character pointers, and "Own@" could
    // not be joined to one of those with a plus sign.
    for (const std::string name : {"FA", "FB"})
    {
        SCOPED_TRACE(name);
        // BV comes before the group that inherits from it: the order goes by kind, base variant,
        // functional group, protocol, and not by the path of inheritance.
        EXPECT_EQ(NamesAndLayers(catalog.Services(name)),
                  (std::vector<std::string>{"Read@BV", "Own@" + name, "Common@PR"}));
    }
    // FB is the second group to be asked, so 31 02 shows that it did not get FA's request from the
    // layers both share.
    EXPECT_EQ(Hex(catalog.Encode("FB", "Own", {})), "3102");
}
