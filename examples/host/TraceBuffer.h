#pragma once

#include <sstream>
#include <string>

// Keeps the library's trace records while it lives, so that they can be shown when something
// fails; made before, and destroyed after, everything that writes them.
class VTraceBuffer
{
public:
    VTraceBuffer();
    ~VTraceBuffer();

    VTraceBuffer(const VTraceBuffer&) = delete;
    VTraceBuffer& operator=(const VTraceBuffer&) = delete;

    std::string GetText() const;

private:
    std::ostringstream mRecords;
};
