/*
 * Switches the com module directory for a scope, and copies log records and assertions into lists
 * that tests read afterwards.
 */
#include "TestSeams.h"

#include "Platform/WideText.h"

// The old directory is copied here, before the body replaces it, so that the destructor can
// restore it.
VScopedComModuleDirectory::VScopedComModuleDirectory(const char* directory)
    : mPreviousDirectory(GetComModuleDirectory())
{
    SetComModuleDirectory(directory);
}

VScopedComModuleDirectory::~VScopedComModuleDirectory()
{
    SetComModuleDirectory(mPreviousDirectory.c_str());
}

void VRecordingLogSink::Write(const char* file, unsigned long line, unsigned long mask,
                              VLevel level, const char* text)
{
    // mFile and mText are strings, so a record outlives the caller's buffers.
    mRecords.push_back(VLogRecord{file, line, mask, level, text});
}

std::vector<std::string> VRecordingLogSink::Texts() const
{
    std::vector<std::string> texts;
    for (const VLogRecord& record : mRecords)
        texts.push_back(record.mText);
    return texts;
}

void VRecordingAssertionReport::Report(const wchar_t* message, const wchar_t* file, unsigned line)
{
    mRecords.push_back(VAssertionRecord{NarrowToUtf8(message), NarrowToUtf8(file), line});
}
