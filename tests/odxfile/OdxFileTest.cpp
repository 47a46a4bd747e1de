/*
 * Loads small ODX data sets, built as text, through LoadConfigFile and compares the resulting
 * network configuration, or the error message, with what the layers say. Many tests start from the
 * good layers of TwoEcus; a failing case then changes one thing in them and loads the result from
 * the fixture's temporary directory, as an .odx-d or as an archive. The parameterized suites keep
 * their cases in structs whose first member also names the test. Many messages are compared in
 * full, line number included, so a reworded message in the reader has to be reworded here too. The
 * last test compares the committed example archives with their source directories.
 */
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "ConfigCheck.h"
#include "ConfigDescCompare.h"
#include "OdxFileFixture.h"

using namespace OdxText;
using testing::HasSubstr;

namespace
{

// Resource keys are the layer's short name plus a suffix, so \"Engine\" gives \"Engine_Phys\",
// \"Engine_Tx\" and so on. The vectors are compared whole and in order, so a swapped parameter or
// link fails as much as a missing one. CP_Baudrate is absent from the ECU's parameters because it
// belongs to the bus system.
TEST_F(OdxFileTest, EachBaseVariantIsAnEcuOnIsoTpWithItsParametersInSubsetOrder)
{
    const VSubnetComParamConfigColl config = LoadLayers(TwoEcus());

    // ASSERT rather than EXPECT, since the lines below index into the vector and would read past
    // its end if the loader returned fewer ECUs.
    ASSERT_EQ(config.mEcus.size(), 2u);
    const VEcuDesc& engine = config.mEcus[0];
    const VResourceDesc phys{"Engine_Phys", "Phys", ""};
    const VResourceDesc tx{"Engine_Tx", "IsoTp", ""};
    const VResourceDesc rx{"Engine_Rx", "IsoTp", ""};
    const VResourceDesc uudt{"Engine_Uudt", "Can", "Uudt"};
    EXPECT_EQ(engine.mId, (VResourceDesc{"Engine", "", ""}));
    EXPECT_EQ(engine.mDiagChannelPhys, phys);
    EXPECT_EQ(engine.mTransmitters, std::vector<VResourceDesc>{tx});
    EXPECT_EQ(engine.mReceivers, (std::vector<VResourceDesc>{rx, uudt}));
    // The physical channel is linked to the transmitter and to both receivers. The IsoTp receiver
    // is linked to the transmitter as well, since an ISO-TP receiver answers a first frame with
    // flow control; the unsegmented receiver has nothing to send back and gets no such link.
    EXPECT_EQ(engine.mLinks,
              (std::vector<VLinkDesc>{{phys, tx}, {phys, rx}, {rx, tx}, {phys, uudt}}));
    EXPECT_EQ(engine.mComParams,
              (std::vector<VComParam>{{"CP_CanPhysReqId", "2016"},
                                      {"CP_CanFuncReqId", "2014"},
                                      {"CP_P2Max", "50000"},
                                      {"CP_P2Star", "5000000"},
                                      {"CP_UniqueRespIdTable", "{CP_ECULayerShortName=Engine,"
                                                               "CP_CanRespUSDTId=2024,"
                                                               "CP_CanRespUUDTId=1512}"}}));
    // The table's default leaves the gearbox without unsegmented responses.
    EXPECT_EQ(config.mEcus[1].mReceivers,
              (std::vector<VResourceDesc>{{"Gearbox_Rx", "IsoTp", ""}}));
    // The gearbox's table row gives only the name and 2025. The third member is filled from the
    // subset's default, 4294967295, which is no CAN identifier and so makes no receiver, yet it
    // still appears in the parameter text.
    EXPECT_EQ(ValueOf(config.mEcus[1].mComParams, "CP_UniqueRespIdTable"),
              "{CP_ECULayerShortName=Gearbox,CP_CanRespUSDTId=2025,CP_CanRespUUDTId=4294967295}");
}

TEST_F(OdxFileTest, BusSystemIsTheProtocolWithItsBusParametersOnly)
{
    const VSubnetComParamConfigColl config = LoadLayers(TwoEcus());

    // With no VEHICLE-INFO-SPEC the bus system takes the protocol layer's short name; the vehicle
    // information test below shows the other source, where the key is HS_CAN.
    EXPECT_EQ(config.mBusSystem, (VResourceDesc{"PR", "BusSystem", ""}));
    EXPECT_EQ(config.mBusSystemComParams, (std::vector<VComParam>{{"CP_Baudrate", "250000"}}));
}

TEST_F(OdxFileTest, GroupLayerThatEcusInheritFromIsAFunctionalGroupWithTheFunctionalRequestId)
{
    const VSubnetComParamConfigColl config = LoadLayers(TwoEcus());

    // "Unused" has no base variant below it and is no group of the network.
    ASSERT_EQ(config.mFuncGroups.size(), 1u);
    // The group has a functional channel and one transmitter, linked to each other. Of the CAN
    // identifiers it keeps the functional request id 2014 alone, as the physical request ids and
    // the response table differ from ECU to ECU.
    const VFuncGroupDesc& group = config.mFuncGroups[0];
    const VResourceDesc func{"FG_Func", "Func", ""};
    const VResourceDesc tx{"FG_Tx", "IsoTp", ""};
    EXPECT_EQ(group.mId, (VResourceDesc{"FG", "", ""}));
    EXPECT_EQ(group.mDiagChannelFunc, func);
    EXPECT_EQ(group.mTransmitters, std::vector<VResourceDesc>{tx});
    EXPECT_EQ(group.mLinks, (std::vector<VLinkDesc>{{func, tx}}));
    EXPECT_EQ(group.mEcus, (std::vector<VResourceDesc>{{"Engine", "", ""}, {"Gearbox", "", ""}}));
    EXPECT_EQ(group.mComParams, (std::vector<VComParam>{{"CP_CanFuncReqId", "2014"}}));
}

TEST_F(OdxFileTest, EveryUnsegmentedEntryWithAValidCanIdentifierGetsAUudtReceiver)
{
    // A CAN identifier has at most 29 bits, so 536870911 (2^29 - 1) is the largest valid one and
    // 536870912 the first that is too large. Rows A and D therefore give receivers, B and C none.
    // The suffix counts the receivers made, not the rows: D is the fourth row but becomes Uudt2. A
    // lone receiver has no number, as Engine_Uudt shows.
    const VSubnetComParamConfigColl config =
        LoadLayers(Container(Protocols(Protocol("PR", "CAN")) +
                             Bases(Base("Hub", Parent("PR"),
                                        Table({{"A", "2024", "1512"},
                                               {"B", "2025", "4294967295"},
                                               {"C", "2026", "536870912"}, // one bit more than 29
                                               {"D", "2027", "536870911"}})))));

    std::vector<std::string> receivers;
    // Key, type and role are joined into one string so that a single matcher checks all three. An
    // empty role leaves a trailing slash, as in \"Hub_Rx/IsoTp/\".
    for (const VResourceDesc& receiver : config.mEcus[0].mReceivers)
        receivers.push_back(receiver.mKey + "/" + receiver.mType + "/" + receiver.mRole);
    EXPECT_THAT(receivers,
                testing::ElementsAre("Hub_Rx/IsoTp/", "Hub_Uudt1/Can/Uudt", "Hub_Uudt2/Can/Uudt"));
}

// One communication stack and the resources expected for the Engine on it. The stack's short name
// is passed to TwoEcus and also serves as the test's name, so it must be unique and made of
// letters, digits or underscores, as GoogleTest requires.
struct VStackCase
{
    const char* mpStack;
    const char* mpTransmitter;
    const char* mpType;
    std::size_t mReceivers; // an unsegmented receiver on CAN only
};

// GoogleTest finds this through argument-dependent lookup when it prints a parameter, so it has to
// stay in the namespace of the struct. Without it a failure would show the raw bytes of the case.
// The PrintTo functions below serve their structs in the same way.
void PrintTo(const VStackCase& stackCase, std::ostream* pOut)
{
    *pOut << stackCase.mpStack;
}

class OdxStackTest : public OdxFileTest, public testing::WithParamInterface<VStackCase>
{
};

// The layers are the same for each stack but for its name, so the Engine's unsegmented response id
// 1512 is in the table each time. On CAN it makes the second receiver; on the others it must be
// ignored, which leaves one.
TEST_P(OdxStackTest, StackChoosesTheTypeOfTheResourcesAndMakesUudtReceiversOnCanOnly)
{
    const VSubnetComParamConfigColl config = LoadLayers(TwoEcus(GetParam().mpStack));

    const VEcuDesc& engine = config.mEcus[0];
    EXPECT_EQ(engine.mTransmitters,
              (std::vector<VResourceDesc>{{GetParam().mpTransmitter, GetParam().mpType, ""}}));
    ASSERT_EQ(engine.mReceivers.size(), GetParam().mReceivers);
    EXPECT_EQ(engine.mReceivers[0].mType, GetParam().mpType);
    EXPECT_EQ(config.mFuncGroups[0].mTransmitters[0].mType, GetParam().mpType);
}

// FR changes the key's suffix as well as the type. K has no resource type of its own: the
// protocol's name is handed through as the type, which the next test relies on.
INSTANTIATE_TEST_SUITE_P(Stacks, OdxStackTest,
                         testing::Values(VStackCase{"CAN", "Engine_Tx", "IsoTp", 2},
                                         VStackCase{"FR", "Engine_FrTpTx", "AutosarFrTp", 1},
                                         VStackCase{"K", "Engine_Tx", "ISO_14230_3_on_ISO_14230_2",
                                                    1}),
                         [](const testing::TestParamInfo<VStackCase>& caseInfo)
                         { return std::string(caseInfo.param.mpStack); });

// Loading succeeds on a stack that cannot be built; the complaint comes from CheckConfig. Its
// place is a path into the configuration, here the type of the first transmitter of the first ECU.
TEST_F(OdxFileTest, StackThatNoBuilderServesIsReportedByTheCheck)
{
    const VSubnetComParamConfigColl config = LoadLayers(TwoEcus("K"));

    const std::vector<VConfigProblem> problems = CheckConfig(config, EBuilderKind::eRte);
    ASSERT_FALSE(problems.empty());
    EXPECT_EQ(problems[0].mPlace, "/ecus/0/transmitters/0/type");
    EXPECT_THAT(problems[0].mText,
                HasSubstr("type \"ISO_14230_3_on_ISO_14230_2\", which the rte builder does not "
                          "serve"));
}

// One way of spreading CP_P2Max over the layers. Each string of references goes into one layer,
// and an empty one leaves that layer silent, so the expected value tells which layer the search
// stopped at.
struct VInheritanceCase
{
    const char* mpName;
    std::string mProtocolRefs;
    std::string mGroupRefs;
    std::string mBaseRefs;
    std::string mNotInherited; // in the base variant's PARENT-REF to the group
    std::vector<std::string> mVariants;
    const char* mpExpected; // CP_P2Max of the ECU
};

void PrintTo(const VInheritanceCase& inheritanceCase, std::ostream* pOut)
{
    *pOut << inheritanceCase.mpName;
}

class OdxInheritanceTest : public OdxFileTest, public testing::WithParamInterface<VInheritanceCase>
{
};

// The chain is Engine_B to Engine to FG to PR, searched from the nearest layer upwards. Engine_B
// sets CP_P2Max to 4 in each case but counts only when it is chosen, so a 4 in any other case
// would mean that an unchosen variant leaked in. The protocol Other has no ECU; it is there for
// the reference that names it.
TEST_P(OdxInheritanceTest, NearestLayerThatSetsTheParameterWins)
{
    const VInheritanceCase& c = GetParam();
    const VSubnetComParamConfigColl config = LoadLayers(
        Container(
            Protocols(Protocol("PR", "CAN", c.mProtocolRefs) + Protocol("Other", "CAN")) +
            Groups(Group("FG", Parent("PR"), c.mGroupRefs)) +
            Bases(Base("Engine", Parent("FG", c.mNotInherited), c.mBaseRefs)) +
            Variants(Layer("ECU-VARIANT", "Engine_B", Parent("Engine"), Ref("CP_P2Max", "4")))),
        c.mVariants);

    ASSERT_EQ(config.mEcus.size(), 1u);
    // Choosing an ECU variant changes values only: the ECU keeps the name of its base variant.
    EXPECT_EQ(config.mEcus[0].mId.mKey, "Engine");
    EXPECT_EQ(ValueOf(config.mEcus[0].mComParams, "CP_P2Max"), c.mpExpected);
}

// Goes inside the base variant's PARENT-REF to the group, so it cuts off what would come through
// that reference and leaves the layer's own values alone.
const std::string kNotP2Max = "<NOT-INHERITED-VARIABLES><NOT-INHERITED-VARIABLE>"
                              "<DIAG-VARIABLE-SNREF SHORT-NAME=\"CP_P2Max\"/>"
                              "</NOT-INHERITED-VARIABLE></NOT-INHERITED-VARIABLES>";
// Sets 9 for the protocol Other, while the Engine is on PR. A reader that ignored the
// PROTOCOL-SNREF would return 9, since this stands in the nearest layer that is searched.
const std::string kOnOtherProtocol = "<COMPARAM-REF ID-REF=\"CP_P2Max\"><SIMPLE-VALUE>9"
                                     "</SIMPLE-VALUE><PROTOCOL-SNREF SHORT-NAME=\"Other\"/>"
                                     "</COMPARAM-REF>";

// The values rise with nearness: 1 in the protocol, 2 in the group, 3 in the base variant, 4 in
// the ECU variant, and 50000 as the subset's default. In NotInheritedNameStopsAtTheParentRef both
// 1 and 2 lie behind the blocked reference, so the result is 50000 and not the protocol's 1. In
// ReferenceForAnotherProtocolIsPassedOver the 9 is skipped and the search goes on to the group's
// 2.
INSTANTIATE_TEST_SUITE_P(
    Layers, OdxInheritanceTest,
    testing::Values(
        VInheritanceCase{"SubsetDefaultWhereNoLayerSetsIt", "", "", "", "", {}, "50000"},
        VInheritanceCase{"ProtocolOverDefault", Ref("CP_P2Max", "1"), "", "", "", {}, "1"},
        VInheritanceCase{
            "GroupOverProtocol", Ref("CP_P2Max", "1"), Ref("CP_P2Max", "2"), "", "", {}, "2"},
        VInheritanceCase{"BaseVariantOverGroup",
                         Ref("CP_P2Max", "1"),
                         Ref("CP_P2Max", "2"),
                         Ref("CP_P2Max", "3"),
                         "",
                         {},
                         "3"},
        VInheritanceCase{
            "ChosenEcuVariantOverBaseVariant", "", "", Ref("CP_P2Max", "3"), "", {"Engine_B"}, "4"},
        VInheritanceCase{"NotInheritedNameStopsAtTheParentRef",
                         Ref("CP_P2Max", "1"),
                         Ref("CP_P2Max", "2"),
                         "",
                         kNotP2Max,
                         {},
                         "50000"},
        VInheritanceCase{"NotInheritedNameDoesNotHideTheLayerOwnValue",
                         "",
                         "",
                         Ref("CP_P2Max", "3"),
                         kNotP2Max,
                         {},
                         "3"},
        VInheritanceCase{"ReferenceForAnotherProtocolIsPassedOver",
                         "",
                         Ref("CP_P2Max", "2"),
                         kOnOtherProtocol,
                         "",
                         {},
                         "2"}),
    [](const testing::TestParamInfo<VInheritanceCase>& caseInfo)
    { return std::string(caseInfo.param.mpName); });

// With vehicle information the logical links, not the base variants, decide which ECUs exist and
// what they are called. A value on a link overrides the layers, so CP_P2Max is 7 and the baud rate
// 125000 instead of 250000, while CP_CanPhysReqId still comes from the layers as 2016. The link
// \"Functional\" names no base variant and gives no ECU.
TEST_F(OdxFileTest, VehicleInfoSpecGivesAnEcuForEachLogicalLinkToABaseVariant)
{
    const std::string info = VehicleInfo(
        "<LINK-COMPARAM-REF ID-REF=\"CP_Baudrate\"><VALUE>125000</VALUE></LINK-COMPARAM-REF>",
        LogicalLink("Engine_Link", "Engine",
                    "<LINK-COMPARAM-REF ID-REF=\"CP_P2Max\"><VALUE>7</VALUE></LINK-COMPARAM-REF>") +
            LogicalLink("Functional", ""));

    const VSubnetComParamConfigColl config = LoadConfigFile(WritePdx(Entries(TwoEcus(), info)));

    // The gearbox has no logical link in this vehicle.
    ASSERT_EQ(config.mEcus.size(), 1u);
    EXPECT_EQ(config.mEcus[0].mId.mKey, "Engine_Link");
    EXPECT_EQ(config.mEcus[0].mDiagChannelPhys.mKey, "Engine_Link_Phys");
    EXPECT_EQ(ValueOf(config.mEcus[0].mComParams, "CP_P2Max"), "7");
    EXPECT_EQ(ValueOf(config.mEcus[0].mComParams, "CP_CanPhysReqId"), "2016");
    EXPECT_EQ(config.mBusSystem.mKey, "HS_CAN");
    EXPECT_EQ(config.mBusSystemComParams, (std::vector<VComParam>{{"CP_Baudrate", "125000"}}));
    ASSERT_EQ(config.mFuncGroups.size(), 1u);
    // The group's members follow the renaming and the selection: the Engine is listed under its
    // link's name, and the gearbox, which has no link, is left out.
    EXPECT_EQ(config.mFuncGroups[0].mEcus, (std::vector<VResourceDesc>{{"Engine_Link", "", ""}}));
}

// Engine_A and Engine_B share a base variant, so choosing both would give one ECU two sets of
// values. Orphan inherits straight from the protocol, so there is no ECU that it could stand for;
// it is still listed among the known names when an unknown one is asked for.
TEST_F(OdxFileTest, ChosenVariantsMustNameOneEcuVariantOfAnEcuEach)
{
    const std::string layers =
        Container(Protocols(Protocol("PR", "CAN")) + Bases(Base("Engine", Parent("PR"))) +
                  Variants(Layer("ECU-VARIANT", "Engine_A", Parent("Engine")) +
                           Layer("ECU-VARIANT", "Engine_B", Parent("Engine")) +
                           Layer("ECU-VARIANT", "Orphan", Parent("PR"))));
    const std::string path = WriteOdxD(layers);
    // The same file is loaded anew for each choice, so only the options differ between the three
    // errors.
    const auto errorWith = [&path](std::vector<std::string> variants)
    {
        VConfigFileOptions options;
        options.mVariants = std::move(variants);
        return ErrorOfLoading(path, options);
    };

    EXPECT_EQ(errorWith({"Engine_C"}),
              path + ": no ECU-VARIANT has the short name \"Engine_C\"; expected one of "
                     "\"Engine_A\", \"Engine_B\", \"Orphan\"");
    EXPECT_THAT(errorWith({"Engine_A", "Engine_B"}),
                HasSubstr("ECU-VARIANTs \"Engine_A\" and \"Engine_B\" both chosen for ECU Engine"));
    EXPECT_THAT(errorWith({"Orphan"}), HasSubstr("inherits from no BASE-VARIANT"));
}

// One damaged archive and the message it must give. The function receives its own copy of the good
// entries and returns the changed ones, so the cases cannot affect one another.
struct VBadInputCase
{
    const char* mpName;
    // The archive's entries, from the entries of a good one; none: a file that is no archive.
    std::function<VEntries(VEntries)> mEntries;
    // The message after "<archive>: ", with "@needle" standing for the line of the needle.
    std::string mExpected;
    // Searched for in the text after the change, in the entry that the expected message names
    // before its first colon. It stays empty where the message has no line number.
    std::string mLineNeedle;
};

// Returns a reference into the vector, so assigning to the result edits the entry in place. An
// unknown name throws, which fails the test instead of leaving the input silently unchanged.
std::string& TextOf(VEntries& entries, const std::string& name)
{
    for (auto& entry : entries)
        if (entry.first == name)
            return entry.second;
    throw std::runtime_error("no entry " + name);
}

// Changes the first occurrence only, and only in the layers' file. If the needle is missing, find
// returns npos and replace throws std::out_of_range, so a case whose needle no longer matches
// TwoEcus fails loudly instead of loading good data.
VEntries Replaced(VEntries entries, const std::string& needle, const std::string& by)
{
    std::string& text = TextOf(entries, kLayersFile);
    text.replace(text.find(needle), needle.size(), by);
    return entries;
}

// The catalogue was already made from the good entries, so the added one is not listed in it. The
// cases with names that climb out therefore show that entry names are checked whether or not the
// catalogue mentions them.
VEntries WithEntry(VEntries entries, const std::string& name)
{
    entries.emplace_back(name, Container(""));
    return entries;
}

void PrintTo(const VBadInputCase& badInputCase, std::ostream* pOut)
{
    *pOut << badInputCase.mpName;
}

class OdxBadInputTest : public OdxFileTest, public testing::WithParamInterface<VBadInputCase>
{
};

TEST_P(OdxBadInputTest, IsRefusedNamingTheEntryTheLineAndWhatWasExpected)
{
    const VEntries entries = GetParam().mEntries(Entries(TwoEcus()));
    const std::string path = WritePdx(entries);
    VConfigFileOptions options;
    // Small enough that a padded entry exceeds it quickly, yet large enough for the untouched
    // entries; otherwise the other cases would report the limit instead of their own fault.
    options.mMaxArchiveEntryBytes = 16384;

    std::string expected = GetParam().mExpected;
    // For \"Layers.odx-d: @: ID-REF ...\" the file is the text before the first colon, and the @
    // becomes \"line N\" of the needle in that entry. Computing the number keeps the cases valid
    // when lines are added to the test texts. TextOf wants a non-const vector but is only read
    // from here.
    const std::size_t line = expected.find('@');
    if (line != std::string::npos)
    {
        const std::string file = expected.substr(0, expected.find(':'));
        expected.replace(
            line, 1, LineOf(TextOf(const_cast<VEntries&>(entries), file), GetParam().mLineNeedle));
    }
    EXPECT_EQ(ErrorOfLoading(path, options), path + ": " + expected);
}

INSTANTIATE_TEST_SUITE_P(
    Archives, OdxBadInputTest,
    testing::Values(
        VBadInputCase{"CatalogueMissing",
                      [](VEntries entries)
                      {
                          // Entries puts index.xml first, so erasing the first entry removes the
                          // catalogue.
                          entries.erase(entries.begin());
                          return entries;
                      },
                      "index.xml: missing; expected the catalogue of a PDX archive", ""},
        VBadInputCase{"CatalogueEntryMissing",
                      [](VEntries entries)
                      {
                          TextOf(entries, "index.xml") = Catalog({kLayersFile, "Gone.odx-cs"});
                          return entries;
                      },
                      "index.xml: @: FILE \"Gone.odx-cs\" names no entry of the archive; "
                      "expected an entry of that name",
                      "<FILE>Gone"},
        VBadInputCase{"CatalogueFileClimbsOut",
                      [](VEntries entries)
                      {
                          // One step down and two up ends above the archive's root, although the
                          // name does not begin with dots.
                          TextOf(entries, "index.xml") = Catalog({"odx/../../Layers.odx-d"});
                          return entries;
                      },
                      "index.xml: @: FILE \"odx/../../Layers.odx-d\" climbs out of the archive; "
                      "expected a relative name without \"..\"",
                      "<FILE>"},
        VBadInputCase{"EntryClimbsOutByDots",
                      [](VEntries entries) { return WithEntry(entries, "../evil.odx-d"); },
                      "../evil.odx-d: entry name climbs out of the archive; expected a relative "
                      "name without \"..\"",
                      ""},
        VBadInputCase{"EntryClimbsOutByBackslashDots",
                      [](VEntries entries) { return WithEntry(entries, "odx\\..\\..\\evil"); },
                      "odx\\..\\..\\evil: entry name climbs out of the archive; expected a "
                      "relative name without \"..\"",
                      ""},
        VBadInputCase{"EntryWithAnAbsoluteName",
                      [](VEntries entries) { return WithEntry(entries, "/etc/evil.odx-d"); },
                      "/etc/evil.odx-d: entry name climbs out of the archive; expected a "
                      "relative name without \"..\"",
                      ""},
        VBadInputCase{"EntryLargerThanTheLimit",
                      [](VEntries entries)
                      {
                          // The padding is an XML comment, so the entry stays well formed and its
                          // size is the only thing wrong: 20000 blanks alone are over the limit of
                          // 16384 bytes.
                          TextOf(entries, kLayersFile) += "<!--" + std::string(20000, ' ') + "-->";
                          return entries;
                      },
                      "Layers.odx-d: unpacks to more than the limit of 16384 bytes; expected a "
                      "smaller entry",
                      ""},
        VBadInputCase{"NestedTooDeep",
                      [](VEntries entries)
                      {
                          std::string nested;
                          // 70 levels exceed the limit of 64 by themselves, whatever depth the
                          // layer is at. No line breaks are added, so all the levels share one
                          // line and the reported number does not depend on which of them is
                          // refused.
                          for (int level = 0; level < 70; ++level)
                              nested = "<DESC>" + nested + "</DESC>";
                          return Replaced(entries, "<SHORT-NAME>Gearbox</SHORT-NAME>",
                                          "<SHORT-NAME>Gearbox</SHORT-NAME>" + nested);
                      },
                      "Layers.odx-d: @: elements nested deeper than 64; expected ODX, which nests "
                      "far less",
                      "<DESC>"},
        VBadInputCase{"MalformedXml",
                      [](VEntries entries)
                      { return Replaced(entries, "</BASE-VARIANT>", "</BASE-VARIANTS>"); },
                      "Layers.odx-d: @, column 3: malformed XML: Start-end tags mismatch; "
                      "expected well-formed XML",
                      "</BASE-VARIANTS>"},
        VBadInputCase{"IdRefNamingNothing",
                      [](VEntries entries) {
                          return Replaced(entries, "<PARENT-REF ID-REF=\"FG\">",
                                          "<PARENT-REF ID-REF=\"FG_Nope\">");
                      },
                      "Layers.odx-d: @: ID-REF \"FG_Nope\" names nothing; expected the ID of a "
                      "PROTOCOL, a FUNCTIONAL-GROUP, a BASE-VARIANT, an ECU-VARIANT or an "
                      "ECU-SHARED-DATA of the files read",
                      "FG_Nope"},
        VBadInputCase{"IdRefNamingTheWrongKindOfElement",
                      [](VEntries entries) {
                          // This ID does exist, but it belongs to a parameter of the subset.
                          // Finding an ID is not enough; the element must also be of a kind that a
                          // layer can inherit from.
                          return Replaced(entries, "<PARENT-REF ID-REF=\"FG\">",
                                          "<PARENT-REF ID-REF=\"CP_P2Max\">");
                      },
                      "Layers.odx-d: @: ID-REF \"CP_P2Max\" names <COMPARAM> CP_P2Max; expected "
                      "a PROTOCOL, a FUNCTIONAL-GROUP, a BASE-VARIANT, an ECU-VARIANT or an "
                      "ECU-SHARED-DATA",
                      "ID-REF=\"CP_P2Max\""},
        VBadInputCase{"ReferenceCycle",
                      [](VEntries entries) {
                          // The first reference to PR is the one in FG. Pointing it at Engine,
                          // which inherits from FG, closes the ring, and the reported line is that
                          // of the reference that closes it.
                          return Replaced(entries, "<PARENT-REF ID-REF=\"PR\">",
                                          "<PARENT-REF ID-REF=\"Engine\">");
                      },
                      "Layers.odx-d: @: reference cycle: <BASE-VARIANT> Engine -> "
                      "<FUNCTIONAL-GROUP> FG -> <BASE-VARIANT> Engine; expected PARENT-REFs "
                      "that end at a protocol",
                      "ID-REF=\"Engine\""},
        VBadInputCase{"CycleThatNoEcuReaches",
                      [](VEntries entries)
                      {
                          // Neither group has a base variant below it, so following the ECUs'
                          // parents would never meet this ring. It is found only because cycles
                          // are looked for across layers that are otherwise not read.
                          return Replaced(entries, Group("Unused", Parent("PR")),
                                          Group("Unused", Parent("Spare")) +
                                              Group("Spare", Parent("Unused")));
                      },
                      "Layers.odx-d: @: reference cycle: <FUNCTIONAL-GROUP> Unused -> "
                      "<FUNCTIONAL-GROUP> Spare -> <FUNCTIONAL-GROUP> Unused; expected "
                      "PARENT-REFs that end at a protocol",
                      "<PARENT-REF ID-REF=\"Unused\">"},
        VBadInputCase{"LayerThatNoEcuReachesInheritingFromItself",
                      [](VEntries entries) {
                          return Replaced(entries, Group("Unused", Parent("PR")),
                                          Group("Unused", Parent("Unused")));
                      },
                      "Layers.odx-d: @: reference cycle: <FUNCTIONAL-GROUP> Unused -> "
                      "<FUNCTIONAL-GROUP> Unused; expected PARENT-REFs that end at a protocol",
                      "<PARENT-REF ID-REF=\"Unused\">"},
        VBadInputCase{"SimpleValueForAComplexParameter",
                      [](VEntries entries)
                      {
                          return Replaced(entries, Table({{"Engine", "2024", "1512"}}),
                                          Ref("CP_UniqueRespIdTable", "2024"));
                      },
                      "Layers.odx-d: @: CP_UniqueRespIdTable is a COMPLEX-COMPARAM; expected a "
                      "COMPLEX-VALUE, found <SIMPLE-VALUE>",
                      "<SIMPLE-VALUE>2024"},
        VBadInputCase{"TextForANumber",
                      [](VEntries entries) {
                          // 0x7E1 is 2017, the number being replaced, so the trailing h is all
                          // that spoils the text. A conversion that stopped at the first odd
                          // character would let it through.
                          return Replaced(entries, Ref("CP_CanPhysReqId", "2017"),
                                          Ref("CP_CanPhysReqId", "0x7E1h"));
                      },
                      "Layers.odx-d: @: value \"0x7E1h\" of CP_CanPhysReqId: expected an A_UINT32 "
                      "number",
                      "0x7E1h"},
        VBadInputCase{
            "TwoNodesOfOneName",
            [](VEntries entries) {
                // Only the short name changes; references go by ID and still resolve. ECUs and
                // groups share one set of names because their resource keys are built from them:
                // both would otherwise own an \"FG_Tx\".
                return Replaced(entries, "<SHORT-NAME>Gearbox</SHORT-NAME>",
                                "<SHORT-NAME>FG</SHORT-NAME>");
            },
            "Layers.odx-d: @: <FUNCTIONAL-GROUP> FG gives a second ECU or functional group "
            "the name \"FG\", after <BASE-VARIANT> FG of Layers.odx-d; expected "
            "each name once",
            "<FUNCTIONAL-GROUP ID=\"FG\""},
        VBadInputCase{"MoreValuesThanTheTableHasMembers",
                      [](VEntries entries) {
                          // The table has three members and the row now gives four values; the
                          // line is that of the fourth. Too few values are filled up from the
                          // default, but too many are an error.
                          return Replaced(entries, Table({{"Gearbox", "2025"}}),
                                          Table({{"Gearbox", "2025", "1", "2"}}));
                      },
                      "Layers.odx-d: @: more values than CP_UniqueRespIdTable has members; "
                      "expected 3",
                      "<SIMPLE-VALUE>2</SIMPLE-VALUE>"}),
    [](const testing::TestParamInfo<VBadInputCase>& caseInfo)
    { return std::string(caseInfo.param.mpName); });

// A layer that no ECU reaches is not read, but for the cycles that it may close.
TEST_F(OdxFileTest, LayerThatNoEcuReachesMayInheritFromWhatIsNotThere)
{
    // \"Nowhere\" is the ID of no layer, and a real parent follows it. The search for cycles has
    // to pass over the missing one and go on, and the two ECUs load as before.
    const VEntries entries = Replaced(Entries(TwoEcus()), Group("Unused", Parent("PR")),
                                      Group("Unused", Parent("Nowhere") + Parent("Unused2")) +
                                          Group("Unused2", Parent("PR")));

    EXPECT_EQ(LoadConfigFile(WritePdx(entries)).mEcus.size(), 2u);
}

// Layers that are well formed and yet do not add up to one network, with the message that says
// why.
struct VShapeCase
{
    const char* mpName;
    std::string mLayers;
    std::string mExpected; // the end of the message
};

void PrintTo(const VShapeCase& shapeCase, std::ostream* pOut)
{
    *pOut << shapeCase.mpName;
}

class OdxShapeTest : public OdxFileTest, public testing::WithParamInterface<VShapeCase>
{
};

TEST_P(OdxShapeTest, LayersThatDescribeNoOneNetworkAreRefused)
{
    // Written as a plain .odx-d with the subsets beside it, so each reference to a stack or
    // parameter set can resolve and only the shape of the layers is at fault. The start of the
    // message, which says where, is left out of the comparison.
    const std::string path = WriteOdxD(GetParam().mLayers);

    EXPECT_THAT(ErrorOfLoading(path), testing::EndsWith(GetParam().mExpected));
}

// In ProtocolsOfTwoTransports the first ECU sets the transport and the second is the one reported,
// so the order of the base variants decides which name appears where in the message.
INSTANTIATE_TEST_SUITE_P(
    Shapes, OdxShapeTest,
    testing::Values(
        VShapeCase{"NoBaseVariant", Container(Protocols(Protocol("PR", "CAN"))),
                   "no BASE-VARIANT in the files, which hold only layers of other kinds: 1 "
                   "PROTOCOL; expected one for each ECU"},
        VShapeCase{"NoProtocol", Container(Bases(Base("Engine", ""))),
                   "<BASE-VARIANT> Engine inherits from no PROTOCOL; expected PARENT-REFs that "
                   "reach one"},
        VShapeCase{"ProtocolsOfTwoTransports",
                   Container(Protocols(Protocol("PR", "CAN") + Protocol("PR2", "IP")) +
                             Bases(Base("Engine", Parent("PR")) + Base("Gearbox", Parent("PR2")))),
                   "<BASE-VARIANT> Gearbox is on <PROTOCOL> PR2 of \"ISO_14229_5_on_ISO_13400_2\", "
                   "the ECUs before it on <PROTOCOL> PR of \"ISO_15765_3_on_ISO_15765_2\"; "
                   "expected protocols of one transport for the network, or a VEHICLE-INFO-SPEC"},
        VShapeCase{"UnknownProtocolStack",
                   Container(Protocols(Protocol("PR", "XX")) + Bases(Base("Engine", Parent("PR")))),
                   "PROT-STACK-SNREF \"XX\" names no PROT-STACK of <COMPARAM-SPEC> Stacks; "
                   "expected the short name of one"}),
    [](const testing::TestParamInfo<VShapeCase>& caseInfo)
    { return std::string(caseInfo.param.mpName); });

TEST_F(OdxFileTest, FileThatTheCatalogueListsTwiceIsReadOnce)
{
    VEntries entries = Entries(TwoEcus());
    // The layers' file is listed first and last. Reading it twice would bring in each layer and ID
    // a second time. DoIp.odx-cs stays in the archive but is no longer listed, which is no error
    // either.
    TextOf(entries, "index.xml") =
        Catalog({kLayersFile, "Subset.odx-cs", "Stacks.odx-c", kLayersFile});

    EXPECT_EQ(LoadConfigFile(WritePdx(entries)).mEcus.size(), 2u);
}

// A directory stands for its PDX archives; in another format it is refused as no file.
TEST_F(OdxFileTest, DirectoryIsReadAsArchivesOnlyAndNeedsOne)
{
    VConfigFileOptions options;
    // Nothing has been written to the temporary directory, so it is empty. A directory has no
    // extension to go by, and eByExtension must give the same answer as ePdx.
    for (const EConfigFormat format : {EConfigFormat::ePdx, EConfigFormat::eByExtension})
    {
        options.mFormat = format;
        EXPECT_EQ(ErrorOfLoading(mDirectory.Path(), options),
                  mDirectory.Path() + ": holds no .pdx file; expected a directory of PDX archives");
    }
    options.mFormat = EConfigFormat::eOdxD;
    EXPECT_EQ(ErrorOfLoading(mDirectory.Path(), options),
              mDirectory.Path() + ": is a directory; expected a file");
}

TEST_F(OdxFileTest, FileThatIsNoZipArchiveIsRefusedAsSuch)
{
    // The extension alone selects the format: the content is JSON, but it is not tried as such.
    const std::string path = mDirectory.Write("vehicle.pdx", "{ \"busSystem\": {} }");

    EXPECT_EQ(ErrorOfLoading(path),
              path + ": not a zip archive; expected a PDX file, which is one");
}

TEST_F(OdxFileTest, OdxDFileWithoutItsSubsetsBesideItNamesTheUnresolvedReference)
{
    // Only the layers are written, without the files that WriteOdxD puts beside them. TwoEcus
    // returns the same text on each call, so the line can be looked up in a fresh copy.
    const std::string path = mDirectory.Write(kLayersFile, TwoEcus());

    EXPECT_THAT(ErrorOfLoading(path),
                HasSubstr(path + ": " + LineOf(TwoEcus(), "COMPARAM-SPEC-REF") +
                          ": ID-REF \"STACKS\" names nothing"));
}

TEST_F(OdxFileTest, FormatIsTheExtensionsUnlessOneIsGiven)
{
    // An extension that stands for no ODX format is read as JSON, hence the JSON error for a good
    // archive. Giving the format overrides the extension and the same file loads.
    const std::string archive = mDirectory.PathOf("vehicle.data");
    WriteZip(archive, Entries(TwoEcus()));
    VConfigFileOptions pdx;
    pdx.mFormat = EConfigFormat::ePdx;

    EXPECT_EQ(LoadConfigFile(archive, pdx).mEcus.size(), 2u);
    EXPECT_THAT(ErrorOfLoading(archive), HasSubstr("malformed JSON"));
    EXPECT_TRUE(HasOdxReader());
}

TEST_F(OdxFileTest, VariantsAreRefusedForJson)
{
    const std::string path = mDirectory.Write(
        "vehicle.json", R"({ "busSystem": { "key": "CAN", "type": "BusSystem" } })");
    VConfigFileOptions options;
    // Variants have no meaning in JSON, and a caller who asks for one gets an error instead of a
    // configuration that quietly ignores the choice.
    options.mVariants = {"Engine_B"};

    EXPECT_EQ(ErrorOfLoading(path, options),
              path + ": ECU variants are chosen in ODX data only; expected no variant for a JSON "
                     "file");
}

TEST_F(OdxFileTest, ConvertedJsonReadsBackToTheSameConfiguration)
{
    // Each source goes from archive to configuration to JSON text and back. The second pass
    // overwrites converted.json, which is fine because the first has been compared by then. The
    // parts are compared one by one so that a failure shows which of them did not survive.
    for (const std::string& source :
         {WritePdx(Entries(TwoEcus())), std::string(HARWICK_EXAMPLES_DIRECTORY "/odx/vehicle.pdx")})
    {
        SCOPED_TRACE(source);
        const VSubnetComParamConfigColl original = LoadConfigFile(source);
        const VSubnetComParamConfigColl converted =
            LoadConfigFile(mDirectory.Write("converted.json", WriteConfigJson(original)));

        EXPECT_EQ(converted.mBusSystem, original.mBusSystem);
        EXPECT_EQ(converted.mBusSystemComParams, original.mBusSystemComParams);
        EXPECT_EQ(converted.mEcus, original.mEcus);
        EXPECT_EQ(converted.mFuncGroups, original.mFuncGroups);
    }
}

// The files of the directories, a later one's replacing an earlier one's of the same name.
VEntries FilesOf(const std::vector<std::filesystem::path>& directories)
{
    // The map sorts by file name, which gives the order that SortedEntriesOf produces, so the two
    // vectors can be compared directly. Names are kept without their directory; that is what lets
    // a file of a later directory take the place of an earlier one.
    std::map<std::string, std::string> files;
    for (const std::filesystem::path& directory : directories)
        for (const auto& file : std::filesystem::directory_iterator(directory))
        {
            // Binary mode keeps line ends as they are on each platform; a translated one would
            // make equal files differ from the archive's bytes.
            std::ifstream stream(file.path(), std::ios::binary);
            std::ostringstream text;
            text << stream.rdbuf();
            files[file.path().filename().string()] = text.str();
        }
    return VEntries(files.begin(), files.end());
}

VEntries SortedEntriesOf(const std::string& archive)
{
    VEntries entries = ReadZip(archive);
    // Pairs sort by name first, so the order in which the archive was packed does not matter. A
    // name packed twice stays twice and fails the comparison, as a map holds it once.
    std::sort(entries.begin(), entries.end());
    return entries;
}

// The committed example archives are what scripts/pack-pdx.py makes of their sources.
TEST(OdxExampleTest, ArchivesHoldExactlyTheirSourceFiles)
{
    const std::filesystem::path odx = HARWICK_EXAMPLES_DIRECTORY "/odx";
    for (const char* vehicle : {"vehicle", "doip-vehicle"})
        EXPECT_EQ(SortedEntriesOf((odx / (std::string(vehicle) + ".pdx")).string()),
                  FilesOf({odx / vehicle}))
            << vehicle << ": run scripts/pack-pdx.py";
    // A broken example is the good vehicle with the files of its own directory laid over it, so
    // that directory needs to hold only what differs. Laying over can replace or add a file but
    // not remove one.
    for (const char* broken :
         {"missing-entry", "malformed-xml", "unresolved-ref", "reference-cycle", "wrong-kind"})
        EXPECT_EQ(SortedEntriesOf((odx / "broken" / (std::string(broken) + ".pdx")).string()),
                  FilesOf({odx / "vehicle", odx / "broken" / broken}))
            << broken << ": run scripts/pack-pdx.py";
}

} // namespace
