#pragma once

#include <memory>

#include "Topology/VDiagnosticNode.h"

class VEcuNode : public VDiagnosticNode
{
public:
    VEcuNode(const VResourceId& id, const VResourceId& diagChannelPhysId);
    VEcuNode(VEcuNode&& other);
    ~VEcuNode() override;

    const VContainerTransmitterNode& GetTransmitterNodes() const;
    const VContainerReceiverNode& GetReceiverNodes() const;
    const VDiagChannelPhysNode& GetDiagChannelPhysNode() const;
    const VContainerLink& GetLinks() const;

    void AddTransmitterNode(const VResourceId& id);
    void AddReceiverNode(const VResourceId& id);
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
