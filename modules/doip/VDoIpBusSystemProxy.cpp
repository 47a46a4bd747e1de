#include "VDoIpBusSystemProxy.h"

#include <chrono>

#include "DoIpTlsParameters.h"
#include "GatewayDiscovery.h"
#include "LogSink/Log.h"
#include "Request/ComParamNumbers.h"
#include "TesterPresentLinks.h"
#include "Utility/VFatalException.h"

namespace
{

// ISO 13400-2's control timeout, for the connection, and for the routing activation where the
// configuration names no time.
const std::chrono::milliseconds kControlTimeout(2000);
const unsigned long kDefaultRetryPeriodUs = 1000000;
// An hour; far above any time the standard has in mind, far below an overflow.
const unsigned long kMaxTimeUs = 3600UL * 1000 * 1000;
using VClock = std::chrono::steady_clock;
// The faults kept between two reports; a flood of them is counted, not kept.
const std::size_t kMaxKeptFaults = 32;

// Testers use 0x0E00 to 0x0FFF; the first when the configuration names none.
const unsigned long kDefaultTesterAddress = 0x0E00;

const char* const kGatewayParameter = "DoIpGateway";
const char* const kIdentificationParameter = "DoIpVehicleIdentification";
const char* const kGatewayPortParameter = "DoIpGatewayPort";
const char* const kVersionParameter = "DoIpProtocolVersion";
const char* const kTraceFramesParameter = "DoIpTraceFrames";
const unsigned long kStandardPort = 13400;

std::string FieldOf(const std::vector<VComParam>& comParams, const char* name)
{
    // The first entry of that name wins. A missing parameter and one with an empty value look the
    // same to the callers, which treat both as not given.
    for (const VComParam& comParam : comParams)
        if (comParam.mName == name)
            return comParam.mValue;
    return "";
}

// A step's own time, shortened to what is left before the limit (nothing when it passed).
std::chrono::milliseconds Within(std::chrono::milliseconds time, VClock::time_point limit)
{
    const VClock::time_point now = VClock::now();
    if (now >= limit)
        return std::chrono::milliseconds(0);
    if (limit - now >= time)
        return time;
    return std::chrono::duration_cast<std::chrono::milliseconds>(limit - now);
}

DoIp::VConnectionSettings FrameTracing(VFrameTrace& rTrace)
{
    DoIp::VConnectionSettings settings;
    settings.mFrameObserver = [&rTrace](bool bSent, std::uint16_t payloadType,
                                        const std::uint8_t* pPayload, std::size_t payloadSize)
    { rTrace.Record(bSent, payloadType, pPayload, payloadSize); };
    return settings;
}

// Records what was traced however the call it belongs to ends.
class VFlushOnExit
{
public:
    explicit VFlushOnExit(VFrameTrace& rTrace) : mrTrace(rTrace) {}
    ~VFlushOnExit() { mrTrace.Flush(); }
    VFlushOnExit(const VFlushOnExit&) = delete;
    VFlushOnExit& operator=(const VFlushOnExit&) = delete;

private:
    VFrameTrace& mrTrace;
};

} // namespace

VDoIpBusSystemProxy::VDoIpBusSystemProxy(const VResourceId& id, const std::string& moduleName)
    : mRecording(id, moduleName, ParseGatewayInitialization, false), mTesterAddress(0),
      mEngine(*this), mFrameTrace(std::string("DoIP gateway ") + id.GetKey()),
      mTesterPresent(*this,
                     [this](const std::string& fault) { KeepFault(Owner() + ": " + fault); }),
      mpConnection(std::make_shared<DoIp::VDoIpConnection>(Listener())), mGeneration(0),
      mActivatedGeneration(0), mLostGeneration(0)
{
}

VDoIpBusSystemProxy::~VDoIpBusSystemProxy()
{
    // Shut rather than Stop, so destruction does not add a stop to the recorder. After an earlier
    // Stop this runs a second time.
    Shut();
}

void VDoIpBusSystemProxy::Initialize(const char* parameters)
{
    mRecording.Initialize(parameters);
}

