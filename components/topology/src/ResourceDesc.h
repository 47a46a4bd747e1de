/*
 * Turns a resource description into an id from its three texts.
 */
#pragma once

#include "Topology/VResourceId.h"
#include "Topology/VSubnetComParamConfigColl.h"

inline VResourceId IdOf(const VResourceDesc& desc)
{
    return VResourceId(desc.mKey.c_str(), desc.mType.c_str(), desc.mRole.c_str());
}
