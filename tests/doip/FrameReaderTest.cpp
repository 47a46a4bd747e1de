#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "DoIp/VFrameReader.h"

using namespace DoIp;
using ::testing::ElementsAre;

namespace
{

constexpr std::uint32_t kMax = 4096;

class FrameReader : public ::testing::Test
{
protected:
    std::vector<VReadEvent> Feed(const VBytes& bytes)
    {
        return mReader.Feed(bytes.data(), bytes.size());
    }

    // Encodes an empty frame, which is just the 8 header bytes, and overwrites the inverse version
    // and the length. The length is big-endian: 4097 becomes 00 00 10 01. No payload is added, so
    // the stated length need not match what follows.
    static VBytes Header(std::uint8_t version, std::uint8_t inverse, std::uint16_t type,
                         std::uint32_t length)
    {
        VBytes frame = EncodeFrame(type, {}, version);
        frame[1] = inverse;
        frame[4] = static_cast<std::uint8_t>(length >> 24);
        frame[5] = static_cast<std::uint8_t>(length >> 16);
        frame[6] = static_cast<std::uint8_t>(length >> 8);
        frame[7] = static_cast<std::uint8_t>(length);
        return frame;
    }

    // Throws when there is no event or the first one is a frame, which fails the test. The
    // reference points into events, so with a temporary vector it holds only until the end of that
    // full expression.
    static const VReadFault& Fault(const std::vector<VReadEvent>& events)
    {
        return std::get<VReadFault>(events.at(0));
    }

    VFrameReader mReader{kMax, kProtocolVersion2012};
};

// 14 bytes: the 8 of the header and a payload of 6, made of the two addresses and two bytes of
// user data.
const VBytes kDiagnostic = EncodeFrame(EPayloadType::eDiagnosticMessage,
                                       Encode(VDiagnosticMessage{0x1001, 0x0E80, {0x62, 0xF1}}));

} // namespace

TEST_F(FrameReader, CutsFramesThatArriveTogether)
{
    VBytes bytes = kDiagnostic;
    const VBytes alive = EncodeFrame(EPayloadType::eAliveCheckRequest, {});
    bytes.insert(bytes.end(), alive.begin(), alive.end());
    const auto events = Feed(bytes);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(std::get<VFrame>(events[0]).mPayloadType, 0x8001);
    EXPECT_THAT(std::get<VFrame>(events[0]).mPayload,
                ElementsAre(0x10, 0x01, 0x0E, 0x80, 0x62, 0xF1));
    EXPECT_EQ(std::get<VFrame>(events[1]).mPayloadType, 0x0007);
    EXPECT_FALSE(mReader.IsMidFrame());
}

TEST_F(FrameReader, TakesAFrameOneByteAtATime)
{
    // Stops one byte short: the first 13 bytes must yield nothing, and the 14th completes the
    // frame.
    for (std::size_t i = 0; i + 1 < kDiagnostic.size(); ++i)
    {
        EXPECT_TRUE(Feed({kDiagnostic[i]}).empty()) << "byte " << i;
        EXPECT_TRUE(mReader.IsMidFrame());
    }
    const auto events = Feed({kDiagnostic.back()});
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(std::get<VFrame>(events[0]).mPayload.size(), 6u);
    EXPECT_FALSE(mReader.IsMidFrame());
}

TEST_F(FrameReader, RefusesAWrongVersionOrInverseAndTakesNothingMore)
{
    // The first header has a matching inverse (0x05 ^ 0xFF = 0xFA) but a wrong version; the second
    // has the right version, whose inverse would be 0xFD. Each needs a reader of its own, as the
    // fault breaks the reader for good.
    for (const VBytes& header : {Header(0x05, 0xFA, 0x8001, 5), Header(0x02, 0xFC, 0x8001, 5)})
    {
        VFrameReader reader(kMax, kProtocolVersion2012);
        const auto events = reader.Feed(header.data(), header.size());
        ASSERT_EQ(events.size(), 1u);
        const VReadFault& fault = std::get<VReadFault>(events[0]);
        EXPECT_EQ(fault.mCode, EGenericNack::eIncorrectPatternFormat);
        EXPECT_TRUE(fault.mbFatal);
        EXPECT_TRUE(reader.IsBroken());
        EXPECT_TRUE(reader.Feed(kDiagnostic.data(), kDiagnostic.size()).empty());
    }
}

TEST_F(FrameReader, TakesTheDefaultVersionOnlyInVehicleIdentificationRequests)
{
    // This header must come first: it yields a frame and leaves the reader usable, whereas the
    // next one is a pattern fault.
    EXPECT_TRUE(std::holds_alternative<VFrame>(Feed(Header(0xFF, 0x00, 0x0001, 0)).at(0)));
    EXPECT_EQ(Fault(Feed(Header(0xFF, 0x00, 0x8001, 5))).mCode,
              EGenericNack::eIncorrectPatternFormat);
}

TEST_F(FrameReader, SkipsAnUnknownPayloadTypeAndReadsOn)
{
    VBytes bytes = Header(0x02, 0xFD, 0x1234, 3);
    bytes.insert(bytes.end(), {1, 2, 3});
    bytes.insert(bytes.end(), kDiagnostic.begin(), kDiagnostic.end());
    const auto events = Feed(bytes);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(Fault(events).mCode, EGenericNack::eUnknownPayloadType);
    EXPECT_FALSE(Fault(events).mbFatal);
    EXPECT_EQ(Fault(events).mHeader.mPayloadType, 0x1234);
    EXPECT_EQ(std::get<VFrame>(events[1]).mPayloadType, 0x8001);
}

