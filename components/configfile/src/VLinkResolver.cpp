/*
 * Replaces link ends and group members that carry only a key with the full descriptions held
 * elsewhere in the configuration. A link end is looked up in its own node first, then in an index
 * of the whole file that VLinkEnds builds at the first miss and keeps for later nodes. Members are
 * resolved afterwards through a separate index of ECU ids. Both indexes point into the
 * configuration, so its lists must not be resized meanwhile; the link ends and members being
 * overwritten are in neither index.
 */
#include "VLinkResolver.h"

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "DocumentError.h"

namespace
{

// The first of each key in file order, as a walk would find it. The ids stay where the
// configuration holds them.
using VByKey = std::unordered_map<std::string_view, const VResourceDesc*>;

void Index(VByKey& iopByKey, const VResourceDesc& resource)
{
    // emplace leaves an existing entry alone, so the order of the Index calls decides which of
    // several equal keys wins.
    iopByKey.emplace(resource.mKey, &resource);
}

void Index(VByKey& iopByKey, const std::vector<VResourceDesc>& resources)
{
    for (const VResourceDesc& resource : resources)
        Index(iopByKey, resource);
}

const VResourceDesc* Find(const VByKey& byKey, const std::string& key)
{
    const auto found = byKey.find(key);
    return found == byKey.end() ? nullptr : found->second;
}

const VResourceDesc* Find(const std::vector<VResourceDesc>& resources, const std::string& key)
{
    for (const VResourceDesc& resource : resources)
    {
        if (resource.mKey == key)
            return &resource;
    }
    return nullptr;
}

// A node's own resources in the order a link end is looked up in.
struct VOwnResources
{
    const VResourceDesc& mChannel;
    const std::vector<VResourceDesc>& mTransmitters;
    const std::vector<VResourceDesc>* mpReceivers;

    const VResourceDesc* Find(const std::string& key) const
    {
        if (mChannel.mKey == key)
            return &mChannel;
        // The qualification is needed because the member Find hides the free functions of that
        // name.
        if (const VResourceDesc* pTransmitter = ::Find(mTransmitters, key))
            return pTransmitter;
        return mpReceivers ? ::Find(*mpReceivers, key) : nullptr;
    }
};

// Most links stay within their node, so the file's index is made only for the first that does
// not.
class VLinkEnds
{
public:
    explicit VLinkEnds(const VSubnetComParamConfigColl& config) : mConfig(config) {}

    // The links of the node at the index of a list of the document ("ecus", "funcGroups").
    void Resolve(std::vector<VLinkDesc>& iopLinks, const VOwnResources& own, const char* list,
                 std::size_t node)
    {
        for (std::size_t index = 0; index < iopLinks.size(); ++index)
        {
            // Builds the place only when an end fails, for example "/ecus/2/links/0/target" for
            // the first link of the third ECU.
            const auto placeOf = [&](const char* end)
            {
                return "/" + std::string(list) + "/" + std::to_string(node) + "/links/" +
                       std::to_string(index) + "/" + end;
            };
            // The source is tried first, so it is the one reported when both ends are unknown.
            // Ends resolved before the throw stay replaced.
            if (!ResolveEnd(iopLinks[index].mSource, own))
                throw NoResourceError(iopLinks[index].mSource, placeOf("source"));
            if (!ResolveEnd(iopLinks[index].mTarget, own))
                throw NoResourceError(iopLinks[index].mTarget, placeOf("target"));
        }
    }

private:
    static VDocumentError NoResourceError(const VResourceDesc& end, const std::string& place)
    {
        return VDocumentError{place, "no resource has the key \"" + end.mKey +
                                         "\"; expected the key of a resource of this file"};
    }

    // Overwrites the whole end with the resource found; without a match the end is left unchanged,
    // so its key is still there for the error text.
    bool ResolveEnd(VResourceDesc& iopEnd, const VOwnResources& own)
    {
        const VResourceDesc* pResource = own.Find(iopEnd.mKey);
        if (!pResource)
            pResource = Find(FileIndex(), iopEnd.mKey);
        if (pResource)
            iopEnd = *pResource;
        return pResource != nullptr;
    }

    const VByKey& FileIndex()
    {
        if (mbIndexed)
            return mResources;
        // This order is the precedence between nodes: the bus system, then the ECUs, then the
        // groups. A key used by both an ECU and a group therefore resolves to the ECU's resource.
        Index(mResources, mConfig.mBusSystem);
        for (const VEcuDesc& ecu : mConfig.mEcus)
        {
            Index(mResources, ecu.mDiagChannelPhys);
            Index(mResources, ecu.mTransmitters);
            Index(mResources, ecu.mReceivers);
        }
        for (const VFuncGroupDesc& group : mConfig.mFuncGroups)
        {
            Index(mResources, group.mDiagChannelFunc);
            Index(mResources, group.mTransmitters);
        }
        mbIndexed = true;
        return mResources;
    }

    const VSubnetComParamConfigColl& mConfig;
    bool mbIndexed = false;
    VByKey mResources;
};

void ResolveMembers(VSubnetComParamConfigColl& iopConfig)
{
    VByKey ecuIds;
    for (VFuncGroupDesc& group : iopConfig.mFuncGroups)
    {
        // The index is made at the first group that has members. Without any ECU it stays empty,
        // and the repeated attempt for later groups adds nothing.
        if (ecuIds.empty() && !group.mEcus.empty())
        {
            ecuIds.reserve(iopConfig.mEcus.size());
            for (const VEcuDesc& ecu : iopConfig.mEcus)
                Index(ecuIds, ecu.mId);
        }
        for (VResourceDesc& member : group.mEcus)
        {
            // A member without a match keeps the id it was read with, and no error is raised.
            if (const VResourceDesc* pEcuId = Find(ecuIds, member.mKey))
                member = *pEcuId;
        }
    }
}

} // namespace

void ResolveLinksAndMembers(VSubnetComParamConfigColl& iopConfig)
{
    // One object serves both loops, so the file is indexed at most once.
    VLinkEnds ends(iopConfig);
    for (std::size_t index = 0; index < iopConfig.mEcus.size(); ++index)
    {
        VEcuDesc& ecu = iopConfig.mEcus[index];
        ends.Resolve(ecu.mLinks, {ecu.mDiagChannelPhys, ecu.mTransmitters, &ecu.mReceivers}, "ecus",
                     index);
    }
    for (std::size_t index = 0; index < iopConfig.mFuncGroups.size(); ++index)
    {
        VFuncGroupDesc& group = iopConfig.mFuncGroups[index];
        // A group has no receivers to search, hence the null.
        ends.Resolve(group.mLinks, {group.mDiagChannelFunc, group.mTransmitters, nullptr},
                     "funcGroups", index);
    }
    ResolveMembers(iopConfig);
}
