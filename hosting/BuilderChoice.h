#pragma once

#include <array>
#include <optional>
#include <string>

#include "BuilderKind.h"
#include "Topology/VSubnetComParamConfigColl.h"

// The builder that serves every transmitter and receiver of the configuration, by the
// served-types table: the RTE builder when it does, or when no other one does; else the FlexRay
// builder, then the DoIP builder.
EBuilderKind ChooseBuilder(const VSubnetComParamConfigColl& config);

// What a host asked for: a builder by name, or none for the configuration's types to choose, and
// whether it gave the options that only one builder takes.
struct VBuilderRequest
{
    std::optional<EBuilderKind> mBuilder;
    bool mbApplName = false; // the FlexRay builder's application name
    bool mbGateway = false;  // the DoIP builder's gateway
};

// How a host's users name the builders and the options in its messages.
struct VBuilderWords
{
    std::array<std::string, 3> mBuilders; // by EBuilderKind: "--builder rte", "HARWICK_BUILDER_RTE"
    std::string mApplName;                // "--appl-name", "appl_name"
    std::string mGateway;                 // "--gateway", "a gateway"
};

// The builder to use, or what is wrong with the request.
struct VBuilderResolution
{
    EBuilderKind mBuilder = EBuilderKind::eRte;
    bool mbChosen = false; // by the configuration's types
    std::string mProblem;  // empty when the builder can be used
};

// The builder named, else the chosen one. An option the builder does not take is a problem, and
// so is the FlexRay builder named without its application name; the types' choice takes one
// without it as the empty name. A problem with a chosen builder says which one the types chose.
VBuilderResolution ResolveBuilder(const VBuilderRequest& request,
                                  const VSubnetComParamConfigColl& config,
                                  const VBuilderWords& words);
