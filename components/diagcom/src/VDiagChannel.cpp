#include "DiagCom/VDiagChannel.h"

#include "DiagCom/VDiagChannelFunc.h"
#include "DiagCom/VDiagChannelPhys.h"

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
    if (!pProvider)
        return;
    const char* key = mResourceId.GetKey();
    const unsigned count = pProvider->GetComParamCount(key);
    for (unsigned index = 0; index < count; ++index)
        mComParams.push_back(VComParam{pProvider->GetComParamName(key, index),
                                       pProvider->GetComParamValue(key, index)});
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

VDiagChannelFunc::VDiagChannelFunc(const VResourceId& id) : VDiagChannel(id) {}

void VDiagChannelFunc::AddDiagChannelPhys(IDiagChannelPhys* pDiagChannelPhys)
{
    mDiagChannelsPhys.push_back(pDiagChannelPhys);
}

const std::vector<IDiagChannelPhys*>& VDiagChannelFunc::GetDiagChannelsPhys() const
{
    return mDiagChannelsPhys;
}
