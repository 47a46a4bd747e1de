#pragma once

#include <string>

// The text of one ODX file, with the name that errors give it.
struct VOdxSource
{
    std::string mName;
    std::string mText;
};
