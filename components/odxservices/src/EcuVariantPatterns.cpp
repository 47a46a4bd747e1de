/*
 * Lists the ECU variants that descend from a given base variant, each with the patterns that
 * identify it. ReadOdxEcuVariants loads the sources into a database, builds the layer graph on it,
 * filters the ECU-VARIANT layers by ancestry and converts those that remain. A VOdxError on the
 * way leaves as a VOdxServiceError.
 */
#include "LayerAncestry.h"
#include "OdxFile/VOdxFile.h"
#include "OdxServices/VOdxServices.h"
#include "OdxSources.h"
#include "ServiceReader.h"
#include "TextEnds.h"
#include "VOdxDatabase.h"
#include "XmlText.h"

namespace
{

std::vector<VOdxSource> SourcesOf(const std::string& path)
{
    const VOdxReadOptions limits;
    // Only these two spellings mark an archive; any other ending is read as plain ODX-D.
    const bool bArchive = EndsWith(path, ".pdx") || EndsWith(path, ".PDX");
    return bArchive ? ReadPdxSources(path, limits.mMaxEntryBytes, limits.mMaxXmlBytes)
                    : ReadOdxDSources(path, limits.mMaxXmlBytes);
}

VOdxMatchingParameter MatchingParameterOf(const VOdxElement& element)
{
    if (element.OptionalChild("OUT-PARAM-IF-SNPATHREF"))
        element.Fail("an OUT-PARAM-IF-SNPATHREF is not supported");
    return VOdxMatchingParameter{element.Child("DIAG-COMM-SNREF").Attribute("SHORT-NAME"),
                                 element.Child("OUT-PARAM-IF-SNREF").Attribute("SHORT-NAME"),
                                 element.Child("EXPECTED-VALUE").Text()};
}

VOdxEcuVariant EcuVariantOf(const VOdxElement& layer)
{
    VOdxEcuVariant variant{layer.ShortName(), {}};
    // Each pattern keeps its own parameter list, so that the patterns stay apart for whoever
    // matches them.
    for (const VOdxElement& pattern : layer.Items("ECU-VARIANT-PATTERNS", "ECU-VARIANT-PATTERN"))
    {
        std::vector<VOdxMatchingParameter> parameters;
        for (const VOdxElement& parameter :
             pattern.Items("MATCHING-PARAMETERS", "MATCHING-PARAMETER"))
            parameters.push_back(MatchingParameterOf(parameter));
        variant.mPatterns.push_back(std::move(parameters));
    }
    return variant;
}

bool InheritsFrom(const VLayerGraph& graph, const VOdxElement& layer, const std::string& base)
{
    // Looks through the whole ancestry; the tag is compared too, since another kind of layer may
    // bear the same short name.
    for (const VLayerVisit& visit : graph.Ancestry(layer))
        if (visit.mLayer.Tag() == "BASE-VARIANT" && visit.mLayer.ShortName() == base)
            return true;
    return false;
}

} // namespace

std::vector<VOdxEcuVariant> ReadOdxEcuVariants(const std::string& path,
                                               const std::string& baseVariant)
{
    try
    {
        const VOdxDatabase database(SourcesOf(path));
        // Built on the database, which is therefore declared first and destroyed last.
        const VLayerGraph graph(database);
        std::vector<VOdxEcuVariant> variants;
        for (const VOdxElement& layer : database.Layers("ECU-VARIANTS", "ECU-VARIANT"))
            if (InheritsFrom(graph, layer, baseVariant))
                variants.push_back(EcuVariantOf(layer));
        return variants;
    }
    catch (const VOdxError& error)
    {
        // Puts the path in front, so the message names the file as well as the place.
        throw VOdxServiceError((Printable(path) + ": " + ErrorText(error)).c_str());
    }
}
