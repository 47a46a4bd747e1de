/*
 * Copies an ECU's logical address out of a table parameter into its flat parameter list, where it
 * can be found by name like the others. An address already in the list wins; otherwise EntryFor
 * picks the table entry and MemberOf fetches the address from it.
 */
#include "DoIpAddresses.h"

#include <algorithm>

namespace
{

const char kAddress[] = "CP_DoIPLogicalEcuAddress";

// Points into the entry, so the result holds only while that vector is unchanged. Of two members
// with the same name the first counts.
const VText* MemberOf(const std::vector<VComParam>& entry, const char* name)
{
    const auto member = std::find_if(
        entry.begin(), entry.end(), [name](const VComParam& value) { return value.mName == name; });
    return member == entry.end() ? nullptr : &member->mValue;
}

const std::vector<VComParam>* EntryFor(const VParamValue& table,
                                       const std::vector<std::string>& layerNames)
{
    for (const std::vector<VComParam>& entry : table.mEntries)
    {
        const VText* pName = MemberOf(entry, "CP_ECULayerShortName");
        // The order of the entries decides, not that of the layer names: the first entry that
        // carries any of the names is taken.
        if (pName && std::find(layerNames.begin(), layerNames.end(), *pName) != layerNames.end())
            return &entry;
    }
    return table.mEntries.empty() ? nullptr : &table.mEntries.front();
}

} // namespace

void AddLogicalEcuAddress(std::vector<VComParam>& comParams, const std::vector<VParamValue>& values,
                          const std::vector<std::string>& layerNames, const VOdxElement& layer)
{
    if (MemberOf(comParams, kAddress))
        return;
    const auto table = std::find_if(values.begin(), values.end(),
                                    [](const VParamValue& value)
                                    { return value.mName == "CP_UniqueRespIdTable"; });
    const std::vector<VComParam>* pEntry =
        table == values.end() ? nullptr : EntryFor(*table, layerNames);
    const VText* pAddress = pEntry ? MemberOf(*pEntry, kAddress) : nullptr;
    if (!pAddress)
        layer.Fail(layer.Describe() + " is on DoIP but has no " + kAddress +
                   "; expected a CP_UniqueRespIdTable entry or a COMPARAM-REF that gives it");
    // The address lies in the table's entry, not in comParams, so growing comParams cannot
    // invalidate it.
    comParams.push_back(VComParam{kAddress, *pAddress});
}
