#pragma once

#include <string>
#include <vector>

#include "HarwickManager/INetworkHandle.h"
#include "Topology/VSubnetComParamConfigColl.h"

// A plain copy of what a built network holds and what its resources recorded, taken while it is
// up, so that it can be shown after the network was torn down.

// One resource a transmitter, receiver or channel was made to know.
struct VLinkView
{
    VText mKind; // "transmitter" or "receiver"
    VText mKey;
};

struct VResourceView
{
    VText mKind; // "channel", "transmitter" or "receiver"
    // False for the null a builder records for a type it does not serve; the id is then the
    // configuration's.
    bool mbMade = false;
    VText mKey;
    VText mType;
    VText mRole;
    VText mModule; // the module file that made it; empty for a channel
    std::vector<VLinkView> mLinks;
    std::vector<VComParam> mComParams; // a channel's
};

struct VBusSystemView
{
    VText mKey;
    VText mType;
    VText mRole;
    VText mModule;
    bool mbStarted = false;
    std::vector<VComParam> mInitialization;
    std::vector<VComParam> mComParams;
};

struct VEcuView
{
    VText mName;
    VResourceView mChannel;
    std::vector<VResourceView> mTransmitters;
    std::vector<VResourceView> mReceivers;
    std::vector<VText> mGroups;
};

struct VFuncGroupView
{
    VText mName;
    VResourceView mChannel;
    std::vector<VResourceView> mTransmitters;
    std::vector<VText> mMembers;
};

struct VNetworkView
{
    VBusSystemView mBusSystem;
    std::vector<VEcuView> mEcus;
    std::vector<VFuncGroupView> mFuncGroups;
};

// The configuration it was built from names the resources that were not made: the handles record
// them, in configuration order, as null.
VNetworkView SnapshotNetwork(HarwickManager::INetworkHandle& network,
                             const VSubnetComParamConfigColl& config);

// Once the network is set up, all SnapshotNetwork still reads of its configuration is the ids of
// the transmitters and receivers, for those not made: links, parameters and members go, so that
// the copy is taken in less memory.
void ForgetWhatSnapshotsDoNotRead(VSubnetComParamConfigColl* iopConfig);
