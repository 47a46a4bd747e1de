#pragma once

// Where the portable _wassert sends its report. The standard report prints the message with file
// and line to standard error and aborts, as the C runtime does; a replacement may return, and the
// code after the failed assertion then runs.
class IAssertionReport
{
public:
    virtual ~IAssertionReport();
    virtual void Report(const wchar_t* message, const wchar_t* file, unsigned line) = 0;
};

// Null restores the standard report. Returns the one replaced.
IAssertionReport* SetAssertionReport(IAssertionReport* pReport);
