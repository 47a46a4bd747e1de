#pragma once

// What the tool tells its caller.
namespace ExitCode
{
const int kDone = 0;
const int kSetUpFailed = 1;
const int kBadUsage = 2;     // also a bad configuration file, and problems found by check
const int kOutputFailed = 3; // what was written to standard output or to -o was lost
} // namespace ExitCode
