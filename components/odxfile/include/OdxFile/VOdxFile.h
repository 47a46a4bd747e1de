#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "Topology/VSubnetComParamConfigColl.h"
#include "Utility/VException.h"

/// ODX data that cannot be read or does not describe a network. The message names the file (and,
/// in a PDX archive, the entry), the line and what was expected there.
class VOdxFileError : public VException
{
public:
    /// An error with the message, copied.
    explicit VOdxFileError(const VYAString& message);
    /// Copies the message.
    VOdxFileError(const VOdxFileError& other);
    ~VOdxFileError() override;
};

/// What a reading may take and took: it may make kBudgetPerXmlByte bytes for each byte of XML
/// read, and kLeastBudget bytes whatever it reads; it may take kStepsPerXmlByte steps of its walks
/// for each byte (a layer walked on the way from an ECU to its protocol is 16), and kLeastSteps.
struct VOdxReadCost
{
    /// Bytes a reading may make for each byte of XML.
    static constexpr std::size_t kBudgetPerXmlByte = 16;
    /// Bytes a reading may make whatever it reads.
    static constexpr std::size_t kLeastBudget = 64u * 1024u * 1024u;
    static constexpr std::size_t kStepsPerXmlByte = 2;        ///< steps of its walks for each byte
    static constexpr std::size_t kLeastSteps = 1024u * 1024u; ///< steps whatever it reads

    /// The ODX files read, after unpacking; the catalogue of an archive has a budget of its own.
    std::size_t mXmlBytes = 0;
    /// The bytes the reading may make: max(kLeastBudget, kBudgetPerXmlByte * mXmlBytes).
    std::size_t mBudget = 0;
    /// What the reading made of it, up to the end or up to the thing that would have passed it.
    std::size_t mSpent = 0;
    /// The steps the reading may take: max(kLeastSteps, kStepsPerXmlByte * mXmlBytes).
    std::size_t mStepBudget = 0;
    /// The steps it took, alike.
    std::size_t mSteps = 0;
};

/// How ODX data is read: the variants to take and the limits on what is read.
struct VOdxReadOptions
{
    /// ECU variants, by short name, whose parameters replace those of their base variants.
    std::vector<std::string> mVariants;
    /// An archive entry that unpacks to more is refused, so that a small archive cannot fill
    /// memory.
    std::size_t mMaxEntryBytes = 64u * 1024u * 1024u;
    /// The files of one reading together may hold no more XML; the host may raise it, as the memory
    /// a reading takes grows with it (see VOdxReadCost).
    std::size_t mMaxXmlBytes = kDefaultMaxXmlBytes;
    /// The default of mMaxXmlBytes, 256 MiB.
    static constexpr std::size_t kDefaultMaxXmlBytes = 256u * 1024u * 1024u;
    /// Where the reader adds a message for each reading it chose of data that allows several (a
    /// protocol stack, one of two protocols) and each value it does not apply; null: nowhere.
    std::vector<std::string>* mpNotes = nullptr;
    /// Where the reader puts what its budget was and what it took of it, also when it refuses files
    /// it has parsed (files refused before are not reported); null: nowhere.
    VOdxReadCost* mpCost = nullptr;
};

/// The network of a PDX archive (a zip archive with an "index.xml" catalogue), whole or not at
/// all: every problem throws VOdxFileError.
VSubnetComParamConfigColl LoadPdxFile(const std::string& path, const VOdxReadOptions& options);
/// The network of several PDX archives as one vehicle: each path is an archive or a directory,
/// which stands for the .pdx files in it. References resolve across the archives, a file that
/// several hold alike is read once, and ECUs of protocols on the same bus system join it.
VSubnetComParamConfigColl LoadPdxFile(const std::vector<std::string>& paths,
                                      const VOdxReadOptions& options);

/// The network of one .odx-d file, read with the .odx-c and .odx-cs files of its directory.
VSubnetComParamConfigColl LoadOdxDFile(const std::string& path, const VOdxReadOptions& options);
