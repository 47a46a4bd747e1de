#include "DoIp/VFrameReader.h"

#include <algorithm>

namespace DoIp
{
namespace
{

bool IsIdentificationRequest(std::uint16_t payloadType)
{
    return payloadType >= static_cast<std::uint16_t>(EPayloadType::eVehicleIdentificationRequest) &&
           payloadType <=
               static_cast<std::uint16_t>(EPayloadType::eVehicleIdentificationRequestVin);
}

} // namespace

VFrameReader::VFrameReader(std::uint32_t maxPayloadLength, std::uint8_t protocolVersion)
    : mMaxPayloadLength(maxPayloadLength), mProtocolVersion(protocolVersion)
{
    mHeaderBytes.reserve(kHeaderLength);
}

std::vector<VReadEvent> VFrameReader::Feed(const std::uint8_t* pData, std::size_t size)
{
    std::vector<VReadEvent> events;
    std::size_t used = 0;
    while (used < size && !mbBroken)
    {
        const std::size_t left = size - used;
        if (mSkipRemaining > 0)
        {
            const std::size_t take =
                static_cast<std::size_t>(std::min<std::uint64_t>(mSkipRemaining, left));
            if (mbWantSkippedAddresses)
                KeepSkippedStart(pData + used, take);
            mSkipRemaining -= take;
            used += take;
            continue;
        }
        if (!mbInPayload)
        {
            const std::size_t take = std::min(kHeaderLength - mHeaderBytes.size(), left);
            mHeaderBytes.insert(mHeaderBytes.end(), pData + used, pData + used + take);
            used += take;
            if (mHeaderBytes.size() == kHeaderLength)
                TakeHeader(events);
            continue;
        }
        const std::size_t take =
            std::min<std::size_t>(mPayloadLength - mFrame.mPayload.size(), left);
        mFrame.mPayload.insert(mFrame.mPayload.end(), pData + used, pData + used + take);
        used += take;
        if (mFrame.mPayload.size() == mPayloadLength)
        {
            events.emplace_back(std::move(mFrame));
            mFrame = VFrame{};
            mbInPayload = false;
        }
    }
    return events;
}

void VFrameReader::TakeHeader(std::vector<VReadEvent>& events)
{
    const VHeader header = DecodeHeader(mHeaderBytes.data());
    mHeaderBytes.clear();
    const bool anyVersion = mProtocolVersion == kDefaultVersion &&
                            header.mVersion >= kProtocolVersion2010 &&
                            header.mVersion <= kProtocolVersion2019;
    const bool versionTaken =
        header.mVersion == mProtocolVersion || anyVersion ||
        (header.mVersion == kDefaultVersion && IsIdentificationRequest(header.mPayloadType));
    auto fault = [&](EGenericNack code, bool fatal)
    {
        events.emplace_back(VReadFault{code, header, fatal});
        mbBroken = fatal;
        if (!fatal)
            mSkipRemaining = header.mPayloadLength;
        mbWantSkippedAddresses =
            code == EGenericNack::eMessageTooLarge &&
            header.mPayloadType == static_cast<std::uint16_t>(EPayloadType::eDiagnosticMessage);
        mSkippedStart.clear();
        mSkippedLength = header.mPayloadLength;
    };
    if (header.mInverseVersion != static_cast<std::uint8_t>(~header.mVersion) || !versionTaken)
        return fault(EGenericNack::eIncorrectPatternFormat, true);
    if (!IsKnownPayloadType(header.mPayloadType))
        return fault(EGenericNack::eUnknownPayloadType, false);
    if (header.mPayloadLength > mMaxPayloadLength)
        return fault(EGenericNack::eMessageTooLarge, false);
    if (!IsValidPayloadLength(header.mPayloadType, header.mPayloadLength))
        return fault(EGenericNack::eInvalidPayloadLength, true);

    mFrame.mVersion = header.mVersion;
    mFrame.mPayloadType = header.mPayloadType;
    if (header.mPayloadLength == 0)
    {
        events.emplace_back(std::move(mFrame));
        mFrame = VFrame{};
        return;
    }
    // Within the maximum, checked above.
    mPayloadLength = header.mPayloadLength;
    mFrame.mPayload.reserve(mPayloadLength);
    mbInPayload = true;
}

void VFrameReader::KeepSkippedStart(const std::uint8_t* pData, std::size_t size)
{
    const std::size_t kAddresses = 4;
    const std::size_t take = std::min(kAddresses - mSkippedStart.size(), size);
    mSkippedStart.insert(mSkippedStart.end(), pData, pData + take);
    if (mSkippedStart.size() < kAddresses)
        return;
    mbWantSkippedAddresses = false;
    mSkipped = VSkippedDiagnostic{
        static_cast<std::uint16_t>(mSkippedStart[0] << 8 | mSkippedStart[1]),
        static_cast<std::uint16_t>(mSkippedStart[2] << 8 | mSkippedStart[3]), mSkippedLength};
}

std::optional<VSkippedDiagnostic> VFrameReader::TakeSkippedDiagnostic()
{
    std::optional<VSkippedDiagnostic> skipped;
    skipped.swap(mSkipped);
    return skipped;
}

bool VFrameReader::IsMidFrame() const
{
    return !mHeaderBytes.empty() || mbInPayload || mSkipRemaining > 0;
}

std::size_t VFrameReader::BufferedBytes() const
{
    return mHeaderBytes.size() + mFrame.mPayload.size();
}

} // namespace DoIp
