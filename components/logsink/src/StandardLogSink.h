#pragma once

#include <mutex>
#include <ostream>

#include "LogSink/LogSinkControl.h"

// Drops records until it has a destination; then writes each one as "file(line) [level] text".
// Records may come from any thread; each is written whole.
class VStandardLogSink : public ILogSink
{
public:
    static VStandardLogSink& Instance();

    bool IsInitialized() override;
    void Write(const char* file, unsigned long line, unsigned long mask, VLevel level,
               const char* text) override;

    void SetDestination(std::ostream* pDestination);

private:
    std::mutex mMutex;
    std::ostream* mpDestination = nullptr;
};
