#include "Platform/AssertionReport.h"

#include "Platform/HarwickWindows.h"
#include "Seam/VSeam.h"

namespace
{
VSeam<IAssertionReport> gAssertionReport;
} // namespace

IAssertionReport::~IAssertionReport() {}

IAssertionReport* SetAssertionReport(IAssertionReport* pReport)
{
    return gAssertionReport.Replace(pReport);
}

// The portable _wassert. On Windows the C runtime's own is used and the report is not replaceable.
#ifndef _WIN32

#include <cstdio>
#include <cstdlib>
#include <string>

namespace
{

// The texts are widened byte by byte by the reporter, so narrowing them back loses nothing and
// does not depend on the locale.
std::string Narrow(const wchar_t* text)
{
    std::string narrow;
    for (; *text != L'\0'; ++text)
        narrow += static_cast<char>(*text);
    return narrow;
}

// Reads like the C runtime's report and ends the process the same way.
class VStandardAssertionReport : public IAssertionReport
{
public:
    void Report(const wchar_t* message, const wchar_t* file, unsigned line) override
    {
        std::fprintf(stderr, "Assertion failed: %s, file %s, line %u\n", Narrow(message).c_str(),
                     Narrow(file).c_str(), line);
        std::fflush(stderr);
        std::abort();
    }
};

} // namespace

extern "C" void _wassert(const wchar_t* message, const wchar_t* file, unsigned line)
{
    static VStandardAssertionReport standardReport;
    gAssertionReport.Current(standardReport).Report(message, file, line);
}

#endif
