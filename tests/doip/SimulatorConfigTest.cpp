#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "EcuSim/SimulatorConfig.h"

using ::testing::ElementsAre;
using ::testing::HasSubstr;

TEST(SimulatorConfig, ExampleVehicleHasItsEcusAndTheVin)
{
    const VSimulatorConfig config =
        ReadSimulatorConfig(HARWICK_EXAMPLES_DIRECTORY "/doip-ecus.json");
    EXPECT_EQ(config.mVin, "WHARWICK000000001");
    EXPECT_EQ(config.mEntityAddress, 0x1000);
    EXPECT_EQ(config.mFunctionalAddress, 0xE400);
    ASSERT_EQ(config.mEcus.size(), 3u);
    // Identifier 0xF190 holds the VIN as raw characters, so its bytes are turned into a string
    // before they are compared with the vehicle's own VIN.
    for (const VSimulatedEcu& ecu : config.mEcus)
    {
        const auto vin = ecu.mDataIdentifiers.find(0xF190);
        // Must be an ASSERT: the next statement dereferences the iterator, which is not allowed
        // for end().
        ASSERT_NE(vin, ecu.mDataIdentifiers.end()) << ecu.mName;
        EXPECT_EQ(std::string(vin->second.begin(), vin->second.end()), config.mVin);
    }
    EXPECT_EQ(config.mEcus[0].mLogicalAddress, 0x1001);
    EXPECT_EQ(config.mEcus[0].mDtcs.at(0).mCode, 0x012300u);
    EXPECT_THAT(config.mEcus[0].mDataIdentifiers.at(0xF195), ElementsAre(0x01, 0x04, 0x00));
}

TEST(SimulatorConfig, ReadsNumbersAsJsonNumbersOrHexStrings)
{
    const VSimulatorConfig config = ParseSimulatorConfig(
        R"({"logicalAddress": 4096, "ecus": [{"logicalAddress": "0x1001", "p2Ms": 25,
            "responsePendingMs": "100", "dtcs": [{"code": 1, "status": "0x08"}]}]})",
        "test");
    EXPECT_EQ(config.mEntityAddress, 0x1000);
    EXPECT_EQ(config.mEcus.at(0).mLogicalAddress, 0x1001);
    EXPECT_EQ(config.mEcus.at(0).mP2Ms, 25);
    EXPECT_EQ(config.mEcus.at(0).mResponsePending, std::chrono::milliseconds(100));
    EXPECT_EQ(config.mEcus.at(0).mDtcs.at(0).mStatus, 0x08);
    EXPECT_EQ(config.mMaxSockets, 16);
    const VSimulatorConfig entity = ParseSimulatorConfig(
        R"({"maxSockets": 2, "initialInactivityMs": 2000, "generalInactivityMs": "300000",
            "ecus": [{"logicalAddress": 1}]})",
        "test");
    EXPECT_EQ(entity.mMaxSockets, 2);
    EXPECT_EQ(entity.mInitialInactivity, std::chrono::milliseconds(2000));
    EXPECT_EQ(entity.mGeneralInactivity, std::chrono::milliseconds(300000));
    EXPECT_EQ(config.mGeneralInactivity, std::chrono::milliseconds(0));
}

TEST(SimulatorConfig, ReadsTheTesterAddressRangesAndKeepsTheStandardsByDefault)
{
    const VSimulatorConfig config = ParseSimulatorConfig(
        R"({"testerAddresses": [{"first": "0xFE00", "last": "0xFE00"},
                                {"first": 3584, "last": "0x0E7F"}],
            "ecus": [{"logicalAddress": 1}]})",
        "test");
    ASSERT_EQ(config.mTesterAddresses.size(), 2u);
    EXPECT_EQ(config.mTesterAddresses[0].mFirst, 0xFE00);
    EXPECT_EQ(config.mTesterAddresses[0].mLast, 0xFE00);
    EXPECT_EQ(config.mTesterAddresses[1].mFirst, 0x0E00);
    EXPECT_EQ(config.mTesterAddresses[1].mLast, 0x0E7F);
    const VSimulatorConfig standard =
        ParseSimulatorConfig(R"({"ecus": [{"logicalAddress": 1}]})", "test");
    ASSERT_EQ(standard.mTesterAddresses.size(), 1u);
    EXPECT_EQ(standard.mTesterAddresses[0].mFirst, 0x0E00);
    EXPECT_EQ(standard.mTesterAddresses[0].mLast, 0x0FFF);
}

struct VBadConfig
{
    const char* mpName;
    const char* mpJson;
    const char* mpExpected;
};

