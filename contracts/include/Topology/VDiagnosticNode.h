/*
 * Gives each kind of topology node a type of its own over one shared base that holds the resource
 * id. The derived kinds add no data, so the compiler keeps them apart while they are handled
 * alike.
 */
#pragma once

#include "Topology/VContainer.h"
#include "Topology/VLink.h"
#include "Topology/VResourceId.h"

class VDiagnosticNode
{
public:
    explicit VDiagnosticNode(const VResourceId& id);
    virtual ~VDiagnosticNode();

    // With copying deleted, a list that grows can relocate its nodes only through the move
    // constructor. VResourceId declares no move, so that still copies the id.
    VDiagnosticNode(const VDiagnosticNode&) = delete;
    VDiagnosticNode& operator=(const VDiagnosticNode&) = delete;
    // Only while its list is being made.
    VDiagnosticNode(VDiagnosticNode&&) = default;

    // Returns a copy, so the caller's id stays valid when the node is moved or destroyed.
    VResourceId GetResourceId() const;

private:
    VResourceId mResourceId;
};

class VTransmitterNode : public VDiagnosticNode
{
public:
    using VDiagnosticNode::VDiagnosticNode;
};

class VReceiverNode : public VDiagnosticNode
{
public:
    using VDiagnosticNode::VDiagnosticNode;
};

class VDiagChannelPhysNode : public VDiagnosticNode
{
public:
    using VDiagnosticNode::VDiagnosticNode;
};

class VDiagChannelFuncNode : public VDiagnosticNode
{
public:
    using VDiagnosticNode::VDiagnosticNode;
};

using VContainerTransmitterNode = VContainer<VTransmitterNode>;
using VContainerReceiverNode = VContainer<VReceiverNode>;
using VContainerLink = VContainer<VLink>;
