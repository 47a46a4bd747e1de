#pragma once

#include <cstddef>
#include <string>

// A value that does not fit its coding, or bytes that do not fit a message: what is wrong, and
// for bytes the first byte where they differ from what was expected.
struct VCodingError
{
    std::string mReason;
    std::size_t mByte = 0;
};

[[noreturn]] inline void FailCoding(const std::string& reason, std::size_t byte = 0)
{
    throw VCodingError{reason, byte};
}
