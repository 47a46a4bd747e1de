/*
 * Keeps log records in memory while it is the installed sink and searches them later by their
 * text. Construction swaps it in and destruction puts the earlier sink back, so nested logs must
 * end in reverse order. Both searches depend on the exact wording of the records.
 */
#include "TraceLog.h"

#include <iostream>

namespace
{

std::string WithoutLineEnd(std::string text)
{
    // Strips a whole run of line ends: "lost\r\n" becomes "lost", and a text of line ends alone
    // becomes empty.
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.pop_back();
    return text;
}

} // namespace

VTraceLog::VTraceLog(bool bEcho) : mbEcho(bEcho), mpPreviousSink(SetLogSink(this)) {}

VTraceLog::~VTraceLog()
{
    SetLogSink(mpPreviousSink);
}

bool VTraceLog::IsInitialized()
{
    return true;
}

void VTraceLog::Write(const char* file, unsigned long line, unsigned long, VLevel level,
                      const char* text)
{
    mTexts.push_back(WithoutLineEnd(text));
    if (mbEcho)
        std::cerr << file << '(' << line << ") [" << level << "] " << mTexts.back() << '\n';
}

std::string VTraceLog::LastCaughtException() const
{
    const std::string prefix = "Caught exception: ";
    // Searched from the newest record back; "Caught exception: timeout" yields "timeout".
    for (auto text = mTexts.rbegin(); text != mTexts.rend(); ++text)
        if (text->compare(0, prefix.size(), prefix) == 0)
            return text->substr(prefix.size());
    return "";
}

std::vector<std::string> VTraceLog::NeverDestroyedReports() const
{
    std::vector<std::string> reports;
    for (const std::string& text : mTexts)
        if (text.find("never destroyed") != std::string::npos)
            reports.push_back(text);
    return reports;
}
