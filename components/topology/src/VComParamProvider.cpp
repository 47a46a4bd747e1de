#include "Topology/VComParamProvider.h"

IComParamProvider::~IComParamProvider() {}

VComParamProvider::VComParamProvider(const VSubnetComParamConfigColl& config)
{
    AddComParams(config.mBusSystem.mKey, config.mBusSystemComParams);
    for (const VEcuDesc& ecu : config.mEcus)
        AddComParams(ecu.mId.mKey, ecu.mDiagChannelPhys.mKey, ecu.mComParams);
    for (const VFuncGroupDesc& group : config.mFuncGroups)
        AddComParams(group.mId.mKey, group.mDiagChannelFunc.mKey, group.mComParams);
}

VComParamProvider::~VComParamProvider() {}

unsigned VComParamProvider::GetComParamCount(const char* key) const
{
    const std::vector<VComParam>* pComParams = FindComParams(key);
    return pComParams ? static_cast<unsigned>(pComParams->size()) : 0;
}

const char* VComParamProvider::GetComParamName(const char* key, unsigned index) const
{
    const VComParam* pComParam = FindComParam(key, index);
    return pComParam ? pComParam->mName.c_str() : nullptr;
}

const char* VComParamProvider::GetComParamValue(const char* key, unsigned index) const
{
    const VComParam* pComParam = FindComParam(key, index);
    return pComParam ? pComParam->mValue.c_str() : nullptr;
}

void VComParamProvider::AddComParams(const std::string& key,
                                     const std::vector<VComParam>& comParams)
{
    std::vector<VComParam>& keyComParams = mComParams[key];
    keyComParams.insert(keyComParams.end(), comParams.begin(), comParams.end());
}

// A node whose channel bears its own key gets its parameters once, not twice.
void VComParamProvider::AddComParams(const std::string& key, const std::string& channelKey,
                                     const std::vector<VComParam>& comParams)
{
    AddComParams(key, comParams);
    if (channelKey != key)
        AddComParams(channelKey, comParams);
}

const std::vector<VComParam>* VComParamProvider::FindComParams(const char* key) const
{
    if (!key)
        return nullptr;
    const auto found = mComParams.find(key);
    return found == mComParams.end() ? nullptr : &found->second;
}

const VComParam* VComParamProvider::FindComParam(const char* key, unsigned index) const
{
    const std::vector<VComParam>* pComParams = FindComParams(key);
    if (!pComParams || index >= pComParams->size())
        return nullptr;
    return &(*pComParams)[index];
}
