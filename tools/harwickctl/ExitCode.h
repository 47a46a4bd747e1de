#pragma once

// What the tool tells its caller.
namespace ExitCode
{
const int kDone = 0;
const int kSetUpFailed = 1;
const int kBadUsage = 2; // also a bad configuration file, and problems found by check
} // namespace ExitCode
