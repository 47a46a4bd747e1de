/*
 * Turns one fuzz input into a file on disk and puts it through the configuration reader, the check
 * and the JSON writer. Run strips a leading variant line, WriteInput picks the input's form by its
 * first bytes and writes it, and for named parts SplitParts cuts the text and Pack builds the
 * archive. PartsOf does the reverse of SplitParts for a directory. The files have fixed names in
 * the run's directory, so two runs must not share one at the same time.
 */
#include "OdxInputRun.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <utility>
#include <vector>

#include <zip.h>

#include "ConfigCheck.h"
#include "ConfigFile/VConfigFile.h"

namespace
{

const char kPartsMark[] = "#parts\n";
const char kVariantMark[] = "#variant ";
const char kPartHead[] = "=== ";

using VParts = std::vector<std::pair<std::string, std::string>>;

bool StartsWith(const std::string& text, const std::string& start)
{
    return text.compare(0, start.size(), start) == 0;
}

// For "#parts\n=== a\nXY\n=== b\n" the first part begins at 7, its name ends at 12 and the next
// break is at 15, which gives {"a", "XY"}; the second gives {"b", ""}.
VParts SplitParts(const std::string& input)
{
    VParts parts;
    std::size_t at = sizeof kPartsMark - 1;
    while (at < input.size() && input.compare(at, 4, kPartHead) == 0)
    {
        const std::size_t nameEnd = std::min(input.find('\n', at), input.size());
        const std::size_t next =
            std::min(input.find(std::string("\n") + kPartHead, nameEnd), input.size());
        // When a part has no text, the line end after its name also begins the next break, so the
        // start is held back to next and the length is 0, not negative.
        const std::size_t body = std::min(nameEnd + 1, next);
        parts.emplace_back(input.substr(at + 4, nameEnd - at - 4), input.substr(body, next - body));
        at = next + 1;
    }
    return parts;
}

std::string CatalogOf(const VParts& parts)
{
    std::string files;
    for (const auto& part : parts)
        files += "<FILE>" + part.first + "</FILE>";
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<CATALOG><SHORT-NAME>Fuzz</SHORT-NAME>"
           "<ABLOCKS><ABLOCK><SHORT-NAME>B</SHORT-NAME><FILES>" +
           files + "</FILES></ABLOCK></ABLOCKS></CATALOG>\n";
}

// Stored, not compressed: the fuzzer's time goes to the reader. An entry that libzip will not
// add (a name given twice) is left out.
void Pack(const std::string& path, VParts parts)
{
    const bool bCatalog = std::any_of(parts.begin(), parts.end(),
                                      [](const auto& part) { return part.first == "index.xml"; });
    // The catalogue's text is made before its own entry is appended, so it does not list itself.
    if (!bCatalog)
        parts.emplace_back("index.xml", CatalogOf(parts));
    int error = 0;
    zip_t* pArchive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!pArchive)
        return;
    for (const auto& [name, text] : parts)
    {
        // With 0 as the last argument libzip neither copies nor frees the bytes. It reads them in
        // zip_close, so parts must live until then.
        zip_source_t* pSource = zip_source_buffer(pArchive, text.data(), text.size(), 0);
        const zip_int64_t index =
            pSource ? zip_file_add(pArchive, name.c_str(), pSource, ZIP_FL_ENC_UTF_8) : -1;
        // A successful add hands the source to the archive; after a failed one it still belongs to
        // the caller.
        if (index < 0)
            zip_source_free(pSource);
        else
            zip_set_file_compression(pArchive, static_cast<zip_uint64_t>(index), ZIP_CM_STORE, 0);
    }
    // A failed zip_close leaves the archive open, and zip_discard then frees it.
    if (zip_close(pArchive) != 0)
        zip_discard(pArchive);
}

void WriteFile(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

} // namespace

VOdxInputRun::VOdxInputRun(std::string directory, const std::string& exampleDirectory)
    : mDirectory(std::move(directory))
{
    // An existing directory is accepted and its files are overwritten, so one left by an earlier
    // run can serve again.
    std::filesystem::create_directories(mDirectory);
    for (const auto& file : std::filesystem::directory_iterator(exampleDirectory))
    {
        const std::string extension = file.path().extension().string();
        if (extension == ".odx-c" || extension == ".odx-cs")
            std::filesystem::copy_file(file.path(),
                                       std::filesystem::path(mDirectory) / file.path().filename(),
                                       std::filesystem::copy_options::overwrite_existing);
    }
}

std::string VOdxInputRun::WriteInput(const std::string& input) const
{
    const std::filesystem::path directory(mDirectory);
    if (StartsWith(input, "PK"))
    {
        const std::string path = (directory / "input.pdx").string();
        WriteFile(path, input);
        return path;
    }
    if (StartsWith(input, kPartsMark))
    {
        const std::string path = (directory / "parts.pdx").string();
        // If packing fails, no file is left, so the archive of an earlier input is not read in
        // place of this one.
        std::filesystem::remove(path);
        Pack(path, SplitParts(input));
        return path;
    }
    const std::string path = (directory / "input.odx-d").string();
    WriteFile(path, input);
    return path;
}

std::string VOdxInputRun::Run(const std::string& input) const
{
    VConfigFileOptions options;
    std::string rest = input;
    if (StartsWith(input, kVariantMark))
    {
        // For "#variant X\nrest" the line ends at 10, the name is "X" and the rest starts at 11.
        // Without a line end the name runs to the end and the rest is empty.
        const std::size_t lineEnd = std::min(input.find('\n'), input.size());
        const std::size_t nameBegin = sizeof kVariantMark - 1;
        options.mVariants.push_back(input.substr(nameBegin, lineEnd - nameBegin));
        rest = input.substr(std::min(lineEnd + 1, input.size()));
    }
    // A refusal by the reader is an answer; another type of exception leaves Run, so that the
    // fuzzer or the test sees it.
    try
    {
        const VSubnetComParamConfigColl config = LoadConfigFile(WriteInput(rest), options);
        CheckConfig(config, EBuilderKind::eRte);
        WriteConfigJson(config);
        return "";
    }
    catch (const VConfigFileError& error)
    {
        return error.GetMessage().c_str();
    }
}

std::string PartsOf(const std::string& directory)
{
    std::vector<std::filesystem::path> files;
    for (const auto& file : std::filesystem::directory_iterator(directory))
        files.push_back(file.path());
    // Directory iteration has no set order; sorting gives the same text on every machine.
    std::sort(files.begin(), files.end());
    std::string parts = kPartsMark;
    for (const std::filesystem::path& file : files)
    {
        parts += kPartHead + file.filename().string() + "\n" + ReadBytes(file.string()) + "\n";
    }
    return parts;
}

std::string ReadBytes(const std::string& path)
{
    std::ifstream stream(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << stream.rdbuf();
    return bytes.str();
}
