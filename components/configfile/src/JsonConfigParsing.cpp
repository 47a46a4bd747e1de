#include "JsonConfigParsing.h"

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "ConfigReader.h"
#include "JsonPlace.h"
#include "VLinkResolver.h"

namespace
{

using VJson = nlohmann::json;

// What a value met is, as a message says it.
enum class EFound
{
    eNull,
    eBoolean,
    eNumber,
    eString,
    eEmptyString,
    eArray,
    eObject
};

const char* FoundText(EFound found)
{
    const char* const texts[] = {"null",  "boolean", "number", "string", "an empty string",
                                 "array", "object"};
    return texts[static_cast<int>(found)];
}

bool Fits(EFound found, EJsonKind kind)
{
    switch (kind)
    {
    case EJsonKind::eString:
        return found == EFound::eString || found == EFound::eEmptyString;
    case EJsonKind::eKey:
        return found == EFound::eString;
    case EJsonKind::eArray:
        return found == EFound::eArray;
    case EJsonKind::eObject:
        return found == EFound::eObject;
    }
    return false;
}

// The parser's text reads "[json.exception.parse_error.101] parse error at line 3, column 8:
// syntax error ..."; its place and its problem are taken apart, so that the place comes first as
// for every other problem. Should the text ever read otherwise, it is kept whole.
VDocumentError MalformedJsonError(const VJson::exception& error, std::size_t position)
{
    const std::string text = error.what();
    const std::string placeMarker = "parse error at ";
    const std::size_t placeBegin = text.find(placeMarker);
    const std::size_t placeEnd = text.find(": ", placeBegin);
    if (placeBegin == std::string::npos || placeEnd == std::string::npos)
        return VDocumentError{"byte " + std::to_string(position), "malformed JSON: " + text};
    const std::size_t place = placeBegin + placeMarker.size();
    return VDocumentError{text.substr(place, placeEnd - place),
                          "malformed JSON: " + text.substr(placeEnd + 2)};
}

// Follows the parser's events with the place they are at and, while no problem is found, with the
// readers of the containers they are in. After the first problem of the configuration the text
// is still parsed to its end, so that malformed JSON further down is the problem reported.
class VConfigEvents final : public nlohmann::json_sax<VJson>
{
public:
    VConfigEvents(VSubnetComParamConfigColl& config, const VJsonInput& input)
        : mInput(input), mConfig(config)
    {
    }

    bool null() override { return Scalar(EFound::eNull); }
    bool boolean(bool) override { return Scalar(EFound::eBoolean); }
    bool number_integer(number_integer_t) override { return Scalar(EFound::eNumber); }
    bool number_unsigned(number_unsigned_t) override { return Scalar(EFound::eNumber); }
    bool number_float(number_float_t, const string_t&) override { return Scalar(EFound::eNumber); }
    // The parser of JSON text never gives binary values.
    bool binary(binary_t&) override { return true; }

    bool string(string_t& text) override
    {
        mPlace.BeginValue();
        std::optional<VExpectedValue> expected =
            ExpectValue(text.empty() ? EFound::eEmptyString : EFound::eString);
        if (expected)
            *expected->mpText = std::move(text);
        return true;
    }

    bool start_object(std::size_t) override { return StartContainer(EFound::eObject); }
    bool start_array(std::size_t) override { return StartContainer(EFound::eArray); }
    bool end_object() override { return EndContainer(); }
    bool end_array() override { return EndContainer(); }

    bool key(string_t& name) override
    {
        if (!mPlace.EnterField(name))
        {
            mParseProblem =
                VDocumentError{mPlace.Pointer(), "field given twice; expected each field once"};
            return false;
        }
        Read([&] { mFieldValue = Top().Expect(&name); });
        return true;
    }

    bool parse_error(std::size_t position, const std::string& token,
                     const VJson::exception& error) override
    {
        // The parser's one refusal of this kind, whose text names no place: a number beyond the
        // range of a double. Its place is that of the token's first byte.
        if (dynamic_cast<const VJson::out_of_range*>(&error))
            mParseProblem =
                VDocumentError{mInput.PlaceOf(position - std::min(position, token.size())),
                               "number too large for a double: " + token +
                                   "; expected a number within about 1.8e308"};
        else
            mParseProblem = MalformedJsonError(error, position);
        return false;
    }

    // The first problem, in the order the header gives.
    void ThrowProblem() const
    {
        if (mParseProblem)
            throw *mParseProblem;
        if (mProblem)
            throw *mProblem;
    }

private:
    bool Scalar(EFound found)
    {
        mPlace.BeginValue();
        ExpectValue(found);
        return true;
    }

    bool StartContainer(EFound found)
    {
        mPlace.BeginValue();
        std::optional<VExpectedValue> expected = ExpectValue(found);
        if (expected)
            mReaders.push_back(std::move(expected->mpReader));
        mPlace.EnterContainer(found == EFound::eObject);
        return true;
    }

    bool EndContainer()
    {
        Read(
            [&]
            {
                try
                {
                    Top().End();
                }
                catch (const VReadProblem& problem)
                {
                    mProblem =
                        VDocumentError{mPlace.PointerOfField(problem.mMissingField), problem.mText};
                    return;
                }
                mReaders.pop_back();
            });
        mPlace.LeaveContainer();
        return true;
    }

    // The value met, when it is of the kind its place asks for and no problem was found before.
    std::optional<VExpectedValue> ExpectValue(EFound found)
    {
        std::optional<VExpectedValue> expected;
        Read(
            [&]
            {
                VExpectedValue value = TakeExpected();
                if (!Fits(found, value.mKind))
                {
                    mProblem = VDocumentError{mPlace.Pointer(),
                                              std::string("expected ") + Expected(value.mKind) +
                                                  " (found: " + FoundText(found) + ")"};
                    return;
                }
                expected = std::move(value);
            });
        return expected;
    }

    // An array's next element is asked for when it comes; an object's field was at its key.
    VExpectedValue TakeExpected()
    {
        if (mReaders.empty())
            return VExpectedValue{EJsonKind::eObject, nullptr, MakeConfigReader(mConfig)};
        if (mFieldValue)
            return std::move(*std::exchange(mFieldValue, std::nullopt));
        return Top().Expect(nullptr);
    }

    // Runs a step of the readers while no problem is found, and notes the first one.
    template <typename TStep> void Read(TStep step)
    {
        if (mProblem)
            return;
        try
        {
            step();
        }
        catch (const VReadProblem& problem)
        {
            mProblem = VDocumentError{mPlace.Pointer(), problem.mText};
        }
    }

    VContainerReader& Top() { return *mReaders.back(); }

    const VJsonInput& mInput;
    VSubnetComParamConfigColl& mConfig;
    VJsonPlace mPlace;
    std::vector<std::unique_ptr<VContainerReader>> mReaders;
    // The value of the field whose key was met last.
    std::optional<VExpectedValue> mFieldValue;
    std::optional<VDocumentError> mParseProblem;
    std::optional<VDocumentError> mProblem;
};

} // namespace

VSubnetComParamConfigColl ParseJsonConfig(VJsonInput& input)
{
    VSubnetComParamConfigColl config;
    VConfigEvents events(config, input);
    VJson::sax_parse(input.begin(), input.end(), &events);
    events.ThrowProblem();
    ResolveLinksAndMembers(config);
    return config;
}
