#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <tuple>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "ConfigDescCompare.h"
#include "ConfigFile/VConfigFile.h"
#include "TempDirectory.h"

using testing::HasSubstr;
using testing::StartsWith;

namespace
{

std::string MessageOf(const VException& exception)
{
    return exception.GetMessage().c_str();
}

std::string ReadFile(const std::string& path)
{
    std::ifstream file(path);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// Each case writes its files into a directory of its own.
class ConfigFileTest : public testing::Test
{
protected:
    std::string Path() const { return mDirectory.PathOf("vehicle.json"); }

    std::string Write(const std::string& text) const
    {
        return mDirectory.Write("vehicle.json", text);
    }

    // The message of the error that loading the file throws.
    static std::string ErrorOfLoading(const std::string& path)
    {
        try
        {
            LoadConfigFile(path);
        }
        catch (const VConfigFileError& error)
        {
            return MessageOf(error);
        }
        ADD_FAILURE() << "loaded without error: " << path;
        return "";
    }

    VTempDirectory mDirectory;
};

TEST_F(ConfigFileTest, EveryFieldOfAGoodFileLandsInTheConfiguration)
{
    const VSubnetComParamConfigColl config = LoadConfigFile(Write(R"({
      "busSystem": { "key": "CAN_HS", "type": "BusSystem", "role": "Main",
                     "comParams": { "CP_Baudrate": "500000", "Alpha": "1" } },
      "ecus": [
        { "key": "Engine", "type": "Ecu", "role": "Motor",
          "channel": { "key": "Engine_Phys", "type": "Phys", "role": "Diag" },
          "transmitters": [ { "key": "Engine_Tx", "type": "IsoTp", "role": "" } ],
          "receivers": [ { "key": "Engine_Rx", "type": "IsoTp" },
                         { "key": "Engine_Uudt", "type": "Can", "role": "Uudt" } ],
          "links": [ { "source": "Engine_Phys", "target": "Engine_Tx" },
                     { "source": "Engine_Rx", "target": "Engine_Uudt" } ],
          "comParams": { "CP_P2Max": "50000", "CP_CanPhysReqId": "0x7E0" } },
        { "key": "Gearbox", "channel": { "key": "Gearbox_Phys", "type": "Phys" } }
      ],
      "funcGroups": [
        { "key": "Emissions", "type": "Group", "role": "Obd",
          "channel": { "key": "Emissions_Func", "type": "Func" },
          "transmitters": [ { "key": "Emissions_Tx", "type": "AutosarFrTp", "role": "Fr" } ],
          "links": [ { "source": "Emissions_Func", "target": "Emissions_Tx" } ],
          "ecus": [ "Gearbox", "Engine", "Absent" ],
          "comParams": { "CP_CanFuncReqId": "0x7DF" } }
      ]
    })"));

    const VResourceDesc engine{"Engine", "Ecu", "Motor"};
    const VResourceDesc enginePhys{"Engine_Phys", "Phys", "Diag"};
    const VResourceDesc engineTx{"Engine_Tx", "IsoTp", ""};
    const VResourceDesc engineRx{"Engine_Rx", "IsoTp", ""};
    const VResourceDesc engineUudt{"Engine_Uudt", "Can", "Uudt"};
    const VResourceDesc emissionsFunc{"Emissions_Func", "Func", ""};
    const VResourceDesc emissionsTx{"Emissions_Tx", "AutosarFrTp", "Fr"};

    EXPECT_EQ(config.mBusSystem, (VResourceDesc{"CAN_HS", "BusSystem", "Main"}));
    EXPECT_EQ(config.mBusSystemComParams,
              (std::vector<VComParam>{{"CP_Baudrate", "500000"}, {"Alpha", "1"}}));

    ASSERT_EQ(config.mEcus.size(), 2u);
    const VEcuDesc& first = config.mEcus[0];
    EXPECT_EQ(first.mId, engine);
    EXPECT_EQ(first.mDiagChannelPhys, enginePhys);
    EXPECT_EQ(first.mTransmitters, std::vector<VResourceDesc>{engineTx});
    EXPECT_EQ(first.mReceivers, (std::vector<VResourceDesc>{engineRx, engineUudt}));
    EXPECT_EQ(first.mLinks,
              (std::vector<VLinkDesc>{{enginePhys, engineTx}, {engineRx, engineUudt}}));
    EXPECT_EQ(first.mComParams,
              (std::vector<VComParam>{{"CP_P2Max", "50000"}, {"CP_CanPhysReqId", "0x7E0"}}));

    const VEcuDesc& second = config.mEcus[1];
    EXPECT_EQ(second.mId, (VResourceDesc{"Gearbox", "", ""}));
    EXPECT_EQ(second.mDiagChannelPhys, (VResourceDesc{"Gearbox_Phys", "Phys", ""}));
    EXPECT_TRUE(second.mTransmitters.empty());
    EXPECT_TRUE(second.mReceivers.empty());
    EXPECT_TRUE(second.mLinks.empty());
    EXPECT_TRUE(second.mComParams.empty());

    ASSERT_EQ(config.mFuncGroups.size(), 1u);
    const VFuncGroupDesc& group = config.mFuncGroups[0];
    EXPECT_EQ(group.mId, (VResourceDesc{"Emissions", "Group", "Obd"}));
    EXPECT_EQ(group.mDiagChannelFunc, emissionsFunc);
    EXPECT_EQ(group.mTransmitters, std::vector<VResourceDesc>{emissionsTx});
    EXPECT_EQ(group.mLinks, (std::vector<VLinkDesc>{{emissionsFunc, emissionsTx}}));
    EXPECT_EQ(group.mEcus, (std::vector<VResourceDesc>{second.mId, engine, {"Absent", "", ""}}));
    EXPECT_EQ(group.mComParams, (std::vector<VComParam>{{"CP_CanFuncReqId", "0x7DF"}}));
}

TEST_F(ConfigFileTest, AFileWithOnlyABusSystemDescribesNoNodes)
{
    const VSubnetComParamConfigColl config =
        LoadConfigFile(Write(R"({ "busSystem": { "key": "CAN", "type": "BusSystem" } })"));

    EXPECT_EQ(config.mBusSystem, (VResourceDesc{"CAN", "BusSystem", ""}));
    EXPECT_TRUE(config.mBusSystemComParams.empty());
    EXPECT_TRUE(config.mEcus.empty());
    EXPECT_TRUE(config.mFuncGroups.empty());
}

TEST_F(ConfigFileTest, ALinkEndIsItsOwnNodesResourceFirstAndElseTheFirstOfTheFile)
{
    const VSubnetComParamConfigColl config = LoadConfigFile(Write(R"({
      "busSystem": { "key": "CAN", "type": "BusSystem" },
      "ecus": [
        { "key": "A", "channel": { "key": "A_Phys", "type": "Phys" },
          "transmitters": [ { "key": "Shared", "type": "IsoTp" } ],
          "links": [ { "source": "A_Phys", "target": "B_Rx" } ] },
        { "key": "B", "channel": { "key": "B_Phys", "type": "Phys" },
          "receivers": [ { "key": "B_Rx", "type": "IsoTp" },
                         { "key": "Shared", "type": "Can", "role": "Uudt" } ],
          "links": [ { "source": "B_Rx", "target": "Shared" } ] }
      ],
      "funcGroups": [
        { "key": "G", "channel": { "key": "G_Func", "type": "Func" },
          "links": [ { "source": "Shared", "target": "CAN" } ] }
      ]
    })"));

    const VResourceDesc bRx{"B_Rx", "IsoTp", ""};
    const VResourceDesc sharedOfA{"Shared", "IsoTp", ""};
    const VResourceDesc sharedOfB{"Shared", "Can", "Uudt"};
    EXPECT_EQ(config.mEcus[0].mLinks, (std::vector<VLinkDesc>{{{"A_Phys", "Phys", ""}, bRx}}));
    EXPECT_EQ(config.mEcus[1].mLinks, (std::vector<VLinkDesc>{{bRx, sharedOfB}}));
    EXPECT_EQ(config.mFuncGroups[0].mLinks,
              (std::vector<VLinkDesc>{{sharedOfA, {"CAN", "BusSystem", ""}}}));
}

TEST_F(ConfigFileTest, ABadFileIsRefusedWithThePlaceOfItsFirstProblemAndWhatWasExpected)
{
    const auto withEcus = [](const std::string& ecus) {
        return R"({ "busSystem": { "key": "CAN", "type": "BusSystem" }, "ecus": [ )" + ecus +
               " ] }";
    };
    const std::string channel = R"("channel": { "key": "E_Phys", "type": "Phys" })";
    struct VCase
    {
        const char* mName;
        std::string mText;
        const char* mPlace;
        const char* mProblem;
    };
    const VCase cases[] = {
        {"malformed JSON", "{\n  \"busSystem\": {\n    \"key\": }\n}", "line 3, column 12",
         "malformed JSON: syntax error while parsing value - unexpected '}'"},
        {"empty file", "", "line 1, column 1",
         "malformed JSON: syntax error while parsing value - unexpected end of input"},
        {"number too large for a double", "{\n  \"busSystem\": {\n    \"key\": -1e+9999 }\n}",
         "line 3, column 12",
         "number too large for a double: -1e+9999; expected a number within about 1.8e308"},
        {"document not an object", "[]", "/", "expected an object (found: array)"},
        {"bus system missing", "{}", "/busSystem", "missing; expected an object"},
        {"type missing", R"({ "busSystem": { "key": "CAN" } })", "/busSystem/type",
         "missing; expected a string"},
        {"key missing", withEcus("{ " + channel + " }"), "/ecus/0/key",
         "missing; expected a non-empty string"},
        {"key empty", withEcus(R"({ "key": "", )" + channel + " }"), "/ecus/0/key",
         "expected a non-empty string (found: an empty string)"},
        {"type of the wrong kind",
         withEcus(R"({ "key": "E", )" + channel +
                  R"(, "transmitters": [ { "key": "T", "type": 7 } ] })"),
         "/ecus/0/transmitters/0/type", "expected a string (found: number)"},
        {"parameter value not a string",
         withEcus(R"({ "key": "E", )" + channel + R"(, "comParams": { "CP_P2Max": 50 } })"),
         "/ecus/0/comParams/CP_P2Max", "expected a string (found: number)"},
        {"unknown field of a resource",
         withEcus(R"({ "key": "E", )" + channel +
                  R"(, "receivers": [ { "key": "R", "type": "IsoTp", "rol": "Uudt" } ] })"),
         "/ecus/0/receivers/0/rol", R"(unknown field; expected one of "key", "type", "role")"},
        {"unknown field named with a slash", R"({ "a/b~c": 1 })", "/a~1b~0c",
         R"(unknown field; expected one of "busSystem", "ecus", "funcGroups")"},
        {"receivers of a functional group",
         R"({ "busSystem": { "key": "CAN", "type": "BusSystem" }, "funcGroups": [ { "key": "G",
              "channel": { "key": "G_Func", "type": "Func" }, "receivers": [] } ] })",
         "/funcGroups/0/receivers", "unknown field"},
        {"member not a key",
         R"({ "busSystem": { "key": "CAN", "type": "BusSystem" }, "funcGroups": [ { "key": "G",
              "channel": { "key": "G_Func", "type": "Func" }, "ecus": [ "E", 3 ] } ] })",
         "/funcGroups/0/ecus/1", "expected a non-empty string (found: number)"},
        {"link end naming no resource",
         withEcus(R"({ "key": "E", )" + channel +
                  R"(, "links": [ { "source": "E_Phys", "target": "Nowhere" } ] })"),
         "/ecus/0/links/0/target",
         R"(no resource has the key "Nowhere"; expected the key of a resource of this file)"},
        {"field given twice",
         withEcus(R"({ "key": "E", )" + channel + R"( }, { "key": "F", )" + channel +
                  R"(, "comParams": { "CP_P2Max": "1", "CP_P3Phys": "2", "CP_P2Max": "3" } })"),
         "/ecus/1/comParams/CP_P2Max", "field given twice; expected each field once"},
    };
    for (const VCase& badCase : cases)
    {
        SCOPED_TRACE(badCase.mName);
        const std::string message = ErrorOfLoading(Write(badCase.mText));

        EXPECT_THAT(message, StartsWith(Path() + ": " + badCase.mPlace + ": "));
        EXPECT_THAT(message, HasSubstr(badCase.mProblem));
    }
}

