#include "OdxNetwork.h"

#include "SessionSteps.h"

void AddNetworkArguments(CLI::App& command, VOdxNetworkArguments& arguments)
{
    command.add_option("--gateway", arguments.mGateway,
                       "HOST:PORT of the DoIP entity (default: the configuration's)");
    command
        .add_option("--timeout", arguments.mTimeoutMs,
                    "milliseconds to wait for each response, in place of CP_P2Max")
        ->check(CLI::Range(1u, 3600000u));
}

int RunOnOdxNetwork(const VOdxServiceArguments& service, const VOdxNetworkArguments& network,
                    const std::function<int(HarwickManager::INetworkHandle&)>& work)
{
    VInput input;
    input.mPath = service.mPath;
    VBuilderOptions builder;
    builder.mGateway = network.mGateway;
    return RunOnNetwork(input, builder, "", false, work);
}