void VDoIpBusSystemProxy::Deinitialize()
{
    mRecording.Deinitialize();
}

const VResourceId& VDoIpBusSystemProxy::GetResourceId() const
{
    return mRecording.GetResourceId();
}

void VDoIpBusSystemProxy::SetComParamProvider(IComParamProvider* pProvider)
{
    mRecording.SetComParamProvider(pProvider);
}

void VDoIpBusSystemProxy::Start()
{
    const std::vector<VComParam>& comParams = mRecording.GetComParams();
    const bool bTls = TlsSettingsOf(comParams, Owner()).has_value();
    const std::string endpoint = WithTlsPort(GatewayEndpoint(), bTls);
    const std::string identification = FieldOf(comParams, kIdentificationParameter);
    if (endpoint.empty() && identification.empty())
        throw VFatalException((Owner() +
                               ": no DoIP entity to connect to: give its HOST:PORT to "
                               "the builder or as the bus-system parameter " +
                               kGatewayParameter + ", or the address to identify it at as " +
                               kIdentificationParameter)
                                  .c_str());
    if (FindComParamNumber(comParams, kTraceFramesParameter, 1, Owner()).value_or(0) == 1)
        mFrameTrace.Enable();
    VTesterPresentSchedule testerPresents;
    try
    {
        std::vector<VDiagRequest> addressings;
        for (const auto& addressing : mAddressings)
            addressings.push_back(addressing.second);
        testerPresents = TesterPresentScheduleOf(addressings);
    }
    catch (const VRequestError& error)
    {
        throw VFatalException((Owner() + ": " + error.GetMessage().c_str()).c_str());
    }
    VFlushOnExit flush(mFrameTrace);
    try
    {
        Establish(
            [&]
            {
                const unsigned long port =
                    FindComParamNumber(comParams, kGatewayPortParameter, 0xFFFF, Owner())
                        .value_or(bTls ? DoIp::kTlsPort : kStandardPort);
                return !endpoint.empty()
                           ? DoIp::ParseEndpoint(endpoint)
                           : DiscoverGateway(identification, static_cast<std::uint16_t>(port),
                                             Owner());
            },
            VClock::time_point::max());
    }
    catch (...)
    {
        ReportFaults();
        throw;
    }
    {
        std::lock_guard<std::mutex> lock(mConnectionMutex);
        mEstablished = mpConnection->Endpoint();
    }
    ReportFaults();
    mTesterPresent.Start(testerPresents);
    mRecording.Start();
}

void VDoIpBusSystemProxy::Establish(const std::function<DoIp::VEndpoint()>& endpointOf,
                                    VClock::time_point limit)
{
    const std::vector<VComParam>& comParams = mRecording.GetComParams();
    const unsigned long retries =
        FindComParamNumber(comParams, "CP_DoIPNumberOfRetries", 100, Owner()).value_or(0);
    const std::chrono::milliseconds retryPeriod =
        ToMilliseconds(FindComParamNumber(comParams, "CP_DoIPRetryPeriod", kMaxTimeUs, Owner())
                           .value_or(kDefaultRetryPeriodUs));
    const std::string stopped = Owner() + ": the network was stopped";
    for (unsigned long attempt = 0;; ++attempt)
    {
        try
        {
            Open(endpointOf(), comParams, limit);
            return;
        }
        catch (const DoIp::VDoIpError& error)
        {
            std::shared_ptr<DoIp::VDoIpConnection> failed;
            {
                std::lock_guard<std::mutex> lock(mConnectionMutex);
                if (mbShut)
                    throw VFatalException(stopped.c_str());
                failed = mpConnection;
            }
            failed->Close();
            const bool final = error.Kind() == DoIp::EDoIpError::eActivationDenied ||
                               error.Kind() == DoIp::EDoIpError::eInvalidArgument;
            const std::string failure =
                Owner() + ": " + error.what() +
                (attempt > 0 ? " (attempt " + std::to_string(attempt + 1) + " of " +
                                   std::to_string(retries + 1) + ")"
                             : "");
            const VClock::time_point now = VClock::now();
            if (final || (attempt >= retries && now < limit))
                throw VFatalException(failure.c_str());
            // An attempt that cannot begin in time would keep the caller past its bound.
            if (now >= limit || limit - now < retryPeriod)
                throw VRequestError(
                    ERequestFailure::eTimeout,
                    (failure + "; the request's time ran out" +
                     (attempt < retries ? " before attempt " + std::to_string(attempt + 2) : ""))
                        .c_str());
        }
        if (!AwaitRetry(retryPeriod))
            throw VFatalException(stopped.c_str());
    }
}

