// What the fuzzer does with one input, apart from the fuzzer itself, so that the suite replays
// what it found.
#pragma once

#include <string>

#include "BuilderKind.h"

enum class EConfigurationOutcome
{
    eRefusedByReader,
    eSetUpFailed,
    eSetUpAndTornDown
};

// Reads the text as a configuration file; for what it yields, runs harwickctl's check and sets the
// network up and tears it down with the builder, as harwickctl up does: the RTE builder through
// the library's entry class, the FlexRay builder through the director. The sample modules come
// from the loader's directory, which the caller sets. A refusal by the reader and a failure that
// the library reports are answers; anything else (another exception, a crash, a sanitizer report)
// is left to escape.
EConfigurationOutcome RunConfiguration(const std::string& text, EBuilderKind builder);
