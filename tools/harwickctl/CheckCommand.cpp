/*
 * Loads the configuration, settles the builder and prints one line per problem, then a closing
 * line with the result. Problems go to standard output, while load errors and the note on a chosen
 * builder go to standard error, so the list can be piped alone.
 */
#include "CheckCommand.h"

#include <iostream>

#include "BuilderOptions.h"
#include "ConfigCheck.h"
#include "ConfigLoading.h"
#include "ExitCode.h"

int RunCheck(const VInput& input, std::optional<EBuilderKind> builder)
{
    const std::string& configPath = input.mPath;
    const std::optional<VSubnetComParamConfigColl> config = LoadConfig(input, std::cerr);
    if (!config)
        return ExitCode::kBadUsage;
    const std::vector<VConfigProblem> problems =
        CheckConfig(*config, GivenOrChosen(builder, *config));
    for (const VConfigProblem& problem : problems)
        std::cout << configPath << ": " << problem.mPlace << ": " << problem.mText << '\n';
    if (problems.empty())
    {
        std::cout << configPath << ": no problems found\n";
        return ExitCode::kDone;
    }
    std::cout << configPath << ": " << problems.size()
              << (problems.size() == 1 ? " problem" : " problems") << " found\n";
    return ExitCode::kBadUsage;
}
