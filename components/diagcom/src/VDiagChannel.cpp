#include "DiagCom/VDiagChannel.h"

#include "ComModule/ComModuleLoaderControl.h"
#include "DiagCom/VDiagChannelFunc.h"
#include "DiagCom/VDiagChannelPhys.h"
#include "Request/IRequestTransmitter.h"
#include "Request/VRequestError.h"

IDiagChannel::~IDiagChannel() {}

VDiagChannel::VDiagChannel(const VResourceId& id) : mResourceId(id) {}

const VResourceId& VDiagChannel::GetResourceId() const
{
    return mResourceId;
}

void VDiagChannel::LinkTransmitter(ITransmitter* pTransmitter)
{
    mLinkedTransmitters.push_back(pTransmitter);
}

void VDiagChannel::SetComParamProvider(IComParamProvider* pProvider)
{
    mComParams.clear();
    const char* key = mResourceId.GetKey();
    const unsigned count = pProvider ? pProvider->GetComParamCount(key) : 0;
    for (unsigned index = 0; index < count; ++index)
        mComParams.push_back(VComParam{pProvider->GetComParamName(key, index),
                                       pProvider->GetComParamValue(key, index)});
    for (ITransmitter* pTransmitter : mLinkedTransmitters)
        if (auto* pCarrier = dynamic_cast<IRequestTransmitter*>(pTransmitter))
            pCarrier->SetAddressing(Addressed());
}

std::vector<VDiagResponse> VDiagChannel::Request(const std::vector<unsigned char>& bytes,
                                                 unsigned timeoutMs)
{
    VDiagRequest request = Addressed();
    request.mBytes = bytes;
    request.mTimeoutMs = timeoutMs;
    for (ITransmitter* pTransmitter : mLinkedTransmitters)
        if (auto* pCarrier = dynamic_cast<IRequestTransmitter*>(pTransmitter))
        {
            // A tear-down ends the request and may give the module back before this thread has
            // returned through the module's code.
            const VComModuleCall call;
            return pCarrier->Request(request);
        }
    throw VRequestError(ERequestFailure::eNoTransport,
                        (std::string("channel ") + mResourceId.GetKey() +
                         " has no transmitter that carries requests")
                            .c_str());
}

VDiagRequest VDiagChannel::Addressed() const
{
    VDiagRequest request;
    request.mTarget = VRequestParty{mResourceId.GetKey(), mComParams};
    return request;
}

const std::vector<ITransmitter*>& VDiagChannel::GetLinkedTransmitters() const
{
    return mLinkedTransmitters;
}

const std::vector<VComParam>& VDiagChannel::GetComParams() const
{
    return mComParams;
}

VDiagChannelPhys::VDiagChannelPhys(const VResourceId& id) : VDiagChannel(id) {}

void VDiagChannelPhys::LinkReceiver(IReceiver* pReceiver)
{
    mLinkedReceivers.push_back(pReceiver);
}

void VDiagChannelPhys::SetEcuName(const char* ecuName)
{
    // A null name clears the stored one, after which requests carry the channel's key again.
    mEcuName = ecuName ? ecuName : "";
}

const std::vector<IReceiver*>& VDiagChannelPhys::GetLinkedReceivers() const
{
    return mLinkedReceivers;
}

const char* VDiagChannelPhys::GetEcuName() const
{
    return mEcuName.c_str();
}

VDiagRequest VDiagChannelPhys::Addressed() const
{
    VDiagRequest request = VDiagChannel::Addressed();
    // Only the name changes; the parameters remain those recorded for the channel's key.
    if (!mEcuName.empty())
        request.mTarget.mName = mEcuName;
    return request;
}

VDiagChannelFunc::VDiagChannelFunc(const VResourceId& id) : VDiagChannel(id) {}

void VDiagChannelFunc::AddDiagChannelPhys(IDiagChannelPhys* pDiagChannelPhys)
{
    mDiagChannelsPhys.push_back(pDiagChannelPhys);
}

const std::vector<IDiagChannelPhys*>& VDiagChannelFunc::GetDiagChannelsPhys() const
{
    return mDiagChannelsPhys;
}

VDiagRequest VDiagChannelFunc::Addressed() const
{
    VDiagRequest request = VDiagChannel::Addressed();
    request.mbFunctional = true;
    // Members that are not a VDiagChannelPhys are left out of the request. The others appear in
    // the order they were added, and twice if added twice.
    for (IDiagChannelPhys* pMember : mDiagChannelsPhys)
        if (const auto* pOurs = dynamic_cast<const VDiagChannelPhys*>(pMember))
            request.mMembers.push_back(pOurs->Addressed().mTarget);
    return request;
}
