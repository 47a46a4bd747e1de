/*
 * Feeds one byte stream to two frame readers, once whole and once in pieces, and demands the same
 * events from both. The first input byte chooses the piece size and the rest is the stream.
 * Further rules are checked on the way, and a broken one ends the process, so a returned outcome
 * means that they held.
 */
#include "FrameReaderRun.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "DoIp/VFrameReader.h"

namespace
{

// Small, so that short inputs reach "message too large".
constexpr std::uint32_t kMaxPayloadLength = 256;

// abort is what libFuzzer takes for a crash, and unlike assert it also works in builds with
// NDEBUG.
void Require(bool holds, const char* pRule)
{
    if (holds)
        return;
    std::fprintf(stderr, "DoIP frame reader broke a rule: %s\n", pRule);
    std::abort();
}

bool SameEvent(const DoIp::VReadEvent& left, const DoIp::VReadEvent& right)
{
    // Past this check both sides hold the same kind, so the std::get calls on the right side
    // cannot throw.
    if (left.index() != right.index())
        return false;
    if (const auto* pFrame = std::get_if<DoIp::VFrame>(&left))
    {
        const auto& other = std::get<DoIp::VFrame>(right);
        return pFrame->mPayloadType == other.mPayloadType && pFrame->mPayload == other.mPayload;
    }
    const auto& fault = std::get<DoIp::VReadFault>(left);
    const auto& other = std::get<DoIp::VReadFault>(right);
    return fault.mCode == other.mCode && fault.mbFatal == other.mbFatal &&
           fault.mHeader.mPayloadLength == other.mHeader.mPayloadLength;
}

} // namespace

VFrameRunOutcome RunFrameReader(const std::uint8_t* pData, std::size_t size)
{
    VFrameRunOutcome outcome;
    if (size == 0)
        return outcome;
    // Gives 1 to 16: 0x00 gives 1, 0x0F gives 16 and 0x10 gives 1 again. A piece of 0 would keep
    // the loop below from ending.
    const std::size_t piece = pData[0] % 16u + 1u;
    const std::uint8_t* pStream = pData + 1;
    const std::size_t streamSize = size - 1;

    DoIp::VFrameReader whole(kMaxPayloadLength, DoIp::kProtocolVersion2012);
    const std::vector<DoIp::VReadEvent> expected = whole.Feed(pStream, streamSize);

    DoIp::VFrameReader reader(kMaxPayloadLength, DoIp::kProtocolVersion2012);
    std::vector<DoIp::VReadEvent> events;
    for (std::size_t used = 0; used < streamSize; used += piece)
    {
        // Read before Feed, because the piece that loses the framing may still return events; only
        // later ones must not.
        const bool wasBroken = reader.IsBroken();
        auto taken = reader.Feed(pStream + used, std::min(piece, streamSize - used));
        Require(!wasBroken || taken.empty(), "events after the framing was lost");
        Require(reader.BufferedBytes() <= DoIp::kHeaderLength + kMaxPayloadLength,
                "more held than a header and the maximum payload");
        std::move(taken.begin(), taken.end(), std::back_inserter(events));
    }

    // The counts must agree first, since the loop uses one index for both lists.
    Require(events.size() == expected.size(), "pieces cut into another number of events");
    for (std::size_t i = 0; i < events.size(); ++i)
    {
        Require(SameEvent(events[i], expected[i]), "pieces cut into other events");
        if (const auto* pFrame = std::get_if<DoIp::VFrame>(&events[i]))
        {
            Require(DoIp::IsValidPayloadLength(pFrame->mPayloadType,
                                               static_cast<std::uint32_t>(pFrame->mPayload.size())),
                    "a frame whose length its type cannot have");
            Require(pFrame->mPayload.size() <= kMaxPayloadLength, "a frame above the maximum");
            ++outcome.mFrames;
        }
        else if (!std::get<DoIp::VReadFault>(events[i]).mbFatal)
            ++outcome.mSkipped;
    }
    outcome.mbBroken = reader.IsBroken();
    return outcome;
}
