#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "ComModuleRecording/VRecordingBusSystemProxy.h"
#include "DoIp/IDoIpListener.h"
#include "DoIp/VDoIpConnection.h"
#include "Request/IRequestTransport.h"
#include "Request/VRequestEngine.h"
#include "VFrameTrace.h"

// The connection to one DoIP entity (the gateway): Start connects and activates routing with the
// tester's logical address, Stop closes it. Requests from any thread go through it to the ECUs
// behind the gateway; their responses come back on the connection's own thread. What it was
// told and called with is recorded as by the sample modules.
class VDoIpBusSystemProxy final : public IBusSystemProxy,
                                  public IRecordingBusSystemProxy,
                                  private DoIp::IDoIpListener,
                                  private IRequestTransport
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
    // (on the TCP port "DoIpGatewayPort", 13400 by default). Throws VFatalException naming the
    // entity and the cause when it cannot be reached or refuses the routing activation; a proxy is
    // started once. The bus-system parameter "DoIpTraceFrames" 1 logs a record of each DoIP frame,
    // on the threads of Start, Request and Stop.
    void Start() override;
    // Ends every outstanding request, closes the connection and returns once no request thread
    // is inside any more.
    void Stop() override;

    const char* GetKind() const override;
    const char* GetModuleName() const override;
    const std::vector<std::string>& GetCalls() const override;
    bool IsStarted() const override;
    const std::vector<VComParam>& GetInitialization() const override;
    const std::vector<VComParam>& GetComParams() const override;

    // Throws VRequestError.
    std::vector<VDiagResponse> Request(const VEngineRequest& request);
    // The address routing was activated with; valid after Start.
    std::uint16_t TesterAddress() const;

private:
    void OnDiagnosticMessage(std::uint16_t sourceAddress, std::uint16_t targetAddress,
                             const std::vector<std::uint8_t>& userData) override;
    void OnProtocolFault(const DoIp::VDoIpError& fault) override;
    void OnConnectionLost(const DoIp::VDoIpError& cause) override;

    void Send(std::uint16_t targetAddress, const std::vector<unsigned char>& bytes) override;

    std::string GatewayEndpoint() const;
    std::string Owner() const;
    void Shut();

    VRecordingBusSystemProxy mRecording;
    std::atomic<std::uint16_t> mTesterAddress;
    // The engine outlives the connection, whose thread delivers to it.
    VRequestEngine mEngine;
    // Before the connection, whose threads record into it.
    VFrameTrace mFrameTrace;
    DoIp::VDoIpConnection mConnection;
};
