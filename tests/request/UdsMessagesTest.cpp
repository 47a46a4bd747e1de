#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Request/ComParamNumbers.h"
#include "Request/UdsMessages.h"
#include "Request/VRequestError.h"

namespace
{

TEST(UdsMessagesTest, NamesNegativeResponseCodesAsTheStandardDoes)
{
    const std::vector<std::pair<unsigned char, std::string>> cases = {
        {0x10, "generalReject"},
        {0x11, "serviceNotSupported"},
        {0x13, "incorrectMessageLengthOrInvalidFormat"},
        {0x31, "requestOutOfRange"},
        {0x78, "requestCorrectlyReceivedResponsePending"},
        {0x7F, "serviceNotSupportedInActiveSession"},
        {0x93, "voltageTooLow"},
        {0x40, "reservedByExtendedDataLinkSecurityDocument"},
        {0xF0, "reservedForSpecificConditionsNotCorrect"},
        {0x00, "ISOSAEReserved"},
        {0x23, "ISOSAEReserved"},
        {0xFF, "ISOSAEReserved"},
    };
    for (const auto& testCase : cases)
        EXPECT_EQ(testCase.second, Uds::NegativeResponseName(testCase.first))
            << "code " << int(testCase.first);
}

TEST(UdsMessagesTest, ANegativeResponseIsSevenFTheServiceAndTheCode)
{
    EXPECT_TRUE(Uds::IsNegativeResponse({0x7F, 0x22, 0x31}));
    EXPECT_EQ(0x31, Uds::NegativeResponseCode({0x7F, 0x22, 0x31}));
    // Two bytes are too short to hold a code, so this is not a negative response despite the 0x7F.
    EXPECT_FALSE(Uds::IsNegativeResponse({0x7F, 0x22}));
    EXPECT_FALSE(Uds::IsNegativeResponse({0x62, 0xF1, 0x90}));
    // A message that is not a negative response gives code 0.
    EXPECT_EQ(0, Uds::NegativeResponseCode({0x62, 0xF1, 0x90}));
}

TEST(UdsMessagesTest, OnlyAServiceWithSubFunctionSuppressesItsPositiveResponse)
{
    // The bit 0x80 counts in the second byte of 0x3E 0x80 but not in 0x22 0x81 0x90, where that
    // byte belongs to an identifier. A lone 0x3E has no second byte to look at and gives false.
    const std::vector<std::pair<std::vector<unsigned char>, bool>> cases = {
        {{0x3E, 0x80}, true},        {{0x3E, 0x00}, false},       {{0x10, 0x83}, true},
        {{0x11, 0x81}, true},        {{0x31, 0x81, 0x02}, true},  {{0x85, 0x82}, true},
        {{0x22, 0x81, 0x90}, false}, {{0x2E, 0xF1, 0x90}, false}, {{0x3E}, false},
        {{0x19, 0x82}, false},
    };
    for (const auto& testCase : cases)
        EXPECT_EQ(testCase.second, Uds::SuppressesPositiveResponse(testCase.first))
            << Uds::ToHex(testCase.first);
}

TEST(UdsMessagesTest, OnlyATesterPresentWithTheSuppressBitIsASuppressedTesterPresent)
{
    const std::vector<std::pair<std::vector<unsigned char>, bool>> cases = {
        {{0x3E, 0x80}, true},  {{0x3E, 0x00}, false}, {{0x3E}, false},
        {{0x10, 0x83}, false}, {{}, false},
    };
    for (const auto& testCase : cases)
        EXPECT_EQ(testCase.second, Uds::IsSuppressedTesterPresent(testCase.first))
            << Uds::ToHex(testCase.first);
}

TEST(UdsMessagesTest, HexIsUpperCasePairsBetweenSpaces)
{
    EXPECT_EQ("62 F1 90 0A", Uds::ToHex({0x62, 0xF1, 0x90, 0x0A}));
    EXPECT_EQ("", Uds::ToHex({}));
}

TEST(ComParamNumbersTest, ReadsHexAndDecimalAndKnowsWhenAParameterIsAbsent)
{
    const std::vector<VComParam> comParams = {
        {"CP_DoIPLogicalEcuAddress", "0x1A0f"}, {"CP_P2Max", "50000"}, {"CP_Zero", "0"}};
    // Hex digits may mix upper and lower case.
    EXPECT_EQ(0x1A0Fu, FindComParamNumber(comParams, "CP_DoIPLogicalEcuAddress", 0xFFFF, "ECU"));
    EXPECT_EQ(50000u, FindComParamNumber(comParams, "CP_P2Max", 100000000, "ECU"));
    // A value of 0 is present, and so differs from the empty optional an absent parameter gives
    // below.
    EXPECT_EQ(0u, FindComParamNumber(comParams, "CP_Zero", 1, "ECU"));
    EXPECT_FALSE(FindComParamNumber(comParams, "CP_P2Star", 100000000, "ECU").has_value());
}

TEST(ComParamNumbersTest, RefusesWhatIsNoNumberOrTooLargeNamingOwnerAndParameter)
{
    // The signs and the leading space are listed because the C library's conversions accept them.
    // 0x10000 is 65536, one above the limit of 0xFFFF, and the twenty nines do not fit in 64 bits,
    // so an overflow must be refused and not wrap round.
    for (const char* value :
         {"", "0x", "12a", "-1", " 12", "+5", "0x10000", "99999999999999999999"})
    {
        try
        {
            FindComParamNumber({{"CP_DoIPLogicalEcuAddress", value}}, "CP_DoIPLogicalEcuAddress",
                               0xFFFF, "ECU Engine");
            ADD_FAILURE() << "accepted \"" << value << '"';
        }
        catch (const VRequestError& error)
        {
            EXPECT_EQ(ERequestFailure::eBadRequest, error.GetFailure());
            // The limit is passed as 0xFFFF but shown in decimal, and the value is quoted as
            // written, so that an empty one is visible.
            EXPECT_EQ(std::string("ECU Engine: CP_DoIPLogicalEcuAddress \"") + value +
                          "\" is not a number up to 65535",
                      error.GetMessage().c_str());
        }
    }
}

TEST(ComParamNumbersTest, ReadsACodesHandlingAsNumberOrAsTheStandardsText)
{
    const std::vector<std::pair<std::string, ECodeHandling>> cases = {
        {"0", ECodeHandling::eDisabled},
        {"Disabled", ECodeHandling::eDisabled},
        {"1", ECodeHandling::eUntilCompletion},
        {"Continue until RC21 timeout", ECodeHandling::eUntilCompletion},
        {"2", ECodeHandling::eUnlimited},
        {"Continue unlimited", ECodeHandling::eUnlimited},
    };
    for (const auto& testCase : cases)
        EXPECT_EQ(testCase.second,
                  FindComParamHandling({{"CP_RC21Handling", testCase.first.c_str()}}, "21", "ECU"))
            << testCase.first;
    EXPECT_FALSE(FindComParamHandling({{"CP_RC78Handling", "1"}}, "21", "ECU").has_value());
}

TEST(ComParamNumbersTest, RefusesAnotherHandlingNamingTheChoices)
{
    for (const char* value : {"3", "", "Continue until RC78 timeout", "disabled"})
    {
        try
        {
            FindComParamHandling({{"CP_RC21Handling", value}}, "21", "ECU Engine");
            ADD_FAILURE() << "accepted \"" << value << '"';
        }
        catch (const VRequestError& error)
        {
            EXPECT_EQ(ERequestFailure::eBadRequest, error.GetFailure());
            EXPECT_EQ(std::string("ECU Engine: CP_RC21Handling \"") + value +
                          "\" is none of 0 (Disabled), 1 (Continue until RC21 timeout), 2 "
                          "(Continue unlimited)",
                      error.GetMessage().c_str());
        }
    }
}

} // namespace
