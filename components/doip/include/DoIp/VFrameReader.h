// Cuts a byte stream into DoIP frames, however the bytes arrive (one at a time works). A header
// it refuses becomes a fault named by its generic header NACK code. A payload longer than the
// maximum is skipped, never held; so is one of an unknown type. After an incorrect pattern or an
// invalid payload length the stream has lost its framing: the reader takes no further frames and
// the connection is to be closed, as ISO 13400-2 asks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <variant>
#include <vector>

#include "DoIp/DoIpCodec.h"

namespace DoIp
{

/// A header the reader refused.
struct VReadFault
{
    EGenericNack mCode = EGenericNack::eIncorrectPatternFormat; ///< what was wrong with it
    VHeader mHeader;                                            ///< the header as read
    bool mbFatal = false; ///< the framing is lost: close the connection
};

using VReadEvent = std::variant<VFrame, VReadFault>;

/// Whom a diagnostic message skipped as too large was from and for.
struct VSkippedDiagnostic
{
    std::uint16_t mSourceAddress = 0; ///< the sender's logical address
    std::uint16_t mTargetAddress = 0; ///< the receiver's logical address
    std::uint32_t mPayloadLength = 0; ///< the payload length its header gave
};

/// Cuts a byte stream into DoIP frames and faults; see the header's comment.
class VFrameReader
{
public:
    /// Frames must carry protocolVersion, except vehicle identification requests, which may carry
    /// kDefaultVersion instead. A reader of kDefaultVersion takes frames of every version the
    /// standard has (0x01 to 0x03), for a side that answers each in its own.
    VFrameReader(std::uint32_t maxPayloadLength, std::uint8_t protocolVersion);

    /// The frames and faults these bytes complete, in order.
    std::vector<VReadEvent> Feed(const std::uint8_t* pData, std::size_t size);

    /// Some bytes of a frame (header or payload) are held or are being skipped: the stream ending
    /// now cuts a frame.
    bool IsMidFrame() const;
    /// The framing was lost: the reader takes no further frames.
    bool IsBroken() const { return mbBroken; }
    /// The addresses of the last diagnostic message (0x8001) skipped as too large, once its first
    /// four payload bytes came; each is given once.
    std::optional<VSkippedDiagnostic> TakeSkippedDiagnostic();
    /// The bytes held for the frame being read: never more than a header and the maximum payload.
    std::size_t BufferedBytes() const;

private:
    void TakeHeader(std::vector<VReadEvent>& events);
    void KeepSkippedStart(const std::uint8_t* pData, std::size_t size);

    std::uint32_t mMaxPayloadLength;
    std::uint8_t mProtocolVersion;
    std::vector<std::uint8_t> mHeaderBytes;
    VFrame mFrame;
    std::uint32_t mPayloadLength = 0;
    bool mbInPayload = false;
    std::uint64_t mSkipRemaining = 0;
    // The start of a diagnostic message being skipped, while its addresses are wanted.
    std::vector<std::uint8_t> mSkippedStart;
    bool mbWantSkippedAddresses = false;
    std::uint32_t mSkippedLength = 0;
    std::optional<VSkippedDiagnostic> mSkipped;
    bool mbBroken = false;
};

} // namespace DoIp
