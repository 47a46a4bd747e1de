#pragma once

#include <cstring>

// The resource types and roles on which the builders dispatch.
namespace HarwickManager
{
namespace Vocabulary
{

// A type or role is the word exactly, byte for byte and case-sensitive; compared in place, since
// every resource is dispatched on its type once when it is built and once when it is destroyed.
inline bool IsWord(const char* text, const char* word)
{
    return std::strcmp(text, word) == 0;
}

extern const char* const kPhys;
extern const char* const kFunc;
extern const char* const kIsoTp;
extern const char* const kCan;
extern const char* const kUudt;
extern const char* const kAutosarFrTp;
extern const char* const kFrNw;

} // namespace Vocabulary
} // namespace HarwickManager