bool VDoIpBusSystemProxy::AwaitRetry(std::chrono::milliseconds period)
{
    std::unique_lock<std::mutex> lock(mConnectionMutex);
    return !mShutSignal.wait_for(lock, period, [this] { return mbShut; });
}

void VDoIpBusSystemProxy::Open(const DoIp::VEndpoint& endpoint,
                               const std::vector<VComParam>& comParams, VClock::time_point limit)
{
    const unsigned long tester =
        FindComParamNumber(comParams, "CP_DoIPLogicalTesterAddress", 0xFFFF, Owner())
            .value_or(kDefaultTesterAddress);
    const unsigned long version =
        FindComParamNumber(comParams, kVersionParameter, 0xFF, Owner()).value_or(2);
    if (version != DoIp::kProtocolVersion2012 && version != DoIp::kProtocolVersion2019)
        throw VFatalException((Owner() + ": " + kVersionParameter + " " + std::to_string(version) +
                               " is no protocol version this tester speaks; expected 2 "
                               "(ISO 13400-2:2012) or 3 (ISO 13400-2:2019)")
                                  .c_str());
    const std::optional<unsigned long> activationUs =
        FindComParamNumber(comParams, "CP_DoIPRoutingActivationTimeout", kMaxTimeUs, Owner());
    const std::chrono::milliseconds activationTimeout =
        activationUs ? ToMilliseconds(*activationUs) : kControlTimeout;
    const unsigned long activationType =
        FindComParamNumber(comParams, "DoIpActivationType", 0xFF, Owner()).value_or(0x00);
    std::optional<std::array<std::uint8_t, 4>> oem;
    if (const auto oemData =
            FindComParamNumber(comParams, "DoIpActivationOemData", 0xFFFFFFFFUL, Owner()))
        oem = std::array<std::uint8_t, 4>{
            static_cast<std::uint8_t>(*oemData >> 24), static_cast<std::uint8_t>(*oemData >> 16),
            static_cast<std::uint8_t>(*oemData >> 8), static_cast<std::uint8_t>(*oemData)};

    DoIp::VConnectionSettings settings = FrameTracing(mFrameTrace);
    settings.mProtocolVersion = static_cast<std::uint8_t>(version);
    settings.mTls = TlsSettingsOf(comParams, Owner());
    const auto connection = std::make_shared<DoIp::VDoIpConnection>(Listener(), settings);
    {
        std::lock_guard<std::mutex> lock(mConnectionMutex);
        if (mbShut)
            throw DoIp::VDoIpError(DoIp::EDoIpError::eClosed,
                                   Owner() + ": the network was stopped");
        // Its thread is gone once closed, so no loss of it is reported any more.
        mpConnection->Close();
        mpConnection = connection;
        ++mGeneration;
    }
    connection->Connect(endpoint, Within(kControlTimeout, limit));
    connection->ActivateRouting(static_cast<std::uint16_t>(tester),
                                Within(activationTimeout, limit),
                                static_cast<std::uint8_t>(activationType), oem);
    std::lock_guard<std::mutex> lock(mConnectionMutex);
    mActivatedGeneration = mGeneration.load();
    mTesterAddress = static_cast<std::uint16_t>(tester);
}

void VDoIpBusSystemProxy::Stop()
{
    Shut();
    mRecording.Stop();
}

