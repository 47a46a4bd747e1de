#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "Topology/VSubnetComParamConfigColl.h"
#include "Utility/VException.h"

// ODX data that cannot be read or does not describe a network. The message names the file (and,
// in a PDX archive, the entry), the line and what was expected there.
class VOdxFileError : public VException
{
public:
    explicit VOdxFileError(const VYAString& message);
    VOdxFileError(const VOdxFileError& other);
    ~VOdxFileError() override;
};

struct VOdxReadOptions
{
    // ECU variants, by short name, whose parameters replace those of their base variants.
    std::vector<std::string> mVariants;
    // An archive entry that unpacks to more is refused, so that a small archive cannot fill memory.
    std::size_t mMaxEntryBytes = 64u * 1024u * 1024u;
    // Where the reader adds a message for each reading it chose of data that allows several (a
    // protocol stack, one of two protocols) and each value it does not apply; null: nowhere.
    std::vector<std::string>* mpNotes = nullptr;
};

// The network of a PDX archive (a zip archive with an "index.xml" catalogue), whole or not at
// all: every problem throws VOdxFileError.
VSubnetComParamConfigColl LoadPdxFile(const std::string& path, const VOdxReadOptions& options);
// The network of several PDX archives as one vehicle: each path is an archive or a directory,
// which stands for the .pdx files in it. References resolve across the archives, a file that
// several hold alike is read once, and ECUs of protocols on the same bus system join it.
VSubnetComParamConfigColl LoadPdxFile(const std::vector<std::string>& paths,
                                      const VOdxReadOptions& options);

// The network of one .odx-d file, read with the .odx-c and .odx-cs files of its directory.
VSubnetComParamConfigColl LoadOdxDFile(const std::string& path, const VOdxReadOptions& options);
