#pragma once

#include <memory>
#include <optional>

#include <CLI/CLI.hpp>

// The commands on the diagnostic services of ODX data: services, encode and decode. Without the
// ODX reader in the build there are none.
class VOdxCommands
{
public:
    explicit VOdxCommands(CLI::App& app);
    ~VOdxCommands();

    // The exit code of the command that was parsed, if it is one of these.
    std::optional<int> RunParsed() const;

private:
    struct VCommands;
    std::unique_ptr<VCommands> mpCommands;
};
