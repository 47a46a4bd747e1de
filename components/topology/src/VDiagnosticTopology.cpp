#include "Topology/VDiagnosticTopology.h"

#include "ResourceDesc.h"

namespace
{

template <typename TNode> void AddLinks(TNode& node, const std::vector<VLinkDesc>& links)
{
    for (const VLinkDesc& link : links)
        node.AddLink(IdOf(link.mSource), IdOf(link.mTarget));
}

std::unique_ptr<VEcuNode> MakeEcuNode(const VEcuDesc& desc)
{
    auto pNode = std::make_unique<VEcuNode>(IdOf(desc.mId), IdOf(desc.mDiagChannelPhys));
    for (const VResourceDesc& transmitter : desc.mTransmitters)
        pNode->AddTransmitterNode(IdOf(transmitter));
    for (const VResourceDesc& receiver : desc.mReceivers)
        pNode->AddReceiverNode(IdOf(receiver));
    AddLinks(*pNode, desc.mLinks);
    return pNode;
}

std::unique_ptr<VFuncGroupNode> MakeFuncGroupNode(const VFuncGroupDesc& desc)
{
    auto pNode = std::make_unique<VFuncGroupNode>(IdOf(desc.mId), IdOf(desc.mDiagChannelFunc));
    for (const VResourceDesc& transmitter : desc.mTransmitters)
        pNode->AddTransmitterNode(IdOf(transmitter));
    AddLinks(*pNode, desc.mLinks);
    for (const VResourceDesc& ecu : desc.mEcus)
        pNode->AddEcuNode(IdOf(ecu));
    return pNode;
}

} // namespace

IDiagnosticTopology::~IDiagnosticTopology() {}

VDiagnosticTopology::VDiagnosticTopology(const VSubnetComParamConfigColl& config)
    : mpBusSystemNode(std::make_unique<VDiagnosticNode>(IdOf(config.mBusSystem)))
{
    for (const VEcuDesc& ecu : config.mEcus)
        mEcuNodes.Add(MakeEcuNode(ecu));
    for (const VFuncGroupDesc& group : config.mFuncGroups)
        mFuncGroupNodes.Add(MakeFuncGroupNode(group));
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

VDiagnosticNode& VDiagnosticTopology::GetBusSystemNode() const
{
    return *mpBusSystemNode;
}
