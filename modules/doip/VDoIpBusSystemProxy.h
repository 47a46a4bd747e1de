#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "ComModuleRecording/VRecordingBusSystemProxy.h"
#include "DoIp/IDoIpListener.h"
#include "DoIp/VDoIpConnection.h"
#include "DoIpAddressing.h"
#include "Request/IRequestTransport.h"
#include "Request/VRequestEngine.h"
#include "Request/VTesterPresentTimer.h"
#include "VFrameTrace.h"

// The connection to one DoIP entity (the gateway): Start connects and activates routing with the
// tester's logical address, Stop closes it. A connection lost meanwhile fails what was on its way
// and is made again, the same way, by the next request. Requests from any thread go through it to
// the ECUs behind the gateway; their responses come back on the connection's own thread. Faults the
// connection's thread sees are kept and written to the trace log on the host's thread, at the end
// of Start and of Stop, so that no other thread's log is written to. The ECUs' tester presents go
// out from here, on one timer thread, also the functional ones that several ECUs share. What it
// was told and called with is recorded as by the sample modules.
class VDoIpBusSystemProxy final : public IBusSystemProxy,
                                  public IRecordingBusSystemProxy,
                                  private DoIp::IDoIpListener,
                                  private IRequestTransport,
                                  private ITesterPresentSender
{
public:
    VDoIpBusSystemProxy(const VResourceId& id, const std::string& moduleName);
    // Ends outstanding requests and closes the connection, as Stop does.
    ~VDoIpBusSystemProxy() override;

    VDoIpBusSystemProxy(const VDoIpBusSystemProxy&) = delete;
    VDoIpBusSystemProxy& operator=(const VDoIpBusSystemProxy&) = delete;

    // "Gateway:" and the endpoint, which may be empty.
    void Initialize(const char* parameters) override;
    void Deinitialize() override;
    const VResourceId& GetResourceId() const override;
    void SetComParamProvider(IComParamProvider* pProvider) override;
    // The endpoint of the initialisation text, else the bus-system parameter "DoIpGateway", else
    // the one entity that answers a vehicle identification request to "DoIpVehicleIdentification"
    // (on the TCP port "DoIpGatewayPort", 13400 by default). It speaks protocol version
    // "DoIpProtocolVersion" (2 by default, or 3), activates routing with activation type
    // "DoIpActivationType" (0x00 by default) and OEM-specific bytes "DoIpActivationOemData" (none
    // by default) within CP_DoIPRoutingActivationTimeout (2 s by default), and tries
    // CP_DoIPNumberOfRetries times more (0 by default), CP_DoIPRetryPeriod apart (1 s by default),
    // when the entity cannot be reached or does not answer. Throws VFatalException naming the
    // entity and the cause when it cannot be reached or refuses the routing activation; a proxy is
    // started once. A request after a loss connects to the same entity again as Start did. The
    // bus-system parameter "DoIpTraceFrames" 1 logs a record of each DoIP frame, on the threads of
    // Start, Request and Stop. Once connected, the tester presents the ECUs' parameters ask for
    // (TesterPresentScheduleOf) start; a parameter refused fails Start before it connects.
    void Start() override;
    // Ends every outstanding request and the tester presents, closes the connection and returns
    // once no request thread is inside any more.
    void Stop() override;

    const char* GetKind() const override;
    const char* GetModuleName() const override;
    const std::vector<std::string>& GetCalls() const override;
    bool IsStarted() const override;
    const std::vector<VComParam>& GetInitialization() const override;
    const std::vector<VComParam>& GetComParams() const override;

    // Sends with the target's acknowledgement timeout; a response from an alias's secondary
    // address is its ECU's. Throws VRequestError; a physical request that had only a response above
    // the size limit says so.
    std::vector<VDiagResponse> Request(const VEngineRequest& request,
                                       std::chrono::milliseconds ackTimeout,
                                       const std::vector<VResponseAlias>& aliases);
    // The address routing was activated with; valid after Start.
    std::uint16_t TesterAddress() const;
    // Whom a transmitter's channel addresses, for the tester presents; before Start.
    void SetAddressing(const std::string& transmitter, const VDiagRequest& addressed);

private:
    void OnDiagnosticMessage(std::uint16_t sourceAddress, std::uint16_t targetAddress,
                             const std::vector<std::uint8_t>& userData) override;
    void OnProtocolFault(const DoIp::VDoIpError& fault) override;
    void OnOversizedDiagnosticMessage(std::uint16_t sourceAddress,
                                      std::uint32_t payloadLength) override;
    void OnConnectionLost(const DoIp::VDoIpError& cause) override;

    // Connects again first when the connection was lost, within the request's limit.
    void Send(std::uint16_t targetAddress, const std::vector<unsigned char>& bytes,
              std::chrono::steady_clock::time_point limit) override;

    // Tester presents share the requests' connection, its making again included.
    void SendUnanswered(std::uint16_t targetAddress,
                        const std::vector<unsigned char>& bytes) override;
    std::vector<VDiagResponse> Request(const VEngineRequest& request) override;

    DoIp::IDoIpListener* Listener() { return this; }

    std::string GatewayEndpoint() const;
    std::string Owner() const;
    void Shut();
    // Connects and activates routing, on a new connection again as often as
    // CP_DoIPNumberOfRetries says when the entity cannot be reached or does not answer. Throws
    // VFatalException naming the last attempt, or the stop once Shut began; VRequestError
    // (eTimeout) naming the last attempt when the limit ends an attempt or comes before the next.
    void Establish(const std::function<DoIp::VEndpoint()>& endpointOf,
                   std::chrono::steady_clock::time_point limit);
    // Connects and activates routing once, each within its time and the limit; throws
    // DoIp::VDoIpError.
    void Open(const DoIp::VEndpoint& endpoint, const std::vector<VComParam>& comParams,
              std::chrono::steady_clock::time_point limit);
    // False when Shut began within the period.
    bool AwaitRetry(std::chrono::milliseconds period);
    // The connection to send on, made again when it was lost after Start; its generation with it.
    // Throws VRequestError when it cannot be made again, or not before the limit.
    std::shared_ptr<DoIp::VDoIpConnection> Connection(unsigned long& rGeneration,
                                                      std::chrono::steady_clock::time_point limit);
    std::shared_ptr<DoIp::VDoIpConnection> Reconnect(unsigned long& rGeneration,
                                                     std::chrono::steady_clock::time_point limit);
    // Activated and not lost; with mConnectionMutex held.
    bool Usable() const;
    // Fails the requests on their way over that generation's connection, once.
    void LoseConnection(unsigned long generation, const std::string& reason);
    // Keeps a fault of another thread for the trace log.
    void KeepFault(const std::string& fault);
    // Writes the faults kept so far to the trace log, on the calling thread.
    void ReportFaults();

    // Counts a request thread from its first step in Request to its last, so that Shut returns
    // only when none is left in the proxy, not only in the engine.
    class VCallerScope;

    VRecordingBusSystemProxy mRecording;
    std::atomic<std::uint16_t> mTesterAddress;
    // The engine outlives the connection, whose thread delivers to it.
    VRequestEngine mEngine;
    // Before the connection, whose threads record into it.
    VFrameTrace mFrameTrace;
    // Sends through the engine; stopped before the connection closes.
    VTesterPresentTimer mTesterPresent;
    // By transmitter, as the channels told them.
    std::map<std::string, VDiagRequest> mAddressings;
    // Made anew for each attempt to connect; a sender keeps the one it sends on.
    std::shared_ptr<DoIp::VDoIpConnection> mpConnection;
    std::mutex mConnectionMutex;
    std::condition_variable mShutSignal;
    bool mbShut = false;
    // The entity Start reached, for connecting again.
    std::optional<DoIp::VEndpoint> mEstablished;
    // One connects again at a time, with mConnectionMutex held to change it; those who waited for
    // a failed attempt share its failure, unless it failed for its own request's time. Waited for
    // within each waiter's own bound.
    bool mbReconnecting = false;
    std::condition_variable mReconnectEnded;
    unsigned long mReconnects = 0;
    std::string mReconnectFailure;
    // Counts the connections made; the previous one is closed before the count goes up, so that
    // a loss the connection reports is that of the current generation.
    std::atomic<unsigned long> mGeneration;
    // The last generation routing was activated on: a connection being made is not sent on.
    std::atomic<unsigned long> mActivatedGeneration;
    std::atomic<unsigned long> mLostGeneration;

    // Shared by the request threads and the connection's.
    std::mutex mMutex;
    std::map<std::uint16_t, std::chrono::milliseconds> mAckTimeouts;
    std::map<std::uint16_t, std::uint16_t> mPrimaryOf;
    // The length of a response refused as too large, by its ECU's address, while its request
    // waits.
    std::map<std::uint16_t, std::uint32_t> mOversized;
    std::vector<std::string> mFaults;
    unsigned long mFaultsLeftOut = 0;
    unsigned mCallersInside = 0;
    std::condition_variable mCallersLeft;
};
