#pragma once

#include "Topology/VEcuNode.h"

/// A functional group of a topology: its channel, transmitters, links and member ECUs.
class VFuncGroupNode : public VDiagnosticNode
{
public:
    /// The group id with its functional channel and no resources or members yet.
    VFuncGroupNode(const VResourceId& id, const VResourceId& diagChannelFuncId);
    /// Takes the other's channel, resources, links and members.
    VFuncGroupNode(VFuncGroupNode&& other);
    ~VFuncGroupNode() override;

    /// The transmitters, in the order they were added.
    const VContainerTransmitterNode& GetTransmitterNodes() const;
    /// The functional channel.
    const VDiagChannelFuncNode& GetDiagChannelFuncNode() const;
    /// The links, in the order they were added.
    const VContainerLink& GetLinks() const;
    /// The member ECUs, each a node of its own that names an ECU by its id.
    const VContainerEcuNode& GetEcuNodes() const;

    /// Adds the transmitter id.
    void AddTransmitterNode(const VResourceId& id);
    /// Adds the link from source to target.
    void AddLink(const VResourceId& source, const VResourceId& target);
    /// Adds the member ECU ecuId.
    void AddEcuNode(const VResourceId& ecuId);
    /// Room for that many members, so that a large group holds no room it does not use.
    void ReserveEcuNodes(unsigned count);

private:
    VDiagChannelFuncNode mDiagChannelFuncNode;
    VContainerTransmitterNode mTransmitterNodes;
    VContainerLink mLinks;
    VContainerEcuNode mEcuNodes;
};

using VContainerFuncGroupNode = VContainer<VFuncGroupNode>;
