#pragma once

#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "LogSink/LogSinkControl.h"
#include "Utility/VException.h"

// Receives each trace record as it is written; the text without its line end.
using VTraceEcho = std::function<void(const char* file, unsigned long line, unsigned long mask,
                                      VLevel level, const char* text)>;

// A host's log sink, put in place for its lifetime: it keeps every trace record, hands each to
// the echo when there is one, and finds in them what the library and the modules report only
// there. Records may come from several threads at once; the echo has them one at a time.
class VTraceLog : public ILogSink
{
public:
    explicit VTraceLog(VTraceEcho echo);
    ~VTraceLog() override;

    VTraceLog(const VTraceLog&) = delete;
    VTraceLog& operator=(const VTraceLog&) = delete;

    bool IsInitialized() override;
    void Write(const char* file, unsigned long line, unsigned long mask, VLevel level,
               const char* text) override;

    // The message of the last "Caught exception: " record, the cause that a failed set-up
    // names; empty when there is none.
    std::string LastCaughtException() const;
    // The loader's record of the last com module it could not load, which names the file, the
    // directory and the reason; empty when there is none.
    std::string LastModuleLoadFailure() const;
    // The records that report a resource never destroyed, without their line ends.
    std::vector<std::string> NeverDestroyedReports() const;

    // "<step> failed: <message>", with " (cause: <cause>)" when a caught exception named one and
    // "; <record>" when the loader could not load a com module.
    std::string DescribeFailure(const char* step, const VException& exception) const;

private:
    VTraceEcho mEcho;
    ILogSink* mpPreviousSink;
    mutable std::mutex mMutex;
    std::vector<std::string> mTexts;
};
