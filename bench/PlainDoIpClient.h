// The baseline of the DoIP benchmarks: a tester written by hand on one blocking socket, with no
// I/O thread, no listener and none of the library's code, doing the exchange a request needs.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class VPlainDoIpClient
{
public:
    // Connects and activates routing; throws std::runtime_error when either fails.
    VPlainDoIpClient(const std::string& host, std::uint16_t port, std::uint16_t testerAddress);
    ~VPlainDoIpClient();

    VPlainDoIpClient(const VPlainDoIpClient&) = delete;
    VPlainDoIpClient& operator=(const VPlainDoIpClient&) = delete;

    // Sends request to target, reads its acknowledgement and then target's response, passing over
    // "response pending" (7F xx 78); gives the response's UDS bytes.
    std::vector<std::uint8_t> Request(std::uint16_t target,
                                      const std::vector<std::uint8_t>& request);

private:
    class VImpl;
    std::unique_ptr<VImpl> mpImpl;
};
