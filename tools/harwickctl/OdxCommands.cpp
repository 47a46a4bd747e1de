#include "OdxCommands.h"

#include "DecodeCommand.h"
#include "EncodeCommand.h"
#include "ServicesCommand.h"

struct VOdxCommands::VCommands
{
    VServicesCommand mServices;
    VEncodeCommand mEncode;
    VDecodeCommand mDecode;
    CLI::App* mpServices = nullptr;
    CLI::App* mpEncode = nullptr;
    CLI::App* mpDecode = nullptr;
};

VOdxCommands::VOdxCommands(CLI::App& app) : mpCommands(std::make_unique<VCommands>())
{
    mpCommands->mpServices = mpCommands->mServices.Add(app);
    mpCommands->mpEncode = mpCommands->mEncode.Add(app);
    mpCommands->mpDecode = mpCommands->mDecode.Add(app);
}

VOdxCommands::~VOdxCommands() = default;

std::optional<int> VOdxCommands::RunParsed() const
{
    if (mpCommands->mpServices->parsed())
        return mpCommands->mServices.Run();
    if (mpCommands->mpEncode->parsed())
        return mpCommands->mEncode.Run();
    if (mpCommands->mpDecode->parsed())
        return mpCommands->mDecode.Run();
    return std::nullopt;
}
