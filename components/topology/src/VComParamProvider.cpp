/*
 * Answers lookups of communication parameters by the key of a node or of its channel. The
 * constructor copies the configuration into three flat vectors: mTexts holds all texts with their
 * terminators, mComParams pairs of text offsets, and mLists one range of mComParams per key. Lists
 * are first added in configuration order, then sorted by key and joined where keys are shared, so
 * that a lookup can search by halves. Offsets are used in place of pointers because the vectors
 * may move while they grow or shrink.
 */
#include "Topology/VComParamProvider.h"

#include <algorithm>
#include <cstring>

IComParamProvider::~IComParamProvider() {}

namespace
{

// Nodes and their channels; the bus system's list comes on top.
std::size_t CountLists(const VSubnetComParamConfigColl& config)
{
    // Two ECUs and one group give 1 + 2 * 3 = 7 lists. A channel with its node's key adds none, so
    // this is an upper bound.
    return 1 + 2 * (config.mEcus.size() + config.mFuncGroups.size());
}

std::size_t CountComParams(const VSubnetComParamConfigColl& config)
{
    std::size_t count = config.mBusSystemComParams.size();
    for (const VEcuDesc& ecu : config.mEcus)
        count += ecu.mComParams.size();
    for (const VFuncGroupDesc& group : config.mFuncGroups)
        count += group.mComParams.size();
    return count;
}

std::size_t CountText(const std::vector<VComParam>& comParams)
{
    std::size_t count = 0;
    // The 2 is for the terminators: a name of 8 characters and a value of 2 count 12.
    for (const VComParam& comParam : comParams)
        count += comParam.mName.size() + comParam.mValue.size() + 2;
    return count;
}

// Each key at most once per node, as it is kept.
std::size_t CountText(const VResourceDesc& id, const VResourceDesc& channel,
                      const std::vector<VComParam>& comParams)
{
    // Key "ECU1" with channel key "ECU1_Phys" counts 5 + 10 = 15 before the parameters; with equal
    // keys only the 5 remain.
    const std::size_t channelKey = channel.mKey == id.mKey ? 0 : channel.mKey.size() + 1;
    return id.mKey.size() + 1 + channelKey + CountText(comParams);
}

// An upper bound, since a name is counted each time it occurs but AddName stores it once.
std::size_t CountText(const VSubnetComParamConfigColl& config)
{
    std::size_t count = config.mBusSystem.mKey.size() + 1 + CountText(config.mBusSystemComParams);
    for (const VEcuDesc& ecu : config.mEcus)
        count += CountText(ecu.mId, ecu.mDiagChannelPhys, ecu.mComParams);
    for (const VFuncGroupDesc& group : config.mFuncGroups)
        count += CountText(group.mId, group.mDiagChannelFunc, group.mComParams);
    return count;
}

} // namespace

VComParamProvider::VComParamProvider(const VSubnetComParamConfigColl& config)
{
    mTexts.reserve(CountText(config));
    mComParams.reserve(CountComParams(config));
    mLists.reserve(CountLists(config));
    VNamesAt namesAt;
    AddKeyedList(config.mBusSystem.mKey, config.mBusSystemComParams, namesAt);
    for (const VEcuDesc& ecu : config.mEcus)
        AddKeyedList(ecu.mId.mKey, ecu.mDiagChannelPhys.mKey, ecu.mComParams, namesAt);
    for (const VFuncGroupDesc& group : config.mFuncGroups)
        AddKeyedList(group.mId.mKey, group.mDiagChannelFunc.mKey, group.mComParams, namesAt);
    // Must follow the last AddKeyedList, which relies on mLists.back() being the list just added,
    // and must precede any lookup, which relies on the sorted order.
    JoinListsOfSharedKeys();
    // Shared names leave reserved text unused, and joining may have grown mComParams past its
    // reserve.
    mTexts.shrink_to_fit();
    mComParams.shrink_to_fit();
    mLists.shrink_to_fit();
}

VComParamProvider::~VComParamProvider() {}

unsigned VComParamProvider::GetComParamCount(const char* key) const
{
    const VKeyedList* pList = FindComParams(key);
    return pList ? pList->mCount : 0;
}

// The text lies in mTexts, so the pointer must not be used after the provider is gone. An unknown
// key or an index past the end yields null.
const char* VComParamProvider::GetComParamName(const char* key, unsigned index) const
{
    const VNamedValue* pComParam = FindComParam(key, index);
    return pComParam ? Text(pComParam->mName) : nullptr;
}

const char* VComParamProvider::GetComParamValue(const char* key, unsigned index) const
{
    const VNamedValue* pComParam = FindComParam(key, index);
    return pComParam ? Text(pComParam->mValue) : nullptr;
}

