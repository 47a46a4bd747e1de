/*
 * Hands ODX data to the ODX reader: the options are copied into the reader's own form, the path or
 * paths go to its load functions, and its errors come back as VConfigFileError.
 */
#include "OdxReading.h"

#include "OdxFile/VOdxFile.h"

namespace
{

VOdxReadOptions OdxOptionsOf(const VConfigFileOptions& options)
{
    VOdxReadOptions odxOptions;
    odxOptions.mVariants = options.mVariants;
    odxOptions.mMaxEntryBytes = options.mMaxArchiveEntryBytes;
    odxOptions.mMaxXmlBytes = options.mMaxOdxXmlBytes;
    odxOptions.mpNotes = options.mpNotes;
    return odxOptions;
}

// Takes the read as a callable so that both read functions share one catch; an exception other
// than VOdxFileError passes through unchanged.
template <typename TRead> VSubnetComParamConfigColl Translated(TRead read)
{
    try
    {
        return read();
    }
    catch (const VOdxFileError& error)
    {
        throw VConfigFileError(error.GetMessage());
    }
}

} // namespace

VSubnetComParamConfigColl ReadOdxData(const std::string& path, EConfigFormat format,
                                      const VConfigFileOptions& options)
{
    return Translated(
        [&]
        {
            // Whatever is not ePdx is read as ODX-D, so eByExtension must be settled before the
            // call.
            return format == EConfigFormat::ePdx ? LoadPdxFile(path, OdxOptionsOf(options))
                                                 : LoadOdxDFile(path, OdxOptionsOf(options));
        });
}

VSubnetComParamConfigColl ReadPdxArchives(const std::vector<std::string>& paths,
                                          const VConfigFileOptions& options)
{
    return Translated([&] { return LoadPdxFile(paths, OdxOptionsOf(options)); });
}

bool OdxReaderBuiltIn()
{
    return true;
}
