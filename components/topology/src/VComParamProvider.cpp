#include "Topology/VComParamProvider.h"

#include <algorithm>
#include <string_view>

IComParamProvider::~IComParamProvider() {}

namespace
{

// Nodes and their channels; the bus system's list comes on top.
std::size_t CountLists(const VSubnetComParamConfigColl& config)
{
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

} // namespace

VComParamProvider::VComParamProvider(const VSubnetComParamConfigColl& config)
{
    mComParams.reserve(CountComParams(config));
    mLists.reserve(CountLists(config));
    AddKeyedList(config.mBusSystem.mKey, config.mBusSystemComParams);
    for (const VEcuDesc& ecu : config.mEcus)
        AddKeyedList(ecu.mId.mKey, ecu.mDiagChannelPhys.mKey, ecu.mComParams);
    for (const VFuncGroupDesc& group : config.mFuncGroups)
        AddKeyedList(group.mId.mKey, group.mDiagChannelFunc.mKey, group.mComParams);
    JoinListsOfSharedKeys();
    mLists.shrink_to_fit();
}

VComParamProvider::~VComParamProvider() {}

unsigned VComParamProvider::GetComParamCount(const char* key) const
{
    const VKeyedList* pList = FindComParams(key);
    return pList ? pList->mCount : 0;
}

const char* VComParamProvider::GetComParamName(const char* key, unsigned index) const
{
    const VComParam* pComParam = FindComParam(key, index);
    return pComParam ? pComParam->mName.c_str() : nullptr;
}

const char* VComParamProvider::GetComParamValue(const char* key, unsigned index) const
{
    const VComParam* pComParam = FindComParam(key, index);
    return pComParam ? pComParam->mValue.c_str() : nullptr;
}

void VComParamProvider::AddKeyedList(const std::string& key,
                                     const std::vector<VComParam>& comParams)
{
    const auto first = static_cast<std::uint32_t>(mComParams.size());
    mComParams.insert(mComParams.end(), comParams.begin(), comParams.end());
    mLists.push_back(VKeyedList{key, first, static_cast<std::uint32_t>(comParams.size())});
}

// A node whose channel bears its own key gets its parameters once, not twice.
void VComParamProvider::AddKeyedList(const std::string& key, const std::string& channelKey,
                                     const std::vector<VComParam>& comParams)
{
    AddKeyedList(key, comParams);
    if (channelKey != key)
        mLists.push_back(VKeyedList{channelKey, mLists.back().mFirst, mLists.back().mCount});
}

// The lists of one key, in configuration order, become one, copied after all others; the stable
// sort keeps that order among equal keys.
void VComParamProvider::JoinListsOfSharedKeys()
{
    std::stable_sort(mLists.begin(), mLists.end(),
                     [](const VKeyedList& left, const VKeyedList& right)
                     { return left.mKey < right.mKey; });
    auto kept = mLists.begin();
    for (auto first = mLists.begin(); first != mLists.end();)
    {
        const auto last =
            std::find_if(first + 1, mLists.end(),
                         [first](const VKeyedList& list) { return list.mKey != first->mKey; });
        if (last - first > 1)
            JoinLists(first, last);
        if (kept != first)
            *kept = std::move(*first);
        ++kept;
        first = last;
    }
    mLists.erase(kept, mLists.end());
}

// Into the first of them.
void VComParamProvider::JoinLists(std::vector<VKeyedList>::iterator first,
                                  std::vector<VKeyedList>::iterator last)
{
    const auto joined = static_cast<std::uint32_t>(mComParams.size());
    std::uint32_t count = 0;
    for (auto list = first; list != last; ++list)
    {
        for (std::uint32_t index = 0; index < list->mCount; ++index)
            mComParams.push_back(VComParam(mComParams[list->mFirst + index]));
        count += list->mCount;
    }
    first->mFirst = joined;
    first->mCount = count;
}

const VComParamProvider::VKeyedList* VComParamProvider::FindComParams(const char* key) const
{
    if (!key)
        return nullptr;
    const std::string_view wanted(key);
    const auto found = std::lower_bound(mLists.begin(), mLists.end(), wanted,
                                        [](const VKeyedList& list, std::string_view keyOfList)
                                        { return std::string_view(list.mKey) < keyOfList; });
    if (found == mLists.end() || std::string_view(found->mKey) != wanted)
        return nullptr;
    return &*found;
}

const VComParam* VComParamProvider::FindComParam(const char* key, unsigned index) const
{
    const VKeyedList* pList = FindComParams(key);
    if (!pList || index >= pList->mCount)
        return nullptr;
    return &mComParams[pList->mFirst + index];
}
