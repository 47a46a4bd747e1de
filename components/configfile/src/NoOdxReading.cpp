/*
 * Stands in for the ODX reader in a build without it: both read functions end in a
 * VConfigFileError that names a path, and OdxReaderBuiltIn answers false.
 */
#include "OdxReading.h"

VSubnetComParamConfigColl ReadOdxData(const std::string& path, EConfigFormat /*format*/,
                                      const VConfigFileOptions& /*options*/)
{
    throw VConfigFileError((path + ": this build has no ODX reader (it was built without "
                                   "HARWICK_WITH_ODX); expected a .json configuration file")
                               .c_str());
}

VSubnetComParamConfigColl ReadPdxArchives(const std::vector<std::string>& paths,
                                          const VConfigFileOptions& options)
{
    // Needs at least one path; the error names the first.
    return ReadOdxData(paths.front(), EConfigFormat::ePdx, options);
}

bool OdxReaderBuiltIn()
{
    return false;
}
