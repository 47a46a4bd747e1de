#pragma once

#include <vector>

#include "Utility/VText.h"

/// The subnet communication-parameter configuration: a plain description of a bus system, its ECUs
/// and functional groups, from which the topology library makes a topology and a provider. It is
/// not checked here, so any topology can be described, also one a configuration file would refuse.
struct VResourceDesc
{
    VText mKey;  ///< the resource's name, unique in the configuration
    VText mType; ///< its type, which decides the builder and the com module
    VText mRole; ///< its role
};

/// A link between two resources of one ECU or functional group.
struct VLinkDesc
{
    VResourceDesc mSource; ///< the resource the link starts at
    VResourceDesc mTarget; ///< the resource the link ends at
};

/// A communication parameter, such as CP_P2Max, by its name; numbers are texts.
struct VComParam
{
    VText mName;  ///< the parameter's name
    VText mValue; ///< its value
};

/// An ECU with its resources, links and parameters.
struct VEcuDesc
{
    VResourceDesc mId;                        ///< the ECU
    VResourceDesc mDiagChannelPhys;           ///< its physical channel
    std::vector<VResourceDesc> mTransmitters; ///< its transmitters
    std::vector<VResourceDesc> mReceivers;    ///< its receivers
    std::vector<VLinkDesc> mLinks;            ///< the links between them
    std::vector<VComParam> mComParams;        ///< the ECU's parameters
};

/// A functional group with its resources, links, member ECUs and parameters.
struct VFuncGroupDesc
{
    VResourceDesc mId;                        ///< the group
    VResourceDesc mDiagChannelFunc;           ///< its functional channel
    std::vector<VResourceDesc> mTransmitters; ///< its transmitters
    std::vector<VLinkDesc> mLinks;            ///< the links between them
    std::vector<VResourceDesc> mEcus;         ///< the member ECUs, by their ids
    std::vector<VComParam> mComParams;        ///< the group's parameters
};

/// One bus system with its ECUs and functional groups; see VResourceDesc.
class VSubnetComParamConfigColl
{
public:
    VResourceDesc mBusSystem;                   ///< the bus system
    std::vector<VComParam> mBusSystemComParams; ///< its parameters
    std::vector<VEcuDesc> mEcus;                ///< the ECUs, in the order the director builds them
    std::vector<VFuncGroupDesc> mFuncGroups;    ///< the functional groups, built after the ECUs
};
