/*
 * Turns a command's options into a session ready for set-up, and reports failures around it.
 * Preparation runs in a fixed order: configuration, builder, module directory, session; the first
 * step that fails ends it. Messages go to standard error, which keeps them out of a result printed
 * to standard output.
 */
#include "SessionSteps.h"

#include <iostream>

#include "BinaryLocation.h"
#include "ComModule/ComModuleLoaderControl.h"
#include "ExitCode.h"
#include "ModuleDirectory.h"

namespace
{

// The directory to load modules from, or nothing after the reason was written to errors.
std::optional<std::string> ModuleDirectoryToUse(const std::string& given)
{
    const VModuleDirectoryChoice choice =
        ChooseModuleDirectory(given, ExecutablePath(), "--modules");
    if (choice.mDirectory.empty())
    {
        std::cerr << choice.mProblem << '\n';
        return std::nullopt;
    }
    return choice.mDirectory;
}

} // namespace

std::optional<VSetUpInputs> PrepareSetUp(const VInput& input, const VBuilderOptions& builder,
                                         const std::string& moduleDirectory, int& oExitCode)
{
    // The code is set ahead of the steps it covers: a return before the next assignment means bad
    // usage, a return after it a failed set-up. On success it still holds kSetUpFailed, so callers
    // must not take it for the outcome.
    oExitCode = ExitCode::kBadUsage;
    std::optional<VSubnetComParamConfigColl> config = LoadConfig(input, std::cerr);
    if (!config)
        return std::nullopt;
    const std::optional<EBuilderKind> kind = ResolveBuilder(builder, *config);
    if (!kind)
        return std::nullopt;
    oExitCode = ExitCode::kSetUpFailed;
    const std::optional<std::string> directory = ModuleDirectoryToUse(moduleDirectory);
    if (!directory)
        return std::nullopt;
    // Done before the session is made, so the directory is in place for any module loading from
    // here on.
    SetComModuleDirectory(directory->c_str());
    std::unique_ptr<INetworkSession> pSession =
        MakeNetworkSession(*kind, builder.mApplName.value_or(""), builder.mGateway);
    // The configuration is moved out last, after ResolveBuilder has read it.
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

// The VException stops here, so a caller can go on to choose its exit code from the result.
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
