#pragma once

#include <string>

#include "BuilderOptions.h"
#include "ConfigLoading.h"
#include "NetworkFormat.h"

struct VUpOptions
{
    VInput mInput;
    VBuilderOptions mBuilder;
    EFormat mFormat = EFormat::eTree;
    bool mbTrace = false;
    std::string mModuleDirectory; // empty: the one next to the tool
};

// Sets the network of the configuration file up, prints it, tears it down and reports that
// everything was released. Exit code 0 when done, 1 when set-up or tear-down failed or something
// was left behind, 2 for a configuration file that cannot be read.
int RunUp(const VUpOptions& options);