// Found by GoogleTest through argument-dependent lookup; without it a failing case would be
// printed as the raw bytes of three pointers.
void PrintTo(const VBadConfig& config, std::ostream* pStream)
{
    *pStream << config.mpName;
}

class SimulatorConfigRefused : public ::testing::TestWithParam<VBadConfig>
{
};

TEST_P(SimulatorConfigRefused, NamesThePlaceAndTheCause)
{
    try
    {
        // FAIL is reached only if parsing returns normally. An exception of another type passes
        // the handler by and fails the test too.
        ParseSimulatorConfig(GetParam().mpJson, "sim.json");
        FAIL() << "accepted";
    }
    catch (const VSimulatorConfigError& error)
    {
        EXPECT_THAT(error.what(), HasSubstr("sim.json: "));
        // A substring is enough here, so a case can name only the stable part of a message, as
        // "not JSON" does without the parser's own detail.
        EXPECT_THAT(error.what(), HasSubstr(GetParam().mpExpected));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Files, SimulatorConfigRefused,
    ::testing::Values(
        VBadConfig{"NotJson", "{", "not JSON"},
        VBadConfig{"NoEcus", "{}", "/ecus: expected an array of at least one ECU"},
        VBadConfig{"UnknownField", R"({"ecus": [{"logicalAddress": 1, "colour": 2}]})",
                   "/ecus/0/colour: unknown field"},
        VBadConfig{"NoAddress", R"({"ecus": [{}]})", "/ecus/0: an ECU needs \"logicalAddress\""},
        VBadConfig{"AddressTooLarge", R"({"ecus": [{"logicalAddress": "0x10000"}]})",
                   "/ecus/0/logicalAddress: 65536 is above 65535"},
        VBadConfig{"AddressNotANumber", R"({"ecus": [{"logicalAddress": "0x1G"}]})",
                   "\"0x1G\" is not a number"},
        VBadConfig{"DuplicateAddress",
                   R"({"ecus": [{"logicalAddress": 1}, {"logicalAddress": 1}]})",
                   "/ecus/1/logicalAddress: the address of ECU 0 again"},
        VBadConfig{
            "DidKeyTooLong",
            R"({"ecus": [{"logicalAddress": 1, "dataIdentifiers": {"F19000": {"hex": "00"}}}]})",
            "/ecus/0/dataIdentifiers/F19000: a data identifier is two hex bytes"},
        VBadConfig{"DidValueBare",
                   R"({"ecus": [{"logicalAddress": 1, "dataIdentifiers": {"F190": "VIN"}}]})",
                   "expected {\"ascii\""},
        VBadConfig{
            "DidHexOdd",
            R"({"ecus": [{"logicalAddress": 1, "dataIdentifiers": {"F190": {"hex": "123"}}}]})",
            "/ecus/0/dataIdentifiers/F190/hex: \"123\" has an odd number of hex digits"},
        VBadConfig{"VinTooLong",
                   R"({"vin": "123456789012345678", "ecus": [{"logicalAddress": 1}]})",
                   "/vin: expected a string of at most 17 characters"},
        VBadConfig{"EidShort", R"({"eid": "00:01", "ecus": [{"logicalAddress": 1}]})",
                   "/eid: expected six hex bytes"},
        VBadConfig{"TesterAddressesEmpty",
                   R"({"testerAddresses": [], "ecus": [{"logicalAddress": 1}]})",
                   "/testerAddresses: expected an array of at least one"},
        VBadConfig{"TesterRangeWithoutLast",
                   R"({"testerAddresses": [{"first": 1}], "ecus": [{"logicalAddress": 1}]})",
                   "/testerAddresses/0: a range needs \"first\" and \"last\""},
        VBadConfig{
            "TesterRangeReversed",
            R"({"testerAddresses": [{"first": 2, "last": 1}], "ecus": [{"logicalAddress": 1}]})",
            "/testerAddresses/0/last: below \"first\""},
        VBadConfig{"DtcWithoutStatus",
                   R"({"ecus": [{"logicalAddress": 1, "dtcs": [{"code": 1}]}]})",
                   "/ecus/0/dtcs/0: a DTC needs \"code\" and \"status\""}),
    [](const ::testing::TestParamInfo<VBadConfig>& caseInfo) { return caseInfo.param.mpName; });

TEST(SimulatorConfig, MissingFileIsNamed)
{
    try
    {
        ReadSimulatorConfig("no-such-directory/sim.json");
        FAIL() << "read";
    }
    catch (const VSimulatorConfigError& error)
    {
        EXPECT_THAT(error.what(), HasSubstr("no-such-directory/sim.json: cannot be opened"));
    }
}
