/*
 * Turns paths into a list of named XML texts, either from PDX archives or from a loose ODX file
 * and the comparam files beside it. An archive is read through its catalogue, which decides the
 * entries taken and their order; several archives are then merged with equal texts dropped. Each
 * entry function creates one byte allowance and passes it down to the reads it causes, so the
 * limit covers the whole call and not a single file. Problems found here are thrown as VOdxError,
 * and the reader of several archives puts the archive's name in front.
 */
#include "OdxSources.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <unordered_map>

#include "Platform/SystemText.h"
#include "TextEnds.h"
#include "VOdxElement.h"
#include "VZipArchive.h"

namespace
{

const char kCatalog[] = "index.xml";

bool IsOdxFile(const std::string& name)
{
    // The test is on the end of the name, so ".odx-cs" needs its own item: "a.odx-cs" does not end
    // in ".odx-c".
    for (const char* extension : {".odx", ".odx-d", ".odx-c", ".odx-cs", ".odx-v"})
        if (EndsWith(name, extension))
            return true;
    return false;
}

// A FIFO or device would block the reading or never end, so only regular files are read, and no
// more of them than is left of the reading's bytes.
VOdxSource ReadLooseFile(const std::filesystem::path& path, VAllowance& bytes)
{
    const std::string name = Utf8FromPath(path);
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error))
        throw VOdxError{name, "",
                        std::filesystem::exists(path, error)
                            ? "is not a regular file (a FIFO, device or socket); expected a file"
                            : "cannot be opened"};
    // On failure file_size returns the largest possible value, so the error has to be tested
    // before the size is compared, or an unreadable file would be reported as too large.
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    std::ifstream file(path, std::ios::binary);
    if (error || !file)
        throw VOdxError{name, "", "cannot be opened"};
    const auto pastLimit = [&bytes, &name]
    {
        return VOdxError{name, "",
                         "brings the files read to more than " + std::to_string(bytes.Limit()) +
                             " bytes; expected less ODX data"};
    };
    if (size > bytes.Left())
        throw pastLimit();
    // The file may have grown since its size was taken: one byte more than is left tells.
    std::string text(static_cast<std::size_t>(size) + 1, '\0');
    file.read(text.data(), static_cast<std::streamsize>(text.size()));
    // A file that shrank in the meantime gives fewer bytes than asked for; the text is cut to what
    // was really read, and only that is taken from the allowance.
    text.resize(static_cast<std::size_t>(file.gcount()));
    if (!bytes.Take(text.size()))
        throw pastLimit();
    return VOdxSource{name, std::move(text)};
}

std::vector<VOdxSource> ReadArchive(const std::string& path, std::size_t maxEntryBytes,
                                    VAllowance& bytes)
{
    VZipArchive archive(path);
    if (!archive.Has(kCatalog))
        throw VOdxError{kCatalog, "", "missing; expected the catalogue of a PDX archive"};
    std::string catalogText = archive.Read(kCatalog, maxEntryBytes, bytes);
    // The budget follows the size of the text, so it has to be made before the text is moved into
    // the document.
    VReadBudget catalogBudget(catalogText.size());
    const VOdxDocument catalog(VOdxSource{kCatalog, std::move(catalogText)}, "CATALOG",
                               catalogBudget);
    std::vector<VOdxSource> sources;
    std::set<std::string> read;
    for (const VOdxElement& block : catalog.Root().Items("ABLOCKS", "ABLOCK"))
        for (const VOdxElement& file : block.Items("FILES", "FILE"))
        {
            const std::string name = file.Text();
            // The checks apply to every FILE of the catalogue, also to those that are no ODX file
            // and are then passed over.
            if (!StaysInside(name))
                file.Fail("FILE " + Quoted(name) +
                          " climbs out of the archive; expected a relative name without \"..\"");
            if (!archive.Has(name))
                file.Fail("FILE " + Quoted(name) +
                          " names no entry of the archive; expected an entry of that name");
            // A file that the catalogue lists twice is read once.
            if (IsOdxFile(name) && read.insert(name).second)
                sources.push_back(VOdxSource{name, archive.Read(name, maxEntryBytes, bytes)});
        }
    if (sources.empty())
        catalog.Root().Fail("the catalogue lists no ODX file; expected FILE entries ending in "
                            ".odx-d, .odx-c, .odx-cs or .odx-v");
    return sources;
}

bool IsArchiveName(std::string name)
{
    // Lower case first, so "CAR.PDX" counts too. The character goes in as unsigned char because
    // tolower is undefined for negative values, which the bytes of a UTF-8 name can be.
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char character) { return std::tolower(character); });
    return EndsWith(name, ".pdx");
}

