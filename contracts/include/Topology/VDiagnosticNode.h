#pragma once

#include "Topology/VContainer.h"
#include "Topology/VLink.h"
#include "Topology/VResourceId.h"

/// A node of a topology: one resource, named by its id.
class VDiagnosticNode
{
public:
    /// The node of the resource id.
    explicit VDiagnosticNode(const VResourceId& id);
    virtual ~VDiagnosticNode();

    // With copying deleted, a list that grows can relocate its nodes only through the move
    // constructor. VResourceId declares no move, so that still copies the id.
    VDiagnosticNode(const VDiagnosticNode&) = delete;
    VDiagnosticNode& operator=(const VDiagnosticNode&) = delete;
    /// Only while its list is being made.
    VDiagnosticNode(VDiagnosticNode&&) = default;

    /// The resource's id.
    VResourceId GetResourceId() const;

private:
    VResourceId mResourceId;
};

/// A transmitter of an ECU or functional group.
class VTransmitterNode : public VDiagnosticNode
{
public:
    using VDiagnosticNode::VDiagnosticNode; ///< the node of the resource id
};

/// A receiver of an ECU.
class VReceiverNode : public VDiagnosticNode
{
public:
    using VDiagnosticNode::VDiagnosticNode; ///< the node of the resource id
};

/// An ECU's physical channel.
class VDiagChannelPhysNode : public VDiagnosticNode
{
public:
    using VDiagnosticNode::VDiagnosticNode; ///< the node of the resource id
};

/// A functional group's channel.
class VDiagChannelFuncNode : public VDiagnosticNode
{
public:
    using VDiagnosticNode::VDiagnosticNode; ///< the node of the resource id
};

using VContainerTransmitterNode = VContainer<VTransmitterNode>;
using VContainerReceiverNode = VContainer<VReceiverNode>;
using VContainerLink = VContainer<VLink>;
