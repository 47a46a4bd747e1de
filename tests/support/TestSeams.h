// Scoped replacements of the outside components' seams: each puts a test's own component in place
// and restores the previous one when it goes out of scope.
#pragma once

#include <string>
#include <vector>

#include "ComModule/ComModuleLoaderControl.h"
#include "DiagCom/DiagComManagerControl.h"
#include "LogSink/LogSinkControl.h"
#include "Platform/AssertionReport.h"
#include "Topology/TopologyControl.h"

template <typename T, T* (*Setter)(T*)> class VScopedSeam
{
public:
    explicit VScopedSeam(T& replacement) : mpPrevious(Setter(&replacement)) {}
    ~VScopedSeam() { Setter(mpPrevious); }
    VScopedSeam(const VScopedSeam&) = delete;
    VScopedSeam& operator=(const VScopedSeam&) = delete;

private:
    T* mpPrevious;
};

using VScopedLogSink = VScopedSeam<ILogSink, SetLogSink>;
using VScopedAssertionReport = VScopedSeam<IAssertionReport, SetAssertionReport>;
using VScopedComModuleLoader = VScopedSeam<IComModuleLoader, SetComModuleLoader>;
using VScopedDiagComManager = VScopedSeam<IDiagComManager, SetDiagComManager>;
using VScopedTopologyFactory = VScopedSeam<ITopologyFactory, SetTopologyFactory>;

// The com modules come from the directory while this is in scope, then again from the one before.
class VScopedComModuleDirectory
{
public:
    explicit VScopedComModuleDirectory(const char* directory);
    ~VScopedComModuleDirectory();
    VScopedComModuleDirectory(const VScopedComModuleDirectory&) = delete;
    VScopedComModuleDirectory& operator=(const VScopedComModuleDirectory&) = delete;

private:
    std::string mPreviousDirectory;
};

struct VLogRecord
{
    std::string mFile;
    unsigned long mLine;
    unsigned long mMask;
    VLevel mLevel;
    std::string mText;
};

// An initialised sink that keeps every record.
class VRecordingLogSink : public ILogSink
{
public:
    bool IsInitialized() override { return true; }
    void Write(const char* file, unsigned long line, unsigned long mask, VLevel level,
               const char* text) override;

    const std::vector<VLogRecord>& Records() const { return mRecords; }
    std::vector<std::string> Texts() const;

private:
    std::vector<VLogRecord> mRecords;
};

struct VAssertionRecord
{
    std::string mMessage;
    std::string mFile;
    unsigned mLine;
};

// An assertion report that records and returns, so that the code after the assertion runs.
class VRecordingAssertionReport : public IAssertionReport
{
public:
    void Report(const wchar_t* message, const wchar_t* file, unsigned line) override;

    const std::vector<VAssertionRecord>& Records() const { return mRecords; }

private:
    std::vector<VAssertionRecord> mRecords;
};