// The archives of a directory, by name, so that a directory reads the same wherever it is.
std::vector<std::filesystem::path> ArchivesIn(const std::filesystem::path& directory)
{
    std::vector<std::filesystem::path> archives;
    std::error_code error;
    // A directory that cannot be opened gives an empty iteration with the error set, which is
    // reported after the loop. Subdirectories are not entered.
    for (const auto& entry : std::filesystem::directory_iterator(directory, error))
        if (entry.is_regular_file(error) && IsArchiveName(Utf8FromPath(entry.path().filename())))
            archives.push_back(entry.path());
    if (error)
        throw VOdxError{Utf8FromPath(directory), "", "cannot be listed"};
    if (archives.empty())
        throw VOdxError{Utf8FromPath(directory), "",
                        "holds no .pdx file; expected a directory of PDX archives"};
    std::sort(archives.begin(), archives.end());
    return archives;
}

// The archives that the paths name: each one, or each of a directory's.
std::vector<std::string> ArchivesOf(const std::vector<std::string>& paths)
{
    std::vector<std::string> archives;
    for (const std::string& path : paths)
    {
        std::error_code error;
        // A path that does not exist is no directory either and is passed on as an archive, so
        // that opening it reports the problem.
        if (!std::filesystem::is_directory(PathFromUtf8(path), error))
        {
            archives.push_back(path);
            continue;
        }
        for (const std::filesystem::path& archive : ArchivesIn(PathFromUtf8(path)))
            archives.push_back(Utf8FromPath(archive));
    }
    return archives;
}

// Each archive of a vehicle brings the comparam files it was made with, mostly the same ones; a
// second copy would make every ID in it ambiguous.
class VDistinctSources
{
public:
    void Add(VOdxSource source)
    {
        // The hash only narrows the search; the texts are compared as well, since different ones
        // can share a hash. Names play no part: if two archives hold the same comparam text, the
        // first one's name stays.
        const std::size_t hash = std::hash<std::string>()(source.mText);
        const auto same = mByHash.equal_range(hash);
        for (auto it = same.first; it != same.second; ++it)
            if (mSources[it->second].mText == source.mText)
                return;
        mByHash.emplace(hash, mSources.size());
        mSources.push_back(std::move(source));
    }

    // Callable only on an object that is given up, since it empties the list that the indexes in
    // mByHash refer to.
    std::vector<VOdxSource> Sources() && { return std::move(mSources); }

private:
    std::vector<VOdxSource> mSources;
    // From the hash of a text to its index in mSources; an index stays valid when the vector
    // grows, where a pointer would not.
    std::unordered_multimap<std::size_t, std::size_t> mByHash;
};

} // namespace

std::vector<VOdxSource> ReadPdxSources(const std::string& path, std::size_t maxEntryBytes,
                                       std::size_t maxXmlBytes)
{
    VAllowance bytes(maxXmlBytes);
    return ReadArchive(path, maxEntryBytes, bytes);
}

std::vector<VOdxSource> ReadPdxSources(const std::vector<std::string>& paths,
                                       std::size_t maxEntryBytes, std::size_t maxXmlBytes)
{
    // Shared by all the archives. A text is read before it can be recognised as a copy, so copies
    // go through the allowance too.
    VAllowance bytes(maxXmlBytes);
    VDistinctSources distinct;
    for (const std::string& archive : ArchivesOf(paths))
    {
        const std::string shown = Printable(archive);
        try
        {
            for (VOdxSource& source : ReadArchive(archive, maxEntryBytes, bytes))
                distinct.Add(
                    VOdxSource{shown + ": " + Excerpt(source.mName), std::move(source.mText)});
        }
        catch (VOdxError& error)
        {
            // Changes the caught object itself, which the bare throw passes on: an error in
            // "index.xml" of "car.pdx" is placed at "car.pdx: index.xml", one without a file at
            // "car.pdx" alone.
            error.mFile = shown + (error.mFile.empty() ? "" : ": " + Excerpt(error.mFile));
            throw;
        }
    }
    return std::move(distinct).Sources();
}

std::vector<VOdxSource> ReadOdxDSources(const std::string& path, std::size_t maxXmlBytes)
{
    VAllowance bytes(maxXmlBytes);
    std::vector<VOdxSource> sources{ReadLooseFile(PathFromUtf8(path), bytes)};
    // Empty for a bare name such as "a.odx-d": the listing then uses ".", while the neighbours
    // keep bare names too, as joining to an empty path adds nothing.
    const std::filesystem::path directory = PathFromUtf8(path).parent_path();
    std::vector<std::filesystem::path> neighbours;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(
             directory.empty() ? std::filesystem::path(".") : directory, error))
    {
        const std::string name = Utf8FromPath(entry.path().filename());
        if (entry.is_regular_file() && (EndsWith(name, ".odx-c") || EndsWith(name, ".odx-cs")))
            neighbours.push_back(directory / entry.path().filename());
    }
    // Listing order is unspecified; sorting gives the same order of sources on each run, after the
    // named file, which stays first.
    std::sort(neighbours.begin(), neighbours.end());
    for (const std::filesystem::path& neighbour : neighbours)
        sources.push_back(ReadLooseFile(neighbour, bytes));
    return sources;
}
