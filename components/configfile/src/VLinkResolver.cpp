#include "VLinkResolver.h"

#include <algorithm>

namespace
{

const VResourceDesc* FindByKey(const std::vector<VResourceDesc>& resources, const std::string& key)
{
    const auto found =
        std::find_if(resources.begin(), resources.end(),
                     [&key](const VResourceDesc& resource) { return resource.mKey == key; });
    return found == resources.end() ? nullptr : &*found;
}

void Append(std::vector<VResourceDesc>& resources, const std::vector<VResourceDesc>& more)
{
    resources.insert(resources.end(), more.begin(), more.end());
}

// The first of each key wins, as in a walk in file order.
void Index(VLinkResolver::VByKey& byKey, const std::vector<VResourceDesc>& resources)
{
    for (const VResourceDesc& resource : resources)
        byKey.emplace(resource.mKey, resource);
}

const VResourceDesc* FindByKey(const VLinkResolver::VByKey& byKey, const std::string& key)
{
    const auto found = byKey.find(key);
    return found == byKey.end() ? nullptr : &found->second;
}

} // namespace

std::vector<VResourceDesc> ResourcesOf(const VEcuDesc& ecu)
{
    std::vector<VResourceDesc> resources{ecu.mDiagChannelPhys};
    Append(resources, ecu.mTransmitters);
    Append(resources, ecu.mReceivers);
    return resources;
}

std::vector<VResourceDesc> ResourcesOf(const VFuncGroupDesc& group)
{
    std::vector<VResourceDesc> resources{group.mDiagChannelFunc};
    Append(resources, group.mTransmitters);
    return resources;
}

VLinkResolver::VLinkResolver(const VSubnetComParamConfigColl& config)
{
    Index(mResources, {config.mBusSystem});
    for (const VEcuDesc& ecu : config.mEcus)
    {
        Index(mResources, ResourcesOf(ecu));
        mEcuIds.emplace(ecu.mId.mKey, ecu.mId);
    }
    for (const VFuncGroupDesc& group : config.mFuncGroups)
        Index(mResources, ResourcesOf(group));
}

std::vector<VLinkDesc>
VLinkResolver::ReadLinks(const VJsonNode& node,
                         const std::vector<VResourceDesc>& ownResources) const
{
    std::vector<VLinkDesc> links;
    for (const VJsonNode& link : node.OptionalElements("links", EJsonKind::eObject))
    {
        link.AllowOnly({"source", "target"});
        links.push_back(VLinkDesc{ResolveEnd(link.Field("source", EJsonKind::eKey), ownResources),
                                  ResolveEnd(link.Field("target", EJsonKind::eKey), ownResources)});
    }
    return links;
}

std::vector<VResourceDesc> VLinkResolver::ReadMembers(const VJsonNode& group) const
{
    std::vector<VResourceDesc> members;
    for (const VJsonNode& member : group.OptionalElements("ecus", EJsonKind::eKey))
    {
        const VResourceDesc* pEcuId = FindByKey(mEcuIds, member.Text());
        members.push_back(pEcuId ? *pEcuId : VResourceDesc{member.Text(), "", ""});
    }
    return members;
}

VResourceDesc VLinkResolver::ResolveEnd(const VJsonNode& end,
                                        const std::vector<VResourceDesc>& ownResources) const
{
    const VResourceDesc* pResource = FindByKey(ownResources, end.Text());
    if (!pResource)
        pResource = FindByKey(mResources, end.Text());
    if (!pResource)
        end.Fail("no resource has the key \"" + end.Text() +
                 "\"; expected the key of a resource of this file");
    return *pResource;
}