// Outstanding requests learn of the end first, so that a send the closing cuts short reports the
// stop rather than the closed socket.
void VDoIpBusSystemProxy::Shut()
{
    mEngine.End(ERequestFailure::eEnded, Owner() + ": the network was stopped");
    std::shared_ptr<DoIp::VDoIpConnection> connection;
    {
        std::lock_guard<std::mutex> lock(mConnectionMutex);
        mbShut = true;
        connection = mpConnection;
    }
    mShutSignal.notify_all();
    mTesterPresent.Stop();
    connection->Close();
    mEngine.WaitUntilIdle();
    {
        std::unique_lock<std::mutex> lock(mMutex);
        mCallersLeft.wait(lock, [this] { return mCallersInside == 0; });
    }
    ReportFaults();
    mFrameTrace.Flush();
}

void VDoIpBusSystemProxy::ReportFaults()
{
    std::vector<std::string> faults;
    unsigned long leftOut = 0;
    {
        std::lock_guard<std::mutex> lock(mMutex);
        faults.swap(mFaults);
        std::swap(leftOut, mFaultsLeftOut);
    }
    if (!LoggingIsInitialized())
        return;
    for (const std::string& fault : faults)
        Log(__FILE__, __LINE__, 0x80000000UL, VLevelError, fault.c_str());
    if (leftOut > 0)
        Log(__FILE__, __LINE__, 0x80000000UL, VLevelError,
            (Owner() + ": " + std::to_string(leftOut) + " further faults left out\n").c_str());
}

const char* VDoIpBusSystemProxy::GetKind() const
{
    return mRecording.GetKind();
}

const char* VDoIpBusSystemProxy::GetModuleName() const
{
    return mRecording.GetModuleName();
}

const std::vector<std::string>& VDoIpBusSystemProxy::GetCalls() const
{
    return mRecording.GetCalls();
}

bool VDoIpBusSystemProxy::IsStarted() const
{
    return mRecording.IsStarted();
}

const std::vector<VComParam>& VDoIpBusSystemProxy::GetInitialization() const
{
    return mRecording.GetInitialization();
}

const std::vector<VComParam>& VDoIpBusSystemProxy::GetComParams() const
{
    return mRecording.GetComParams();
}

class VDoIpBusSystemProxy::VCallerScope
{
public:
    explicit VCallerScope(VDoIpBusSystemProxy& proxy) : mProxy(proxy)
    {
        std::lock_guard<std::mutex> lock(mProxy.mMutex);
        ++mProxy.mCallersInside;
    }
    ~VCallerScope()
    {
        std::lock_guard<std::mutex> lock(mProxy.mMutex);
        if (--mProxy.mCallersInside == 0)
            mProxy.mCallersLeft.notify_all();
    }
    VCallerScope(const VCallerScope&) = delete;
    VCallerScope& operator=(const VCallerScope&) = delete;

private:
    VDoIpBusSystemProxy& mProxy;
};

std::vector<VDiagResponse> VDoIpBusSystemProxy::Request(const VEngineRequest& request,
                                                        std::chrono::milliseconds ackTimeout,
                                                        const std::vector<VResponseAlias>& aliases)
{
    // Before the flush, so that the trace is flushed while the caller still counts.
    const VCallerScope caller(*this);
    VFlushOnExit flush(mFrameTrace);
    {
        std::lock_guard<std::mutex> lock(mMutex);
        mAckTimeouts[request.mTargetAddress] = ackTimeout;
        for (const VResponseAlias& alias : aliases)
            mPrimaryOf[alias.mSecondary] = alias.mPrimary;
        for (const VResponder& responder : request.mResponders)
            mOversized.erase(responder.mAddress);
    }
    const VTesterPresentTimer::VRequestScope testerPresentsHeld(mTesterPresent, request);
    try
    {
        return mEngine.Request(request);
    }
    catch (const VRequestError& error)
    {
        std::optional<std::uint32_t> oversized;
        {
            std::lock_guard<std::mutex> lock(mMutex);
            const auto found = mOversized.find(request.mTargetAddress);
            if (found != mOversized.end())
                oversized = found->second;
        }
        if (error.GetFailure() != ERequestFailure::eTimeout || !oversized)
            throw;
        throw VRequestError(error.GetFailure(),
                            (std::string(error.GetMessage().c_str()) + "; a response came with " +
                             std::to_string(*oversized) +
                             " payload bytes and was refused, above the limit of " +
                             std::to_string(DoIp::VConnectionSettings{}.mMaxPayloadLength))
                                .c_str());
    }
}

