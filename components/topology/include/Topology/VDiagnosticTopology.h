#pragma once

#include <memory>

#include "Topology/IDiagnosticTopology.h"
#include "Topology/VSubnetComParamConfigColl.h"

/// The topology exactly as the configuration describes it, in its order: duplicate ids, links to
/// resources of other nodes and empty nodes are kept as they are.
class VDiagnosticTopology : public IDiagnosticTopology
{
public:
    /// Makes the nodes of config, which may go once it returns.
    explicit VDiagnosticTopology(const VSubnetComParamConfigColl& config);
    ~VDiagnosticTopology() override;

    VDiagnosticTopology(const VDiagnosticTopology&) = delete;
    VDiagnosticTopology& operator=(const VDiagnosticTopology&) = delete;

    const VContainerEcuNode& GetEcuNodes() const override;
    const VContainerFuncGroupNode& GetFuncGroupNodes() const override;
    VDiagnosticNode& GetBusSystemNode() const override;

private:
    std::unique_ptr<VDiagnosticNode> mpBusSystemNode;
    VContainerEcuNode mEcuNodes;
    VContainerFuncGroupNode mFuncGroupNodes;
};
