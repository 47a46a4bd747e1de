#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

// A trace record for each DoIP frame sent and received, when enabled: the connection's I/O thread
// only keeps them, and they reach the log on a caller's thread when flushed, so that the thread
// never writes into a log that another thread owns.
class VFrameTrace
{
public:
    // Records kept between two flushes at most.
    static constexpr std::size_t kMaxRecords = 4096;

    explicit VFrameTrace(std::string owner);

    // Before the connection is made; off by default.
    void Enable() { mbEnabled = true; }
    // From any thread. Beyond a bound the records are counted, not kept, against a peer that
    // floods a connection nobody flushes.
    void Record(bool bSent, std::uint16_t payloadType, const std::uint8_t* pPayload,
                std::size_t payloadSize);
    // Logs what was recorded since the last flush, in order; from the thread whose log it is.
    void Flush();

private:
    const std::string mOwner;
    std::atomic<bool> mbEnabled{false};
    std::mutex mMutex;
    std::vector<std::string> mRecords;
    std::size_t mDropped = 0;
};
