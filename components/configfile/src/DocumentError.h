#pragma once

#include <string>

// A problem of a configuration document, at a place in it ("line 3, column 8" or a JSON pointer);
// the file name is added by the caller that knows it.
struct VDocumentError
{
    std::string mPlace;
    std::string mProblem;
};
