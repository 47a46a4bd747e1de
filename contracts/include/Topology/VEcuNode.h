#pragma once

#include "Topology/VDiagnosticNode.h"

class VEcuNode : public VDiagnosticNode
{
public:
    VEcuNode(const VResourceId& id, const VResourceId& diagChannelPhysId);
    ~VEcuNode() override;

    const VContainerTransmitterNode& GetTransmitterNodes() const;
    const VContainerReceiverNode& GetReceiverNodes() const;
    const VDiagChannelPhysNode& GetDiagChannelPhysNode() const;
    const VContainerLink& GetLinks() const;

    void AddTransmitterNode(const VResourceId& id);
    void AddReceiverNode(const VResourceId& id);
    void AddLink(const VResourceId& source, const VResourceId& target);

private:
    VDiagChannelPhysNode mDiagChannelPhysNode;
    VContainerTransmitterNode mTransmitterNodes;
    VContainerReceiverNode mReceiverNodes;
    VContainerLink mLinks;
};

using VContainerEcuNode = VContainer<VEcuNode>;
