/*
 * Passes a failed assertion to the replacement report if one is set, otherwise to the standard
 * one, which ends the process outside Windows.
 */
#include "Platform/AssertionReport.h"

#include <cstdio>
#include <cstdlib>

#include "Platform/HarwickWindows.h"
#include "Platform/WideText.h"
#include "Seam/VSeam.h"

#ifdef _WIN32
#include <assert.h>
#endif

namespace
{

VSeam<IAssertionReport> gAssertionReport;

class VStandardAssertionReport : public IAssertionReport
{
public:
    void Report(const wchar_t* message, const wchar_t* file, unsigned line) override
    {
#ifdef _WIN32
        _wassert(message, file, line);
#else
        // Reads like the C runtime's report and ends the process the same way.
        std::fprintf(stderr, "Assertion failed: %s, file %s, line %u\n",
                     NarrowToUtf8(message).c_str(), NarrowToUtf8(file).c_str(), line);
        // Abort need not flush streams, so a buffered message could be lost.
        std::fflush(stderr);
        std::abort();
#endif
    }
};

} // namespace

IAssertionReport::~IAssertionReport() {}

IAssertionReport* SetAssertionReport(IAssertionReport* pReport)
{
    return gAssertionReport.Replace(pReport);
}

void ReportAssertion(const wchar_t* message, const wchar_t* file, unsigned line)
{
    // Built on first use, so it is ready even for an assertion that fails while other files'
    // statics are being initialised.
    static VStandardAssertionReport standardReport;
    gAssertionReport.Current(standardReport).Report(message, file, line);
}
