// A DoIP entity for the benchmarks on plain blocking sockets, one thread per connection: it
// activates every tester, acknowledges each diagnostic message at once and answers it, after a
// fixed delay, with the VIN. Both sides of a comparison talk to it, so its own cost is the same
// for both.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class VDelayedEntity
{
public:
    VDelayedEntity(std::chrono::milliseconds delay, std::string vin);
    // Closes the sockets and joins the threads.
    ~VDelayedEntity();

    VDelayedEntity(const VDelayedEntity&) = delete;
    VDelayedEntity& operator=(const VDelayedEntity&) = delete;

    std::uint16_t Port() const { return mPort; }

private:
    void Accept();
    void Serve(int socket);

    const std::chrono::milliseconds mDelay;
    const std::string mVin;
    int mListener = -1;
    std::uint16_t mPort = 0;
    std::atomic<bool> mbStopping{false};
    std::mutex mMutex;
    std::vector<int> mConnections;
    std::vector<std::thread> mServers;
    std::thread mAcceptor;
};
