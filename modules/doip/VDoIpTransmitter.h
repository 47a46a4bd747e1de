#pragma once

#include <string>
#include <vector>

#include "ComModuleRecording/VRecordingEndpoint.h"
#include "Request/IRequestTransmitter.h"

// A transmitter to one ECU or functional group behind the gateway: it carries its channel's
// requests through the bus-system proxy it was made with, and records its links as the sample
// modules' transmitters do.
class VDoIpTransmitter final : public ITransmitter,
                               public IRecordingLinkedResource,
                               public IRequestTransmitter
{
public:
    VDoIpTransmitter(const VResourceId& id, const std::string& moduleName, IBusSystemProxy* pProxy,
                     ITimerFactory* pTimerFactory);

    const VResourceId& GetResourceId() const override;
    void LinkReceiver(IReceiver* pReceiver) override;
    void LinkTransmitter(ITransmitter* pTransmitter) override;

    const char* GetKind() const override;
    const char* GetModuleName() const override;
    const std::vector<VRecordedLink>& GetLinks() const override;
    IBusSystemProxy* GetBusSystemProxy() const override;
    ITimerFactory* GetTimerFactory() const override;

    // Throws VRequestError, also for a proxy of another module.
    std::vector<VDiagResponse> Request(const VDiagRequest& request) override;
    // Hands the addressing to the proxy, whose tester presents it describes.
    void SetAddressing(const VDiagRequest& addressed) override;

private:
    VRecordingTransmitter mRecording;
};
