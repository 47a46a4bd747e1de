#include "SessionSteps.h"

#include <iostream>

#include "DoIp/VTlsSettings.h"
#include "ExitCode.h"
#include "ModuleDirectory.h"
#include "SetUpFailure.h"

std::optional<VSetUpInputs> PrepareSetUp(const VInput& input, const VBuilderOptions& builder,
                                         const std::string& moduleDirectory, int& oExitCode)
{
    oExitCode = ExitCode::kBadUsage;
    std::optional<VSubnetComParamConfigColl> config = LoadConfig(input, std::cerr);
    if (!config)
        return std::nullopt;
    const std::optional<EBuilderKind> kind = BuilderFor(builder, *config);
    if (!kind)
        return std::nullopt;
    if (*kind != EBuilderKind::eDoIp && builder.mTls.IsGiven())
    {
        std::cerr << "harwickctl: --tls and the --tls-* options are the doip builder's\n";
        return std::nullopt;
    }
    if (*kind == EBuilderKind::eDoIp)
        ApplyTlsOptions(builder.mTls, input, config->mBusSystemComParams);
    oExitCode = ExitCode::kSetUpFailed;
    const std::string moduleProblem = UseModuleDirectory(moduleDirectory, "--modules");
    if (!moduleProblem.empty())
    {
        std::cerr << "harwickctl: " << moduleProblem << '\n';
        return std::nullopt;
    }
    std::unique_ptr<INetworkSession> pSession =
        MakeNetworkSession(*kind, builder.mApplName.value_or(""), builder.mGateway);
    return VSetUpInputs{std::move(*config), *kind, std::move(pSession)};
}

void ReportSetUpFailure(const VSetUpInputs& inputs, const VBuilderOptions& builder,
                        const VException& exception, const VTraceLog& log)
{
    const std::string failure =
        DescribeSetUpFailure(log, exception, inputs.mConfig, inputs.mBuilder);
    // An entity that is reached and asks for TLS (routing activation response 0x07) is the right
    // one, spoken to the wrong way.
    const bool bTlsHelps = inputs.mBuilder == EBuilderKind::eDoIp && DoIp::TlsAvailable() &&
                           failure.find("0x07 TLS required") != std::string::npos;
    // The builder's message names the builder's gateway, which this tool takes as an option.
    const bool bGatewayHelps = inputs.mBuilder == EBuilderKind::eDoIp && builder.mGateway.empty() &&
                               failure.find("DoIP entity") != std::string::npos &&
                               failure.find(": TLS ") == std::string::npos && !bTlsHelps;
    std::cerr << "harwickctl: " << failure
              << (bGatewayHelps ? "; --gateway HOST:PORT names the DoIP entity" : "")
              << (bTlsHelps ? "; --tls connects over TLS (port 3496 where the gateway names none)"
                            : "")
              << '\n';
}

void EchoToStandardError(const char* file, unsigned long line, unsigned long, VLevel level,
                         const char* text)
{
    std::cerr << file << '(' << line << ") [" << level << "] " << text << '\n';
}

bool TearDown(INetworkSession& session, const VTraceLog& log)
{
    try
    {
        session.TearDown();
        return true;
    }
    catch (const VException& exception)
    {
        std::cerr << "harwickctl: " << log.DescribeFailure("tear-down", exception) << '\n';
        return false;
    }
}

int RunOnNetwork(const VInput& input, const VBuilderOptions& builder,
                 const std::string& moduleDirectory, bool bTrace,
                 const std::function<int(HarwickManager::INetworkHandle&)>& work)
{
    VTraceLog log(bTrace ? VTraceEcho(EchoToStandardError) : VTraceEcho());
    int exitCode = ExitCode::kDone;
    std::optional<VSetUpInputs> inputs = PrepareSetUp(input, builder, moduleDirectory, exitCode);
    if (!inputs)
        return exitCode;
    if (bTrace && inputs->mBuilder == EBuilderKind::eDoIp)
        inputs->mConfig.mBusSystemComParams.push_back(VComParam{"DoIpTraceFrames", "1"});
    INetworkSession& session = *inputs->mpSession;
    exitCode = ExitCode::kSetUpFailed;
    try
    {
        exitCode = work(session.SetUp(inputs->mConfig));
    }
    catch (const VException& exception)
    {
        ReportSetUpFailure(*inputs, builder, exception, log);
    }
    if (!TearDown(session, log))
        return ExitCode::kSetUpFailed;
    return exitCode;
}
