// Host threads request from different ECUs behind one gateway while another thread sets a second
// DoIP network up and tears it down with a request outstanding, again and again. Built for the
// tsan preset too, where ThreadSanitizer watches the request engine, the module and the
// connection's I/O threads.
#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "DoIpVehicle.h"
#include "NetworkRequest.h"
#include "NetworkSession.h"
#include "Request/VRequestError.h"
#include "TestSeams.h"
#include "TraceLog.h"

using namespace std::chrono_literals;

namespace
{

constexpr int kRequestsPerThread = 25;
constexpr int kSecondNetworks = 5;

const std::vector<unsigned char> kReadVin = {0x22, 0xF1, 0x90};

// Every request of one thread to its ECU; the count of those without the VIN response.
int RequestRepeatedly(HarwickManager::INetworkHandle& network, const std::string& ecu)
{
    int failures = 0;
    for (int round = 0; round < kRequestsPerThread; ++round)
    {
        try
        {
            const std::vector<VDiagResponse> responses = SendRequest(network, ecu, kReadVin, 0);
            if (responses.size() != 1 || responses[0].mEcu != ecu ||
                responses[0].mBytes.size() != 20 || responses[0].mBytes[0] != 0x62)
                ++failures;
        }
        catch (const VRequestError&)
        {
            ++failures;
        }
    }
    return failures;
}

// A network whose one request is outstanding when it is torn down: the count of rounds in which
// the request did not end with the stop.
int TearDownWithRequestsOutstanding(VDoIpVehicle& vehicle)
{
    int failures = 0;
    vehicle.Simulator().SetResponsePending(0x1002, 5000ms);
    for (int round = 0; round < kSecondNetworks; ++round)
    {
        std::unique_ptr<INetworkSession> pSession =
            MakeNetworkSession(EBuilderKind::eDoIp, "", vehicle.Gateway());
        HarwickManager::INetworkHandle& network = pSession->SetUp(vehicle.Config());
        std::atomic<bool> bEnded{false};
        const unsigned sentBefore = vehicle.Simulator().DiagnosticMessages();
        std::thread outstanding(
            [&]
            {
                try
                {
                    SendRequest(network, "BrakeControl", kReadVin, 0);
                }
                catch (const VRequestError& error)
                {
                    bEnded = error.GetFailure() == ERequestFailure::eEnded;
                }
            });
        // Torn down only once the request is with the entity: a host must not start a request
        // on a network whose tear-down has begun. Bounded, whatever the machine's load.
        if (!vehicle.AwaitDiagnosticMessages(sentBefore + 1))
            ++failures;
        pSession->TearDown();
        outstanding.join();
        if (!bEnded)
            ++failures;
    }
    return failures;
}

TEST(DoIpRequestStressTest, RequestsToDifferentEcusGoOnWhileAnotherNetworkIsTornDown)
{
    VScopedComModuleDirectory moduleDirectory(HARWICK_MODULE_DIRECTORY);
    VDoIpVehicle vehicle;
    VDoIpVehicle otherVehicle;
    // Without the group, set-up looks no ECU up by name: the first look-ups are the requests'.
    vehicle.Config().mFuncGroups.clear();
    std::unique_ptr<INetworkSession> pSession =
        MakeNetworkSession(EBuilderKind::eDoIp, "", vehicle.Gateway());
    HarwickManager::INetworkHandle& network = pSession->SetUp(vehicle.Config());

    // The request threads start together, so that their first requests meet.
    std::atomic<bool> bGo{false};
    std::atomic<int> failures{0};
    std::vector<std::thread> threads;
    for (const char* ecu : {"EngineControl", "BrakeControl", "BodyControl"})
        threads.emplace_back(
            [&, ecu]
            {
                while (!bGo)
                    std::this_thread::yield();
                failures += RequestRepeatedly(network, ecu);
            });
    int tearDownFailures = 0;
    threads.emplace_back([&] { tearDownFailures = TearDownWithRequestsOutstanding(otherVehicle); });
    bGo = true;
    for (std::thread& thread : threads)
        thread.join();
    pSession->TearDown();

    EXPECT_EQ(0, failures.load());
    EXPECT_EQ(0, tearDownFailures);
}

// With every frame traced, the I/O thread keeps records while the request threads log them and
// the entity's alive checks come in between.
TEST(DoIpRequestStressTest, TracedFramesOfConcurrentRequestsAreEachLoggedOnce)
{
    VScopedComModuleDirectory moduleDirectory(HARWICK_MODULE_DIRECTORY);
    std::atomic<int> requestRecords{0};
    VTraceLog log(
        [&requestRecords](const char*, unsigned long, unsigned long, VLevel, const char* text)
        {
            if (std::string(text).find("DoIP out 0x8001 diagnostic message") != std::string::npos)
                ++requestRecords;
        });
    VDoIpVehicle vehicle;
    vehicle.Config().mFuncGroups.clear();
    vehicle.SetComParam("Vehicle_DoIP", "DoIpTraceFrames", "1");
    std::unique_ptr<INetworkSession> pSession =
        MakeNetworkSession(EBuilderKind::eDoIp, "", vehicle.Gateway());
    HarwickManager::INetworkHandle& network = pSession->SetUp(vehicle.Config());

    std::atomic<int> failures{0};
    std::vector<std::thread> threads;
    for (const char* ecu : {"EngineControl", "BrakeControl", "BodyControl"})
        threads.emplace_back([&, ecu] { failures += RequestRepeatedly(network, ecu); });
    for (int round = 0; round < kRequestsPerThread; ++round)
        vehicle.Simulator().SendAliveCheck();
    for (std::thread& thread : threads)
        thread.join();
    pSession->TearDown();

    EXPECT_EQ(0, failures.load());
    EXPECT_EQ(3 * kRequestsPerThread, requestRecords.load());
}

} // namespace
