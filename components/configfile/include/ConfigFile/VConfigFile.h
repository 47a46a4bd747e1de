#pragma once

#include <cstddef>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "Topology/VSubnetComParamConfigColl.h"
#include "Utility/VException.h"

/// A configuration file that cannot be read or does not describe a configuration. The message
/// names the file, the place in it ("line 3, column 8" for malformed JSON, else the JSON pointer of
/// the field, such as "/ecus/2/transmitters/0/type") and what was expected there.
class VConfigFileError : public VException
{
public:
    /// An error with the message, copied.
    explicit VConfigFileError(const VYAString& message);
    /// Copies the message.
    VConfigFileError(const VConfigFileError& other);
    ~VConfigFileError() override;
};

enum class EConfigFormat
{
    eByExtension, ///< ".pdx" and ".odx-d", in either case, are ODX data; anything else is JSON but
                  /// ".odx-c", ".odx-cs" and ".odx-v", which are refused with the file to give
    eJson,
    ePdx, ///< a PDX archive of ODX files
    eOdxD ///< one .odx-d file, read with the .odx-c and .odx-cs files beside it
};

/// How LoadConfigFile reads: the format and the limits on what is read.
struct VConfigFileOptions
{
    /// The format; by default the extension's.
    EConfigFormat mFormat = EConfigFormat::eByExtension;
    /// ODX only: ECU variants, by short name, whose parameters replace their base variants'.
    std::vector<std::string> mVariants;
    /// PDX only: an archive entry that unpacks to more is refused.
    std::size_t mMaxArchiveEntryBytes = 64u * 1024u * 1024u;
    /// ODX only: the files of one reading together may hold no more XML; a reading may take 16
    /// bytes of memory for each byte of it.
    std::size_t mMaxOdxXmlBytes = 256u * 1024u * 1024u;
    /// JSON only: a longer file is refused, also one that is not a regular file and never ends,
    /// such as a device. A configuration of 100,000 ECUs takes about 70 MiB.
    std::size_t mMaxJsonBytes = kDefaultMaxJsonBytes;

    /// The default of mMaxJsonBytes, 256 MiB.
    static constexpr std::size_t kDefaultMaxJsonBytes = 256u * 1024u * 1024u;

    /// ODX only: where the reader adds a message for each reading it chose of data that allows
    /// several and each value it does not apply (harwickctl check prints them); null: nowhere.
    std::vector<std::string>* mpNotes = nullptr;
};

/// The configuration that a file describes (see docs/configuration.md), whole or not at all: every
/// problem throws VConfigFileError, also ODX data in a build without the ODX reader. The path is
/// UTF-8 on every platform; a directory stands for the PDX archives in it.
VSubnetComParamConfigColl LoadConfigFile(const std::string& path);
VSubnetComParamConfigColl LoadConfigFile(const std::string& path,
                                         const VConfigFileOptions& options);

/// Several PDX archives, or directories of their .pdx files, as the network of one vehicle
/// (see docs/configuration.md); one path is read as LoadConfigFile reads it. A JSON or .odx-d
/// file among several is refused.
VSubnetComParamConfigColl LoadConfigFiles(const std::vector<std::string>& paths,
                                          const VConfigFileOptions& options);

/// Whether this build reads ODX data (".pdx", ".odx-d").
bool HasOdxReader();

/// The format of a name as a user gives it: "json", "pdx" or "odx-d".
std::optional<EConfigFormat> ConfigFormatNamed(const std::string& name);

/// The configuration in the JSON format, which LoadConfigFile reads back to an equal one as long
/// as the keys of each kind of resource are unique; written as it is made, or as one text. Text
/// that is not UTF-8 throws VConfigFileError before anything is written.
void WriteConfigJson(const VSubnetComParamConfigColl& config, std::ostream& out);
std::string WriteConfigJson(const VSubnetComParamConfigColl& config);

/// A JSON text held in memory, read as a JSON file would be; the messages name it by sourceName
/// where they would name the file.
VSubnetComParamConfigColl LoadConfigText(const std::string& text, const std::string& sourceName);
