#pragma once

#include <string>

#include "Excerpt.h"
#include "XmlText.h"

// A problem of ODX data: the file (or archive entry), the place in it ("line 12", may be empty)
// and what was expected. The archive's own name is added by the caller that knows it.
struct VOdxError
{
    std::string mFile;
    std::string mPlace;
    std::string mProblem;
};
