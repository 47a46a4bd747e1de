#pragma once

#include <vector>

#include "Utility/VText.h"

// The subnet communication-parameter configuration: a plain description of a bus system, its ECUs
// and functional groups, from which the topology library makes a topology and a provider. It is
// not checked here, so any topology can be described, also one a configuration file would refuse.
struct VResourceDesc
{
    VText mKey;
    VText mType;
    VText mRole;
};

struct VLinkDesc
{
    VResourceDesc mSource;
    VResourceDesc mTarget;
};

struct VComParam
{
    VText mName;
    VText mValue;
};

struct VEcuDesc
{
    VResourceDesc mId;
    VResourceDesc mDiagChannelPhys;
    std::vector<VResourceDesc> mTransmitters;
    std::vector<VResourceDesc> mReceivers;
    std::vector<VLinkDesc> mLinks;
    std::vector<VComParam> mComParams;
};

struct VFuncGroupDesc
{
    VResourceDesc mId;
    VResourceDesc mDiagChannelFunc;
    std::vector<VResourceDesc> mTransmitters;
    std::vector<VLinkDesc> mLinks;
    std::vector<VResourceDesc> mEcus;
    std::vector<VComParam> mComParams;
};

class VSubnetComParamConfigColl
{
public:
    VResourceDesc mBusSystem;
    std::vector<VComParam> mBusSystemComParams;
    std::vector<VEcuDesc> mEcus;
    std::vector<VFuncGroupDesc> mFuncGroups;
};