std::uint32_t VComParamProvider::AddText(const VText& text)
{
    const auto at = static_cast<std::uint32_t>(mTexts.size());
    // The one extra character is the terminator, which lets Text hand out a plain C string from an
    // offset alone.
    mTexts.insert(mTexts.end(), text.c_str(), text.c_str() + text.size() + 1);
    return at;
}

// The names are the configuration's own texts, which outlive the making of the lists.
std::uint32_t VComParamProvider::AddName(const VText& name, VNamesAt& namesAt)
{
    // Names recur from node to node, so a known one gives back its first offset. Values are not
    // looked up this way and are stored each time.
    const auto found = namesAt.find(name.view());
    if (found != namesAt.end())
        return found->second;
    const std::uint32_t at = AddText(name);
    namesAt.emplace(name.view(), at);
    return at;
}

void VComParamProvider::AddKeyedList(const VText& key, const std::vector<VComParam>& comParams,
                                     VNamesAt& namesAt)
{
    const auto first = static_cast<std::uint32_t>(mComParams.size());
    for (const VComParam& comParam : comParams)
    {
        const std::uint32_t name = AddName(comParam.mName, namesAt);
        mComParams.push_back(VNamedValue{name, AddText(comParam.mValue)});
    }
    // A node without parameters still gets a list, with count 0, so its key is found.
    mLists.push_back(VKeyedList{AddText(key), first, static_cast<std::uint32_t>(comParams.size())});
}

// A node whose channel bears its own key gets its parameters once, not twice.
void VComParamProvider::AddKeyedList(const VText& key, const VText& channelKey,
                                     const std::vector<VComParam>& comParams, VNamesAt& namesAt)
{
    AddKeyedList(key, comParams, namesAt);
    // The channel's list refers to the same range as the node's, so only its key takes up more
    // text.
    if (channelKey != key)
        mLists.push_back(
            VKeyedList{AddText(channelKey), mLists.back().mFirst, mLists.back().mCount});
}

// The lists of one key, in configuration order, become one, copied after all others; the stable
// sort keeps that order among equal keys.
void VComParamProvider::JoinListsOfSharedKeys()
{
    // Equal keys must become neighbours, both for the joining below and for the search in
    // FindComParams.
    std::stable_sort(mLists.begin(), mLists.end(),
                     [this](const VKeyedList& left, const VKeyedList& right)
                     { return std::strcmp(Text(left.mKey), Text(right.mKey)) < 0; });
    // Compacts in place: kept never runs ahead of first, so no list is overwritten before it is
    // read. Keys A, A, B leave A, B and one stale entry, which the erase drops.
    auto kept = mLists.begin();
    for (auto first = mLists.begin(); first != mLists.end();)
    {
        const auto last =
            std::find_if(first + 1, mLists.end(),
                         [this, first](const VKeyedList& list)
                         { return std::strcmp(Text(list.mKey), Text(first->mKey)) != 0; });
        // Has to happen before the copy below, which then takes the joined range along.
        if (last - first > 1)
            JoinLists(first, last);
        *kept++ = *first;
        first = last;
    }
    mLists.erase(kept, mLists.end());
}

// Into the first of them.
void VComParamProvider::JoinLists(std::vector<VKeyedList>::iterator first,
                                  std::vector<VKeyedList>::iterator last)
{
    // The joined range starts at the present end: with 10 parameters stored, lists of 2 and 3
    // become first 10, count 5. The old entries stay, since a list under another key may still
    // refer to them.
    const auto joined = static_cast<std::uint32_t>(mComParams.size());
    std::uint32_t count = 0;
    for (auto list = first; list != last; ++list)
    {
        // The element is copied before push_back, as the vector may move while it grows.
        for (std::uint32_t index = 0; index < list->mCount; ++index)
            mComParams.push_back(VNamedValue(mComParams[list->mFirst + index]));
        count += list->mCount;
    }
    first->mFirst = joined;
    first->mCount = count;
}

const char* VComParamProvider::Text(std::uint32_t at) const
{
    return mTexts.data() + at;
}

const VComParamProvider::VKeyedList* VComParamProvider::FindComParams(const char* key) const
{
    if (!key)
        return nullptr;
    // Finds the first list whose key is not less than the wanted one, which may be a greater key
    // or the end; hence the check that follows.
    const auto found = std::lower_bound(mLists.begin(), mLists.end(), key,
                                        [this](const VKeyedList& list, const char* wanted)
                                        { return std::strcmp(Text(list.mKey), wanted) < 0; });
    if (found == mLists.end() || std::strcmp(Text(found->mKey), key) != 0)
        return nullptr;
    return &*found;
}

const VComParamProvider::VNamedValue* VComParamProvider::FindComParam(const char* key,
                                                                      unsigned index) const
{
    const VKeyedList* pList = FindComParams(key);
    // The index counts within the list; without this check it would run on into the parameters of
    // another key.
    if (!pList || index >= pList->mCount)
        return nullptr;
    return &mComParams[pList->mFirst + index];
}
