// What the fuzzer does with one input, apart from the fuzzer itself, so that the suite replays
// what it found.
#pragma once

#include <string>

enum class EConfigurationOutcome
{
    eRefusedByReader,
    eSetUpFailed,
    eSetUpAndTornDown
};

// Reads the text as a configuration file; for what it yields, runs harwickctl's check for both
// builders, then sets the network up and tears it down with the sample modules through the
// library's entry class. The modules come from the loader's directory, which the caller sets. A
// refusal by the reader and a failure that the library reports are answers; anything else (another
// exception, a crash, a sanitizer report) is left to escape.
EConfigurationOutcome RunConfiguration(const std::string& text);
