/*
 * Loads a configuration, gathers notes, warnings and problems about it in one VFindings, and
 * prints them as text lines or as one JSON document. The notes are filled in during loading,
 * through a pointer, while the warnings and problems come from two passes over the loaded
 * configuration. Once loading has succeeded, the problems alone decide the exit code.
 */
#include "CheckCommand.h"

#include <iostream>

#include "BuilderOptions.h"
#include "ConfigCheck.h"
#include "ConfigFile/VJsonWriter.h"
#include "ExitCode.h"
#include "ParameterNames.h"

namespace
{

// What check found, and what it tells without counting it.
struct VFindings
{
    std::vector<std::string> mNotes; // readings the ODX reader chose
    std::vector<VConfigProblem> mWarnings;
    std::vector<VConfigProblem> mProblems;
};

void PrintText(const std::string& configPath, const VFindings& findings)
{
    for (const std::string& note : findings.mNotes)
        std::cout << "note: " << note << '\n';
    for (const VConfigProblem& warning : findings.mWarnings)
        std::cout << configPath << ": " << warning.mPlace << ": warning: " << warning.mText << '\n';
    for (const VConfigProblem& problem : findings.mProblems)
        std::cout << configPath << ": " << problem.mPlace << ": " << problem.mText << '\n';
    const std::size_t count = findings.mProblems.size();
    // Notes and warnings may have been printed above this line: it speaks of problems only, the
    // same list the exit code depends on.
    if (count == 0)
        std::cout << configPath << ": no problems found\n";
    else
        std::cout << configPath << ": " << count << (count == 1 ? " problem" : " problems")
                  << " found\n";
}

void WriteFound(VJsonWriter& writer, const char* name, const std::vector<VConfigProblem>& found)
{
    // An empty list still gives its key with an empty array, so a reader of the JSON finds
    // "warnings" and "problems" in every document.
    writer.Key(name);
    writer.BeginArray();
    for (const VConfigProblem& problem : found)
    {
        writer.BeginObject();
        writer.Field("pointer", problem.mPlace);
        writer.Field("message", problem.mText);
        writer.EndObject();
    }
    writer.EndArray();
}

void WriteJson(const std::string& configPath, EBuilderKind builder, const VFindings& findings,
               std::ostream& out)
{
    VJsonWriter writer(out);
    writer.BeginObject();
    writer.Field("file", configPath);
    writer.Field("builder", BuilderName(builder));
    writer.Key("notes");
    writer.BeginArray();
    for (const std::string& note : findings.mNotes)
        writer.String(note);
    writer.EndArray();
    WriteFound(writer, "warnings", findings.mWarnings);
    WriteFound(writer, "problems", findings.mProblems);
    writer.EndObject();
}

} // namespace

int RunCheck(const VCheckOptions& options)
{
    VFindings findings;
    VInput noted = options.mInput;
    // The options are const, so a copy of the input carries the pointer. It points into findings,
    // which therefore has to be declared before loading and outlive it.
    noted.mOptions.mpNotes = &findings.mNotes;
    const std::optional<VSubnetComParamConfigColl> config = LoadConfig(noted, std::cerr);
    if (!config)
        return ExitCode::kBadUsage;
    // The choice needs the loaded types, and CheckConfig needs the choice, so this step stands
    // between the two.
    const EBuilderKind builder = GivenOrChosen(options.mBuilder, *config, options.mbVerbose);
    // A name no module reads is passed on all the same: told, not counted.
    findings.mWarnings = CheckParameterNames(*config);
    findings.mProblems = CheckConfig(*config, builder);
    if (options.mbJson)
    {
        WriteJson(NameOf(options.mInput), builder, findings, std::cout);
        std::cout << '\n';
    }
    else
        PrintText(NameOf(options.mInput), findings);
    return findings.mProblems.empty() ? ExitCode::kDone : ExitCode::kBadUsage;
}
