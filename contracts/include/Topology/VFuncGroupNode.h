#pragma once

#include "Topology/VEcuNode.h"

class VFuncGroupNode : public VDiagnosticNode
{
public:
    VFuncGroupNode(const VResourceId& id, const VResourceId& diagChannelFuncId);
    VFuncGroupNode(VFuncGroupNode&& other);
    ~VFuncGroupNode() override;

    const VContainerTransmitterNode& GetTransmitterNodes() const;
    const VDiagChannelFuncNode& GetDiagChannelFuncNode() const;
    const VContainerLink& GetLinks() const;
    // The member ECUs, each a node of its own that names an ECU by its id.
    const VContainerEcuNode& GetEcuNodes() const;

    void AddTransmitterNode(const VResourceId& id);
    void AddLink(const VResourceId& source, const VResourceId& target);
    void AddEcuNode(const VResourceId& ecuId);
    // Room for that many members, so that a large group holds no room it does not use.
    void ReserveEcuNodes(unsigned count);

private:
    VDiagChannelFuncNode mDiagChannelFuncNode;
    VContainerTransmitterNode mTransmitterNodes;
    VContainerLink mLinks;
    VContainerEcuNode mEcuNodes;
};

using VContainerFuncGroupNode = VContainer<VFuncGroupNode>;
