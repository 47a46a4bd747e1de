#pragma once

// The resource types and roles on which the builders dispatch.
namespace HarwickManager
{
namespace Vocabulary
{

extern const char* const kPhys;
extern const char* const kFunc;
extern const char* const kIsoTp;
extern const char* const kCan;
extern const char* const kUudt;
extern const char* const kAutosarFrTp;
extern const char* const kFrNw;

} // namespace Vocabulary
} // namespace HarwickManager
