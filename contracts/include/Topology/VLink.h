#pragma once

#include "Topology/VResourceId.h"

/// A link between two resources of one node, from source to target, as the link tables
/// name it.
class VLink
{
public:
    /// The link from source to target.
    VLink(const VResourceId& source, const VResourceId& target);

    /// The resource the link starts at.
    VResourceId GetSrcResourceId() const;
    /// The resource the link ends at.
    VResourceId GetTgtResourceId() const;

private:
    VResourceId mSource;
    VResourceId mTarget;
};