std::uint16_t VDoIpBusSystemProxy::TesterAddress() const
{
    return mTesterAddress;
}

void VDoIpBusSystemProxy::SetAddressing(const std::string& transmitter,
                                        const VDiagRequest& addressed)
{
    mAddressings[transmitter] = addressed;
}

void VDoIpBusSystemProxy::OnDiagnosticMessage(std::uint16_t sourceAddress, std::uint16_t,
                                              const std::vector<std::uint8_t>& userData)
{
    std::uint16_t source = sourceAddress;
    {
        std::lock_guard<std::mutex> lock(mMutex);
        const auto primary = mPrimaryOf.find(sourceAddress);
        if (primary != mPrimaryOf.end())
            source = primary->second;
    }
    mEngine.Deliver(source, userData);
}

// The connection stays open and the request concerned fails by itself; the record says why, once
// the host's thread reports it.
void VDoIpBusSystemProxy::OnProtocolFault(const DoIp::VDoIpError& fault)
{
    KeepFault(Owner() + ": " + fault.what());
}

void VDoIpBusSystemProxy::KeepFault(const std::string& fault)
{
    std::lock_guard<std::mutex> lock(mMutex);
    if (mFaults.size() < kMaxKeptFaults)
        mFaults.push_back(fault + "\n");
    else
        ++mFaultsLeftOut;
}

void VDoIpBusSystemProxy::OnOversizedDiagnosticMessage(std::uint16_t sourceAddress,
                                                       std::uint32_t payloadLength)
{
    std::lock_guard<std::mutex> lock(mMutex);
    const auto primary = mPrimaryOf.find(sourceAddress);
    mOversized[primary != mPrimaryOf.end() ? primary->second : sourceAddress] = payloadLength;
}

void VDoIpBusSystemProxy::OnConnectionLost(const DoIp::VDoIpError& cause)
{
    LoseConnection(mGeneration, Owner() + ": " + cause.what());
}

// Nothing was sent on a connection that was never activated.
void VDoIpBusSystemProxy::LoseConnection(unsigned long generation, const std::string& reason)
{
    if (generation != mActivatedGeneration)
        return;
    unsigned long lost = mLostGeneration;
    while (lost < generation)
        if (mLostGeneration.compare_exchange_weak(lost, generation))
            return mEngine.Abort(ERequestFailure::eUnreachable, reason);
}

std::shared_ptr<DoIp::VDoIpConnection> VDoIpBusSystemProxy::Connection(unsigned long& rGeneration,
                                                                       VClock::time_point limit)
{
    {
        std::lock_guard<std::mutex> lock(mConnectionMutex);
        if (mbShut || !mEstablished || Usable())
        {
            rGeneration = mGeneration;
            return mpConnection;
        }
    }
    return Reconnect(rGeneration, limit);
}

bool VDoIpBusSystemProxy::Usable() const
{
    return mActivatedGeneration == mGeneration && mpConnection->IsOpen();
}

