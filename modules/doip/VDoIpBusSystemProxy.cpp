#include "VDoIpBusSystemProxy.h"

#include <chrono>

#include "GatewayDiscovery.h"
#include "LogSink/Log.h"
#include "Request/ComParamNumbers.h"
#include "Utility/VFatalException.h"

namespace
{

// ISO 13400-2's control timeout, for the connection, the routing activation and each
// acknowledgement.
const std::chrono::milliseconds kControlTimeout(2000);

// Testers use 0x0E00 to 0x0FFF; the first when the configuration names none.
const unsigned long kDefaultTesterAddress = 0x0E00;

const char* const kGatewayParameter = "DoIpGateway";
const char* const kIdentificationParameter = "DoIpVehicleIdentification";
const char* const kGatewayPortParameter = "DoIpGatewayPort";
const char* const kTraceFramesParameter = "DoIpTraceFrames";
const unsigned long kStandardPort = 13400;

std::string FieldOf(const std::vector<VComParam>& comParams, const char* name)
{
    for (const VComParam& comParam : comParams)
        if (comParam.mName == name)
            return comParam.mValue;
    return "";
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
      mConnection(this, FrameTracing(mFrameTrace))
{
}

VDoIpBusSystemProxy::~VDoIpBusSystemProxy()
{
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
    const std::string endpoint = GatewayEndpoint();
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
    VFlushOnExit flush(mFrameTrace);
    try
    {
        const unsigned long tester =
            FindComParamNumber(comParams, "CP_DoIPLogicalTesterAddress", 0xFFFF, Owner())
                .value_or(kDefaultTesterAddress);
        const unsigned long port =
            FindComParamNumber(comParams, kGatewayPortParameter, 0xFFFF, Owner())
                .value_or(kStandardPort);
        mConnection.Connect(
            !endpoint.empty()
                ? DoIp::ParseEndpoint(endpoint)
                : DiscoverGateway(identification, static_cast<std::uint16_t>(port), Owner()),
            kControlTimeout);
        mConnection.ActivateRouting(static_cast<std::uint16_t>(tester), kControlTimeout);
        mTesterAddress = static_cast<std::uint16_t>(tester);
    }
    catch (const DoIp::VDoIpError& error)
    {
        mConnection.Close();
        throw VFatalException((Owner() + ": " + error.what()).c_str());
    }
    mRecording.Start();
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
    mConnection.Close();
    mEngine.WaitUntilIdle();
    mFrameTrace.Flush();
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

std::vector<VDiagResponse> VDoIpBusSystemProxy::Request(const VEngineRequest& request)
{
    VFlushOnExit flush(mFrameTrace);
    return mEngine.Request(request);
}

std::uint16_t VDoIpBusSystemProxy::TesterAddress() const
{
    return mTesterAddress;
}

void VDoIpBusSystemProxy::OnDiagnosticMessage(std::uint16_t sourceAddress, std::uint16_t,
                                              const std::vector<std::uint8_t>& userData)
{
    mEngine.Deliver(sourceAddress, userData);
}

// The connection stays open and the request concerned fails by itself; the record says why.
void VDoIpBusSystemProxy::OnProtocolFault(const DoIp::VDoIpError& fault)
{
    if (LoggingIsInitialized())
        Log(__FILE__, __LINE__, 0x80000000UL, VLevelError,
            (Owner() + ": " + fault.what() + "\n").c_str());
}

void VDoIpBusSystemProxy::OnConnectionLost(const DoIp::VDoIpError& cause)
{
    mEngine.End(ERequestFailure::eUnreachable, Owner() + ": " + cause.what());
}

void VDoIpBusSystemProxy::Send(std::uint16_t targetAddress, const std::vector<unsigned char>& bytes)
{
    try
    {
        mConnection.SendDiagnostic(targetAddress, bytes, kControlTimeout);
    }
    catch (const DoIp::VDoIpError& error)
    {
        throw VRequestError(ERequestFailure::eUnreachable, (Owner() + ": " + error.what()).c_str());
    }
}

// The builder's endpoint, which the host gave, comes before the configuration's.
std::string VDoIpBusSystemProxy::GatewayEndpoint() const
{
    const std::string given = FieldOf(mRecording.GetInitialization(), "Gateway");
    if (!given.empty())
        return given;
    return FieldOf(mRecording.GetComParams(), kGatewayParameter);
}

std::string VDoIpBusSystemProxy::Owner() const
{
    return std::string("DoIP gateway ") + mRecording.GetResourceId().GetKey();
}
