#include "OdxFile/VOdxFile.h"

#include <algorithm>
#include <new>
#include <optional>

#include "Excerpt.h"
#include "NetworkMapping.h"
#include "OdxSources.h"

namespace
{

// "vehicle.pdx: Engine.odx-d: line 12: problem". Loose files are named by their paths already;
// a problem of no file in particular names the file that was asked for. An archive's entries are
// named as the archive has them, and shortened like any text from the files.
std::string Message(const std::string& container, const std::string& asked, const VOdxError& error)
{
    std::string message = Printable(container.empty() && error.mFile.empty() ? asked : container);
    if (!error.mFile.empty())
        message += (message.empty() ? "" : ": ") +
                   (container.empty() ? Printable(error.mFile) : Excerpt(error.mFile));
    if (!error.mPlace.empty())
        message += (message.empty() ? "" : ": ") + error.mPlace;
    return message + ": " + error.mProblem;
}

void Report(const VOdxDatabase& database, const VOdxReadOptions& options)
{
    if (!options.mpCost)
        return;
    const VReadBudget& budget = database.Budget();
    *options.mpCost = VOdxReadCost{budget.XmlBytes(), budget.Limit(), budget.Spent(),
                                   budget.StepLimit(), budget.Steps()};
}

template <typename TReadSources>
VSubnetComParamConfigColl Load(const std::string& container, const std::string& asked,
                               const VOdxReadOptions& options, TReadSources readSources)
{
    std::optional<VOdxDatabase> database;
    try
    {
        database.emplace(readSources());
        VOdxNotes notes;
        VSubnetComParamConfigColl config = MapNetwork(*database, options.mVariants, notes);
        Report(*database, options);
        if (options.mpNotes)
        {
            for (const VOdxError& note : notes.Notes())
                options.mpNotes->push_back(Message(container, asked, note));
            if (notes.LeftOut() != 0)
                options.mpNotes->push_back(Message(
                    container, asked,
                    VOdxError{"", "", std::to_string(notes.LeftOut()) + " more notes left out"}));
        }
        return config;
    }
    catch (const VOdxError& error)
    {
        if (database)
            Report(*database, options);
        throw VOdxFileError(Message(container, asked, error).c_str());
    }
    // What the reading made is given back by now, so the message can be made.
    catch (const std::bad_alloc&)
    {
        throw VOdxFileError(
            Message(container, asked,
                    VOdxError{"", "",
                              "runs out of memory while it is read; expected data that fit in "
                              "the memory left"})
                .c_str());
    }
}

} // namespace

VOdxFileError::VOdxFileError(const VYAString& message) : VException(message) {}

VOdxFileError::VOdxFileError(const VOdxFileError& other) = default;

VOdxFileError::~VOdxFileError() {}

VSubnetComParamConfigColl LoadPdxFile(const std::string& path, const VOdxReadOptions& options)
{
    return Load(path, path, options,
                [&] { return ReadPdxSources(path, options.mMaxEntryBytes, options.mMaxXmlBytes); });
}

VSubnetComParamConfigColl LoadPdxFile(const std::vector<std::string>& paths,
                                      const VOdxReadOptions& options)
{
    // A problem of no file in particular is one of them all; a few are named.
    const std::size_t kNamed = 3;
    std::string asked;
    for (std::size_t index = 0; index < std::min(kNamed, paths.size()); ++index)
        asked += (index == 0 ? "" : ", ") + paths[index];
    if (paths.size() > kNamed)
        asked += " and " + std::to_string(paths.size() - kNamed) + " more";
    return Load("", asked, options,
                [&]
                { return ReadPdxSources(paths, options.mMaxEntryBytes, options.mMaxXmlBytes); });
}

VSubnetComParamConfigColl LoadOdxDFile(const std::string& path, const VOdxReadOptions& options)
{
    return Load("", path, options, [&] { return ReadOdxDSources(path, options.mMaxXmlBytes); });
}
