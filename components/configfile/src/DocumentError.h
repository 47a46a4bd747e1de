#pragma once

#include <string>

#include <nlohmann/json.hpp>

// Objects keep their fields in file order, so that communication parameters keep theirs.
using VJson = nlohmann::ordered_json;
using VJsonPath = VJson::json_pointer;

// A problem of a configuration document, at a place in it; the file name is added by the caller
// that knows it.
struct VDocumentError
{
    std::string mPlace;
    std::string mProblem;
};

// The document itself is written "/", so that every place reads as a path.
inline std::string PlaceOf(const VJsonPath& path)
{
    return path.empty() ? "/" : path.to_string();
}
