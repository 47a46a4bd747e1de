// Tester presents of a network set up with the DoIP builder, to the simulated ECUs of the example
// vehicle, over TCP on 127.0.0.1.
#include <chrono>
#include <memory>
#include <mutex>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "DoIpVehicle.h"
#include "NetworkRequest.h"
#include "NetworkSession.h"
#include "TestSeams.h"
#include "TraceLog.h"
#include "Utility/VException.h"

using namespace std::chrono_literals;
using testing::Contains;
using testing::HasSubstr;

namespace
{

using VBytes = std::vector<unsigned char>;

const VBytes kReadVin = {0x22, 0xF1, 0x90};
const char* const kEcus[] = {"EngineControl", "BrakeControl", "BodyControl"};

class DoIpTesterPresentTest : public testing::Test
{
protected:
    // Tears down even when gtest does not reach its own TearDown call, and does so before the
    // members are destroyed, while the vehicle and the log still exist.
    ~DoIpTesterPresentTest() override { TearDown(); }

    void Open()
    {
        // Kept in mpSession before SetUp runs, so a SetUp that throws still leaves the session for
        // TearDown to end.
        mpSession = MakeNetworkSession(EBuilderKind::eDoIp, "", mVehicle.Gateway());
        mpNetwork = &mpSession->SetUp(mVehicle.Config());
    }

    void TearDown() override
    {
        // A test may tear down in its body, gtest does so after it, and the destructor once more;
        // the first call resets mpSession and the later ones return here.
        if (!mpSession)
            return;
        mpSession->TearDown();
        mpSession.reset();
    }

    // Tester present on for the ECU, every periodUs.
    void KeepAlive(const std::string& ecu, const std::string& periodUs)
    {
        // Must come before Open, which hands the configuration to SetUp. The time is in
        // microseconds: "20000" is 20 ms.
        mVehicle.SetComParam(ecu, "CP_TesterPresentHandling", "1");
        mVehicle.SetComParam(ecu, "CP_TesterPresentTime", periodUs);
    }

    unsigned Received() { return mVehicle.Simulator().DiagnosticMessages(); }

    // A copy made under the lock, so a test can walk it while the log callback goes on appending.
    std::vector<std::string> Records()
    {
        std::lock_guard<std::mutex> lock(mMutex);
        return mRecords;
    }

