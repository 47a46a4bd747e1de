/*
 * Turns a path, several paths or a text in memory into one configuration, through the JSON parser
 * or the ODX reader. For a single path, directories are settled first, then the format, from the
 * options or else from the extension, and only then is the file opened. Problems that the JSON
 * side throws as VDocumentError or VInputError leave here as VConfigFileError with the source name
 * in front.
 */
#include "ConfigFile/VConfigFile.h"

#include <cctype>
#include <filesystem>

#include "ControlEscape.h"
#include "FileOpening.h"
#include "JsonConfigParsing.h"
#include "OdxReading.h"
#include "Platform/SystemText.h"

namespace
{

bool IsDirectory(const std::string& path)
{
    // With an error code the query gives false for a path that does not exist or cannot be
    // examined, instead of throwing, so such a path goes on to the later steps.
    std::error_code error;
    return std::filesystem::is_directory(PathFromUtf8(path), error);
}

// A directory opens like a file on some systems and then reads as empty text, whatever the format.
void RefuseDirectory(const std::string& path)
{
    if (IsDirectory(path))
        throw VConfigFileError((path + ": is a directory; expected a file").c_str());
}

// A name in a document may hold any character, a line end or a zero byte among them, which the
// message would otherwise end at or break over: such a character is shown as JSON writes it.
std::string Printable(const std::string& text)
{
    std::string printable;
    for (const char character : text)
    {
        // Where char is signed, a byte of a UTF-8 sequence is negative and would pass for a
        // control without the cast: 0xC3 would compare as -61.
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
    // Place and problem may both quote names from the document, so both are made printable.
    return VConfigFileError(
        (sourceName + ": " + Printable(error.mPlace) + ": " + Printable(error.mProblem)).c_str());
}

VConfigFileError ErrorOf(const std::string& sourceName, const VInputError& error)
{
    return VConfigFileError((sourceName + ": " + error.mProblem).c_str());
}

// The input is read while it is parsed, so a file that passes its limit throws VInputError from
// the middle of the parse; hence both kinds are caught here.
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

// Extensions as vehicle data comes named, in either case: "VEHICLE.PDX" is a PDX archive.
bool EndsWith(const std::string& text, const std::string& end)
{
    // Keeps the subtraction below from wrapping around for a text shorter than the ending.
    if (text.size() < end.size())
        return false;
    const std::size_t start = text.size() - end.size();
    // Only the text is lowered, so the ending must be given in lower case. For "VEHICLE.PDX" and
    // ".pdx" the comparison starts at 11 - 4 = 7.
    for (std::size_t index = 0; index < end.size(); ++index)
        if (std::tolower(static_cast<unsigned char>(text[start + index])) != end[index])
            return false;
    return true;
}

// The parts of ODX data that are read only with the file or archive they belong to.
void RefusePartOfOdxData(const std::string& path)
{
    if (EndsWith(path, ".odx-c") || EndsWith(path, ".odx-cs"))
        throw VConfigFileError((path + ": communication parameters are read with the .odx-d "
                                       "file beside them; give that .odx-d file, or the .pdx "
                                       "archive")
                                   .c_str());
    if (EndsWith(path, ".odx-v"))
        throw VConfigFileError(
            (path + ": a vehicle-info file is read with the .pdx archive it belongs to; give "
                    "that archive")
                .c_str());
}

// A directory stands for the PDX archives in it, unless another format is asked for.
bool IsPdxDirectory(const std::string& path, EConfigFormat given)
{
    return (given == EConfigFormat::eByExtension || given == EConfigFormat::ePdx) &&
           IsDirectory(path);
}

EConfigFormat FormatOf(const std::string& path, EConfigFormat given)
{
    // A format that was asked for wins over the extension, which is then not looked at.
    if (given != EConfigFormat::eByExtension)
        return given;
    if (EndsWith(path, ".pdx"))
        return EConfigFormat::ePdx;
    if (EndsWith(path, ".odx-d"))
        return EConfigFormat::eOdxD;
    // Must come before the fallback, which takes every other extension, or none, as JSON.
    RefusePartOfOdxData(path);
    return EConfigFormat::eJson;
}

VSubnetComParamConfigColl LoadJsonFile(const std::string& path, const VConfigFileOptions& options)
{
    if (!options.mVariants.empty())
        throw VConfigFileError((path + ": ECU variants are chosen in ODX data only; expected no "
                                       "variant for a JSON file")
                                   .c_str());
    // Declared outside the try block and before the input, which reads through the bare pointer:
    // the file is closed after the input is gone, also when parsing throws.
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
    // Must come before RefuseDirectory, which would turn away a directory that stands for its
    // archives.
    if (IsPdxDirectory(path, options.mFormat))
        return ReadPdxArchives({path}, options);
    RefuseDirectory(path);
    const EConfigFormat format = FormatOf(path, options.mFormat);
    if (format == EConfigFormat::eJson)
        return LoadJsonFile(path, options);
    return ReadOdxData(path, format, options);
}

VSubnetComParamConfigColl LoadConfigFiles(const std::vector<std::string>& paths,
                                          const VConfigFileOptions& options)
{
    // One path may be of any format; only several together have to be PDX.
    if (paths.size() == 1)
        return LoadConfigFile(paths.front(), options);
    if (paths.empty())
        throw VConfigFileError("no configuration file given; expected one or more");
    // Every path is checked before the first is read. The directory test comes first, since
    // FormatOf would take a directory without an extension for JSON.
    for (const std::string& path : paths)
        if (!IsPdxDirectory(path, options.mFormat) &&
            FormatOf(path, options.mFormat) != EConfigFormat::ePdx)
            throw VConfigFileError(
                (path + ": only PDX archives (.pdx), or directories of them, are read together; "
                        "expected this file alone")
                    .c_str());
    return ReadPdxArchives(paths, options);
}

VSubnetComParamConfigColl LoadConfigText(const std::string& text, const std::string& sourceName)
{
    // A text is taken as JSON whatever its source name, which serves the messages only.
    VJsonInput input(text);
    return ParseJsonText(input, sourceName);
}

bool HasOdxReader()
{
    return OdxReaderBuiltIn();
}

// Names match exactly, in lower case. An unknown name gives no value, and eByExtension has no name
// here.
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
