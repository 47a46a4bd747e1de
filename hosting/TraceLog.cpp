#include "TraceLog.h"

#include <utility>

namespace
{

std::string WithoutLineEnd(std::string text)
{
    // Strips every trailing CR and LF, so "done\r\n" is kept as "done".
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.pop_back();
    return text;
}

} // namespace

VTraceLog::VTraceLog(VTraceEcho echo) : mEcho(std::move(echo)), mpPreviousSink(SetLogSink(this)) {}

VTraceLog::~VTraceLog()
{
    SetLogSink(mpPreviousSink);
}

bool VTraceLog::IsInitialized()
{
    return true;
}

void VTraceLog::Write(const char* file, unsigned long line, unsigned long mask, VLevel level,
                      const char* text)
{
    std::lock_guard<std::mutex> lock(mMutex);
    mTexts.push_back(WithoutLineEnd(text));
    if (mEcho)
        mEcho(file, line, mask, level, mTexts.back().c_str());
}

std::string VTraceLog::LastCaughtException() const
{
    std::lock_guard<std::mutex> lock(mMutex);
    const std::string prefix = "Caught exception: ";
    for (auto text = mTexts.rbegin(); text != mTexts.rend(); ++text)
        if (text->compare(0, prefix.size(), prefix) == 0)
            return text->substr(prefix.size());
    return "";
}

std::string VTraceLog::LastModuleLoadFailure() const
{
    std::lock_guard<std::mutex> lock(mMutex);
    const std::string prefix = "Com module ";
    for (auto text = mTexts.rbegin(); text != mTexts.rend(); ++text)
        if (text->compare(0, prefix.size(), prefix) == 0 &&
            text->find(" could not be loaded from ") != std::string::npos)
            return *text;
    return "";
}

std::vector<std::string> VTraceLog::NeverDestroyedReports() const
{
    std::lock_guard<std::mutex> lock(mMutex);
    std::vector<std::string> reports;
    for (const std::string& text : mTexts)
        if (text.find("never destroyed") != std::string::npos)
            reports.push_back(text);
    return reports;
}

std::string VTraceLog::DescribeFailure(const char* step, const VException& exception) const
{
    std::string text = std::string(step) + " failed: " + exception.GetMessage().c_str();
    // The entry class names the cause itself; a builder through the director leaves it here.
    const std::string cause = LastCaughtException();
    if (!cause.empty() && text.find(" (cause: " + cause + ')') == std::string::npos)
        text += " (cause: " + cause + ')';
    const std::string moduleFailure = LastModuleLoadFailure();
    if (!moduleFailure.empty())
        text += "; " + moduleFailure;
    return text;
}
