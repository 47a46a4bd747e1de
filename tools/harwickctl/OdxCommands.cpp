#include "OdxCommands.h"

#include "CallCommand.h"
#include "DecodeCommand.h"
#include "EncodeCommand.h"
#include "IdentifyCommand.h"
#include "ServicesCommand.h"

struct VOdxCommands::VCommands
{
    VServicesCommand mServices;
    VEncodeCommand mEncode;
    VDecodeCommand mDecode;
    VCallCommand mCall;
    VIdentifyCommand mIdentify;
    CLI::App* mpServices = nullptr;
    CLI::App* mpEncode = nullptr;
    CLI::App* mpDecode = nullptr;
    CLI::App* mpCall = nullptr;
    CLI::App* mpIdentify = nullptr;
};

VOdxCommands::VOdxCommands(CLI::App& app) : mpCommands(std::make_unique<VCommands>())
{
    mpCommands->mpServices = mpCommands->mServices.Add(app);
    mpCommands->mpEncode = mpCommands->mEncode.Add(app);
    mpCommands->mpDecode = mpCommands->mDecode.Add(app);
    mpCommands->mpCall = mpCommands->mCall.Add(app);
    mpCommands->mpIdentify = mpCommands->mIdentify.Add(app);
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
    if (mpCommands->mpCall->parsed())
        return mpCommands->mCall.Run();
    if (mpCommands->mpIdentify->parsed())
        return mpCommands->mIdentify.Run();
    return std::nullopt;
}
