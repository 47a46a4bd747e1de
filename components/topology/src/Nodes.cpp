/*
 * Holds the nodes of a topology: a plain node with just an id, an ECU node with its channel,
 * transmitters, receivers and links, and a group node that also lists member ECUs. An ECU node
 * keeps all but its id behind mpParts, made by the constructor when the channel id is not empty,
 * or else by the first Add call. Getters go through PartsOrNone and give the node no parts; Add
 * calls go through Parts, which does. A group node holds its lists directly.
 */
#include "Topology/VDiagnosticNode.h"
#include "Topology/VEcuNode.h"
#include "Topology/VFuncGroupNode.h"

namespace
{

template <typename TNode> void AddNode(VContainer<TNode>& container, const VResourceId& id)
{
    container.Emplace(id);
}

void AddLinkTo(VContainerLink& links, const VResourceId& source, const VResourceId& target)
{
    links.Emplace(source, target);
}

} // namespace

VDiagnosticNode::VDiagnosticNode(const VResourceId& id) : mResourceId(id) {}

VDiagnosticNode::~VDiagnosticNode() {}

VResourceId VDiagnosticNode::GetResourceId() const
{
    return mResourceId;
}

struct VEcuNode::VParts
{
    explicit VParts(const VResourceId& diagChannelPhysId) : mDiagChannelPhysNode(diagChannelPhysId)
    {
    }

    VDiagChannelPhysNode mDiagChannelPhysNode;
    VContainerTransmitterNode mTransmitterNodes;
    VContainerReceiverNode mReceiverNodes;
    VContainerLink mLinks;
};

namespace
{

// An id counts as empty only when key, type and role all are; one with just a role still gives its
// node parts.
bool IsEmpty(const VResourceId& id)
{
    return !*id.GetKey() && !*id.GetType() && !*id.GetRole();
}

} // namespace

VEcuNode::VEcuNode(const VResourceId& id, const VResourceId& diagChannelPhysId)
    : VDiagnosticNode(id)
{
    if (!IsEmpty(diagChannelPhysId))
        mpParts = std::make_unique<VParts>(diagChannelPhysId);
}

// Defined here, as is the destructor, because VParts is complete only here. The node moved from is
// left without parts and reads as empty.
VEcuNode::VEcuNode(VEcuNode&& other) = default;

VEcuNode::~VEcuNode() {}

const VContainerTransmitterNode& VEcuNode::GetTransmitterNodes() const
{
    return PartsOrNone().mTransmitterNodes;
}

const VContainerReceiverNode& VEcuNode::GetReceiverNodes() const
{
    return PartsOrNone().mReceiverNodes;
}

const VDiagChannelPhysNode& VEcuNode::GetDiagChannelPhysNode() const
{
    return PartsOrNone().mDiagChannelPhysNode;
}

const VContainerLink& VEcuNode::GetLinks() const
{
    return PartsOrNone().mLinks;
}

void VEcuNode::AddTransmitterNode(const VResourceId& id)
{
    AddNode(Parts().mTransmitterNodes, id);
}

void VEcuNode::AddReceiverNode(const VResourceId& id)
{
    AddNode(Parts().mReceiverNodes, id);
}

void VEcuNode::AddLink(const VResourceId& source, const VResourceId& target)
{
    AddLinkTo(Parts().mLinks, source, target);
}

// A node without parts reads as one with an empty channel id and empty lists, which all such
// nodes share.
const VEcuNode::VParts& VEcuNode::PartsOrNone() const
{
    // Made once, at the first read of a node without parts. A reference into it does not follow
    // the node: after the first Add call the getters return the node's own lists, so they must be
    // called again.
    static const VParts none(VResourceId("", "", ""));
    return mpParts ? *mpParts : none;
}

VEcuNode::VParts& VEcuNode::Parts()
{
    // The empty channel id matches what PartsOrNone shows, so the channel reads the same before
    // and after the first Add call.
    if (!mpParts)
        mpParts = std::make_unique<VParts>(VResourceId("", "", ""));
    return *mpParts;
}

VFuncGroupNode::VFuncGroupNode(const VResourceId& id, const VResourceId& diagChannelFuncId)
    : VDiagnosticNode(id), mDiagChannelFuncNode(diagChannelFuncId)
{
}

VFuncGroupNode::VFuncGroupNode(VFuncGroupNode&& other) = default;

VFuncGroupNode::~VFuncGroupNode() {}

const VContainerTransmitterNode& VFuncGroupNode::GetTransmitterNodes() const
{
    return mTransmitterNodes;
}

const VDiagChannelFuncNode& VFuncGroupNode::GetDiagChannelFuncNode() const
{
    return mDiagChannelFuncNode;
}

const VContainerLink& VFuncGroupNode::GetLinks() const
{
    return mLinks;
}

const VContainerEcuNode& VFuncGroupNode::GetEcuNodes() const
{
    return mEcuNodes;
}

void VFuncGroupNode::AddTransmitterNode(const VResourceId& id)
{
    AddNode(mTransmitterNodes, id);
}

void VFuncGroupNode::AddLink(const VResourceId& source, const VResourceId& target)
{
    AddLinkTo(mLinks, source, target);
}

// A member ECU is named by its id alone; the group does not know the member's channel.
void VFuncGroupNode::AddEcuNode(const VResourceId& ecuId)
{
    // The empty channel id also leaves the member without parts, so none are allocated for it.
    mEcuNodes.Emplace(ecuId, VResourceId("", "", ""));
}

void VFuncGroupNode::ReserveEcuNodes(unsigned count)
{
    mEcuNodes.Reserve(count);
}