std::shared_ptr<DoIp::VDoIpConnection> VDoIpBusSystemProxy::Reconnect(unsigned long& rGeneration,
                                                                      VClock::time_point limit)
{
    const std::string lost = Owner() + ": connecting again after the connection was lost: ";
    unsigned long reconnects = 0;
    {
        std::unique_lock<std::mutex> lock(mConnectionMutex);
        reconnects = mReconnects;
        const auto ended = [this] { return !mbReconnecting; };
        if (limit == VClock::time_point::max())
            mReconnectEnded.wait(lock, ended);
        else if (!mReconnectEnded.wait_until(lock, limit, ended))
            throw VRequestError(ERequestFailure::eTimeout,
                                (Owner() + ": the request's time ran out while another request " +
                                 "was connecting again after the connection was lost")
                                    .c_str());
        mbReconnecting = true;
    }
    // The next waiter goes on however this one ends.
    struct VReconnecting
    {
        VDoIpBusSystemProxy& mProxy;
        ~VReconnecting()
        {
            {
                std::lock_guard<std::mutex> lock(mProxy.mConnectionMutex);
                mProxy.mbReconnecting = false;
            }
            mProxy.mReconnectEnded.notify_all();
        }
    } reconnecting{*this};
    std::string failure;
    DoIp::VEndpoint endpoint;
    {
        std::lock_guard<std::mutex> lock(mConnectionMutex);
        if (mbShut || Usable())
        {
            rGeneration = mGeneration;
            return mpConnection;
        }
        endpoint = *mEstablished;
        // Another caller tried while this one waited; trying again at once would only double
        // the wait.
        if (mReconnects != reconnects)
            failure = mReconnectFailure;
    }
    if (failure.empty())
    {
        try
        {
            Establish([&endpoint] { return endpoint; }, limit);
        }
        catch (const VRequestError& error)
        {
            // This request's time, not the entity, ended it: the next caller tries for itself.
            throw VRequestError(error.GetFailure(),
                                (lost + (error.GetMessage().c_str() + Owner().size() + 2)).c_str());
        }
        catch (const VException& error)
        {
            // Without the owner, which the message names first.
            failure = error.GetMessage().c_str();
            failure.erase(0, Owner().size() + 2);
        }
        std::lock_guard<std::mutex> lock(mConnectionMutex);
        ++mReconnects;
        mReconnectFailure = failure;
    }
    if (!failure.empty())
        throw VRequestError(ERequestFailure::eUnreachable, (lost + failure).c_str());
    std::lock_guard<std::mutex> lock(mConnectionMutex);
    rGeneration = mGeneration;
    return mpConnection;
}

void VDoIpBusSystemProxy::Send(std::uint16_t targetAddress, const std::vector<unsigned char>& bytes,
                               VClock::time_point limit)
{
    std::chrono::milliseconds ackTimeout = kControlTimeout;
    {
        std::lock_guard<std::mutex> lock(mMutex);
        const auto found = mAckTimeouts.find(targetAddress);
        if (found != mAckTimeouts.end())
            ackTimeout = found->second;
    }
    unsigned long generation = 0;
    const std::shared_ptr<DoIp::VDoIpConnection> connection = Connection(generation, limit);
    try
    {
        connection->SendDiagnostic(targetAddress, bytes, ackTimeout);
    }
    catch (const DoIp::VDoIpError& error)
    {
        const std::string reason = Owner() + ": " + error.what();
        // The message may have reached the entity before the loss: it must not go out again on
        // the next connection, so the request fails here rather than when the loss is reported.
        if (error.Kind() == DoIp::EDoIpError::eConnectionClosed || !connection->IsOpen())
            LoseConnection(generation, reason);
        throw VRequestError(ERequestFailure::eUnreachable, reason.c_str());
    }
}

// The builder's endpoint, which the host gave, comes before the configuration's.
std::string VDoIpBusSystemProxy::GatewayEndpoint() const
{
    const std::string given = FieldOf(mRecording.GetInitialization(), "Gateway");
    // An empty endpoint in the initialisation text counts as none and lets the configuration
    // decide.
    if (!given.empty())
        return given;
    return FieldOf(mRecording.GetComParams(), kGatewayParameter);
}

std::string VDoIpBusSystemProxy::Owner() const
{
    return std::string("DoIP gateway ") + mRecording.GetResourceId().GetKey();
}

// Awaiting nothing, a tester present has no time of its own: connecting again is bounded by the
// retries alone, and by the network's end.
void VDoIpBusSystemProxy::SendUnanswered(std::uint16_t targetAddress,
                                         const std::vector<unsigned char>& bytes)
{
    Send(targetAddress, bytes, VClock::time_point::max());
}

std::vector<VDiagResponse> VDoIpBusSystemProxy::Request(const VEngineRequest& request)
{
    return mEngine.Request(request);
}