TEST_F(ConfigFileTest, ATextInMemoryIsReadAsItsFileWouldBeAndNamedByItsSourceName)
{
    const std::string good = R"({ "busSystem": { "key": "CAN", "type": "BusSystem" } })";
    EXPECT_EQ(LoadConfigText(good, "memory").mBusSystem, LoadConfigFile(Write(good)).mBusSystem);

    try
    {
        LoadConfigText(R"({ "busSystem": { "key": "CAN" } })", "memory");
        ADD_FAILURE() << "loaded without error";
    }
    catch (const VConfigFileError& error)
    {
        EXPECT_EQ(MessageOf(error), "memory: /busSystem/type: missing; expected a string");
    }
}

TEST_F(ConfigFileTest, AFileThatCannotBeOpenedOrIsADirectoryIsRefusedByName)
{
    const std::string path = mDirectory.PathOf("missing.json");

    EXPECT_EQ(ErrorOfLoading(path), path + ": cannot be opened");
    EXPECT_EQ(ErrorOfLoading(mDirectory.Path()),
              mDirectory.Path() + ": is a directory; expected a file");
}

// The documentation's example is the first JSON block of docs/configuration.md.
TEST_F(ConfigFileTest, TheDocumentedExampleLoads)
{
    const std::string document = ReadFile(HARWICK_CONFIGURATION_DOCUMENT);
    const std::string blockStart = "```json\n";
    const std::size_t begin = document.find(blockStart);
    ASSERT_NE(begin, std::string::npos);
    const std::size_t end = document.find("```", begin + blockStart.size());
    ASSERT_NE(end, std::string::npos);

    const VSubnetComParamConfigColl config = LoadConfigFile(
        Write(document.substr(begin + blockStart.size(), end - begin - blockStart.size())));

    EXPECT_EQ(config.mEcus.size(), 2u);
    ASSERT_EQ(config.mFuncGroups.size(), 1u);
    EXPECT_EQ(config.mFuncGroups[0].mEcus.size(), 2u);
}

} // namespace
