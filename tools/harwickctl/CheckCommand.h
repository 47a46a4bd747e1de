#pragma once

#include <string>

#include <optional>

#include "BuilderKind.h"
#include "ConfigLoading.h"

// Lists what set-up would refuse in the configuration file on standard output, for the builder
// given or else the one the configuration's types choose. Exit code 0 when there is nothing, else
// 2 (bad configuration), also for a file that cannot be read.
int RunCheck(const VInput& input, std::optional<EBuilderKind> builder);
