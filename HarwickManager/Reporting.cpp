/*
 * Prepares a failed assertion for the platform's report: the condition is rewritten with its
 * macros expanded, then it and the file name are widened from UTF-8 and passed on with the line
 * number.
 */
#include "HarwickManager/Reporting.h"

#include <string>

#include "Platform/AssertionReport.h"
#include "Platform/WideText.h"

namespace HarwickManager
{
namespace Reporting
{
namespace
{

bool IsIdentifierChar(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// The expansions of the original platform; GCC expands NULL to __null and INT_MAX to 0x7fffffff.
const char* ExpansionOf(const std::string& token)
{
    if (token == "NULL")
        return "0";
    if (token == "INT_MAX")
        return "2147483647";
    return nullptr;
}

// Replaces whole tokens only: "p != NULL" becomes "(p != 0)", while NULLABLE stays as it is. Other
// characters are copied one by one, and an empty condition gives "()". The condition must not be
// null.
std::string ExpandCondition(const char* condition)
{
    std::string expanded = "(";
    const std::string text = condition;
    for (std::string::size_type pos = 0; pos < text.size();)
    {
        if (!IsIdentifierChar(text[pos]))
        {
            expanded += text[pos++];
            continue;
        }
        std::string::size_type end = pos;
        while (end < text.size() && IsIdentifierChar(text[end]))
            ++end;
        const std::string token = text.substr(pos, end - pos);
        const char* expansion = ExpansionOf(token);
        expanded += expansion ? expansion : token;
        pos = end;
    }
    return expanded + ")";
}

} // namespace

void ReportFailedAssertion(const char* condition, const char* file, unsigned line)
{
    ::ReportAssertion(WidenUtf8(ExpandCondition(condition)).c_str(), WidenUtf8(file).c_str(), line);
}

} // namespace Reporting
} // namespace HarwickManager
