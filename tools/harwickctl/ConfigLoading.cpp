/*
 * Turns a VInput into a configuration, from standard input or from files, and turns a refusal into
 * one line of text. LoadConfig picks the source; both ways throw VConfigFileError, which it
 * catches, so a caller sees an empty optional and the reason on its stream. For a file refused as
 * malformed JSON, the first bytes are read again to suggest the format option that may fit.
 */
#include "ConfigLoading.h"

#include <cstdio>
#include <iostream>
#include <iterator>
#include <memory>

#include "Platform/SystemText.h"

namespace
{

const char kStandardInput[] = "standard input";

// Up to the limit and one byte more, so that a longer text is told from one of just that length.
std::string ReadStandardInput(std::size_t maxBytes)
{
    std::string text;
    std::istreambuf_iterator<char> in(std::cin.rdbuf());
    // With a limit of 10 the loop goes on while text holds 10 bytes or fewer and stops at 11,
    // which the caller's size check then refuses. Input without an end therefore cannot fill the
    // memory.
    for (const std::istreambuf_iterator<char> end; in != end && text.size() <= maxBytes; ++in)
        text += *in;
    return text;
}

VSubnetComParamConfigColl LoadStandardInput(const VConfigFileOptions& options)
{
    // Both refusals come before the first read, so a wrong option is reported without waiting for
    // input.
    if (options.mFormat == EConfigFormat::ePdx || options.mFormat == EConfigFormat::eOdxD)
        throw VConfigFileError("-: standard input is read as JSON only; give ODX data by its "
                               "file's path");
    if (!options.mVariants.empty())
        throw VConfigFileError("-: ECU variants are chosen in ODX data only; expected no variant "
                               "for JSON");
    const std::string text = ReadStandardInput(options.mMaxJsonBytes);
    if (text.size() > options.mMaxJsonBytes)
        throw VConfigFileError(
            ("-: standard input is longer than " + std::to_string(options.mMaxJsonBytes) + " bytes")
                .c_str());
    return LoadConfigText(text, kStandardInput);
}

// The first bytes of the text the reader refused, which may show that it is no JSON at all.
std::string StartOf(const std::string& path)
{
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> pFile(OpenStdioFile(path, "rb"),
                                                                &std::fclose);
    if (!pFile)
        return "";
    char start[8] = {};
    // The count from fread sets the length: a file of 3 bytes gives 3 characters, and zero bytes
    // within the start are kept.
    return std::string(start, std::fread(start, 1, sizeof start, pFile.get()));
}

// For JSON that is ODX data by its content: a zip archive or an XML document.
std::string FormatHint(const std::string& path, const std::string& message)
{
    // Standard input is used up and cannot be opened again as a file. The hint depends on the
    // wording "malformed JSON" in the message; if that text changes, hints no longer appear.
    if (path == "-" || message.find("malformed JSON") == std::string::npos)
        return "";
    const std::string start = StartOf(path);
    if (start.compare(0, 4, "PK\x03\x04") == 0)
        return "; it looks like a zip archive: give --input-format pdx";
    // Blanks and the three bytes of a UTF-8 byte order mark are skipped in any order. Only the 8
    // bytes from StartOf are searched, so a '<' further on gives no hint.
    const std::size_t first = start.find_first_not_of(" \t\r\n\xEF\xBB\xBF");
    if (first != std::string::npos && start[first] == '<')
        return "; it looks like XML: give --input-format odx-d";
    return "";
}

} // namespace

std::string NameOf(const VInput& input)
{
    std::string name = input.mPath;
    // For a, b and c, index 0 adds ", b" and index 1, the last, adds " and c".
    for (std::size_t index = 0; index < input.mMorePaths.size(); ++index)
        name += (index + 1 == input.mMorePaths.size() ? " and " : ", ") + input.mMorePaths[index];
    return name;
}

std::optional<VSubnetComParamConfigColl> LoadConfig(const VInput& input, std::ostream& errors)
{
    try
    {
        if (input.mPath == "-" && input.mMorePaths.empty())
            return LoadStandardInput(input.mOptions);
        std::vector<std::string> paths{input.mPath};
        paths.insert(paths.end(), input.mMorePaths.begin(), input.mMorePaths.end());
        return LoadConfigFiles(paths, input.mOptions);
    }
    catch (const VConfigFileError& error)
    {
        const std::string message = error.GetMessage().c_str();
        errors << message << FormatHint(input.mPath, message) << '\n';
        return std::nullopt;
    }
}
