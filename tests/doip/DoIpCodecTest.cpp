/*
 * Checks the DoIP codec against literal byte sequences and by encoding and decoding again, then
 * the payload length rules, the texts for codes and the parsing of endpoints. The literal arrays
 * pin the byte order on the wire, which a round trip would miss if both directions were wrong in
 * the same way. Length cases and refused endpoint texts are parameterised, so each bad value is
 * reported by itself. No test depends on state left by another.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "DoIp/DoIpCodec.h"
#include "DoIp/VDoIpError.h"
#include "DoIp/VEndpoint.h"

using namespace DoIp;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

TEST(DoIpCodec, FrameCarriesVersionItsInverseTypeAndBigEndianLength)
{
    EXPECT_THAT(EncodeFrame(EPayloadType::eDiagnosticMessage, {0xAA, 0xBB}),
                ElementsAre(0x02, 0xFD, 0x80, 0x01, 0x00, 0x00, 0x00, 0x02, 0xAA, 0xBB));
    // The length 0x10203 is sent as 00 01 02 03, four different bytes, so a swapped or dropped
    // byte changes the decoded number. The version 0x03 must bring its bitwise inverse 0xFC, as
    // 0x02 brings 0xFD above.
    const VBytes frame = EncodeFrame(0x1234, VBytes(0x10203, 0), 0x03);
    const VHeader header = DecodeHeader(frame.data());
    EXPECT_EQ(header.mVersion, 0x03);
    EXPECT_EQ(header.mInverseVersion, 0xFC);
    EXPECT_EQ(header.mPayloadType, 0x1234);
    EXPECT_EQ(header.mPayloadLength, 0x10203u);
}

TEST(DoIpCodec, DiagnosticMessageRoundTripsWithAddressesFirst)
{
    const VBytes payload = Encode(VDiagnosticMessage{0x0E80, 0x1001, {0x22, 0xF1, 0x90}});
    EXPECT_THAT(payload, ElementsAre(0x0E, 0x80, 0x10, 0x01, 0x22, 0xF1, 0x90));
    const auto decoded = DecodeDiagnosticMessage(payload);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->mSourceAddress, 0x0E80);
    EXPECT_EQ(decoded->mTargetAddress, 0x1001);
    EXPECT_THAT(decoded->mUserData, ElementsAre(0x22, 0xF1, 0x90));
    // Four bytes hold the two addresses and no user data, one byte short of the minimum of 5 for
    // type 0x8001.
    EXPECT_FALSE(DecodeDiagnosticMessage({0x0E, 0x80, 0x10, 0x01}));
}

TEST(DoIpCodec, RoutingActivationRequestAndResponseHaveTheirLayouts)
{
    EXPECT_THAT(Encode(VRoutingActivationRequest{0x0E80, 0x00, std::nullopt}),
                ElementsAre(0x0E, 0x80, 0x00, 0, 0, 0, 0));
    // Two addresses, the code 0x10 and four further bytes make 9; the last four are the optional
    // OEM part, which brings the payload to 13.
    const auto response =
        DecodeRoutingActivationResponse({0x0E, 0x80, 0x10, 0x00, 0x10, 0, 0, 0, 0, 1, 2, 3, 4});
    ASSERT_TRUE(response);
    EXPECT_EQ(response->mTesterAddress, 0x0E80);
    EXPECT_EQ(response->mEntityAddress, 0x1000);
    EXPECT_EQ(response->mCode, kRoutingSuccessfullyActivated);
    ASSERT_TRUE(response->mOemSpecific);
    EXPECT_THAT(*response->mOemSpecific, ElementsAre(1, 2, 3, 4));
    EXPECT_FALSE(DecodeRoutingActivationResponse({0x0E, 0x80, 0x10, 0x00, 0x10}));
}

TEST(DoIpCodec, AcknowledgementKeepsCodeAndPreviousMessage)
{
    const auto ack = DecodeDiagnosticAck(Encode(VDiagnosticAck{0x1001, 0x0E80, 0x03, {0x22}}));
    ASSERT_TRUE(ack);
    EXPECT_EQ(ack->mSourceAddress, 0x1001);
    EXPECT_EQ(ack->mTargetAddress, 0x0E80);
    EXPECT_EQ(ack->mCode, 0x03);
    EXPECT_THAT(ack->mPreviousMessage, ElementsAre(0x22));
}

TEST(DoIpCodec, VehicleAnnouncementPadsTheVinAndKeepsTheOptionalSyncStatus)
{
    VVehicleAnnouncement announcement;
    announcement.mVin = "SHORT";
    announcement.mLogicalAddress = 0x1000;
    announcement.mEid = {1, 2, 3, 4, 5, 6};
    announcement.mGid = {7, 8, 9, 10, 11, 12};
    announcement.mSyncStatus = 0x10;
    const VBytes payload = Encode(announcement);
    // The VIN takes 17 bytes, the address 2, EID and GID 6 each, which makes 31; one more byte and
    // the sync status give 33.
    ASSERT_EQ(payload.size(), 33u);
    const auto decoded = DecodeVehicleAnnouncement(payload);
    ASSERT_TRUE(decoded);
    // Decoding keeps the padding: 5 letters and 12 NULs make 17 characters. The expected value is
    // built in two parts because a plain literal would end at its first NUL.
    EXPECT_EQ(decoded->mVin, std::string("SHORT") + std::string(12, '\0'));
    EXPECT_EQ(decoded->mLogicalAddress, 0x1000);
    EXPECT_EQ(decoded->mGid, announcement.mGid);
    EXPECT_EQ(decoded->mSyncStatus, 0x10);
    // Cutting one byte would leave 32, which is still valid without the sync status, so two must
    // go to reach the refused length of 31.
    EXPECT_FALSE(DecodeVehicleAnnouncement(VBytes(payload.begin(), payload.end() - 2)));
}

TEST(DoIpCodec, SmallPayloadsRoundTrip)
{
    EXPECT_EQ(DecodeAliveCheckResponse(Encode(VAliveCheckResponse{0x0E80}))->mSourceAddress,
              0x0E80);
    EXPECT_EQ(DecodeGenericNack(Encode(VGenericNack{0x04}))->mCode, 0x04);
    EXPECT_EQ(DecodePowerModeResponse(Encode(VPowerModeResponse{0x01}))->mPowerMode, 0x01);
    const auto status = DecodeEntityStatusResponse(Encode(VEntityStatusResponse{0, 16, 2, 4096u}));
    ASSERT_TRUE(status);
    EXPECT_EQ(status->mOpenSockets, 2);
    EXPECT_EQ(status->mMaxDataSize, 4096u);
}

struct VLengthCase
{
    std::uint16_t mType;
    std::uint32_t mLength;
    bool mbValid;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// VLengthCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const VLengthCase& lengthCase, std::ostream* pStream)
{
    *pStream << PayloadTypeName(lengthCase.mType) << " of " << lengthCase.mLength << " bytes";
}

class DoIpPayloadLength : public ::testing::TestWithParam<VLengthCase>
{
};

TEST_P(DoIpPayloadLength, IsJudgedByTheType)
{
    EXPECT_EQ(IsValidPayloadLength(GetParam().mType, GetParam().mLength), GetParam().mbValid);
}

// The cases sit at the edges of each rule. Type 0x0006 takes 9 or 13 bytes but not 10, so its
// optional part is there whole or not at all; 0x1234 is unknown, and even an empty payload is
// invalid for it.
INSTANTIATE_TEST_SUITE_P(
    Types, DoIpPayloadLength,
    ::testing::Values(VLengthCase{0x0000, 1, true}, VLengthCase{0x0000, 2, false},
                      VLengthCase{0x0004, 32, true}, VLengthCase{0x0004, 33, true},
                      VLengthCase{0x0004, 31, false}, VLengthCase{0x0006, 9, true},
                      VLengthCase{0x0006, 13, true}, VLengthCase{0x0006, 10, false},
                      VLengthCase{0x0007, 0, true}, VLengthCase{0x0007, 1, false},
                      VLengthCase{0x8001, 4, false}, VLengthCase{0x8001, 5, true},
                      VLengthCase{0x8002, 5, true}, VLengthCase{0x8003, 4, false},
                      VLengthCase{0x1234, 0, false}));

TEST(DoIpCodecNames, NameEveryCodeOfTheStandardAndCallTheRestReserved)
{
    EXPECT_EQ(GenericNackName(0x02), "0x02 message too large");
    EXPECT_EQ(GenericNackName(0x05), "0x05 reserved");
    EXPECT_EQ(RoutingActivationCodeName(0x00), "0x00 unknown source address");
    EXPECT_EQ(RoutingActivationCodeName(0x07), "0x07 TLS required");
    EXPECT_EQ(RoutingActivationCodeName(0x11), "0x11 will be activated, confirmation required");
    EXPECT_EQ(RoutingActivationCodeName(0x08), "0x08 reserved");
    EXPECT_EQ(DiagnosticNackName(0x03), "0x03 unknown target address");
    EXPECT_EQ(DiagnosticNackName(0x08), "0x08 transport protocol error");
    EXPECT_EQ(DiagnosticNackName(0x00), "0x00 reserved");
    EXPECT_EQ(PayloadTypeName(0x8001), "0x8001 diagnostic message");
    // An unknown payload type gives just its number, without the word "reserved" that unknown
    // codes get.
    EXPECT_EQ(PayloadTypeName(0x1234), "0x1234");
}

TEST(DoIpEndpoint, ReadsHostAndPortAndBracketedIpv6)
{
    const VEndpoint v4 = ParseEndpoint("127.0.0.1:13400");
    EXPECT_EQ(v4.mHost, "127.0.0.1");
    EXPECT_EQ(v4.mPort, 13400);
    const VEndpoint v6 = ParseEndpoint("[::1]:80");
    EXPECT_EQ(v6.mHost, "::1");
    // The host is stored without brackets, so ToString has to put them back; otherwise the port
    // could not be told from the address.
    EXPECT_EQ(v6.ToString(), "[::1]:80");
    EXPECT_EQ(ParseEndpoint("localhost:1").ToString(), "localhost:1");
}

class DoIpEndpointRefused : public ::testing::TestWithParam<const char*>
{
};

TEST_P(DoIpEndpointRefused, NamesTheTextAndTheFault)
{
    try
    {
        ParseEndpoint(GetParam());
        // Reached only if nothing was thrown. An exception of another type passes the handler
        // below and fails the test as well.
        FAIL() << "accepted " << GetParam();
    }
    catch (const VDoIpError& error)
    {
        EXPECT_EQ(error.Kind(), EDoIpError::eInvalidArgument);
        EXPECT_THAT(error.what(), HasSubstr(std::string("\"") + GetParam() + "\""));
    }
}

// The port must lie in 1 to 65535, so 0 and 65536 are the nearest refused values. An IPv6 address
// without brackets is refused because its own colons hide where the port begins.
INSTANTIATE_TEST_SUITE_P(Texts, DoIpEndpointRefused,
                         ::testing::Values("127.0.0.1", ":13400", "host:", "host:0", "host:65536",
                                           "host:12a", "::1:13400", "[::1]13400", "[::1"));
