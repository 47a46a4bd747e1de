#include "SessionSteps.h"

#include <iostream>

#include "ExitCode.h"
#include "ModuleDirectory.h"

std::optional<VSetUpInputs> PrepareSetUp(const VInput& input, const VBuilderOptions& builder,
                                         const std::string& moduleDirectory, int& oExitCode)
{
    oExitCode = ExitCode::kBadUsage;
    std::optional<VSubnetComParamConfigColl> config = LoadConfig(input, std::cerr);
    if (!config)
        return std::nullopt;
    const std::optional<EBuilderKind> kind = ResolveBuilder(builder, *config);
    if (!kind)
        return std::nullopt;
    oExitCode = ExitCode::kSetUpFailed;
    const std::string moduleProblem = UseModuleDirectory(moduleDirectory, "--modules");
    if (!moduleProblem.empty())
    {
        std::cerr << moduleProblem << '\n';
        return std::nullopt;
    }
    std::unique_ptr<INetworkSession> pSession =
        MakeNetworkSession(*kind, builder.mApplName.value_or(""), builder.mGateway);
    return VSetUpInputs{std::move(*config), *kind, std::move(pSession)};
}

void ReportFailure(const char* step, const VException& exception, const VTraceLog& log)
{
    std::cerr << log.DescribeFailure(step, exception) << '\n';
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
        ReportFailure("tear-down", exception, log);
        return false;
    }
}
