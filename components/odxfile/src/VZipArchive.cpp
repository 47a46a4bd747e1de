/*
 * Opens a zip archive through libzip, refuses it as a whole if an entry looks wrong, and unpacks
 * entries by name within size limits. The constructor opens the file plainly, compares libzip's
 * view of the entries with headers read separately from the same path, and then opens it again
 * with libzip's own consistency checks. Has and Read work on that second handle. Failures are
 * thrown as VOdxError, with the entry's name where one is known.
 */
#include "VZipArchive.h"

#include <algorithm>
#include <filesystem>

#include <zip.h>

#include "OdxError.h"
#include "ZipHeaders.h"

namespace
{

std::string ErrorText(int code)
{
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    // The text belongs to the error object, so it is copied before zip_error_fini frees it.
    std::string text = zip_error_strerror(&error);
    zip_error_fini(&error);
    return text;
}

std::string TooLarge(std::size_t maxBytes)
{
    return "unpacks to more than the limit of " + std::to_string(maxBytes) +
           " bytes; expected a smaller entry";
}

std::string PastAllowance(const VAllowance& bytes)
{
    return "brings the files read to more than " + std::to_string(bytes.Limit()) +
           " bytes; expected less ODX data";
}

// A step that Windows reads as "..": two dots or more, with nothing but spaces and dots.
bool ClimbsOnWindows(const std::string& step)
{
    // Both tests are needed: ".. " and "..." are refused, while "a..b" passes because it holds
    // other characters, and "." because it has no two dots in a row.
    return step.find("..") != std::string::npos &&
           step.find_first_not_of(". ") == std::string::npos;
}

// Frees the entry's reader when reading ends, also by an exception.
struct VEntryCloser
{
    void operator()(zip_file_t* pFile) const { zip_fclose(pFile); }
};

[[noreturn]] void Refuse(const std::string& name, const std::string& problem)
{
    throw VOdxError{Printable(name), "", problem};
}

// Entries whose data overlap make a small archive unpack to much, many times the same bytes.
void CheckApart(const std::vector<VEntryHeaders>& headers)
{
    std::vector<const VEntryHeaders*> byOffset;
    for (const VEntryHeaders& entry : headers)
        if (entry.mLocalName)
            byOffset.push_back(&entry);
    // Once sorted by offset, comparing neighbours is enough: if each entry ends before the next
    // begins, no two overlap. An entry at 0 with 100 bytes clashes with one at 90 (100 > 90) but
    // not with one at 100.
    std::sort(byOffset.begin(), byOffset.end(),
              [](const VEntryHeaders* pA, const VEntryHeaders* pB)
              { return pA->mOffset < pB->mOffset; });
    for (std::size_t index = 1; index < byOffset.size(); ++index)
    {
        const VEntryHeaders& before = *byOffset[index - 1];
        const VEntryHeaders& entry = *byOffset[index];
        if (before.mOffset + before.mBytes > entry.mOffset)
            Refuse(entry.mCentralName, "its header or data lie within those of " +
                                           Quoted(before.mCentralName) +
                                           "; expected entries that do not overlap");
    }
}

} // namespace

bool StaysInside(const std::string& name)
{
    // A leading slash or backslash makes the name absolute, on Windows also from the root of the
    // current drive.
    if (name.empty() || name[0] == '/' || name[0] == '\\')
        return false;
    if (name.find(':') != std::string::npos)
        return false; // a drive, or a stream of another file on Windows
    std::size_t begin = 0;
    // The bound is inclusive so that the step after the last separator is looked at too. In "a/.."
    // the first step is "a", then begin is 2, no separator follows, and the step ".." refuses the
    // name. For "a/" the last step is empty and passes, and begin then lies past the size, which
    // ends the loop.
    while (begin <= name.size())
    {
        const std::size_t end = name.find_first_of("/\\", begin);
        const std::size_t stop = end == std::string::npos ? name.size() : end;
        if (ClimbsOnWindows(name.substr(begin, stop - begin)))
            return false;
        begin = stop + 1;
    }
    return true;
}

void VZipArchive::VDiscarder::operator()(struct zip* pArchive) const
{
    // Closes the archive without writing anything back, unlike zip_close, and frees it in any
    // case.
    zip_discard(pArchive);
}

