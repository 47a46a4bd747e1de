#include "OdxCommands.h"

struct VOdxCommands::VCommands
{
};

VOdxCommands::VOdxCommands(CLI::App&) {}

VOdxCommands::~VOdxCommands() = default;

std::optional<int> VOdxCommands::RunParsed() const
{
    return std::nullopt;
}
