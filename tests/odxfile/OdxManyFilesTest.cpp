// One vehicle from several PDX archives, as the field delivers one archive per ECU.
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "OdxFileFixture.h"

using namespace OdxText;
using testing::HasSubstr;

namespace
{

// A container of its own name, so that a DOCREF can tell it from the other archive's.
std::string NamedContainer(const std::string& name, const std::string& lists)
{
    // Built by renaming what Container returns, so the text searched for must match its output
    // exactly. If it does not, find gives npos and replace throws std::out_of_range.
    std::string text = Container(lists);
    const std::string shortName = "ID=\"DLC\"><SHORT-NAME>Layers<";
    // ID and SHORT-NAME change together: "Gearboxes" gives the ID DLC.Gearboxes and the name
    // Gearboxes.
    text.replace(text.find(shortName), shortName.size(),
                 "ID=\"DLC." + name + "\"><SHORT-NAME>" + name + "<");
    return text;
}

// Stays in the container named Layers, the name that the DOCREF test refers to. The baud rate is
// set at the protocol, the request identifier at the ECU.
std::string EngineLayers()
{
    return Container(Protocols(Protocol("PR", "CAN", Ref("CP_Baudrate", "250000"))) +
                     Bases(Base("Engine", Parent("PR"), Ref("CP_CanPhysReqId", "2016"))));
}

// The gearbox's own protocol layer, as each archive of the field brings one.
std::string GearboxLayers(const std::string& stack, const std::string& baudrate)
{
    // With "CAN" and "250000" the bus values agree with those of EngineLayers and only the
    // protocol's name differs; another baud rate makes the two conflict.
    return NamedContainer(
        "Gearboxes", Protocols(Protocol("PR2", stack, Ref("CP_Baudrate", baudrate))) +
                         Bases(Base("Gearbox", Parent("PR2"), Ref("CP_CanPhysReqId", "2017"))));
}

// Keeps the order of the ECUs, so comparing with ElementsAre checks the order of the files as
// well.
std::vector<std::string> EcuKeys(const VSubnetComParamConfigColl& config)
{
    std::vector<std::string> keys;
    for (const VEcuDesc& ecu : config.mEcus)
        keys.push_back(ecu.mId.mKey);
    return keys;
}

class OdxManyFilesTest : public OdxFileTest
{
protected:
    std::string WriteArchive(const std::string& name, const std::string& layers) const
    {
        return WriteArchive(name, Entries(layers));
    }

    // The same name gives the same path again, so a test that writes an archive twice must have
    // finished loading the first one.
    std::string WriteArchive(const std::string& name, const VEntries& entries) const
    {
        const std::string path = mArchives.PathOf(name);
        WriteZip(path, entries);
        return path;
    }

    // Catches only VConfigFileError; anything else thrown fails the test by itself.
    static std::string ErrorOfLoadingAll(const std::vector<std::string>& paths)
    {
        try
        {
            LoadConfigFiles(paths, VConfigFileOptions());
        }
        catch (const VConfigFileError& error)
        {
            // The text is copied into the returned string before the error object is gone.
            return error.GetMessage().c_str();
        }
        // Reached only if the load succeeded. The failure is recorded and the caller goes on to
        // compare with an empty message.
        ADD_FAILURE() << "loaded without error";
        return "";
    }