VZipArchive::VArchivePointer VZipArchive::Open(const std::string& path, int flags)
{
    int code = 0;
    VArchivePointer pArchive(zip_open(path.c_str(), flags, &code));
    if (pArchive)
        return pArchive;
    // The constructor asks for these checks only after the same path has opened plainly, so a
    // failure here is put down to the archive's consistency and the code is not looked at.
    if ((flags & ZIP_CHECKCONS) != 0)
        throw VOdxError{"", "",
                        "inconsistent zip archive: a local header differs from the central "
                        "directory, or an entry's data runs into it; expected a consistent "
                        "archive"};
    throw VOdxError{"", "",
                    code == ZIP_ER_NOZIP || code == ZIP_ER_INCONS
                        ? "not a zip archive; expected a PDX file, which is one"
                        : "cannot be opened: " + ErrorText(code)};
}

// The archive is checked as read plainly, then opened again with libzip's consistency checks,
// which compare every local header with the central directory.
VZipArchive::VZipArchive(const std::string& path) : mpArchive(Open(path, ZIP_RDONLY))
{
    std::error_code error;
    const std::uintmax_t archiveBytes = std::filesystem::file_size(path, error);
    // If the file's size cannot be read, 0 is passed, and CheckSize then refuses any entry that
    // claims compressed data. The entry checks come before the second opening, so their messages,
    // which name the entry at fault, come before the general one.
    CheckEntries(path, error ? 0 : archiveBytes);
    mpArchive = Open(path, ZIP_RDONLY | ZIP_CHECKCONS);
}

VZipArchive::~VZipArchive() = default;

void VZipArchive::CheckEntries(const std::string& path, std::uint64_t archiveBytes) const
{
    const zip_int64_t count = zip_get_num_entries(mpArchive.get(), 0);
    // Tested before the headers are read, so that an archive with a huge number of entries costs
    // no further work.
    if (count > static_cast<zip_int64_t>(OdxLimits::kMaxArchiveEntries))
        throw VOdxError{"", "",
                        "holds " + std::to_string(count) + " entries; expected at most " +
                            std::to_string(OdxLimits::kMaxArchiveEntries)};
    const std::optional<std::vector<VEntryHeaders>> headers = ReadEntryHeaders(path);
    // The loop below pairs libzip's entry with the header of the same index, which needs both
    // lists to be equally long.
    if (!headers || headers->size() != static_cast<std::size_t>(count))
        throw VOdxError{"", "",
                        "inconsistent zip archive: its central directory or a local header is "
                        "not where the archive says; expected a consistent archive"};
    // Shared by the calls of CheckEntry, each of which adds its name, so that a later entry of the
    // same name is found.
    std::set<std::string> names;
    for (zip_int64_t index = 0; index < count; ++index)
    {
        CheckEntry(static_cast<std::uint64_t>(index), (*headers)[static_cast<std::size_t>(index)],
                   names);
        CheckSize(static_cast<std::uint64_t>(index), archiveBytes);
    }
    // Overlap is a matter between entries, so it needs the whole list and comes after the checks
    // of single ones.
    CheckApart(*headers);
}

void VZipArchive::CheckEntry(std::uint64_t index, const VEntryHeaders& headers,
                             std::set<std::string>& names) const
{
    zip_t* const pArchive = mpArchive.get();
    const std::string& name = headers.mCentralName;
    std::string problem;
    if (FindUnprintable(name, ETextUse::eValue, problem) != std::string::npos)
        Refuse(name, "entry name holds " + problem);
    if (!StaysInside(name))
        Refuse(name,
               "entry name climbs out of the archive; expected a relative name without \"..\"");
    // With flags of 0 libzip gives the name by which Has and Read will find the entry. It must
    // equal the one in the central directory, or the name checked above would not be the name
    // used.
    const char* pUsed = zip_get_name(pArchive, index, 0);
    if (!pUsed || name != pUsed)
        Refuse(name, "entry name reads as " + Quoted(pUsed ? pUsed : "") +
                         " by its Unicode path field; expected one name for the entry");
    if (headers.mLocalName && *headers.mLocalName != name)
        Refuse(name, "entry name reads as " + Quoted(*headers.mLocalName) +
                         " in its local header; expected one name for the entry");
    zip_uint8_t system = 0;
    zip_uint32_t attributes = 0;
    zip_file_get_external_attributes(pArchive, index, 0, &system, &attributes);
    // The upper 16 bits hold the Unix mode, and the mask keeps its file type: 0120777 gives
    // 0120000, a symbolic link, and 0100644 gives 0100000, a regular file. A type of 0 means that
    // none was recorded and passes, as do regular files and directories (0040000).
    const zip_uint32_t fileType = (attributes >> 16) & 0170000u;
    if (system == ZIP_OPSYS_UNIX && fileType == 0120000u)
        Refuse(name, "a symbolic link; expected a file");
    if (system == ZIP_OPSYS_UNIX && fileType != 0 && fileType != 0100000u && fileType != 0040000u)
        Refuse(name, "a special file (a device, FIFO or socket); expected a file");
    if (!names.insert(name).second)
        Refuse(name, "duplicate entry; expected each name once in the archive");
}

