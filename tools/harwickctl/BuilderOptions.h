#pragma once

#include <optional>
#include <string>

#include "BuilderKind.h"
#include "TlsOptions.h"
#include "Topology/VSubnetComParamConfigColl.h"

// The builder a command was given, or none to have the configuration's types choose it, and the
// options that belong to one builder only.
struct VBuilderOptions
{
    std::optional<EBuilderKind> mBuilder;
    std::optional<std::string> mApplName; // the FlexRay builder's
    std::string mGateway;                 // the DoIP builder's; empty: the configuration's
    VTlsOptions mTls;                     // the DoIP builder's
    bool mbVerbose = false;               // say the builder the types chose
};

// The builder given, or else the one the configuration's types choose, which is said on errors
// when bSay.
EBuilderKind GivenOrChosen(std::optional<EBuilderKind> given,
                           const VSubnetComParamConfigColl& config, bool bSay);

// The builder to use, given or chosen. A choice by the types is said on errors with --verbose; an
// option the builder does not take, and a FlexRay builder given without its application name, are
// usage errors written there, and yield nothing.
std::optional<EBuilderKind> BuilderFor(const VBuilderOptions& options,
                                       const VSubnetComParamConfigColl& config);
