/*
 * Builds the whole node tree from a configuration in the constructor: the bus system node, then
 * the ECU nodes, then the functional groups. Each description is turned into a node that is first
 * emplaced in its container and then filled through the returned reference. The getters hand out
 * references into the topology, so they hold only as long as it lives.
 */
#include "Topology/VDiagnosticTopology.h"

#include "ResourceDesc.h"

namespace
{

template <typename TNode> void AddLinks(TNode& node, const std::vector<VLinkDesc>& links)
{
    for (const VLinkDesc& link : links)
        node.AddLink(IdOf(link.mSource), IdOf(link.mTarget));
}

// The reference from Emplace is used only until the node is filled, before the next one is
// emplaced.
void AddEcuNode(VContainerEcuNode& nodes, const VEcuDesc& desc)
{
    VEcuNode& node = nodes.Emplace(IdOf(desc.mId), IdOf(desc.mDiagChannelPhys));
    for (const VResourceDesc& transmitter : desc.mTransmitters)
        node.AddTransmitterNode(IdOf(transmitter));
    for (const VResourceDesc& receiver : desc.mReceivers)
        node.AddReceiverNode(IdOf(receiver));
    AddLinks(node, desc.mLinks);
}

void AddFuncGroupNode(VContainerFuncGroupNode& nodes, const VFuncGroupDesc& desc)
{
    VFuncGroupNode& node = nodes.Emplace(IdOf(desc.mId), IdOf(desc.mDiagChannelFunc));
    for (const VResourceDesc& transmitter : desc.mTransmitters)
        node.AddTransmitterNode(IdOf(transmitter));
    AddLinks(node, desc.mLinks);
    node.ReserveEcuNodes(static_cast<unsigned>(desc.mEcus.size()));
    // Members are nodes of the group's own, made from the id alone; they are not tied to those in
    // mEcuNodes and carry no links or channel.
    for (const VResourceDesc& ecu : desc.mEcus)
        node.AddEcuNode(IdOf(ecu));
}

} // namespace

IDiagnosticTopology::~IDiagnosticTopology() {}

VDiagnosticTopology::VDiagnosticTopology(const VSubnetComParamConfigColl& config)
    : mpBusSystemNode(std::make_unique<VDiagnosticNode>(IdOf(config.mBusSystem)))
{
    mEcuNodes.Reserve(static_cast<unsigned>(config.mEcus.size()));
    for (const VEcuDesc& ecu : config.mEcus)
        AddEcuNode(mEcuNodes, ecu);
    mFuncGroupNodes.Reserve(static_cast<unsigned>(config.mFuncGroups.size()));
    for (const VFuncGroupDesc& group : config.mFuncGroups)
        AddFuncGroupNode(mFuncGroupNodes, group);
}

VDiagnosticTopology::~VDiagnosticTopology() {}

const VContainerEcuNode& VDiagnosticTopology::GetEcuNodes() const
{
    return mEcuNodes;
}

const VContainerFuncGroupNode& VDiagnosticTopology::GetFuncGroupNodes() const
{
    return mFuncGroupNodes;
}

// The node is held by pointer, so even a const topology hands it out for change.
VDiagnosticNode& VDiagnosticTopology::GetBusSystemNode() const
{
    return *mpBusSystemNode;
}
