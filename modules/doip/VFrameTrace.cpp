#include "VFrameTrace.h"

#include <utility>

#include "DoIp/DoIpCodec.h"
#include "LogSink/Log.h"
#include "Platform/HexText.h"

namespace
{

// A record stays one short line; the responses are printed in full elsewhere.
const std::size_t kShownPayloadBytes = 24;

std::string PayloadText(const std::uint8_t* pPayload, std::size_t size)
{
    std::string text;
    for (std::size_t index = 0; index < size && index < kShownPayloadBytes; ++index)
        text += (index == 0 ? "" : " ") + HexText(pPayload[index], 2).substr(2);
    if (size > kShownPayloadBytes)
        text += " ... (" + std::to_string(size) + " bytes)";
    return text;
}

} // namespace

VFrameTrace::VFrameTrace(std::string owner) : mOwner(std::move(owner)) {}

void VFrameTrace::Record(bool bSent, std::uint16_t payloadType, const std::uint8_t* pPayload,
                         std::size_t payloadSize)
{
    if (!mbEnabled)
        return;
    std::string record = mOwner + (bSent ? ": DoIP out " : ": DoIP in ") +
                         DoIp::PayloadTypeName(payloadType) +
                         (payloadSize == 0 ? "" : ": " + PayloadText(pPayload, payloadSize)) + "\n";
    std::lock_guard<std::mutex> lock(mMutex);
    if (mRecords.size() >= kMaxRecords)
    {
        ++mDropped;
        return;
    }
    mRecords.push_back(std::move(record));
}

void VFrameTrace::Flush()
{
    std::vector<std::string> records;
    std::size_t dropped = 0;
    {
        std::lock_guard<std::mutex> lock(mMutex);
        records.swap(mRecords);
        std::swap(dropped, mDropped);
    }
    if (!LoggingIsInitialized())
        return;
    for (const std::string& record : records)
        Log(__FILE__, __LINE__, 0x80000000UL, VLevelDebug, record.c_str());
    if (dropped > 0)
        Log(__FILE__, __LINE__, 0x80000000UL, VLevelDebug,
            (mOwner + ": " + std::to_string(dropped) + " more DoIP frames not traced\n").c_str());
}
