/*
 * Joins a source and a target resource by holding its own id for each, so it refers to no node.
 */
#pragma once

#include "Topology/VResourceId.h"

class VLink
{
public:
    VLink(const VResourceId& source, const VResourceId& target);

    VResourceId GetSrcResourceId() const;
    VResourceId GetTgtResourceId() const;

private:
    VResourceId mSource;
    VResourceId mTarget;
};