    VScopedComModuleDirectory mModuleDirectory{HARWICK_MODULE_DIRECTORY};
    std::mutex mMutex;
    std::vector<std::string> mRecords;
    // Declared after the mutex and the records its callback uses, so it is destroyed before them.
    VTraceLog mLog{[this](const char*, unsigned long, unsigned long, VLevel, const char* pText)
                   {
                       std::lock_guard<std::mutex> lock(mMutex);
                       mRecords.push_back(pText);
                   }};
    VDoIpVehicle mVehicle;
    std::unique_ptr<INetworkSession> mpSession;
    HarwickManager::INetworkHandle* mpNetwork = nullptr;
};

TEST_F(DoIpTesterPresentTest, TesterPresentsArriveWhileTheHostIsIdleAndStopAtTearDown)
{
    KeepAlive("EngineControl", "20000");
    Open();
    EXPECT_TRUE(mVehicle.AwaitDiagnosticMessages(3));
    TearDown();
    // Read after TearDown has returned, so it is the final count; the 200 ms that follow span ten
    // periods of 20 ms.
    const unsigned atTearDown = Received();
    // Several periods: a timer left running would have sent again.
    std::this_thread::sleep_for(200ms);
    EXPECT_EQ(atTearDown, Received());
    for (const std::string& record : Records())
        EXPECT_THAT(record, testing::Not(HasSubstr("tester present"))) << "a fault was kept";
}

// The example's ECUs name no functional address of their own: the group's serves, and its
// suppressing message leaves every ECU free for the host's requests.
TEST_F(DoIpTesterPresentTest, AFunctionalTesterPresentKeepsTheGroupAliveBesideTheHostsRequests)
{
    for (const char* ecu : kEcus)
    {
        KeepAlive(ecu, "20000");
        // As ODX data writes them.
        mVehicle.SetComParam(ecu, "CP_TesterPresentAddrMode", "Functional");
        mVehicle.SetComParam(ecu, "CP_TesterPresentReqRsp", "No response expected");
        // 0x80 in the second byte is the suppress bit, which fits the "No response expected" set
        // above; the set-up refuses it beside an awaited response, as the refusal cases show.
        mVehicle.SetComParam(ecu, "CP_TesterPresentMessage", "3E 80");
    }
    Open();
    EXPECT_TRUE(mVehicle.AwaitDiagnosticMessages(3));
    // One response per request shows that the tester presents, due every 20 ms, neither get a
    // request refused nor add a response to it.
    for (int request = 0; request < 20; ++request)
        EXPECT_EQ(1u, SendRequest(*mpNetwork, "EngineControl", kReadVin, 0).size());
}

// A host request meeting an awaited tester present waits for it rather than being refused busy.
TEST_F(DoIpTesterPresentTest, HostRequestsAreNeverRefusedForAnAwaitedTesterPresent)
{
    KeepAlive("EngineControl", "5000");
    Open();
    // Until ten tester presents went out between the requests, whose gaps give them their turn.
    unsigned requests = 0;
    // Received counts host requests and tester presents alike, so after 50 requests the loop goes
    // on until 60 messages came. The cap of 2000 ends it when the tester presents stay away.
    while (Received() < requests + 10 && requests < 2000)
    {
        ++requests;
        ASSERT_EQ(1u, SendRequest(*mpNetwork, "EngineControl", kReadVin, 0).size());
        std::this_thread::sleep_for(1ms);
    }
    // Tells the two ways out of the loop apart: reaching the cap without ten tester presents fails
    // here.
    EXPECT_GE(Received(), requests + 10);
}

TEST_F(DoIpTesterPresentTest, AResponseNotTheExpectedOneIsAFaultLoggedAtTearDown)
{
    KeepAlive("BodyControl", "20000");
    // The simulated ECU answers 3E 00 with 7E 00, so asking for 7E 05 makes its regular answer the
    // unexpected one.
    mVehicle.SetComParam("BodyControl", "CP_TesterPresentExpPosResp", "7E 05");
    Open();
    EXPECT_TRUE(mVehicle.AwaitDiagnosticMessages(2));
    TearDown();
    EXPECT_THAT(Records(), Contains(HasSubstr(
                               "DoIP gateway Vehicle_DoIP: tester present 3E 00 to ECU BodyControl "
                               "(0x1003): ECU BodyControl (0x1003) answered 7E 00, which starts "
                               "with neither 7E 05 nor 7F 3E")));
}

struct VRefusalCase
{
    const char* mName;
    const char* mParameter;
    const char* mValue;
    const char* mMessage;
};

// Test names and messages show the case's name, not its bytes.
void PrintTo(const VRefusalCase& testCase, std::ostream* pStream)
{
    *pStream << testCase.mName;
}

class DoIpTesterPresentRefusalTest : public DoIpTesterPresentTest,
                                     public testing::WithParamInterface<VRefusalCase>
{
};

TEST_P(DoIpTesterPresentRefusalTest, AValueOutOfRangeFailsTheSetUpNamingEcuParameterAndValue)
{
    // Starts from values that pass, with 2 s between tester presents, so the one parameter
    // replaced next is what the set-up objects to.
    KeepAlive("BrakeControl", "2000000");
    mVehicle.SetComParam("BrakeControl", GetParam().mParameter, GetParam().mValue);
    // Stays empty when Open does not throw, and the comparison below then fails.
    std::string failure;
    try
    {
        Open();
    }
    catch (const VException& exception)
    {
        failure = exception.GetMessage().c_str();
    }
    EXPECT_EQ(std::string("DoIP gateway Vehicle_DoIP: ECU BrakeControl: ") + GetParam().mMessage,
              failure);
}

// The values sit close to valid ones: 999 is one below the least time, "3E0" lacks a digit, and
// "3E80" parses but contradicts the response awaited. That one is quoted back as "3E 80", spaced
// by bytes and not as it was written. mName also ends the test's name, where gtest accepts no
// blanks.
INSTANTIATE_TEST_SUITE_P(
    Cases, DoIpTesterPresentRefusalTest,
    testing::Values(
        VRefusalCase{"Handling", "CP_TesterPresentHandling", "2",
                     "CP_TesterPresentHandling \"2\" is none of 0 (Disabled), 1 (Enabled)"},
        VRefusalCase{"TimeTooShort", "CP_TesterPresentTime", "999",
                     "CP_TesterPresentTime \"999\" is below the least time between tester "
                     "presents, 1000 microseconds"},
        VRefusalCase{"SendType", "CP_TesterPresentSendType", "2",
                     "CP_TesterPresentSendType \"2\" is none of 0 (Fixed Periodic), 1 (On Idle)"},
        VRefusalCase{"AddrMode", "CP_TesterPresentAddrMode", "x",
                     "CP_TesterPresentAddrMode \"x\" is none of 0 (Physical), 1 (Functional)"},
        VRefusalCase{
            "ReqRsp", "CP_TesterPresentReqRsp", "3",
            "CP_TesterPresentReqRsp \"3\" is none of 0 (No response expected), 1 (Response "
            "expected)"},
        VRefusalCase{"Message", "CP_TesterPresentMessage", "3E0",
                     "CP_TesterPresentMessage \"3E0\" is no hex bytes, such as \"3E 00\""},
        VRefusalCase{"SuppressedButAwaited", "CP_TesterPresentMessage", "3E80",
                     "CP_TesterPresentMessage \"3E 80\" is a message without positive response, "
                     "yet CP_TesterPresentReqRsp 1 awaits one; set it to 0"},
        VRefusalCase{"ExpectedResponse", "CP_TesterPresentExpNegResp", "7F 3G",
                     "CP_TesterPresentExpNegResp \"7F 3G\" is no hex bytes, such as \"3E 00\""}),
    [](const testing::TestParamInfo<VRefusalCase>& testCase)
    { return std::string(testCase.param.mName); });

} // namespace
