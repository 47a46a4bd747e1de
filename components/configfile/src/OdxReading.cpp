#include "OdxReading.h"

#include "OdxFile/VOdxFile.h"

VSubnetComParamConfigColl ReadOdxData(const std::string& path, EConfigFormat format,
                                      const VConfigFileOptions& options)
{
    VOdxReadOptions odxOptions;
    odxOptions.mVariants = options.mVariants;
    odxOptions.mMaxEntryBytes = options.mMaxArchiveEntryBytes;
    odxOptions.mMaxXmlBytes = options.mMaxOdxXmlBytes;
    odxOptions.mpNotes = options.mpNotes;
    try
    {
        return format == EConfigFormat::ePdx ? LoadPdxFile(path, odxOptions)
                                             : LoadOdxDFile(path, odxOptions);
    }
    catch (const VOdxFileError& error)
    {
        throw VConfigFileError(error.GetMessage());
    }
}

bool OdxReaderBuiltIn()
{
    return true;
}
