#pragma once

// The resource types and roles on which the builders dispatch.
namespace HarwickManager
{
namespace Vocabulary
{

// A type or role is the word exactly, byte for byte and case-sensitive. Compared in place and
// inline, since every resource is dispatched on its type once when it is built and once when it is
// destroyed, and the words are a few letters long.
inline bool IsWord(const char* text, const char* word)
{
    for (; *word != '\0'; ++text, ++word)
        if (*text != *word)
            return false;
    return *text == '\0';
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
