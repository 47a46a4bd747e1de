/*
 * Feeds configurations and raw strings to the JSON writer and compares either the exact text or
 * the configuration read back from it. AwkwardConfig supplies one configuration full of hard text,
 * which WriteConfigJson writes and which is then either reparsed by nlohmann::json or loaded again
 * through LoadConfigText. The other two tests drive VJsonWriter directly over a string stream.
 */
#include <sstream>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "ConfigDescCompare.h"
#include "ConfigFile/VConfigFile.h"
#include "ConfigFile/VJsonWriter.h"

namespace
{

using VOrderedJson = nlohmann::ordered_json;

// Every character JSON escapes, one it need not, and text beyond ASCII.
const std::string kAwkward = std::string("quote \" backslash \\ slash / tab \t line\nend \x01") +
                             '\0' + "\x1f \x7f \xC3\xA4 \xE2\x82\xAC \xF0\x9F\x9A\x97";

VSubnetComParamConfigColl AwkwardConfig()
{
    VSubnetComParamConfigColl config;
    config.mBusSystem = {"CAN " + kAwkward, "BusSystem", ""};
    config.mBusSystemComParams = {{kAwkward, "1"}, {"Empty", ""}};
    VEcuDesc ecu;
    ecu.mId = {"Engine", "", kAwkward};
    ecu.mDiagChannelPhys = {"Engine_Phys", "Phys", ""};
    ecu.mTransmitters = {{"Engine_Tx", "IsoTp", ""}};
    ecu.mLinks = {{ecu.mDiagChannelPhys, ecu.mTransmitters[0]}};
    // The second ECU has a name and a channel but no other resources, so empty lists are written
    // and read back too.
    config.mEcus = {ecu, VEcuDesc{{"Bare", "", ""}, {"Bare_Phys", "Phys", ""}, {}, {}, {}, {}}};
    VFuncGroupDesc group;
    group.mId = {"Group", "", ""};
    group.mDiagChannelFunc = {"Group_Func", "Func", ""};
    group.mEcus = {ecu.mId};
    config.mFuncGroups = {group};
    return config;
}

TEST(JsonWriterTest, AConfigurationIsLaidOutAsTheJsonLibraryLaysOutItsDocument)
{
    const std::string written = WriteConfigJson(AwkwardConfig());

    // ordered_json keeps members in the order they were written, so dump(2) gives the same text
    // back when indentation, escapes and spacing agree. The plain json type would sort the keys
    // and report differences of order alone.
    EXPECT_EQ(written, VOrderedJson::parse(written).dump(2) + "\n");
}

TEST(JsonWriterTest, AWrittenConfigurationReadsBackToTheSame)
{
    const VSubnetComParamConfigColl config = AwkwardConfig();

    const VSubnetComParamConfigColl read = LoadConfigText(WriteConfigJson(config), "written");

    EXPECT_EQ(read.mBusSystem, config.mBusSystem);
    EXPECT_EQ(read.mBusSystemComParams, config.mBusSystemComParams);
    EXPECT_EQ(read.mEcus, config.mEcus);
    ASSERT_EQ(read.mFuncGroups.size(), 1u);
    EXPECT_EQ(read.mFuncGroups[0].mEcus, config.mFuncGroups[0].mEcus);
}

TEST(JsonWriterTest, EachIllFormedUtf8SequenceIsWrittenAsTheReplacementCharacter)
{
    struct VCase
    {
        const char* mpName;
        std::string mText;
        std::string mWritten;
    };
    const std::string replacement = "\xEF\xBF\xBD";
    // Each byte of an ill-formed sequence gets its own replacement: E2 82 at the end gives two, F4
    // 90 80 80 gives four. Reading goes on with the next byte, as the z kept after 80 shows.
    const VCase cases[] = {
        {"continuation byte alone", "a\x80z", "a" + replacement + "z"},
        {"sequence cut short at the end", "a\xE2\x82", "a" + replacement + replacement},
        {"overlong form of a slash", "\xC0\xAF", replacement + replacement},
        {"surrogate", "\xED\xA0\x80", replacement + replacement + replacement},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80",
         replacement + replacement + replacement + replacement},
        {"well-formed four bytes", "\xF0\x9F\x9A\x97", "\xF0\x9F\x9A\x97"},
    };
    for (const VCase& textCase : cases)
    {
        SCOPED_TRACE(textCase.mpName);
        std::ostringstream out;
        {
            VJsonWriter writer(out);
            writer.String(textCase.mText);
        }

        EXPECT_EQ(out.str(), '"' + textCase.mWritten + '"');
    }
}

TEST(JsonWriterTest, AParameterGivenTwiceIsWrittenOnceWhereItFirstStandsWithItsLastValue)
{
    std::ostringstream out;
    {
        VJsonWriter writer(out);
        WriteComParams(writer, {{"A", "1"}, {"B", "2"}, {"A", "3"}});
    }

    // The second A does not move the member: A stays ahead of B, and its 1 becomes 3.
    EXPECT_EQ(out.str(), "{\n  \"A\": \"3\",\n  \"B\": \"2\"\n}");
}

} // namespace
