#pragma once

#include <memory>

#include "Topology/VDiagnosticNode.h"

/// An ECU of a topology: its channel, transmitters, receivers and the links between them.
class VEcuNode : public VDiagnosticNode
{
public:
    /// The ECU id with its physical channel and no resources yet.
    VEcuNode(const VResourceId& id, const VResourceId& diagChannelPhysId);
    /// Takes the other's channel, resources and links.
    VEcuNode(VEcuNode&& other);
    ~VEcuNode() override;

    /// The transmitters, in the order they were added.
    const VContainerTransmitterNode& GetTransmitterNodes() const;
    /// The receivers, in the order they were added.
    const VContainerReceiverNode& GetReceiverNodes() const;
    /// The physical channel.
    const VDiagChannelPhysNode& GetDiagChannelPhysNode() const;
    /// The links, in the order they were added.
    const VContainerLink& GetLinks() const;

    /// Adds the transmitter id.
    void AddTransmitterNode(const VResourceId& id);
    /// Adds the receiver id.
    void AddReceiverNode(const VResourceId& id);
    /// Adds the link from source to target.
    void AddLink(const VResourceId& source, const VResourceId& target);

private:
    struct VParts;

    const VParts& PartsOrNone() const;
    VParts& Parts();

    // The channel, resources and links, made once the node has any: a functional group's member,
    // which names an ECU by its id alone, costs no more than that id.
    std::unique_ptr<VParts> mpParts;
};

using VContainerEcuNode = VContainer<VEcuNode>;
