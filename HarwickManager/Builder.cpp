#include "HarwickManager/BuilderVocabulary.h"
#include "HarwickManager/IBuilder.h"

namespace HarwickManager
{

IBuilder::~IBuilder() {}

namespace Vocabulary
{

const char* const kPhys = "Phys";
const char* const kFunc = "Func";
const char* const kIsoTp = "IsoTp";
const char* const kCan = "Can";
const char* const kUudt = "Uudt";
const char* const kAutosarFrTp = "AutosarFrTp";
const char* const kFrNw = "FrNw";

} // namespace Vocabulary
} // namespace HarwickManager
