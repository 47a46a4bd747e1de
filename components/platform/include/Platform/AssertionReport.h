#pragma once

/// Where a failed assertion is reported. The standard report is, on Windows, the C runtime's own
/// (_wassert); elsewhere it prints the message with file and line to standard error and aborts, as
/// the C runtime does. A replacement may return, and the code after the failed assertion then runs.
class IAssertionReport
{
public:
    virtual ~IAssertionReport();
    /// Reports the failed assertion's expression, source file and line; the texts live only
    /// during the call.
    virtual void Report(const wchar_t* message, const wchar_t* file, unsigned line) = 0;
};

/// Null restores the standard report. Returns the one replaced.
IAssertionReport* SetAssertionReport(IAssertionReport* pReport);

/// Hands a failed assertion to the report in place.
void ReportAssertion(const wchar_t* message, const wchar_t* file, unsigned line);