    // Apart from mDirectory, so that loading this whole directory meets nothing but what the test
    // put there, and mDirectory stays without a .pdx file.
    VTempDirectory mArchives;
};

TEST_F(OdxManyFilesTest, ProtocolsOfOtherNamesWithTheSameBusValuesShareOneBusSystem)
{
    const VSubnetComParamConfigColl config =
        LoadConfigFiles({WriteArchive("engine.pdx", EngineLayers()),
                         WriteArchive("gearbox.pdx", GearboxLayers("CAN", "250000"))},
                        VConfigFileOptions());

    EXPECT_THAT(EcuKeys(config), testing::ElementsAre("Engine", "Gearbox"));
    // The bus system takes the name of the first protocol, PR, although the gearbox's is called
    // PR2.
    EXPECT_EQ(config.mBusSystem.mKey, "PR");
    EXPECT_EQ(ValueOf(config.mBusSystemComParams, "CP_Baudrate"), "250000");
    EXPECT_EQ(ValueOf(config.mEcus[1].mComParams, "CP_CanPhysReqId"), "2017");
}

// The same in one file: what joins a bus is the data, not how it is packed.
TEST_F(OdxManyFilesTest, ProtocolsOfOneFileShareTheirBusSystemToo)
{
    const VSubnetComParamConfigColl config =
        LoadLayers(Container(Protocols(Protocol("PR", "CAN", Ref("CP_Baudrate", "250000")) +
                                       Protocol("PR2", "CAN", Ref("CP_Baudrate", "250000"))) +
                             Bases(Base("Engine", Parent("PR")) + Base("Gearbox", Parent("PR2")))));

    EXPECT_THAT(EcuKeys(config), testing::ElementsAre("Engine", "Gearbox"));
    EXPECT_EQ(config.mBusSystem.mKey, "PR");
}

TEST_F(OdxManyFilesTest, BusValuesThatDifferAreRefusedWithBothFilesAndBothValues)
{
    const std::string engine = WriteArchive("engine.pdx", EngineLayers());
    // Kept in a variable because the expected line number is worked out from the same text that
    // goes into the archive.
    const std::string gearboxLayers = GearboxLayers("CAN", "500000");
    const std::string gearbox = WriteArchive("gearbox.pdx", gearboxLayers);

    // The values of the first archive stand, and the later one is reported: its own file, line and
    // value 500000 come first, then the file and the 250000 it disagrees with.
    EXPECT_EQ(ErrorOfLoadingAll({engine, gearbox}),
              gearbox + ": Layers.odx-d: " + LineOf(gearboxLayers, "<PROTOCOL ID=\"PR2\"") +
                  ": <PROTOCOL> PR2 has CP_Baudrate 500000, <PROTOCOL> PR of " + engine +
                  ": Layers.odx-d, whose bus system the ECUs before Gearbox are on, has 250000; "
                  "expected one value for the bus system");
}

// Each archive with its own VEHICLE-INFO-SPEC for the same link: one bus system, whose values
// must agree as the protocols' do.
TEST_F(OdxManyFilesTest, PhysicalLinksOfOneNameAndTypeInTwoArchivesAreOneBusSystem)
{
    // With a VEHICLE-INFO-SPEC the ECUs are keyed by their logical links, EngineLink and
    // GearboxLink, and the bus system by the physical link.
    const std::string engine =
        WriteArchive("engine.pdx",
                     Entries(EngineLayers(), VehicleInfo("", LogicalLink("EngineLink", "Engine"))));
    const auto gearboxInfo = [](const std::string& linkRefs)
    { return VehicleInfo(linkRefs, LogicalLink("GearboxLink", "Gearbox")); };
    const auto gearboxWith = [this](const std::string& info)
    { return WriteArchive("gearbox.pdx", Entries(GearboxLayers("CAN", "250000"), info)); };

    const VSubnetComParamConfigColl config =
        LoadConfigFiles({engine, gearboxWith(gearboxInfo(""))}, VConfigFileOptions());
    EXPECT_THAT(EcuKeys(config), testing::ElementsAre("EngineLink", "GearboxLink"));
    EXPECT_EQ(config.mBusSystem.mKey, "HS_CAN");

    // The value at the link, 500000, is reported for the gearbox even though its protocol gives
    // 250000.
    const std::string info =
        gearboxInfo("<LINK-COMPARAM-REF ID-REF=\"CP_Baudrate\"><SIMPLE-VALUE>500000</SIMPLE-VALUE>"
                    "</LINK-COMPARAM-REF>");
    const std::string gearbox = gearboxWith(info);
    EXPECT_EQ(ErrorOfLoadingAll({engine, gearbox}),
              gearbox + ": Info.odx-v: " + LineOf(info, "<PHYSICAL-VEHICLE-LINK ID") +
                  ": <PHYSICAL-VEHICLE-LINK> HS_CAN has CP_Baudrate 500000, "
                  "<PHYSICAL-VEHICLE-LINK> HS_CAN of " +
                  engine +
                  ": Info.odx-v, whose bus system the ECUs before GearboxLink are on, has "
                  "250000; expected one value for the bus system");

    // Changes the first HS_CAN only, and on a copy of the info without link values, so that the
    // name of the link is what the refusal is about.
    std::string otherLink = gearboxInfo("");
    otherLink.replace(otherLink.find("HS_CAN"), 6, "MS_CAN");
    EXPECT_THAT(ErrorOfLoadingAll({engine, gearboxWith(otherLink)}),
                testing::EndsWith("LOGICAL-LINK GearboxLink is on <PHYSICAL-VEHICLE-LINK> MS_CAN, "
                                  "the ECUs before it on <PHYSICAL-VEHICLE-LINK> HS_CAN; expected "
                                  "one PHYSICAL-VEHICLE-LINK for the network"));
}

TEST_F(OdxManyFilesTest, ADocRefNamesTheLayerOfAnotherArchive)
{
    // The gearbox's archive has a protocol of the same ID, which the reference passes over.
    const std::string gearboxLayers = NamedContainer(
        "Gearboxes",
        Protocols(Protocol("PR", "CAN", Ref("CP_Baudrate", "125000"))) +
            Bases(Base("Gearbox",
                       "<PARENT-REF ID-REF=\"PR\" DOCREF=\"Layers\" DOCTYPE=\"CONTAINER\"/>")));

    const VSubnetComParamConfigColl config = LoadConfigFiles(
        {WriteArchive("engine.pdx", EngineLayers()), WriteArchive("gearbox.pdx", gearboxLayers)},
        VConfigFileOptions());

    EXPECT_THAT(EcuKeys(config), testing::ElementsAre("Engine", "Gearbox"));
    // Tells the two protocols named PR apart: taking the one in the gearbox's own archive would
    // give 125000.
    EXPECT_EQ(ValueOf(config.mBusSystemComParams, "CP_Baudrate"), "250000");
}

TEST_F(OdxManyFilesTest, AFileTwoArchivesHoldDifferentlyMakesItsIdsAmbiguousByBothNames)
{
    // The appended comment changes the bytes of the subset but not its content. The archives of
    // the tests above hold the same subset twice and load, so it is the difference that makes the
    // IDs ambiguous.
    VEntries gearboxEntries = Entries(GearboxLayers("CAN", "250000"));
    for (auto& [name, text] : gearboxEntries)
        if (name == "Subset.odx-cs")
            text += "<!-- another edition -->\n";
    const std::string engine = WriteArchive("engine.pdx", EngineLayers());
    const std::string gearbox = WriteArchive("gearbox.pdx", gearboxEntries);

    const std::string message = ErrorOfLoadingAll({engine, gearbox});

    EXPECT_THAT(message, HasSubstr(" of " + engine + ": Subset.odx-cs and "));
    EXPECT_THAT(message, HasSubstr(" of " + gearbox +
                                   ": Subset.odx-cs; expected an ID that one "
                                   "layer or file holds alone"));
}

TEST_F(OdxManyFilesTest, ADirectoryStandsForItsArchivesInTheOrderOfTheirNames)
{
    // Written in the reverse of the expected order, so that the order of creation cannot pass for
    // the order of names. The capitals of .PDX check that the extension's case does not matter,
    // and the text file must be passed over.
    WriteArchive("2-gearbox.pdx", GearboxLayers("CAN", "250000"));
    WriteArchive("1-ENGINE.PDX", EngineLayers());
    mArchives.Write("README.txt", "not an archive");

    // The directory is given once alone and once as the only item of a list; both ways must yield
    // the same.
    for (const VSubnetComParamConfigColl& config :
         {LoadConfigFile(mArchives.Path()), LoadConfigFiles({mArchives.Path()}, {})})
    {
        EXPECT_THAT(EcuKeys(config), testing::ElementsAre("Engine", "Gearbox"));
        EXPECT_EQ(config.mBusSystem.mKey, "PR");
    }
}

TEST_F(OdxManyFilesTest, AProblemOfOneArchiveNamesIt)
{
    const std::string engine = WriteArchive("engine.pdx", EngineLayers());
    VEntries entries = Entries(GearboxLayers("CAN", "250000"));
    // Entry 0 is the catalogue, so the archive is left with its ODX files but without index.xml.
    entries.erase(entries.begin());
    const std::string gearbox = WriteArchive("gearbox.pdx", entries);

    EXPECT_EQ(ErrorOfLoadingAll({engine, gearbox}),
              gearbox + ": index.xml: missing; expected the catalogue of a PDX archive");
}

TEST_F(OdxManyFilesTest, OnlyArchivesAreReadTogether)
{
    const std::string engine = WriteArchive("engine.pdx", EngineLayers());
    const std::string odxD = WriteOdxD(EngineLayers());

    // The ODX-D holds the same layers as the archive beside it, so the refusal is about the kind
    // of file and not its content.
    EXPECT_EQ(ErrorOfLoadingAll({engine, odxD}),
              odxD + ": only PDX archives (.pdx), or directories of them, are read together; "
                     "expected this file alone");
    EXPECT_EQ(ErrorOfLoadingAll({mDirectory.Path(), engine}),
              mDirectory.Path() + ": holds no .pdx file; expected a directory of PDX archives");
}

} // namespace
