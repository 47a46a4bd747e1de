/*
 * Loads a configuration from a file or from text and reports problems as VConfigFileError with the
 * source's name in front. LoadConfigFile refuses directories, settles the format, then goes to the
 * JSON path or to ReadOdxData. Files and text in memory meet in ParseJsonText, which turns the
 * parser's two error types into the public one.
 */
#include "ConfigFile/VConfigFile.h"

#include <filesystem>

#include "ControlEscape.h"
#include "FileOpening.h"
#include "JsonConfigParsing.h"
#include "OdxReading.h"
#include "Platform/SystemText.h"

namespace
{

// A directory opens like a file on some systems and then reads as empty text, whatever the format.
void RefuseDirectory(const std::string& path)
{
    // With an error code, is_directory returns false instead of throwing when the path cannot be
    // examined; a missing file is thus left to the opening that follows.
    std::error_code error;
    if (std::filesystem::is_directory(PathFromUtf8(path), error))
        throw VConfigFileError((path + ": is a directory; expected a file").c_str());
}

// A name in a document may hold any character, a line end or a zero byte among them, which the
// message would otherwise end at or break over: such a character is shown as JSON writes it.
std::string Printable(const std::string& text)
{
    std::string printable;
    for (const char character : text)
    {
        // Where char is signed, the bytes of a UTF-8 character are negative: 0xC3 would be -61,
        // less than 0x20, and be escaped as a control character.
        const auto byte = static_cast<unsigned char>(character);
        if (byte >= 0x20)
        {
            printable += character;
            continue;
        }
        AppendControlEscape(printable, byte);
    }
    return printable;
}

VConfigFileError ErrorOf(const std::string& sourceName, const VDocumentError& error)
{
    return VConfigFileError(
        (sourceName + ": " + Printable(error.mPlace) + ": " + Printable(error.mProblem)).c_str());
}

// Such a problem has no place in the text, so the message has two parts instead of three.
VConfigFileError ErrorOf(const std::string& sourceName, const VInputError& error)
{
    return VConfigFileError((sourceName + ": " + error.mProblem).c_str());
}

VSubnetComParamConfigColl ParseJsonText(VJsonInput& input, const std::string& sourceName)
{
    try
    {
        return ParseJsonConfig(input);
    }
    catch (const VDocumentError& error)
    {
        throw ErrorOf(sourceName, error);
    }
    catch (const VInputError& error)
    {
        throw ErrorOf(sourceName, error);
    }
}

bool EndsWith(const std::string& text, const std::string& end)
{
    // The size is compared first because the subtraction would wrap for a text shorter than the
    // ending, such as "a" against ".pdx".
    return text.size() >= end.size() &&
           text.compare(text.size() - end.size(), end.size(), end) == 0;
}

EConfigFormat FormatOf(const std::string& path, EConfigFormat given)
{
    // A format given by the caller wins over the name. Otherwise the ending is compared with case,
    // and what matches neither ODX ending is JSON: "net.pdx" gives ePdx, "net.PDX" and "net.txt"
    // give eJson.
    if (given != EConfigFormat::eByExtension)
        return given;
    if (EndsWith(path, ".pdx"))
        return EConfigFormat::ePdx;
    return EndsWith(path, ".odx-d") ? EConfigFormat::eOdxD : EConfigFormat::eJson;
}

VSubnetComParamConfigColl LoadJsonFile(const std::string& path, const VConfigFileOptions& options)
{
    if (!options.mVariants.empty())
        throw VConfigFileError((path + ": ECU variants are chosen in ODX data only; expected no "
                                       "variant for a JSON file")
                                   .c_str());
    // Declared outside the try block because the input below keeps only the raw pointer; the file
    // must stay open until parsing ends.
    VFile pFile;
    try
    {
        pFile = OpenForReading(path, options.mMaxJsonBytes);
    }
    catch (const VInputError& error)
    {
        throw ErrorOf(path, error);
    }
    VJsonInput input(pFile.get(), options.mMaxJsonBytes);
    return ParseJsonText(input, path);
}

} // namespace

VConfigFileError::VConfigFileError(const VYAString& message) : VException(message) {}

VConfigFileError::VConfigFileError(const VConfigFileError& other) = default;

VConfigFileError::~VConfigFileError() {}

VSubnetComParamConfigColl LoadConfigFile(const std::string& path)
{
    return LoadConfigFile(path, VConfigFileOptions());
}

VSubnetComParamConfigColl LoadConfigFile(const std::string& path, const VConfigFileOptions& options)
{
    RefuseDirectory(path);
    const EConfigFormat format = FormatOf(path, options.mFormat);
    if (format == EConfigFormat::eJson)
        return LoadJsonFile(path, options);
    return ReadOdxData(path, format, options);
}

VSubnetComParamConfigColl LoadConfigText(const std::string& text, const std::string& sourceName)
{
    // The input points into the text without copying it, which holds here because parsing ends
    // before this function returns.
    VJsonInput input(text);
    return ParseJsonText(input, sourceName);
}

bool HasOdxReader()
{
    return OdxReaderBuiltIn();
}

// Names must match exactly, in lower case and without a dot; eByExtension has no name here, and an
// unknown name gives an empty result, not an error.
std::optional<EConfigFormat> ConfigFormatNamed(const std::string& name)
{
    if (name == "json")
        return EConfigFormat::eJson;
    if (name == "pdx")
        return EConfigFormat::ePdx;
    if (name == "odx-d")
        return EConfigFormat::eOdxD;
    return std::nullopt;
}
