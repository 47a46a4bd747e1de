#pragma once

#include <string>
#include <vector>

#include "LogSink/LogSinkControl.h"

// The tool's log sink, put in place for its lifetime: it keeps every trace record, echoes each to
// standard error when asked, and finds in them what the library and the modules report only
// there.
class VTraceLog : public ILogSink
{
public:
    explicit VTraceLog(bool bEcho);
    ~VTraceLog() override;

    VTraceLog(const VTraceLog&) = delete;
    VTraceLog& operator=(const VTraceLog&) = delete;

    bool IsInitialized() override;
    void Write(const char* file, unsigned long line, unsigned long mask, VLevel level,
               const char* text) override;

    // The message of the last "Caught exception: " record, the cause that a failed set-up
    // names; empty when there is none.
    std::string LastCaughtException() const;
    // The records that report a resource never destroyed, without their line ends.
    std::vector<std::string> NeverDestroyedReports() const;

private:
    bool mbEcho;
    ILogSink* mpPreviousSink;
    std::vector<std::string> mTexts;
};
