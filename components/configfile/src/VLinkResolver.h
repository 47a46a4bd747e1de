#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "JsonNode.h"
#include "Topology/VSubnetComParamConfigColl.h"

// Links name their resources and groups their member ECUs by key; this turns the keys into full
// ids once every node of the file is known. A link end is the first resource of its key in its
// own node, else the first of that key anywhere in the file, so that a link to another node's
// resource can still be described (the library refuses it at set-up, a check reports it); a key
// that names no resource at all is an error of the file. A member is the first ECU of its key, or
// an id of that key alone when no ECU has it, which is likewise left to the set-up to refuse.
class VLinkResolver
{
public:
    using VByKey = std::unordered_map<std::string, VResourceDesc>;

    explicit VLinkResolver(const VSubnetComParamConfigColl& config);

    // The "links" of a node whose own resources are given.
    std::vector<VLinkDesc> ReadLinks(const VJsonNode& node,
                                     const std::vector<VResourceDesc>& ownResources) const;
    // The "ecus" of a functional group.
    std::vector<VResourceDesc> ReadMembers(const VJsonNode& group) const;

private:
    VResourceDesc ResolveEnd(const VJsonNode& end,
                             const std::vector<VResourceDesc>& ownResources) const;

    // The first of each key in file order.
    VByKey mResources;
    VByKey mEcuIds;
};

// A node's channel, then its transmitters, then its receivers, the order in which a link end is
// looked up.
std::vector<VResourceDesc> ResourcesOf(const VEcuDesc& ecu);
std::vector<VResourceDesc> ResourcesOf(const VFuncGroupDesc& group);
