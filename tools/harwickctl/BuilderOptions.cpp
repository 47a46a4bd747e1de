#include "BuilderOptions.h"

#include <iostream>

#include "BuilderChoice.h"

EBuilderKind GivenOrChosen(std::optional<EBuilderKind> given,
                           const VSubnetComParamConfigColl& config, bool bSay)
{
    if (given)
        return *given;
    const EBuilderKind chosen = ChooseBuilder(config);
    if (bSay)
        std::cerr << "harwickctl: the configuration's types chose the " << BuilderName(chosen)
                  << " builder (--builder chooses another)\n";
    return chosen;
}

std::optional<EBuilderKind> ResolveBuilder(const VBuilderOptions& options,
                                           const VSubnetComParamConfigColl& config)
{
    const EBuilderKind builder = GivenOrChosen(options.mBuilder, config, options.mbVerbose);
    const bool bFlexRay = builder == EBuilderKind::eFlexRay;
    if (bFlexRay && options.mBuilder && !options.mApplName)
    {
        std::cerr << "harwickctl: --appl-name is required with --builder flexray\n";
        return std::nullopt;
    }
    if (!bFlexRay && options.mApplName)
    {
        std::cerr << "harwickctl: --appl-name is only for --builder flexray\n";
        return std::nullopt;
    }
    if (builder != EBuilderKind::eDoIp && !options.mGateway.empty())
    {
        std::cerr << "harwickctl: --gateway is only for --builder doip\n";
        return std::nullopt;
    }
    return builder;
}
