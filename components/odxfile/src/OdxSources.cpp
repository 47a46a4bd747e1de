#include "OdxSources.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "TextEnds.h"
#include "VOdxElement.h"
#include "VZipArchive.h"

namespace
{

const char kCatalog[] = "index.xml";

bool IsOdxFile(const std::string& name)
{
    for (const char* extension : {".odx", ".odx-d", ".odx-c", ".odx-cs", ".odx-v"})
        if (EndsWith(name, extension))
            return true;
    return false;
}

VOdxSource ReadLooseFile(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        throw VOdxError{path.string(), "", "cannot be opened"};
    std::ostringstream text;
    text << file.rdbuf();
    return VOdxSource{path.string(), text.str()};
}

} // namespace

std::vector<VOdxSource> ReadPdxSources(const std::string& path, std::size_t maxEntryBytes)
{
    const VZipArchive archive(path);
    if (!archive.Has(kCatalog))
        throw VOdxError{kCatalog, "", "missing; expected the catalogue of a PDX archive"};
    const VOdxDocument catalog(VOdxSource{kCatalog, archive.Read(kCatalog, maxEntryBytes)},
                               "CATALOG");
    std::vector<VOdxSource> sources;
    std::set<std::string> read;
    for (const VOdxElement& block : catalog.Root().Items("ABLOCKS", "ABLOCK"))
        for (const VOdxElement& file : block.Items("FILES", "FILE"))
        {
            const std::string name = file.Text();
            if (!StaysInside(name))
                file.Fail("FILE " + Quoted(name) +
                          " climbs out of the archive; expected a relative name without \"..\"");
            if (!archive.Has(name))
                file.Fail("FILE " + Quoted(name) +
                          " names no entry of the archive; expected an entry of that name");
            // A file that the catalogue lists twice is read once.
            if (IsOdxFile(name) && read.insert(name).second)
                sources.push_back(VOdxSource{name, archive.Read(name, maxEntryBytes)});
        }
    if (sources.empty())
        catalog.Root().Fail("the catalogue lists no ODX file; expected FILE entries ending in "
                            ".odx-d, .odx-c, .odx-cs or .odx-v");
    return sources;
}

std::vector<VOdxSource> ReadOdxDSources(const std::string& path)
{
    std::vector<VOdxSource> sources{ReadLooseFile(path)};
    const std::filesystem::path directory = std::filesystem::path(path).parent_path();
    std::vector<std::filesystem::path> neighbours;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(
             directory.empty() ? std::filesystem::path(".") : directory, error))
    {
        const std::string name = entry.path().filename().string();
        if (entry.is_regular_file() && (EndsWith(name, ".odx-c") || EndsWith(name, ".odx-cs")))
            neighbours.push_back(directory / entry.path().filename());
    }
    std::sort(neighbours.begin(), neighbours.end());
    for (const std::filesystem::path& neighbour : neighbours)
        sources.push_back(ReadLooseFile(neighbour));
    return sources;
}
