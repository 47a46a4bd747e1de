#include "JsonDocument.h"

#include <functional>
#include <set>
#include <vector>

namespace
{

// Follows the parser through the document, so that a field given twice can be named by its path.
class VRepeatedFieldCheck
{
public:
    bool operator()(int /*depth*/, VJson::parse_event_t event, VJson& parsed)
    {
        switch (event)
        {
        case VJson::parse_event_t::object_start:
        case VJson::parse_event_t::array_start:
            CountElement();
            mFrames.push_back(VFrame{event == VJson::parse_event_t::object_start, {}, {}, 0});
            break;
        case VJson::parse_event_t::object_end:
        case VJson::parse_event_t::array_end:
            mFrames.pop_back();
            break;
        case VJson::parse_event_t::key:
            EnterField(parsed.get<std::string>());
            break;
        case VJson::parse_event_t::value:
            CountElement();
            break;
        }
        return true;
    }

private:
    // An object with the fields seen so far and the current one, or an array with its count.
    struct VFrame
    {
        bool mbObject;
        std::set<std::string> mFields;
        std::string mField;
        std::size_t mElements;
    };

    void CountElement()
    {
        if (!mFrames.empty() && !mFrames.back().mbObject)
            ++mFrames.back().mElements;
    }

    void EnterField(const std::string& name)
    {
        VFrame& object = mFrames.back();
        if (!object.mFields.insert(name).second)
            throw VDocumentError{PlaceOf(PathOfCurrentObject() / name),
                                 "field given twice; expected each field once"};
        object.mField = name;
    }

    VJsonPath PathOfCurrentObject() const
    {
        VJsonPath path;
        for (std::size_t index = 0; index + 1 < mFrames.size(); ++index)
        {
            const VFrame& frame = mFrames[index];
            path = frame.mbObject ? path / frame.mField : path / (frame.mElements - 1);
        }
        return path;
    }

    std::vector<VFrame> mFrames;
};

// The parser's text reads "[json.exception.parse_error.101] parse error at line 3, column 8:
// syntax error ..."; its place and its problem are taken apart, so that the place comes first as
// for every other problem. Should the text ever read otherwise, it is kept whole.
VDocumentError MalformedJsonError(const VJson::parse_error& error)
{
    const std::string text = error.what();
    const std::string placeMarker = "parse error at ";
    const std::size_t placeBegin = text.find(placeMarker);
    const std::size_t placeEnd = text.find(": ", placeBegin);
    if (placeBegin == std::string::npos || placeEnd == std::string::npos)
        return VDocumentError{"byte " + std::to_string(error.byte), "malformed JSON: " + text};
    const std::size_t place = placeBegin + placeMarker.size();
    return VDocumentError{text.substr(place, placeEnd - place),
                          "malformed JSON: " + text.substr(placeEnd + 2)};
}

} // namespace

VJson ParseJsonDocument(const std::string& text)
{
    VRepeatedFieldCheck repeatedFieldCheck;
    try
    {
        return VJson::parse(text, std::ref(repeatedFieldCheck));
    }
    catch (const VJson::parse_error& error)
    {
        throw MalformedJsonError(error);
    }
}
