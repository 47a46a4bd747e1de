#include "SetUpFailure.h"

#include <vector>

#include "ConfigCheck.h"

std::string DescribeSetUpFailure(const VTraceLog& log, const VException& exception,
                                 const VSubnetComParamConfigColl& config, EBuilderKind builder)
{
    std::string text = log.DescribeFailure("set-up", exception);
    const std::vector<VConfigProblem> problems = CheckConfig(config, builder);
    for (std::size_t index = 0; index < problems.size(); ++index)
        text += (index == 0 ? "; the configuration check finds " : "; ") + problems[index].mPlace +
                ": " + problems[index].mText;
    return text;
}
