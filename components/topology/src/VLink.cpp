/*
 * Holds a link as copies of its source and target ids, returned by value.
 */
#include "Topology/VLink.h"

VLink::VLink(const VResourceId& source, const VResourceId& target)
    : mSource(source), mTarget(target)
{
}

VResourceId VLink::GetSrcResourceId() const
{
    return mSource;
}

VResourceId VLink::GetTgtResourceId() const
{
    return mTarget;
}
