// Every call the library makes into the outside components during one set-up and tear-down of the
// example networks is made to fail in turn: by a VFatalException, by an exception of another type
// and, for a module load, by a null module. Each run must report the failure as the library's
// conventions say, release nothing twice and nothing it never made, and leave nothing behind when
// set-up failed. What a failing tear-down leaves behind is counted apart.
#ifndef _WIN32
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <cstdio>
#include <functional>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "ConfigFile/VConfigFile.h"
#include "FaultInjection.h"
#include "HarwickManager/DefaultNetworkConstructor.h"
#include "HarwickManager/IDirector.h"
#include "HarwickManager/KestStandardFlexRayBuilder.h"
#include "LeakCheck.h"
#include "TestSeams.h"
#include "Utility/VFatalException.h"

using namespace HarwickManager;

namespace
{

const char* const kConstructionFailed = "Network construction failed";

// One run: the call to fail and how, what the road saw, and the problems found.
// A failed release, in tear-down or of set-up's own topology, may leave behind what it could not
// reach; it is counted apart.
struct VRun
{
    VRun(unsigned armedCall, EFault fault, bool bFailedRelease)
        : mArmedCall(armedCall), mFault(fault), mbFailedRelease(bFailedRelease)
    {
    }

    unsigned mArmedCall;
    EFault mFault;
    bool mbFailedRelease;
    bool mbSetUpFailed = false;
    std::vector<std::string> mProblems;

    void Problem(const std::string& text)
    {
        mProblems.push_back("call " + std::to_string(mArmedCall) + " fault " +
                            std::to_string(static_cast<int>(mFault)) + ": " + text);
    }
};

// Everything of one run: the components behind their seams, fresh for every run.
class VRunScene
{
public:
    explicit VRunScene(VRun& run) : mRun(run) { mWorld.mPlan.Arm(run.mArmedCall, run.mFault); }

    bool LogHas(const std::string& text) const
    {
        for (const std::string& record : mLog.Texts())
            if (record == text + "\n")
                return true;
        return false;
    }

    // A fault thrown at the armed call must arrive as it was thrown; a null module becomes the
    // builder's fatal error, written before it is thrown.
    void ExpectTheInjectedFault(const VFatalException& exception)
    {
        const std::string message = exception.GetMessage().c_str();
        if (mRun.mFault == EFault::kFatal && message != InjectedMessage(mRun.mArmedCall))
            mRun.Problem("came out as \"" + message + "\"");
        if (mRun.mFault == EFault::kNullLoad && !LogHas("Ex thrown: " + message))
            mRun.Problem("\"" + message + "\" thrown without its record");
        if (mRun.mFault == EFault::kForeign)
            mRun.Problem("a foreign fault came out as \"" + message + "\"");
    }

    void ExpectTheInjectedFault(const VForeignFault& fault)
    {
        if (mRun.mFault != EFault::kForeign || fault.mCall != mRun.mArmedCall)
            mRun.Problem("a foreign fault of another call came out");
    }

    // Runs a step of the road and checks any failure that leaves it; true when it succeeded.
    bool Step(const std::function<void()>& step,
              const std::function<void(const VFatalException&)>& onFatal)
    {
        try
        {
            step();
            return true;
        }
        catch (const VFatalException& exception)
        {
            onFatal(exception);
        }
        catch (const VForeignFault& fault)
        {
            ExpectTheInjectedFault(fault);
        }
        catch (...)
        {
            mRun.Problem("an exception of an unexpected type came out");
        }
        return false;
    }

    // After the run: the ledger, the records of the makers and the assertions.
    void Account(unsigned& released, unsigned& leftBehind, unsigned& doubleOrUnknown)
    {
        released += mWorld.mLedger.ReleasedOnceCount();
        doubleOrUnknown += mWorld.mLedger.DoubleOrUnknownCount();
        if (mWorld.mLedger.DoubleOrUnknownCount() != 0)
            mRun.Problem("released twice or never made");
        if (!mAssertions.Records().empty())
            mRun.Problem("assertion failed: " + mAssertions.Records()[0].mMessage);
        leftBehind += mWorld.mLedger.LeftBehindCount();
        for (const std::string& record : mLog.Texts())
            if (!mRun.mbFailedRelease && record.find("never destroyed") != std::string::npos)
                mRun.Problem("a maker reports a resource never destroyed");
        if (!mRun.mbFailedRelease && mWorld.mLedger.LeftBehindCount() != 0)
            mRun.Problem("a failed set-up left " +
                         std::to_string(mWorld.mLedger.LeftBehindCount()) + " behind");
    }