void VZipArchive::CheckSize(std::uint64_t index, std::uint64_t archiveBytes) const
{
    zip_stat_t stat;
    zip_stat_init(&stat);
    // A compressed entry cannot be larger than the archive that holds it: in a file of 1000 bytes,
    // an entry that claims 5000 is refused.
    if (zip_stat_index(mpArchive.get(), index, ZIP_FL_ENC_RAW, &stat) != 0 ||
        (stat.valid & ZIP_STAT_COMP_SIZE) == 0 || stat.comp_size <= archiveBytes)
        return;
    Refuse(stat.name ? stat.name : "", "compressed size of " + std::to_string(stat.comp_size) +
                                           " bytes runs past the end of the archive, which has " +
                                           std::to_string(archiveBytes) +
                                           "; expected data inside the archive");
}

bool VZipArchive::Has(const std::string& name) const
{
    // libzip returns the entry's index, which may be 0, or -1 if there is none.
    return zip_name_locate(mpArchive.get(), name.c_str(), 0) >= 0;
}

std::string VZipArchive::Read(const std::string& name, std::size_t maxBytes,
                              VAllowance& bytes) const
{
    zip_t* const pArchive = mpArchive.get();
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_stat(pArchive, name.c_str(), 0, &stat) != 0)
        throw VOdxError{name, "", "no such entry in the archive"};
    // A size that the directory admits to be too large is refused before anything is unpacked; the
    // loop below applies the same limits to the bytes that really come out.
    if ((stat.valid & ZIP_STAT_SIZE) && stat.size > maxBytes)
        throw VOdxError{name, "", TooLarge(maxBytes)};
    if ((stat.valid & ZIP_STAT_SIZE) && stat.size > bytes.Left())
        throw VOdxError{name, "", PastAllowance(bytes)};
    const std::unique_ptr<zip_file_t, VEntryCloser> pFile(zip_fopen(pArchive, name.c_str(), 0));
    if (!pFile)
        throw VOdxError{name, "", "cannot be unpacked: " + std::string(zip_strerror(pArchive))};
    // The size in the directory is the archive's claim; the limits hold for what is unpacked.
    std::string text;
    // The claimed size has passed both limits by now, so a false claim cannot reserve more than
    // maxBytes.
    if (stat.valid & ZIP_STAT_SIZE)
        text.reserve(static_cast<std::size_t>(stat.size));
    char buffer[65536];
    for (;;)
    {
        const zip_int64_t count = zip_fread(pFile.get(), buffer, sizeof buffer);
        // Must come before the casts below, which would turn a negative count into a huge size.
        if (count < 0)
            throw VOdxError{name, "",
                            "cannot be unpacked: " + std::string(zip_file_strerror(pFile.get()))};
        if (count == 0)
            return text;
        // Tested before the append, so the text never grows past the limit. With maxBytes at
        // 100000, a second full buffer would make 131072 bytes and is refused while the text still
        // holds 65536.
        if (text.size() + static_cast<std::size_t>(count) > maxBytes)
            throw VOdxError{name, "", TooLarge(maxBytes)};
        // Takes the bytes from the caller's allowance piece by piece; what was taken is not given
        // back here if a later piece fails.
        if (!bytes.Take(static_cast<std::size_t>(count)))
            throw VOdxError{name, "", PastAllowance(bytes)};
        text.append(buffer, static_cast<std::size_t>(count));
    }
}
