/*
 * Settles which builder a command uses: the one given, or one chosen from the configuration's
 * types. BuilderFor also has ResolveBuilder check the options and turns a problem into a message
 * and an empty result, while GivenOrChosen makes no such check. Messages go to standard error,
 * which keeps them out of a command's regular output.
 */
#include "BuilderOptions.h"

#include <iostream>

#include "BuilderChoice.h"

namespace
{

void SayChosen(EBuilderKind chosen)
{
    std::cerr << "harwickctl: the configuration's types chose the " << BuilderName(chosen)
              << " builder (--builder chooses another)\n";
}

} // namespace

EBuilderKind GivenOrChosen(std::optional<EBuilderKind> given,
                           const VSubnetComParamConfigColl& config, bool bSay)
{
    if (given)
        return *given;
    const EBuilderKind chosen = ChooseBuilder(config);
    if (bSay)
        SayChosen(chosen);
    return chosen;
}

std::optional<EBuilderKind> BuilderFor(const VBuilderOptions& options,
                                       const VSubnetComParamConfigColl& config)
{
    static const VBuilderWords kWords{
        {"--builder rte", "--builder flexray", "--builder doip"}, "--appl-name", "--gateway"};
    const VBuilderResolution resolution = ResolveBuilder(
        VBuilderRequest{options.mBuilder, options.mApplName.has_value(), !options.mGateway.empty()},
        config, kWords);
    // Tested before anything else in the resolution is used, so a rejected request never announces
    // a builder.
    if (!resolution.mProblem.empty())
    {
        std::cerr << "harwickctl: " << resolution.mProblem << '\n';
        return std::nullopt;
    }
    if (resolution.mbChosen && options.mbVerbose)
        SayChosen(resolution.mBuilder);
    return resolution.mBuilder;
}
