#include "VDoIpTransmitter.h"

#include "DoIpAddressing.h"
#include "Platform/HexText.h"
#include "Request/ComParamNumbers.h"
#include "VDoIpBusSystemProxy.h"

namespace
{

// One connection has one tester address, the one routing was activated with; a party that asks
// for another is told so rather than sent from an address it did not ask for.
void CheckTesterAddress(const VRequestParty& party, std::uint16_t activated)
{
    const std::optional<unsigned long> wanted =
        FindComParamNumber(party.mComParams, "CP_DoIPLogicalTesterAddress", 0xFFFF, party.mName);
    if (wanted && *wanted != activated)
        throw VRequestError(ERequestFailure::eBadRequest,
                            (party.mName + ": CP_DoIPLogicalTesterAddress " + HexText(*wanted, 4) +
                             " is not the address routing was activated with, " +
                             HexText(activated, 4))
                                .c_str());
}

} // namespace

VDoIpTransmitter::VDoIpTransmitter(const VResourceId& id, const std::string& moduleName,
                                   IBusSystemProxy* pProxy, ITimerFactory* pTimerFactory)
    : mRecording(id, moduleName, pProxy, pTimerFactory)
{
}

const VResourceId& VDoIpTransmitter::GetResourceId() const
{
    return mRecording.GetResourceId();
}

void VDoIpTransmitter::LinkReceiver(IReceiver* pReceiver)
{
    mRecording.LinkReceiver(pReceiver);
}

void VDoIpTransmitter::LinkTransmitter(ITransmitter* pTransmitter)
{
    mRecording.LinkTransmitter(pTransmitter);
}

const char* VDoIpTransmitter::GetKind() const
{
    return mRecording.GetKind();
}

const char* VDoIpTransmitter::GetModuleName() const
{
    return mRecording.GetModuleName();
}

const std::vector<VRecordedLink>& VDoIpTransmitter::GetLinks() const
{
    return mRecording.GetLinks();
}

IBusSystemProxy* VDoIpTransmitter::GetBusSystemProxy() const
{
    return mRecording.GetBusSystemProxy();
}

ITimerFactory* VDoIpTransmitter::GetTimerFactory() const
{
    return mRecording.GetTimerFactory();
}

std::vector<VDiagResponse> VDoIpTransmitter::Request(const VDiagRequest& request)
{
    auto* pProxy = dynamic_cast<VDoIpBusSystemProxy*>(mRecording.GetBusSystemProxy());
    if (!pProxy)
        throw VRequestError(ERequestFailure::eNoTransport,
                            (std::string("transmitter ") + GetResourceId().GetKey() +
                             " was made without the DoIP module's bus-system proxy")
                                .c_str());
    CheckTesterAddress(request.mTarget, pProxy->TesterAddress());
    return pProxy->Request(ToEngineRequest(request),
                           AckTimeoutOf(request.mTarget, pProxy->GetComParams()),
                           ResponseAliasesOf(request));
}

void VDoIpTransmitter::SetAddressing(const VDiagRequest& addressed)
{
    if (auto* pProxy = dynamic_cast<VDoIpBusSystemProxy*>(mRecording.GetBusSystemProxy()))
        pProxy->SetAddressing(GetResourceId().GetKey(), addressed);
}
