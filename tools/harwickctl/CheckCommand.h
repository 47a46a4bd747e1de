#pragma once

#include <string>

#include <optional>

#include "BuilderKind.h"
#include "ConfigLoading.h"

struct VCheckOptions
{
    VInput mInput;
    std::optional<EBuilderKind> mBuilder; // none: the one the configuration's types choose
    bool mbVerbose = false;               // say the builder the types chose
    bool mbJson = false;                  // one JSON document in place of the lines
};

// Lists what set-up would refuse in the configuration file on standard output, for the builder
// given or else the one the configuration's types choose, each at its JSON pointer, after the
// parameters no com module reads. Exit code 0 when set-up would refuse nothing, else 2 (bad
// configuration), also for a file that cannot be read.
int RunCheck(const VCheckOptions& options);
