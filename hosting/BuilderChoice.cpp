#include "BuilderChoice.h"

#include "HarwickManager/BuilderVocabulary.h"

namespace
{

using HarwickManager::Vocabulary::EResource;

unsigned CountServed(EBuilderKind builder, EResource kind,
                     const std::vector<VResourceDesc>& resources)
{
    unsigned served = 0;
    for (const VResourceDesc& resource : resources)
        if (HarwickManager::Vocabulary::MakerOf(BuilderName(builder), kind, resource.mType.c_str(),
                                                [&resource] { return resource.mRole.c_str(); }) !=
            HarwickManager::Vocabulary::eNoMaker)
            ++served;
    return served;
}

unsigned CountServed(EBuilderKind builder, const VSubnetComParamConfigColl& config)
{
    using HarwickManager::Vocabulary::eReceiver;
    using HarwickManager::Vocabulary::eTransmitter;
    unsigned served = 0;
    for (const VEcuDesc& ecu : config.mEcus)
        served += CountServed(builder, eTransmitter, ecu.mTransmitters) +
                  CountServed(builder, eReceiver, ecu.mReceivers);
    for (const VFuncGroupDesc& group : config.mFuncGroups)
        served += CountServed(builder, eTransmitter, group.mTransmitters);
    return served;
}

// Must walk the same lists as CountServed, since ChooseBuilder compares the two counts for
// equality; a list added to only one of them could keep a fitting builder from matching.
unsigned CountResources(const VSubnetComParamConfigColl& config)
{
    unsigned resources = 0;
    for (const VEcuDesc& ecu : config.mEcus)
        resources += static_cast<unsigned>(ecu.mTransmitters.size() + ecu.mReceivers.size());
    for (const VFuncGroupDesc& group : config.mFuncGroups)
        resources += static_cast<unsigned>(group.mTransmitters.size());
    return resources;
}

} // namespace

EBuilderKind ChooseBuilder(const VSubnetComParamConfigColl& config)
{
    const unsigned resources = CountResources(config);
    // A configuration without resources compares 0 with 0 and ends here, with the RTE builder.
    if (CountServed(EBuilderKind::eRte, config) == resources)
        return EBuilderKind::eRte;
    // The order decides between two that both fit. With 5 resources, of which RTE serves 3,
    // FlexRay 4 and DoIP 5, FlexRay is passed over and DoIP returned.
    for (const EBuilderKind builder : {EBuilderKind::eFlexRay, EBuilderKind::eDoIp})
        if (CountServed(builder, config) == resources)
            return builder;
    return EBuilderKind::eRte;
}

namespace
{

std::string WordFor(const VBuilderWords& words, EBuilderKind builder)
{
    return words.mBuilders[static_cast<std::size_t>(builder)];
}

std::string ProblemOf(const VBuilderRequest& request, EBuilderKind builder,
                      const VBuilderWords& words)
{
    const bool bFlexRay = builder == EBuilderKind::eFlexRay;
    if (bFlexRay && request.mBuilder && !request.mbApplName)
        return words.mApplName + " is required with " + WordFor(words, EBuilderKind::eFlexRay);
    if (!bFlexRay && request.mbApplName)
        return words.mApplName + " is only for " + WordFor(words, EBuilderKind::eFlexRay);
    if (builder != EBuilderKind::eDoIp && request.mbGateway)
        return words.mGateway + " is only for " + WordFor(words, EBuilderKind::eDoIp);
    return "";
}

} // namespace

VBuilderResolution ResolveBuilder(const VBuilderRequest& request,
                                  const VSubnetComParamConfigColl& config,
                                  const VBuilderWords& words)
{
    VBuilderResolution resolution;
    resolution.mbChosen = !request.mBuilder;
    resolution.mBuilder = request.mBuilder ? *request.mBuilder : ChooseBuilder(config);
    resolution.mProblem = ProblemOf(request, resolution.mBuilder, words);
    if (!resolution.mProblem.empty() && resolution.mbChosen)
        resolution.mProblem += std::string("; the configuration's types chose the ") +
                               BuilderName(resolution.mBuilder) + " builder";
    return resolution;
}
