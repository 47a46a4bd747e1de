// ODX data in the shapes that other tools of the field write.
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "ConfigDescCompare.h"
#include "OdxFileFixture.h"

using namespace OdxText;
using testing::HasSubstr;

namespace
{

// WithFile builds packages of more than the usual files, and LoadNoted loads while collecting the
// notes, in which the reader tells of choices it made without refusing the data.
class OdxFieldDataTest : public OdxFileTest
{
protected:
    // The entries with one more file, listed in the catalogue too.
    static VEntries WithFile(VEntries entries, const std::string& name, const std::string& text)
    {
        entries.emplace_back(name, text);
        std::vector<std::string> files;
        // Starts at 1 because entry 0 is the catalogue, which is written anew below and lists the
        // other files but not itself.
        for (std::size_t index = 1; index < entries.size(); ++index)
            files.push_back(entries[index].first);
        entries.front().second = Catalog(files);
        return entries;
    }

    // The notes go into the caller's vector through a pointer, so it must outlive the load. The
    // variants name the ECU variants to apply; with none given, the list is empty.
    static VSubnetComParamConfigColl LoadNoted(const std::string& path,
                                               std::vector<std::string>& notes,
                                               const std::vector<std::string>& variants = {})
    {
        VConfigFileOptions options;
        options.mVariants = variants;
        options.mpNotes = &notes;
        return LoadConfigFile(path, options);
    }
};

// A data dictionary with one DOP of that ID, as layers hold them.
std::string Dictionary(const std::string& dopId, const std::string& name)
{
    return "<DIAG-DATA-DICTIONARY-SPEC><DATA-OBJECT-PROPS><DATA-OBJECT-PROP ID=\"" + dopId +
           "\"><SHORT-NAME>" + name +
           "</SHORT-NAME></DATA-OBJECT-PROP></DATA-OBJECT-PROPS></DIAG-DATA-DICTIONARY-SPEC>";
}

// The ID of the DOP is fixed to DOP_Speed, so any two layers made here share an ID; dopName tells
// their elements apart.
std::string BaseWithDictionary(const std::string& id, const std::string& parents,
                               const std::string& dopName)
{
    std::string layer = Base(id, parents);
    const std::string end = "</SHORT-NAME>";
    // The first end tag of a SHORT-NAME is that of the layer itself, so the dictionary lands right
    // behind the name of the layer and ahead of its PARENT-REFS.
    layer.insert(layer.find(end) + end.size(), Dictionary("DOP_Speed", dopName));
    return layer;
}

// A shared ID is no error in itself: nothing here refers to DOP_Speed, so there is nothing to
// decide between the two.
TEST_F(OdxFieldDataTest, TwoLayersOfOneFileMayHoldElementsOfOneId)
{
    const VSubnetComParamConfigColl config =
        LoadLayers(Container(Protocols(Protocol("PR", "CAN")) +
                             Bases(BaseWithDictionary("Engine", Parent("PR"), "Speed_Engine") +
                                   BaseWithDictionary("Gearbox", Parent("PR"), "Speed_Gearbox"))));

    ASSERT_EQ(config.mEcus.size(), 2u);
    EXPECT_EQ(config.mEcus[1].mId.mKey, "Gearbox");
}

// Climate holds no DOP_Speed of its own, so neither of the two elements is nearer to it. The
// reader must name both holders rather than take the first.
TEST_F(OdxFieldDataTest, ReferenceThatTwoLayersCouldMeanIsRefusedNamingBoth)
{
    const std::string layers =
        Container(Protocols(Protocol("PR", "CAN")) +
                  Bases(BaseWithDictionary("Engine", Parent("PR"), "Speed_Engine") +
                        BaseWithDictionary("Gearbox", Parent("PR"), "Speed_Gearbox") +
                        Base("Climate", Parent("DOP_Speed"))));

    EXPECT_EQ(ErrorOfLoading(WriteOdxD(layers)),
              mDirectory.PathOf(kLayersFile) + ": " + LineOf(layers, "ID-REF=\"DOP_Speed\"") +
                  ": ID-REF \"DOP_Speed\" names elements of <BASE-VARIANT> Engine of " +
                  mDirectory.PathOf(kLayersFile) + " and <BASE-VARIANT> Gearbox of " +
                  mDirectory.PathOf(kLayersFile) +
                  "; expected an ID that one layer or file holds alone, or a DOCREF that names "
                  "one of them");
}

// A way of writing the reference and the protocol it must lead to, where two files each hold one
// under the same ID.
struct VDocRefCase
{
    const char* mpName;
    std::string mParentRef; // the base variant's, to one of the two protocols of ID "PR"
    const char* mpProtocol; // the bus system it reaches
};

void PrintTo(const VDocRefCase& docRefCase, std::ostream* pOut)
{
    *pOut << docRefCase.mpName;
}

class OdxDocRefTest : public OdxFieldDataTest, public testing::WithParamInterface<VDocRefCase>
{
};

TEST_P(OdxDocRefTest, ReferenceReachesTheElementOfItsIdInTheNearestScope)
{
    // A second file of layers with a protocol of the same ID, as a PDX of several ECUs has.
    std::string other = Container(Protocols(Protocol("PR", "CAN")));
    // 18 is the length of the text searched for. A fixture without that text makes replace throw
    // std::out_of_range, so the test cannot run on two files of one name.
    other.replace(other.find("<SHORT-NAME>Layers"), 18, "<SHORT-NAME>Other");
    // The "<" at the end matches the whole name PR. The ID stays "PR", so the protocols differ in
    // SHORT-NAME alone, and the key of the bus system shows which one was reached.
    other.replace(other.find("<SHORT-NAME>PR<"), 15, "<SHORT-NAME>PR_Other<");
    const std::string layers =
        Container(Protocols(Protocol("PR", "CAN")) +
                  Bases("<BASE-VARIANT ID=\"Engine\"><SHORT-NAME>Engine</SHORT-NAME><PARENT-REFS>" +
                        GetParam().mParentRef + "</PARENT-REFS></BASE-VARIANT>"));

    const VSubnetComParamConfigColl config =
        LoadConfigFile(WritePdx(WithFile(Entries(layers), "Other.odx-d", other)));

    EXPECT_EQ(config.mBusSystem.mKey, GetParam().mpProtocol);
}

// The first case has two candidates and takes the one of its own file. The last gives the type
// LAYER with the name of a file, and the reference still reaches the protocol in that file.
INSTANTIATE_TEST_SUITE_P(
    Scopes, OdxDocRefTest,
    testing::Values(
        VDocRefCase{"WithoutDocRefItsOwnFileFirst", "<PARENT-REF ID-REF=\"PR\"/>", "PR"},
        VDocRefCase{"DocRefNamesTheFile",
                    "<PARENT-REF ID-REF=\"PR\" DOCREF=\"Other\" DOCTYPE=\"CONTAINER\"/>",
                    "PR_Other"},
        VDocRefCase{"DocRefOfTypeLayerNamesTheLayer",
                    "<PARENT-REF ID-REF=\"PR\" DOCREF=\"PR_Other\" DOCTYPE=\"LAYER\"/>",
                    "PR_Other"},
        VDocRefCase{"DocRefOfTypeLayerThatNamesAFile",
                    "<PARENT-REF ID-REF=\"PR\" DOCREF=\"Other\" DOCTYPE=\"LAYER\"/>", "PR_Other"}),
    [](const testing::TestParamInfo<VDocRefCase>& caseInfo)
    { return std::string(caseInfo.param.mpName); });

// The protocol PR exists in the file itself, but a DOCREF that leads nowhere is refused instead of
// falling back to it.
TEST_F(OdxFieldDataTest, DocRefThatNamesNoFileSaysSo)
{
    const std::string layers = Container(
        Protocols(Protocol("PR", "CAN")) +
        Bases("<BASE-VARIANT ID=\"Engine\"><SHORT-NAME>Engine</SHORT-NAME><PARENT-REFS>"
              "<PARENT-REF ID-REF=\"PR\" DOCREF=\"Elsewhere\" DOCTYPE=\"LAYER\"/></PARENT-REFS>"
              "</BASE-VARIANT>"));

    EXPECT_THAT(ErrorOfLoading(WriteOdxD(layers)),
                HasSubstr(LineOf(layers, "Elsewhere") +
                          ": DOCREF \"Elsewhere\" names no file or layer read; expected the "
                          "SHORT-NAME of one that holds a PROTOCOL, "));
}

// A setting written at the logical link, and the text that the ECU of that link must then have for
// the parameter.
struct VLinkValueCase
{
    const char* mpName;
    std::string mLinkRefs; // of the logical link
    const char* mpParam;
    const char* mpExpected;
};

void PrintTo(const VLinkValueCase& linkValueCase, std::ostream* pOut)
{
    *pOut << linkValueCase.mpName;
}

class OdxLinkValueTest : public OdxFieldDataTest, public testing::WithParamInterface<VLinkValueCase>
{
};

TEST_P(OdxLinkValueTest, LinkValueIsReadInEitherForm)
{
    // The two places of a vehicle information lead to different results: the baud rate, given
    // first, belongs to the bus system, and what the logical link sets belongs to its ECU.
    const std::string info =
        VehicleInfo("<LINK-COMPARAM-REF ID-REF=\"CP_Baudrate\"><SIMPLE-VALUE>"
                    "125000</SIMPLE-VALUE></LINK-COMPARAM-REF>",
                    LogicalLink("Engine_Link", "Engine", GetParam().mLinkRefs));

    const VSubnetComParamConfigColl config = LoadConfigFile(WritePdx(Entries(TwoEcus(), info)));

    EXPECT_EQ(config.mBusSystemComParams, (std::vector<VComParam>{{"CP_Baudrate", "125000"}}));
    EXPECT_EQ(ValueOf(config.mEcus[0].mComParams, GetParam().mpParam), GetParam().mpExpected);
}

// In the table case the outer COMPLEX-VALUE is the table and the inner one a row whose values go
// to the columns by position. The third column, which the row leaves out, still appears with a
// value.
INSTANTIATE_TEST_SUITE_P(
    Forms, OdxLinkValueTest,
    testing::Values(
        VLinkValueCase{"SimpleValueAsInLayers",
                       "<LINK-COMPARAM-REF ID-REF=\"CP_P2Max\"><SIMPLE-VALUE>7</SIMPLE-VALUE>"
                       "</LINK-COMPARAM-REF>",
                       "CP_P2Max", "7"},
        VLinkValueCase{"ValueAsOnceWritten",
                       "<LINK-COMPARAM-REF ID-REF=\"CP_P2Max\"><VALUE>7</VALUE>"
                       "</LINK-COMPARAM-REF>",
                       "CP_P2Max", "7"},
        VLinkValueCase{"ComplexValueForATable",
                       "<LINK-COMPARAM-REF ID-REF=\"CP_UniqueRespIdTable\"><COMPLEX-VALUE>"
                       "<COMPLEX-VALUE><SIMPLE-VALUE>Link</SIMPLE-VALUE><SIMPLE-VALUE>2030"
                       "</SIMPLE-VALUE></COMPLEX-VALUE></COMPLEX-VALUE></LINK-COMPARAM-REF>",
                       "CP_UniqueRespIdTable",
                       "{CP_ECULayerShortName=Link,CP_CanRespUSDTId=2030,"
                       "CP_CanRespUUDTId=4294967295}"}),
    [](const testing::TestParamInfo<VLinkValueCase>& caseInfo)
    { return std::string(caseInfo.param.mpName); });

// Covers both wordings of the error: with other elements inside, the message lists them; with
// none, it says so. The first is tried in a layer and the second in a logical link.
TEST_F(OdxFieldDataTest, ReferenceWithoutAValueNamesWhatItFoundInstead)
{
    const std::string described = "<COMPARAM-REF ID-REF=\"CP_P2Max\"><DESC><p>slow</p></DESC>"
                                  "<PROTOCOL-SNREF SHORT-NAME=\"PR\"/></COMPARAM-REF>";
    const std::string empty = "<LINK-COMPARAM-REF ID-REF=\"CP_P2Max\"/>";

    EXPECT_THAT(ErrorOfLoading(WriteOdxD(Container(Protocols(Protocol("PR", "CAN", described)) +
                                                   Bases(Base("Engine", Parent("PR")))))),
                HasSubstr(": <COMPARAM-REF> for CP_P2Max without a value: found only <DESC>, "
                          "<PROTOCOL-SNREF>; expected a SIMPLE-VALUE"));
    const std::string info = VehicleInfo("", LogicalLink("Link", "Engine", empty));
    EXPECT_THAT(ErrorOfLoading(WritePdx(Entries(TwoEcus(), info))),
                HasSubstr("Info.odx-v: " + LineOf(info, "<LINK-COMPARAM-REF ID-REF") +
                          ": <LINK-COMPARAM-REF> for CP_P2Max without a value: found no element "
                          "in it; expected a SIMPLE-VALUE"));
}

// A COMPARAM-SPEC "CanStacks" whose stacks differ in their physical layer only, as the standard's
// ISO 15765-3-on-15765-2 COMPARAM-SPEC does, and a protocol "PR" on it without a PROT-STACK-SNREF.
const char kCanStacksFile[] = "CanStacks.odx-c";

// Made from the text of Stacks(): the ID and name are changed, everything from its stacks on is
// cut off, and two stacks of one protocol type are put in place.
std::string CanStacks()
{
    std::string stacks;
    // The order matters to the tests: the stack listed first is taken without a link, and the
    // second is the one that the type of the link asks for. Swapped, both would give the same
    // stack.
    for (const char* physical : {"ISO_11898_3_DWFTCAN", "ISO_11898_2_DWCAN"})
        stacks += std::string("<PROT-STACK ID=\"PS_") + physical + "\"><SHORT-NAME>PS_" + physical +
                  "</SHORT-NAME><PDU-PROTOCOL-TYPE>ISO_15765_3_on_ISO_15765_2</PDU-PROTOCOL-TYPE>"
                  "<PHYSICAL-LINK-TYPE>" +
                  physical +
                  "</PHYSICAL-LINK-TYPE><COMPARAM-SUBSET-REFS><COMPARAM-SUBSET-REF ID-REF=\"CPS\"/>"
                  "</COMPARAM-SUBSET-REFS></PROT-STACK>";
    std::string comParamSpec = Stacks();
    // ID and name are found as one piece, so both change together. The new ID keeps this spec
    // apart from the STACKS of the fixture when a package holds both files.
    const std::string kStacks = "ID=\"STACKS\"><SHORT-NAME>Stacks";
    comParamSpec.replace(comParamSpec.find(kStacks), kStacks.size(),
                         "ID=\"CAN_STACKS\"><SHORT-NAME>CanStacks");
    // The cut also takes away the end tags, hence they are written again here.
    return comParamSpec.substr(0, comParamSpec.find("<PROT-STACKS>")) + "<PROT-STACKS>" + stacks +
           "</PROT-STACKS></COMPARAM-SPEC></ODX>";
}

// The protocol has a COMPARAM-SPEC-REF and no PROT-STACK-SNREF, so the reader must settle the
// stack by itself: CAN_STACKS leaves it a choice, STACKS does not.
std::string OnSpec(const std::string& specId)
{
    return Container(Protocols("<PROTOCOL ID=\"PR\"><SHORT-NAME>PR</SHORT-NAME><COMPARAM-SPEC-REF "
                               "ID-REF=\"" +
                               specId + "\"/></PROTOCOL>") +
                     Bases(Base("Engine", Parent("PR"))));
}

// Loads the same layers with and without a vehicle information. The ECU gets an IsoTp transmitter
// either way, which is why an open choice of stack is worth a note and not an error.
TEST_F(OdxFieldDataTest, StacksThatMakeTheSameResourcesLeaveTheChoiceToTheLinkElseTheFirst)
{
    const VEntries entries = WithFile(Entries(OnSpec("CAN_STACKS")), kCanStacksFile, CanStacks());
    const VEntries withLink = WithFile(
        Entries(OnSpec("CAN_STACKS"), VehicleInfo("", LogicalLink("Engine_Link", "Engine"))),
        kCanStacksFile, CanStacks());
    std::vector<std::string> notes;
    std::vector<std::string> linkNotes;

    const VSubnetComParamConfigColl config = LoadNoted(WritePdx(entries), notes);
    const VSubnetComParamConfigColl onLink = LoadNoted(WritePdx(withLink), linkNotes);

    EXPECT_EQ(config.mEcus[0].mTransmitters[0].mType, "IsoTp");
    EXPECT_EQ(onLink.mEcus[0].mTransmitters[0].mType, "IsoTp");
    // The matcher has one element, so a second note would fail the test too. The line number comes
    // from building the layers again, which gives the same text.
    EXPECT_THAT(notes, testing::ElementsAre(HasSubstr(
                           "Layers.odx-d: " + LineOf(OnSpec("CAN_STACKS"), "<PROTOCOL ") +
                           ": <PROTOCOL> PR names none of the 2 PROT-STACKs "
                           "of <COMPARAM-SPEC> CanStacks; took PS_ISO_11898_3_DWFTCAN, the first "
                           "(a PROT-STACK-SNREF chooses another)")));
    EXPECT_THAT(linkNotes,
                testing::ElementsAre(HasSubstr(
                    "took PS_ISO_11898_2_DWCAN, the first for the PHYSICAL-VEHICLE-LINK's type "
                    "\"ISO_11898_2_DWCAN\"")));
}

// The counterpart of the test above: here the stacks differ in PDU-PROTOCOL-TYPE, so picking the
// first would decide which resources the ECU gets, and loading is refused.
TEST_F(OdxFieldDataTest, StacksWhoseResourcesDifferNeedAStackReference)
{
    const std::string layers = OnSpec("STACKS");

    EXPECT_EQ(ErrorOfLoading(WriteOdxD(layers)),
              mDirectory.PathOf(kLayersFile) + ": " + LineOf(layers, "<PROTOCOL ") +
                  ": <COMPARAM-SPEC> Stacks has PROT-STACKs of PDU-PROTOCOL-TYPEs "
                  "\"ISO_15765_3_on_ISO_15765_2\" and \"ISO_14229_3_on_ISO_10681_2\", whose "
                  "resources differ; expected a PROT-STACK-SNREF that names one");
}

TEST_F(OdxFieldDataTest, BaseVariantUnderTwoProtocolsTakesTheFirstAndNothingOfTheOther)
{
    // PR2 sets CP_P2Max to 9 and PR leaves it alone. If anything of the second protocol came
    // through, the ECU would have 9 instead of the 50000 checked below.
    const std::string layers =
        Container(Protocols(Protocol("PR", "CAN") + Protocol("PR2", "CAN", Ref("CP_P2Max", "9"))) +
                  Bases(Base("Engine", Parent("PR") + Parent("PR2"))));
    std::vector<std::string> notes;

    const VSubnetComParamConfigColl config = LoadNoted(WriteOdxD(layers), notes);

    EXPECT_EQ(config.mBusSystem.mKey, "PR");
    EXPECT_EQ(ValueOf(config.mEcus[0].mComParams, "CP_P2Max"), "50000");
    EXPECT_THAT(notes, testing::ElementsAre(testing::EndsWith(
                           LineOf(layers, "<BASE-VARIANT ID") +
                           ": <BASE-VARIANT> Engine inherits from 2 PROTOCOLs, PR, PR2; took the "
                           "first, PR (a LOGICAL-LINK's PROTOCOL-REF chooses another)")));
}

// Engine repeats the 250000 of its bus system and causes no note. Gearbox gets 125000 from its
// variant and causes the one note expected, under the name of the base variant.
TEST_F(OdxFieldDataTest, EcuOwnBusValueIsNotAppliedAndNotedWhereItDiffersFromTheBusSystems)
{
    const std::string layers =
        Container(Protocols(Protocol("PR", "CAN", Ref("CP_Baudrate", "250000"))) +
                  Bases(Base("Engine", Parent("PR"), Ref("CP_Baudrate", "250000")) +
                        Base("Gearbox", Parent("PR"))) +
                  Variants(Layer("ECU-VARIANT", "Gearbox_B", Parent("Gearbox"),
                                 Ref("CP_Baudrate", "125000"))));
    std::vector<std::string> notes;

    // Gearbox_B has to be named here, as its COMPARAM-REF is what makes the value of the ECU
    // differ.
    const VSubnetComParamConfigColl config = LoadNoted(WriteOdxD(layers), notes, {"Gearbox_B"});

    EXPECT_EQ(config.mBusSystemComParams, (std::vector<VComParam>{{"CP_Baudrate", "250000"}}));
    // A value of the bus does not stay with the ECU either; it is held once, in
    // mBusSystemComParams.
    EXPECT_EQ(ValueOf(config.mEcus[1].mComParams, "CP_Baudrate"), "(not set)");
    EXPECT_THAT(notes, testing::ElementsAre(testing::EndsWith(
                           LineOf(layers, "<SIMPLE-VALUE>125000") +
                           ": ECU Gearbox sets CP_Baudrate to 125000, its bus system PR has "
                           "250000; the bus system's value is taken, as all ECUs of a bus share "
                           "it")));
}

TEST_F(OdxFieldDataTest, NoteQuotesTheStartOfALongValue)
{
    // A number padded with zeros: 0x1E848 is 125000, which differs from the 250000 of the bus. Its
    // length is 2 + 100000 + 5 = 100007 bytes, the count given in the note.
    const std::string value = "0x" + std::string(100000, '0') + "1E848";
    const std::string layers =
        Container(Protocols(Protocol("PR", "CAN", Ref("CP_Baudrate", "250000"))) +
                  Bases(Base("Engine", Parent("PR"), Ref("CP_Baudrate", value))));
    std::vector<std::string> notes;

    LoadNoted(WriteOdxD(layers), notes);

    // The quote is the first 200 bytes, here "0x" and 198 zeros, so one huge value cannot make a
    // huge note.
    EXPECT_THAT(notes, testing::ElementsAre(testing::EndsWith(
                           ": ECU Engine sets CP_Baudrate to " + value.substr(0, 200) +
                           "... (100007 bytes), its bus system PR has 250000; the bus system's "
                           "value is taken, as all ECUs of a bus share it")));
}

// A gateway and an ECU behind it on DoIP, both in the group "FG".
std::string DoIpLayers()
{
    // Both ECUs name the same gateway address. The gateway has that address as its own in its
    // table, and Engine has 0x1001.
    const std::string kGateway = Ref("IP.CP_DoIPLogicalGatewayAddress", "0x1000");
    // Each address sits at the level it concerns: the tester's at the protocol, the functional one
    // at the group, the gateway's at the ECUs. The tests below tell by this what was inherited.
    return Container(
        Protocols(Protocol("PR", "IP", Ref("IP.CP_DoIPLogicalTesterAddress", "0x0E80"))) +
        Groups(Group("FG", Parent("PR"), Ref("IP.CP_DoIPLogicalFunctionalAddress", "0xE400"))) +
        Bases(Base("Gateway", Parent("FG"),
                   kGateway + Table({{"0x1000", "Gateway"}}, "IP.CP_UniqueRespIdTable")) +
              Base("Engine", Parent("FG"),
                   kGateway + Table({{"0x1001", "Engine"}}, "IP.CP_UniqueRespIdTable"))));
}

// Checks the whole resource graph of an ECU on DoIP as well as its parameters, since a missing
// link or a wrong type would not show in the addresses.
TEST_F(OdxFieldDataTest, DoIpEcuHasDoIpResourcesAndItsLogicalAddresses)
{
    const VSubnetComParamConfigColl config = LoadLayers(DoIpLayers());

    ASSERT_EQ(config.mEcus.size(), 2u);
    const VEcuDesc& engine = config.mEcus[1];
    const VResourceDesc phys{"Engine_Phys", "Phys", ""};
    const VResourceDesc tx{"Engine_Tx", "DoIp", ""};
    const VResourceDesc rx{"Engine_Rx", "DoIp", ""};
    EXPECT_EQ(engine.mDiagChannelPhys, phys);
    EXPECT_EQ(engine.mTransmitters, std::vector<VResourceDesc>{tx});
    EXPECT_EQ(engine.mReceivers, std::vector<VResourceDesc>{rx});
    // Requests go from the physical channel to the transmitter, and the channel is tied to the
    // receiver; the last link ties the receiver to the transmitter.
    EXPECT_EQ(engine.mLinks, (std::vector<VLinkDesc>{{phys, tx}, {phys, rx}, {rx, tx}}));
    // The order counts in this comparison. The prefix "IP." of the references is gone from the
    // names, the table is one text, and the ECU address from its entry follows as a parameter of
    // its own.
    EXPECT_EQ(
        engine.mComParams,
        (std::vector<VComParam>{{"CP_DoIPLogicalGatewayAddress", "0x1000"},
                                {"CP_DoIPLogicalTesterAddress", "0x0E80"},
                                {"CP_DoIPLogicalFunctionalAddress", "0xE400"},
                                {"CP_P2Max", "50000"},
                                {"CP_P2Star", "5000000"},
                                {"CP_UniqueRespIdTable",
                                 "{CP_DoIPLogicalEcuAddress=0x1001,CP_ECULayerShortName=Engine}"},
                                {"CP_DoIPLogicalEcuAddress", "0x1001"}}));
    EXPECT_EQ(ValueOf(config.mEcus[0].mComParams, "CP_DoIPLogicalEcuAddress"), "0x1000");
    EXPECT_EQ(config.mBusSystem, (VResourceDesc{"PR", "BusSystem", ""}));
    // The tester address is in the list of the bus system and also in that of the ECU above,
    // unlike a baud rate, which the ECU does not keep.
    EXPECT_EQ(config.mBusSystemComParams,
              (std::vector<VComParam>{{"CP_DoIPLogicalTesterAddress", "0x0E80"}}));
}

TEST_F(OdxFieldDataTest, DoIpEcuThatAsksForAnotherTesterAddressIsNoted)
{
    std::string layers = DoIpLayers();
    const std::string gateway = Ref("IP.CP_DoIPLogicalGatewayAddress", "0x1000");
    // rfind meets the reference of Engine, the last base variant; find would change Gateway
    // instead. The added 0x0E81 then overrides the 0x0E80 that Engine inherits from the protocol.
    layers.replace(layers.rfind(gateway), gateway.size(),
                   gateway + Ref("IP.CP_DoIPLogicalTesterAddress", "0x0E81"));
    std::vector<std::string> notes;

    // The result is dropped because the note is what matters; that the load returns at all shows
    // the difference is not refused.
    LoadNoted(WriteOdxD(layers), notes);

    EXPECT_THAT(notes, testing::ElementsAre(testing::EndsWith(
                           LineOf(layers, "<BASE-VARIANT ID=\"Engine\"") +
                           ": ECU Engine asks for the tester address 0x0E81, its bus system PR "
                           "activates routing with 0x0E80; requests to the ECU would be refused")));
}

// A group has one transmitter and one link, from its functional channel. Its parameters hold the
// functional address but neither the tester nor the gateway address, which the ECU has in its
// list.
TEST_F(OdxFieldDataTest, DoIpGroupSendsToItsFunctionalAddress)
{
    const VSubnetComParamConfigColl config = LoadLayers(DoIpLayers());

    ASSERT_EQ(config.mFuncGroups.size(), 1u);
    const VFuncGroupDesc& group = config.mFuncGroups[0];
    const VResourceDesc func{"FG_Func", "Func", ""};
    const VResourceDesc tx{"FG_Tx", "DoIp", ""};
    EXPECT_EQ(group.mTransmitters, std::vector<VResourceDesc>{tx});
    EXPECT_EQ(group.mLinks, (std::vector<VLinkDesc>{{func, tx}}));
    // The members are named by key alone, with type and third field empty, in the order of the
    // base variants.
    EXPECT_EQ(group.mEcus, (std::vector<VResourceDesc>{{"Gateway", "", ""}, {"Engine", "", ""}}));
    EXPECT_EQ(group.mComParams,
              (std::vector<VComParam>{{"CP_DoIPLogicalFunctionalAddress", "0xE400"},
                                      {"CP_P2Max", "50000"},
                                      {"CP_P2Star", "5000000"}}));
}

// The entry of the other layer comes first, so a reader that took the first row would give 0x1001.
// The row is chosen by the layer's SHORT-NAME.
TEST_F(OdxFieldDataTest, DoIpEcuAddressComesFromTheTableEntryOfItsOwnLayer)
{
    const std::string layers = Container(
        Protocols(Protocol("PR", "IP")) +
        Bases(Base("Engine", Parent("PR"),
                   Table({{"0x1001", "Other"}, {"0x1002", "Engine"}}, "IP.CP_UniqueRespIdTable"))));

    EXPECT_EQ(ValueOf(LoadLayers(layers).mEcus[0].mComParams, "CP_DoIPLogicalEcuAddress"),
              "0x1002");
}

TEST_F(OdxFieldDataTest, DoIpEcuWithoutALogicalAddressIsRefused)
{
    // A DoIP stack on the CAN subset, whose table has no CP_DoIPLogicalEcuAddress.
    std::string comParamSpec = CanStacks();
    const std::string kCan = "ISO_15765_3_on_ISO_15765_2";
    // Searches from the start after each change, which ends because the new text does not contain
    // the old. Both stacks must change: with one left on CAN their types would differ and the load
    // would fail for that reason.
    for (std::size_t at = comParamSpec.find(kCan); at != std::string::npos;
         at = comParamSpec.find(kCan))
        comParamSpec.replace(at, kCan.size(), "ISO_14229_5_on_ISO_13400_2");
    const std::string layers = OnSpec("CAN_STACKS");

    // The message points at the base variant, where the address could be given, rather than at the
    // stack that makes it necessary.
    EXPECT_THAT(ErrorOfLoading(WritePdx(WithFile(Entries(layers), kCanStacksFile, comParamSpec))),
                testing::EndsWith(LineOf(layers, "<BASE-VARIANT ID") +
                                  ": <BASE-VARIANT> Engine is on DoIP but has no "
                                  "CP_DoIPLogicalEcuAddress; expected a CP_UniqueRespIdTable "
                                  "entry or a COMPARAM-REF that gives it"));
}

// The DoIP example vehicle is the one that the ECU simulator of examples/doip-ecus.json answers as.
TEST_F(OdxFieldDataTest, DoIpExampleVehicleHasTheAddressesOfTheSimulatedEcus)
{
    // The macro expands to a string literal, which the compiler joins with the path, so this test
    // reads a file of the source tree and not one written by the fixture.
    const VSubnetComParamConfigColl config =
        LoadConfigFile(HARWICK_EXAMPLES_DIRECTORY "/odx/doip-vehicle.pdx");

    EXPECT_EQ(config.mBusSystem.mKey, "Vehicle_DoIP");
    // The example writes its addresses in decimal and the reader keeps the text as written: 3712
    // is 0x0E80, 4096 is 0x1000 and 58368 is 0xE400.
    EXPECT_EQ(config.mBusSystemComParams,
              (std::vector<VComParam>{{"CP_DoIPLogicalTesterAddress", "3712"}}));
    std::vector<std::string> ecus;
    // One text per ECU joins key, own address and gateway address, so a failure shows at once
    // which ECU is wrong and in what.
    for (const VEcuDesc& ecu : config.mEcus)
        ecus.push_back(ecu.mId.mKey + "@" + ValueOf(ecu.mComParams, "CP_DoIPLogicalEcuAddress") +
                       " via " + ValueOf(ecu.mComParams, "CP_DoIPLogicalGatewayAddress"));
    EXPECT_THAT(ecus,
                testing::ElementsAre("EngineControl@4097 via 4096", "BrakeControl@4098 via 4096",
                                     "BodyControl@4099 via 4096"));
    ASSERT_EQ(config.mFuncGroups.size(), 1u);
    EXPECT_EQ(config.mFuncGroups[0].mId.mKey, "AllEcus");
    EXPECT_EQ(config.mFuncGroups[0].mEcus.size(), 3u);
    EXPECT_EQ(ValueOf(config.mFuncGroups[0].mComParams, "CP_DoIPLogicalFunctionalAddress"),
              "58368");
}

// Levels of two groups, each inheriting from both of the level below: 2^levels ways from the
// top down to the protocol, through 2 * levels layers.
std::string Diamond(int levels)
{
    std::string groups;
    for (int level = 0; level < levels; ++level)
        for (const char* side : {"a", "b"})
        {
            // At level 0 this is "G-1", a group that does not exist; the condition below then
            // takes PR as parent and leaves the name unused.
            const std::string below = "G" + std::to_string(level - 1);
            groups += Group("G" + std::to_string(level) + side,
                            level == 0 ? Parent("PR") : Parent(below + "a") + Parent(below + "b"));
        }
    const std::string top = "G" + std::to_string(levels - 1);
    // The one value that tells whether inheritance reached the bottom sits at the protocol, below
    // every level of groups.
    return Container(Protocols(Protocol("PR", "CAN", Ref("CP_P2Max", "7"))) + Groups(groups) +
                     Bases(Base("Engine", Parent(top + "a") + Parent(top + "b"))));
}

// Ten levels make 20 groups but 1024 ways down. Counted once per way, the groups alone would come
// to 2 + 4 + ... + 1024 = 2046 and break the limit of 1000; counted once each, they are far below
// it.
TEST_F(OdxFieldDataTest, LayerReachedOnManyWaysCountsOnceTowardsTheLimit)
{
    const VSubnetComParamConfigColl config = LoadLayers(Diamond(10));

    EXPECT_EQ(config.mFuncGroups.size(), 20u);
    EXPECT_EQ(ValueOf(config.mEcus[0].mComParams, "CP_P2Max"), "7");
}

TEST_F(OdxFieldDataTest, MoreThanAThousandLayersAreRefused)
{
    std::string chain = Group("G0", Parent("PR"));
    // Starts at 1 because G0 inherits from the protocol. The chain ends at G999, so its 1000
    // groups together with the protocol go over the limit.
    for (int level = 1; level < 1000; ++level)
        chain += Group("G" + std::to_string(level), Parent("G" + std::to_string(level - 1)));
    const std::string layers = Container(Protocols(Protocol("PR", "CAN")) + Groups(chain) +
                                         Bases(Base("Engine", Parent("G999"))));

    // Just the end of the message is compared, which leaves open at which PARENT-REF of the chain
    // the reader gives up.
    EXPECT_THAT(ErrorOfLoading(WriteOdxD(layers)),
                testing::EndsWith("more than 1000 inherited layers; expected PARENT-REFs that end "
                                  "soon"));
}

} // namespace
