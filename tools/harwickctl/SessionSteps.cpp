#include "SessionSteps.h"

#include <iostream>

#include "BinaryLocation.h"
#include "ModuleDirectory.h"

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
