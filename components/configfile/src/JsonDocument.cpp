#include "JsonDocument.h"

#include <algorithm>
#include <set>
#include <vector>

namespace
{

// Follows the parser through the document, so that a field given twice can be named by its path.
class VRepeatedFieldCheck
{
public:
    void StartContainer(bool bObject)
    {
        CountElement();
        mFrames.push_back(VFrame{bObject, {}, {}, 0});
    }

    void EndContainer() { mFrames.pop_back(); }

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

private:
    // An object with the fields seen so far and the current one, or an array with its count.
    struct VFrame
    {
        bool mbObject;
        std::set<std::string> mFields;
        std::string mField;
        std::size_t mElements;
    };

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

// Builds the document as the plain parser does and checks the fields on the way. The parser's own
// callback would do the same, but it looks through a container for a dropped value every time an
// object in it ends, which makes a long array of objects quadratic.
class VCheckedDocumentBuilder
{
public:
    explicit VCheckedDocumentBuilder(VJson& document) : mBuilder(document) {}

    bool null() { return Value() && mBuilder.null(); }
    bool boolean(bool value) { return Value() && mBuilder.boolean(value); }
    bool number_integer(VJson::number_integer_t value)
    {
        return Value() && mBuilder.number_integer(value);
    }
    bool number_unsigned(VJson::number_unsigned_t value)
    {
        return Value() && mBuilder.number_unsigned(value);
    }
    bool number_float(VJson::number_float_t value, const VJson::string_t& text)
    {
        return Value() && mBuilder.number_float(value, text);
    }
    bool string(VJson::string_t& value) { return Value() && mBuilder.string(value); }
    bool binary(VJson::binary_t& value) { return Value() && mBuilder.binary(value); }
    bool start_object(std::size_t size)
    {
        mCheck.StartContainer(true);
        return mBuilder.start_object(size);
    }
    bool key(VJson::string_t& name)
    {
        mCheck.EnterField(name);
        return mBuilder.key(name);
    }
    bool end_object()
    {
        mCheck.EndContainer();
        return mBuilder.end_object();
    }
    bool start_array(std::size_t size)
    {
        mCheck.StartContainer(false);
        return mBuilder.start_array(size);
    }
    bool end_array()
    {
        mCheck.EndContainer();
        return mBuilder.end_array();
    }
    template <typename TException>
    bool parse_error(std::size_t position, const std::string& token, const TException& exception)
    {
        return mBuilder.parse_error(position, token, exception);
    }

private:
    bool Value()
    {
        mCheck.CountElement();
        return true;
    }

    VRepeatedFieldCheck mCheck;
    nlohmann::detail::json_sax_dom_parser<VJson> mBuilder;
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

// Walks the text again to find where the parser refused it, for a refusal whose text names no
// place: a number too large for a double. The place is that of the refused token's first
// character, in the parser's own words ("line 3, column 8").
class VRefusalLocator : public nlohmann::json_sax<VJson>
{
public:
    explicit VRefusalLocator(const std::string& text) : mText(text) {}

    bool null() override { return true; }
    bool boolean(bool) override { return true; }
    bool number_integer(number_integer_t) override { return true; }
    bool number_unsigned(number_unsigned_t) override { return true; }
    bool number_float(number_float_t, const string_t&) override { return true; }
    bool string(string_t&) override { return true; }
    bool binary(binary_t&) override { return true; }
    bool start_object(std::size_t) override { return true; }
    bool key(string_t&) override { return true; }
    bool end_object() override { return true; }
    bool start_array(std::size_t) override { return true; }
    bool end_array() override { return true; }
    bool parse_error(std::size_t position, const std::string& token,
                     const nlohmann::detail::exception&) override
    {
        mPlace = PlaceAt(position - std::min(position, token.size()));
        mToken = token;
        return false;
    }

    const std::string& Place() const { return mPlace; }
    const std::string& Token() const { return mToken; }

private:
    std::string PlaceAt(std::size_t offset) const
    {
        std::size_t line = 1;
        std::size_t lineStart = 0;
        for (std::size_t index = 0; index < offset && index < mText.size(); ++index)
        {
            if (mText[index] != '\n')
                continue;
            ++line;
            lineStart = index + 1;
        }
        return "line " + std::to_string(line) + ", column " +
               std::to_string(offset - lineStart + 1);
    }

    const std::string& mText;
    std::string mPlace;
    std::string mToken;
};

VDocumentError NumberOverflowError(const std::string& text)
{
    VRefusalLocator locator(text);
    VJson::sax_parse(text, &locator);
    return VDocumentError{locator.Place(), "number too large for a double: " + locator.Token() +
                                               "; expected a number within about 1.8e308"};
}

} // namespace

VJson ParseJsonDocument(const std::string& text)
{
    VJson document;
    VCheckedDocumentBuilder builder(document);
    try
    {
        VJson::sax_parse(text, &builder);
        return document;
    }
    catch (const VJson::parse_error& error)
    {
        throw MalformedJsonError(error);
    }
    catch (const VJson::out_of_range&)
    {
        // The parser's only refusal of this kind: a number beyond the range of a double.
        throw NumberOverflowError(text);
    }
}