    VRun& mRun;
    VFaultWorld mWorld;
    VRecordingLogSink mLog;
    VScopedLogSink mLogSeam{mLog};
    VRecordingAssertionReport mAssertions;
    VScopedAssertionReport mAssertionSeam{mAssertions};
    VFaultLoader mLoader{mWorld};
    VScopedComModuleLoader mLoaderSeam{mLoader};
    VFaultManager mManager{mWorld};
    VScopedDiagComManager mManagerSeam{mManager};
    VFaultTopologyFactory mTopologyFactory{mWorld};
    VScopedTopologyFactory mTopologySeam{mTopologyFactory};
};

// The library's own road: the entry class with the RTE builder, torn down by
// DeinitializeCommunication and then by the object's destruction.
void RunRteRoad(VRunScene& scene, const VSubnetComParamConfigColl& config)
{
    VFaultRte rte(scene.mWorld);
    auto pConstructor = std::make_unique<VDefaultNetworkConstructor>();
    const auto onSetUpFatal = [&scene](const VFatalException& exception)
    {
        // Set-up's own topology is destroyed after the network is up, outside the handlers.
        if (scene.mRun.mbFailedRelease)
            return scene.ExpectTheInjectedFault(exception);
        const std::string message = exception.GetMessage().c_str();
        if (message.rfind(kConstructionFailed, 0) != 0)
            return scene.mRun.Problem("set-up failed without \"Network construction failed\"");
        const std::vector<std::string> texts = scene.mLog.Texts();
        const std::string cause = texts.size() < 2 ? "" : texts[texts.size() - 2];
        if (cause.rfind("Caught exception: ", 0) != 0)
            scene.mRun.Problem("no \"Caught exception: \" record before the failure");
        if (scene.mRun.mFault != EFault::kFatal)
            return;
        const std::string injected = InjectedMessage(scene.mRun.mArmedCall);
        if (cause != "Caught exception: " + injected + "\n")
            scene.mRun.Problem("the record names another cause: " + cause);
        if (message != std::string(kConstructionFailed) + " (cause: " + injected + ")")
            scene.mRun.Problem("the failure names another cause: " + message);
    };
    scene.mRun.mbSetUpFailed =
        !scene.Step([&] { pConstructor->InitializeCommunication(config, rte); }, onSetUpFatal);

    scene.mWorld.mPlan.SetPhase(EPhase::kTearDown);
    const auto onTearDownFatal = [&scene](const VFatalException& exception)
    { scene.ExpectTheInjectedFault(exception); };
    scene.Step([&] { pConstructor->DeinitializeCommunication(); }, onTearDownFatal);
    scene.Step([&] { pConstructor.reset(); }, onTearDownFatal);
}

// A host's road: the FlexRay builder handed to the director; the host makes the topology and
// starts and stops the proxy itself, and destroys a network it was handed when set-up fails.
void RunFlexRayRoad(VRunScene& scene, const VSubnetComParamConfigColl& config)
{
    VFaultPlan& plan = scene.mWorld.mPlan;
    IComParamProvider* pProvider = nullptr;
    IDiagnosticTopology* pTopology = nullptr;
    INetworkHandle* pNetwork = nullptr;
    const auto onFatal = [&scene](const VFatalException& exception)
    { scene.ExpectTheInjectedFault(exception); };
    {
        VKestStandardFlexRayBuilder builder(*IDiagComManager::Instance(), "Workshop");
        {
            VFaultPlan::VHostScope host(plan);
            pProvider = VHarwickConfigBuilder::CreateComParamProvider(config);
            pTopology = VHarwickConfigBuilder::CreateDiagTopology(
                config, VHarwickConfigBuilder::eDiagnosticTopology);
        }
        scene.mRun.mbSetUpFailed = !scene.Step(
            [&]
            {
                pNetwork = IDirector::Instance()->BuildNetwork(*pTopology, builder);
                pNetwork->SetComParamProvider(pProvider);
                VFaultPlan::VHostScope host(plan);
                pNetwork->GetBusSystemProxy()->Start();
            },
            onFatal);
        if (!scene.mRun.mbSetUpFailed)
        {
            plan.SetPhase(EPhase::kTearDown);
            VFaultPlan::VHostScope host(plan);
            pNetwork->GetBusSystemProxy()->Stop();
        }
        if (pNetwork != nullptr)
            scene.Step([&] { IDirector::Instance()->DestroyNetwork(pNetwork, builder); }, onFatal);
        VFaultPlan::VHostScope host(plan);
        VHarwickConfigBuilder::Destroy(pTopology);
        VHarwickConfigBuilder::Destroy(pProvider);
    }
}

using VRoad = void (*)(VRunScene& scene, const VSubnetComParamConfigColl& config);

// What a run in its own process sends back: its figures on the first line, then its problems.
struct VRunReport
{
    unsigned mReleased = 0;
    unsigned mLeftBehind = 0;
    unsigned mDoubleOrUnknown = 0;
    bool mbSetUpFailed = false;
    std::vector<std::string> mProblems;
};

VRunReport RunOnce(VRoad road, const VSubnetComParamConfigColl& config, unsigned call, EFault fault,
                   bool bFailedRelease)
{
    // What a failed release could not reach is left behind on purpose, and counted.
    std::unique_ptr<VScopedLeakCheckDisabler> pLeftovers;
    if (bFailedRelease)
        pLeftovers = std::make_unique<VScopedLeakCheckDisabler>();
    VRun run(call, fault, bFailedRelease);
    VRunReport report;
    {
        VRunScene scene(run);
        road(scene, config);
        scene.Account(report.mReleased, report.mLeftBehind, report.mDoubleOrUnknown);
    }
    report.mbSetUpFailed = run.mbSetUpFailed;
    report.mProblems = run.mProblems;
    return report;
}

#ifdef _WIN32

// Windows has no fork: the run is made in this process, where a crash ends the sweep and fails it.
bool RunIsolated(VRoad road, const VSubnetComParamConfigColl& config, unsigned call, EFault fault,
                 bool bFailedRelease, VRunReport& report)
{
    report = RunOnce(road, config, call, fault, bFailedRelease);
    return true;
}

#else

std::string Serialized(const VRunReport& report)
{
    std::ostringstream text;
    text << report.mReleased << ' ' << report.mLeftBehind << ' ' << report.mDoubleOrUnknown << ' '
         << report.mbSetUpFailed << '\n';
    for (const std::string& problem : report.mProblems)
        text << problem << '\n';
    return text.str();
}

VRunReport Parsed(const std::string& text)
{
    VRunReport report;
    std::istringstream lines(text);
    lines >> report.mReleased >> report.mLeftBehind >> report.mDoubleOrUnknown >>
        report.mbSetUpFailed;
    lines.ignore();
    for (std::string line; std::getline(lines, line);)
        report.mProblems.push_back(line);
    return report;
}

// Runs in a child process, so that a crash or a sanitizer report is counted, not the end of the
// sweep. The child reports through a pipe.
bool RunIsolated(VRoad road, const VSubnetComParamConfigColl& config, unsigned call, EFault fault,
                 bool bFailedRelease, VRunReport& report)
{
    std::fflush(stdout);
    std::fflush(stderr);
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0)
        return false;
    const pid_t child = fork();
    if (child == 0)
    {
        close(pipeEnds[0]);
        const std::string text = Serialized(RunOnce(road, config, call, fault, bFailedRelease));
        const bool bWritten =
            write(pipeEnds[1], text.data(), text.size()) == static_cast<ssize_t>(text.size());
        _exit(bWritten && !LeaksFound() ? 0 : 1);
    }
    close(pipeEnds[1]);
    std::string text;
    char buffer[4096];
    for (ssize_t count; (count = read(pipeEnds[0], buffer, sizeof buffer)) > 0;)
        text.append(buffer, static_cast<std::size_t>(count));
    close(pipeEnds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    report = Parsed(text);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

#endif

struct VSweep
{
    unsigned mInjectionPoints = 0;
    unsigned mRuns = 0;
    unsigned mCrashes = 0;
    unsigned mDoubleOrUnknown = 0;
    unsigned mReleased = 0;
    unsigned mLeftBehind = 0;
    unsigned mLeftBehindByFailedRelease = 0;
    std::vector<std::string> mProblems;

    void Run(VRoad road, const VSubnetComParamConfigColl& config, unsigned call, EFault fault,
             bool bFailedRelease)
    {
        ++mRuns;
        VRunReport report;
        if (!RunIsolated(road, config, call, fault, bFailedRelease, report))
        {
            ++mCrashes;
            mProblems.push_back("call " + std::to_string(call) + ": the run crashed");
        }
        mReleased += report.mReleased;
        mDoubleOrUnknown += report.mDoubleOrUnknown;
        mLeftBehind += report.mLeftBehind;
        if (bFailedRelease)
            mLeftBehindByFailedRelease += report.mLeftBehind;
        mProblems.insert(mProblems.end(), report.mProblems.begin(), report.mProblems.end());
    }

    // The undisturbed run numbers the calls; then every call fails in every way it can.
    void Sweep(VRoad road, const VSubnetComParamConfigColl& config)
    {
        VRun baseline(0, EFault::kNone, false);
        VRunScene scene(baseline);
        road(scene, config);
        unsigned ignored = 0;
        scene.Account(ignored, ignored, ignored);
        mProblems.insert(mProblems.end(), baseline.mProblems.begin(), baseline.mProblems.end());
        const VFaultPlan& plan = scene.mWorld.mPlan;
        mInjectionPoints += plan.Calls();
        for (unsigned call = 1; call <= plan.Calls(); ++call)
        {
            const bool bFailedRelease = plan.PhaseOf(call) == EPhase::kTearDown ||
                                        plan.KindOf(call) == VFaultPlan::kRelease;
            Run(road, config, call, EFault::kFatal, bFailedRelease);
            Run(road, config, call, EFault::kForeign, bFailedRelease);
            if (plan.KindOf(call) == VFaultPlan::kLoad)
                Run(road, config, call, EFault::kNullLoad, bFailedRelease);
        }
    }
};

VSubnetComParamConfigColl Example(const char* fileName)
{
    return LoadConfigFile(std::string(HARWICK_EXAMPLE_DIRECTORY "/") + fileName);
}

class FaultInjectionSweepTest : public testing::Test
{
protected:
    FaultInjectionSweepTest() : mPreviousDirectory(GetComModuleDirectory())
    {
        SetComModuleDirectory(HARWICK_MODULE_DIRECTORY);
    }
    ~FaultInjectionSweepTest() override { SetComModuleDirectory(mPreviousDirectory.c_str()); }

    std::string mPreviousDirectory;
};

TEST_F(FaultInjectionSweepTest, EveryFailingCallIsReportedAndASetUpFailureLeavesNothingBehind)
{
    VSweep sweep;
    sweep.Sweep(&RunRteRoad, Example("vehicle.json"));
    sweep.Sweep(&RunFlexRayRoad, Example("flexray.json"));

    std::cout << "injection points: " << sweep.mInjectionPoints << ", runs: " << sweep.mRuns
              << ", crashes: " << sweep.mCrashes
              << ", double or unknown releases: " << sweep.mDoubleOrUnknown
              << ", resources released: " << sweep.mReleased
              << ", left behind: " << sweep.mLeftBehind << std::endl;
    EXPECT_THAT(sweep.mProblems, testing::IsEmpty());
    EXPECT_EQ(0u, sweep.mCrashes);
    EXPECT_EQ(0u, sweep.mDoubleOrUnknown);
    EXPECT_EQ(sweep.mLeftBehind, sweep.mLeftBehindByFailedRelease);
    EXPECT_GT(sweep.mRuns, 2 * sweep.mInjectionPoints);
}

} // namespace
