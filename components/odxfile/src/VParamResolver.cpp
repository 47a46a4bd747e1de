#include "VParamResolver.h"

#include <algorithm>

VParamResolver::VParamResolver(const VOdxDatabase& database, std::string protocolName,
                               const std::vector<VOdxElement>& subsets)
    : mReader(database), mProtocolName(std::move(protocolName))
{
    for (const VOdxElement& subset : subsets)
    {
        for (const VOdxElement& comParam : subset.Items("COMPARAMS", "COMPARAM"))
            mSubsetDefs.push_back(mReader.Definition(comParam));
        for (const VOdxElement& comParam : subset.Items("COMPLEX-COMPARAMS", "COMPLEX-COMPARAM"))
            mSubsetDefs.push_back(mReader.Definition(comParam));
    }
}

std::vector<VParamResolver::VSetting>
VParamResolver::Settings(const std::vector<VParamLayer>& nearestFirst) const
{
    std::vector<VSetting> settings;
    for (const VParamLayer& layer : nearestFirst)
        for (const VOdxElement& reference : layer.mReferences)
        {
            const std::optional<VOdxElement> protocol = reference.OptionalChild("PROTOCOL-SNREF");
            if (protocol && protocol->Attribute("SHORT-NAME") != mProtocolName)
                continue;
            const VComParamDef def = mReader.DefinitionOf(reference);
            settings.push_back(VSetting{def, mReader.ValueOf(def, reference), &layer.mExcluded});
        }
    return settings;
}

std::vector<VParamValue> VParamResolver::Resolve(const std::vector<VParamLayer>& nearestFirst,
                                                 EParamScope scope) const
{
    const std::vector<VSetting> settings = Settings(nearestFirst);
    std::vector<VComParamDef> defs = mSubsetDefs;
    for (const VSetting& setting : settings)
    {
        const bool bKnown = std::any_of(defs.begin(), defs.end(),
                                        [&setting](const VComParamDef& def)
                                        { return def.mElement == setting.mDef.mElement; });
        if (!bKnown)
            defs.push_back(setting.mDef);
    }
    std::vector<VParamValue> values;
    for (const VComParamDef& def : defs)
    {
        if (def.mbBus != (scope == EParamScope::eBusSystem))
            continue;
        const auto nearest = std::find_if(settings.begin(), settings.end(),
                                          [&def](const VSetting& setting) {
                                              return setting.mDef.mElement == def.mElement &&
                                                     setting.mpExcluded->count(def.mName) == 0;
                                          });
        if (nearest != settings.end())
        {
            values.push_back(nearest->mValue);
            continue;
        }
        std::optional<VParamValue> fallback = mReader.DefaultOf(def);
        if (fallback)
            values.push_back(std::move(*fallback));
    }
    return values;
}

std::vector<VParamLayer> ParamLayers(const std::vector<VLayerVisit>& visits)
{
    std::vector<VParamLayer> layers;
    for (const VLayerVisit& visit : visits)
        layers.push_back(
            VParamLayer{visit.mLayer.Items("COMPARAM-REFS", "COMPARAM-REF"), visit.mExcluded});
    return layers;
}
