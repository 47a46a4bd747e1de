#include "VZipArchive.h"

#include <memory>

#include <zip.h>

#include "OdxError.h"

namespace
{

std::string ErrorText(int code)
{
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    std::string text = zip_error_strerror(&error);
    zip_error_fini(&error);
    return text;
}

std::string TooLarge(std::size_t maxBytes)
{
    return "unpacks to more than the limit of " + std::to_string(maxBytes) +
           " bytes; expected a smaller entry";
}

// Frees the entry's reader when reading ends, also by an exception.
struct VEntryCloser
{
    void operator()(zip_file_t* pFile) const { zip_fclose(pFile); }
};

} // namespace

bool StaysInside(const std::string& name)
{
    if (name.empty() || name[0] == '/' || name[0] == '\\')
        return false;
    if (name.size() > 1 && name[1] == ':')
        return false;
    std::size_t begin = 0;
    while (begin <= name.size())
    {
        const std::size_t end = name.find_first_of("/\\", begin);
        const std::size_t stop = end == std::string::npos ? name.size() : end;
        if (name.compare(begin, stop - begin, "..") == 0)
            return false;
        begin = stop + 1;
    }
    return true;
}

VZipArchive::VZipArchive(const std::string& path)
{
    int code = 0;
    mpArchive = zip_open(path.c_str(), ZIP_RDONLY, &code);
    if (!mpArchive)
        throw VOdxError{"", "",
                        code == ZIP_ER_NOZIP || code == ZIP_ER_INCONS
                            ? "not a zip archive; expected a PDX file, which is one"
                            : "cannot be opened: " + ErrorText(code)};
    try
    {
        CheckNames();
    }
    catch (...)
    {
        zip_discard(mpArchive);
        throw;
    }
}

VZipArchive::~VZipArchive()
{
    zip_discard(mpArchive);
}

void VZipArchive::CheckNames() const
{
    const zip_int64_t count = zip_get_num_entries(mpArchive, 0);
    for (zip_int64_t index = 0; index < count; ++index)
    {
        const char* pName = zip_get_name(mpArchive, static_cast<zip_uint64_t>(index), 0);
        const std::string name = pName ? pName : "";
        if (!StaysInside(name))
            throw VOdxError{name, "",
                            "entry name climbs out of the archive; expected a relative name "
                            "without \"..\""};
    }
}

bool VZipArchive::Has(const std::string& name) const
{
    return zip_name_locate(mpArchive, name.c_str(), 0) >= 0;
}

std::string VZipArchive::Read(const std::string& name, std::size_t maxBytes) const
{
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_stat(mpArchive, name.c_str(), 0, &stat) != 0)
        throw VOdxError{name, "", "no such entry in the archive"};
    if ((stat.valid & ZIP_STAT_SIZE) && stat.size > maxBytes)
        throw VOdxError{name, "", TooLarge(maxBytes)};
    const std::unique_ptr<zip_file_t, VEntryCloser> pFile(zip_fopen(mpArchive, name.c_str(), 0));
    if (!pFile)
        throw VOdxError{name, "", "cannot be unpacked: " + std::string(zip_strerror(mpArchive))};
    // The size in the directory is the archive's claim; the limit holds for what is unpacked.
    std::string text;
    char buffer[65536];
    for (;;)
    {
        const zip_int64_t count = zip_fread(pFile.get(), buffer, sizeof buffer);
        if (count < 0)
            throw VOdxError{name, "",
                            "cannot be unpacked: " + std::string(zip_file_strerror(pFile.get()))};
        if (count == 0)
            return text;
        if (text.size() + static_cast<std::size_t>(count) > maxBytes)
            throw VOdxError{name, "", TooLarge(maxBytes)};
        text.append(buffer, static_cast<std::size_t>(count));
    }
}