TEST_F(FrameReader, SkipsAPayloadAboveTheMaximumWithoutHoldingIt)
{
    VBytes bytes = Header(0x02, 0xFD, 0x8001, kMax + 1);
    // The payload is one byte over the maximum. If the skip ended a byte early or late, the
    // diagnostic frame behind it would be misread.
    bytes.resize(bytes.size() + kMax + 1, 0x55);
    bytes.insert(bytes.end(), kDiagnostic.begin(), kDiagnostic.end());
    const auto events = Feed(bytes);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(Fault(events).mCode, EGenericNack::eMessageTooLarge);
    EXPECT_EQ(std::get<VFrame>(events[1]).mPayload.size(), 6u);
}

TEST_F(FrameReader, HoldsNothingOfALengthFarBeyondTheMaximum)
{
    const auto events = Feed(Header(0x02, 0xFD, 0x8001, 0xFFFFFFFFu));
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(Fault(events).mCode, EGenericNack::eMessageTooLarge);
    EXPECT_EQ(Fault(events).mHeader.mPayloadLength, 0xFFFFFFFFu);
    // 65536 of the 4294967295 announced bytes. They are dropped on arrival, so nothing is
    // buffered, yet the reader is still inside that payload.
    const VBytes chunk(64 * 1024, 0x55);
    EXPECT_TRUE(Feed(chunk).empty());
    EXPECT_EQ(mReader.BufferedBytes(), 0u);
    EXPECT_TRUE(mReader.IsMidFrame());
}

TEST_F(FrameReader, RefusesALengthTheTypeCannotHaveAndTakesNothingMore)
{
    // Only the header is fed, so the length is judged before any payload arrives.
    const auto events = Feed(Header(0x02, 0xFD, 0x0006, 5));
    EXPECT_EQ(Fault(events).mCode, EGenericNack::eInvalidPayloadLength);
    EXPECT_TRUE(Fault(events).mbFatal);
    EXPECT_TRUE(Feed(kDiagnostic).empty());
}

TEST_F(FrameReader, ChecksThePatternBeforeTheTypeAndTheTypeBeforeTheLength)
{
    // This header is wrong in all three ways, and only the pattern is reported. That fault is
    // fatal, hence the fresh reader for the next check.
    EXPECT_EQ(Fault(Feed(Header(0x02, 0x00, 0x1234, 0xFFFFFFFFu))).mCode,
              EGenericNack::eIncorrectPatternFormat);
    VFrameReader reader(kMax, kProtocolVersion2012);
    const VBytes unknownAndLong = Header(0x02, 0xFD, 0x1234, 0xFFFFFFFFu);
    EXPECT_EQ(
        std::get<VReadFault>(reader.Feed(unknownAndLong.data(), unknownAndLong.size()).at(0)).mCode,
        EGenericNack::eUnknownPayloadType);
}

// A reader of the default version takes each version of the standard, a frame at a time, and
// nothing beyond them.
TEST(FrameReaderOfEveryVersion, TakesTheStandardsVersionsOnly)
{
    struct VCase
    {
        std::uint8_t mVersion;
        bool mbTaken;
    };
    for (const VCase& tried : {VCase{0x01, true}, VCase{0x02, true}, VCase{0x03, true},
                               VCase{0x04, false}, VCase{0x00, false}})
    {
        VFrameReader reader(kMax, kDefaultVersion);
        const VBytes frame = EncodeFrame(EPayloadType::eAliveCheckRequest, {}, tried.mVersion);
        const auto events = reader.Feed(frame.data(), frame.size());
        ASSERT_EQ(events.size(), 1u);
        const VFrame* pFrame = std::get_if<VFrame>(&events[0]);
        EXPECT_EQ(pFrame != nullptr, tried.mbTaken) << int(tried.mVersion);
        if (pFrame)
        {
            EXPECT_EQ(pFrame->mVersion, tried.mVersion);
        }
    }
}

// The addresses of a diagnostic message too large to take are given once its first four payload
// bytes came, however they arrive; those of another type are not.
TEST_F(FrameReader, NamesWhomATooLargeDiagnosticMessageWasFrom)
{
    VBytes tooLarge = Header(0x02, 0xFD, 0x8001, kMax + 1);
    tooLarge.insert(tooLarge.end(), {0x10, 0x01, 0x0E});
    for (std::uint8_t byte : tooLarge)
    {
        mReader.Feed(&byte, 1);
        EXPECT_FALSE(mReader.TakeSkippedDiagnostic());
    }
    Feed({0x80, 0x62});
    const std::optional<VSkippedDiagnostic> skipped = mReader.TakeSkippedDiagnostic();
    ASSERT_TRUE(skipped);
    EXPECT_EQ(skipped->mSourceAddress, 0x1001);
    EXPECT_EQ(skipped->mTargetAddress, 0x0E80);
    EXPECT_EQ(skipped->mPayloadLength, kMax + 1);
    EXPECT_FALSE(mReader.TakeSkippedDiagnostic());

    VFrameReader other(kMax, kProtocolVersion2012);
    VBytes ack = Header(0x02, 0xFD, 0x8002, kMax + 1);
    ack.insert(ack.end(), {0x10, 0x01, 0x0E, 0x80, 0x00});
    other.Feed(ack.data(), ack.size());
    EXPECT_FALSE(other.TakeSkippedDiagnostic());
}
