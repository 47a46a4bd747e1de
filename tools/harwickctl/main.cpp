// harwickctl: sets a diagnostic communication network up from a configuration file with the
// library's exported interface, shows it and tears it down again; sends a request through it;
// checks a configuration; converts one to the project's JSON format; or lists DoIP entities.
#include <exception>
#include <iostream>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include "CheckCommand.h"
#include "ClosestNames.h"
#include "ConvertCommand.h"
#include "DiscoverCommand.h"
#include "ExitCode.h"
#include "OdxCommands.h"
#include "Platform/SystemText.h"
#include "RequestCommand.h"
#include "UpCommand.h"
#include "VCheckedStandardOutput.h"

namespace
{

// The keys are the names --builder accepts for up, check and request. AddChoice offers and checks
// them and BuilderNamed looks them up, so a new entry here is enough for the command line to take
// it.
const std::map<std::string, EBuilderKind> kBuilders = {{"rte", EBuilderKind::eRte},
                                                       {"flexray", EBuilderKind::eFlexRay},
                                                       {"doip", EBuilderKind::eDoIp}};
// Only up uses these; the other subcommands with a --format compare its text with \"json\"
// themselves. The initial value of upFormat must be a key here, because it is looked up with at()
// even when the option is not given.
const std::map<std::string, EFormat> kFormats = {
    {"tree", EFormat::eTree}, {"json", EFormat::eJson}, {"dot", EFormat::eDot}};

const char kExitCodes[] = "Exit codes: 0 done; 1 set-up or tear-down failed, resources were left "
                          "behind, or a request had a negative response or none; 2 bad usage, a "
                          "configuration file that cannot be read, or problems found by check; "
                          "3 what was written to standard output or to -o was lost.";

// The choice is taken by name and looked up after parsing, so that a wrong one is reported with
// the names rather than the enumerators' values.
template <typename TChoice>
void AddChoice(CLI::App& command, const char* name, const std::map<std::string, TChoice>& choices,
               std::string& chosen, const char* description)
{
    // The names come out in the map's sorted order, not in the order written above. The option
    // keeps a reference to chosen, so the caller's string must still exist when the arguments are
    // parsed.
    std::vector<std::string> names;
    for (const auto& choice : choices)
        names.push_back(choice.first);
    // The check runs on values from the command line only. A chosen string that starts empty, as
    // the builders' do, stays empty without an error when the option is left out.
    command.add_option(name, chosen, description)->check(CLI::IsMember(names));
}

// The arguments that say which configuration to read, the same for every subcommand.
struct VInputArguments
{
    std::string mPath;               // where CONFIG is given once
    std::vector<std::string> mPaths; // where it may be given more than once
    std::vector<std::string> mAlso;
    std::string mFormat;
    std::vector<std::string> mVariants;
    std::size_t mMaxJsonBytes = VConfigFileOptions::kDefaultMaxJsonBytes;
};

// Whether CONFIG may be given more than once: not where positional arguments follow it.
enum class EConfigCount
{
    eOne,
    eSeveral
};

const char kConfigHelp[] =
    "configuration file: JSON (.json), a PDX archive (.pdx), a directory of PDX archives, or an "
    "ODX file (.odx-d, read with the .odx-c and .odx-cs files beside it); - reads JSON from "
    "standard input";

// Binds the options to the fields of arguments, which must therefore outlive the parse. CONFIG
// goes to either mPath or mPaths, never to both, and ToInput relies on that to tell the two cases
// apart.
void AddInputOptions(CLI::App& command, VInputArguments& arguments,
                     EConfigCount count = EConfigCount::eSeveral)
{
    // Bound to a vector, CONFIG takes each positional argument that follows: \"up a.pdx b.pdx\"
    // gives mPaths both names. Bound to a single string it takes one and leaves the rest to the
    // positionals added after it.
    CLI::Option* pConfig =
        count == EConfigCount::eOne
            ? command.add_option("CONFIG", arguments.mPath, kConfigHelp)
            : command.add_option("CONFIG", arguments.mPaths,
                                 std::string(kConfigHelp) +
                                     "; several PDX archives or directories are read together "
                                     "as one vehicle");
    pConfig->required();
    // One value each time, so that what follows (ECU, HEXBYTES) stays positional.
    command
        .add_option("--also", arguments.mAlso,
                    "a further PDX archive or directory of them, read with CONFIG as one "
                    "vehicle (may be given more than once)")
        ->allow_extra_args(false);
    // An empty text from the check means that the name is accepted. Since an unknown name ends the
    // parse here, ToInput can dereference the result of ConfigFormatNamed without testing it.
    command
        .add_option("--input-format", arguments.mFormat,
                    "json, pdx or odx-d (default: by the file's extension)")
        ->check(
            [](const std::string& name)
            { return ConfigFormatNamed(name) ? std::string() : "expected json, pdx or odx-d"; });
    // One value for each --variant: in \"up --variant A car.pdx\" only A is the variant, and
    // car.pdx is still CONFIG.
    command
        .add_option("--variant", arguments.mVariants,
                    "ODX only: take the parameters of this ECU variant instead of its base "
                    "variant's (may be given more than once)")
        ->allow_extra_args(false);
    // Zero is refused as a limit. Without the option the field keeps the same constant that the
    // help text is built from, so the two cannot drift apart.
    command
        .add_option("--max-config-bytes", arguments.mMaxJsonBytes,
                    "JSON only: refuse a longer file (default: " +
                        std::to_string(VConfigFileOptions::kDefaultMaxJsonBytes) + ")")
        ->check(CLI::Range(std::size_t{1}, std::numeric_limits<std::size_t>::max()));
}

// Merges both ways of giving CONFIG with --also into one first path and a list of further ones.
// For example, \"up a.pdx b.pdx --also c.pdx\" gives mPath a.pdx and mMorePaths b.pdx, c.pdx. Call
// it only after a successful parse, which is what guarantees a CONFIG and a known format name.
VInput ToInput(const VInputArguments& arguments)
{
    VInput input;
    input.mPath = arguments.mPaths.empty() ? arguments.mPath : arguments.mPaths.front();
    // The test is needed because begin() + 1 is out of range for an empty vector, which is what a
    // command with a single CONFIG leaves.
    if (!arguments.mPaths.empty())
        input.mMorePaths.assign(arguments.mPaths.begin() + 1, arguments.mPaths.end());
    input.mMorePaths.insert(input.mMorePaths.end(), arguments.mAlso.begin(), arguments.mAlso.end());
    // Without --input-format the option keeps the value VInput starts with.
    if (!arguments.mFormat.empty())
        input.mOptions.mFormat = *ConfigFormatNamed(arguments.mFormat);
    input.mOptions.mVariants = arguments.mVariants;
    input.mOptions.mMaxJsonBytes = arguments.mMaxJsonBytes;
    return input;
}

void AddVerboseFlag(CLI::App& command, bool& bVerbose)
{
    command.add_flag("--verbose", bVerbose,
                     "say on standard error which builder the configuration's types chose");
}

// What every command that sets a network up takes.
void AddSessionOptions(CLI::App& command, bool& bTrace, std::string& moduleDirectory)
{
    command.add_flag("--trace", bTrace,
                     "write every trace record to standard error, and show the bus system's "
                     "run-time address");
    // An empty name would quietly mean the default; a user who writes --modules means a directory.
    command
        .add_option("--modules", moduleDirectory,
                    "directory of the com modules (default: the sample modules of the build or "
                    "install tree harwickctl belongs to)")
        ->check([](const std::string& directory)
                { return directory.empty() ? "names no directory" : ""; });
}

// The builder by name, or none for the configuration's types to choose.
std::optional<EBuilderKind> BuilderNamed(const std::string& name)
{
    // AddChoice's check has already refused names that are not keys, so at() does not throw for a
    // name from the command line; an empty one means that --builder was not given.
    if (name.empty())
        return std::nullopt;
    return kBuilders.at(name);
}

// A space goes before a word only once there is text, so the result has none at either end for
// words that are not empty: up and check give \"up check\", and no words give an empty text.
std::string Joined(const std::vector<std::string>& words)
{
    std::string text;
    for (const std::string& word : words)
        text += (text.empty() ? "" : " ") + word;
    return text;
}

// CLI11 names neither a subcommand it does not know, only that one is required, nor the arguments
// left over in the order they were given.
int ExitOnParseError(CLI::App& app, const CLI::ParseError& error,
                     const std::vector<std::string>& given)
{
    // given[0] is the program's name, so given[1] is the first argument. For \"harwickctl upp
    // net.json\" no subcommand was parsed and \"upp\" does not start with a dash, so it is
    // reported as unknown; \"harwickctl --help\" fails the last test and goes on to app.exit
    // below.
    const bool bUnknownSubcommand = app.get_subcommands().empty() && given.size() > 1 &&
                                    !given[1].empty() && given[1][0] != '-';
    if (bUnknownSubcommand)
    {
        // With an empty filter get_subcommands returns every subcommand defined, whereas the call
        // without an argument above returns only those met while parsing.
        std::vector<std::string> names;
        for (const CLI::App* pCommand : app.get_subcommands({}))
            names.push_back(pCommand->get_name());
        std::cerr << "harwickctl: unknown subcommand " << given[1]
                  << DidYouMean(ClosestNames(given[1], names)) << " (subcommands: " << Joined(names)
                  << ")\nRun with --help for more information.\n";
        return ExitCode::kBadUsage;
    }
    // Leftover arguments are kept by the subcommand that met them, so remaining has to be told to
    // look into the subcommands as well.
    if (dynamic_cast<const CLI::ExtrasError*>(&error))
    {
        std::cerr << "The following arguments were not expected: " << Joined(app.remaining(true))
                  << "\nRun with --help for more information.\n";
        return ExitCode::kBadUsage;
    }
    // Requests for help and for the version arrive as parse errors too; exit prints their text and
    // returns 0. For real errors CLI11 has many codes of its own, which are folded into kBadUsage
    // so that the codes listed in kExitCodes stay true.
    return app.exit(error) == 0 ? ExitCode::kDone : ExitCode::kBadUsage;
}

const char kBuilderHelp[] =
    "rte (the library's entry class), flexray or doip; default: the one that serves the "
    "configuration's types";

// Declares all subcommands and options, parses once, then runs the one subcommand that was parsed.
// CLI11 writes the values through references into the locals below, so these must be declared
// before the parse and stay in scope until the command has run. Choices taken as text are
// translated into enumerators or flags only after the parse.
int RunHarwickCtl(int argc, char** argv)
{
    CLI::App app("Sets a diagnostic communication network up from a configuration file, shows it "
                 "and tears it down again, checks a configuration, converts one to JSON, or lists "
                 "the DoIP entities that answer.",
                 "harwickctl");
    app.footer(kExitCodes);
    // The two texts are joined as adjacent literals, so HARWICK_VERSION has to expand to a string
    // literal.
    app.set_version_flag("--version", "harwickctl " HARWICK_VERSION);
    // Exactly one subcommand: none is a parse error, and the dispatch at the end may take up for
    // granted once the others are ruled out.
    app.require_subcommand(1);
    // The same options on every platform; on Windows a path may start with a slash, too.
    app.allow_windows_style_options(false);

    VUpOptions up;
    VInputArguments upInput;
    std::string upBuilder;
    std::string upApplName;
    std::string upFormat = "tree";
    CLI::App* pUp = app.add_subcommand(
        "up", "Set the network up, print it, tear it down and report that everything was "
              "released.");
    pUp->footer(kExitCodes);
    AddInputOptions(*pUp, upInput);
    AddChoice(*pUp, "--builder", kBuilders, upBuilder, kBuilderHelp);
    // The option itself is kept because its count is needed after the parse to tell whether a name
    // was given.
    CLI::Option* pApplName = pUp->add_option(
        "--appl-name", upApplName, "application name for the bus-system proxy (flexray only)");
    pUp->add_option("--gateway", up.mBuilder.mGateway,
                    "HOST:PORT of the DoIP entity (doip only; default: the configuration's)");
    AddChoice(*pUp, "--format", kFormats, upFormat, "tree (default), json or dot");
    AddTlsOptions(*pUp, up.mBuilder.mTls);
    AddSessionOptions(*pUp, up.mbTrace, up.mModuleDirectory);
    AddVerboseFlag(*pUp, up.mBuilder.mbVerbose);

    VCheckOptions check;
    VInputArguments checkInput;
    std::string checkBuilder;
    CLI::App* pCheck = app.add_subcommand(
        "check", "List what set-up would refuse in the configuration; exit code 2 when anything "
                 "is found, 0 when nothing.");
    pCheck->footer(kExitCodes);
    AddInputOptions(*pCheck, checkInput);
    AddChoice(*pCheck, "--builder", kBuilders, checkBuilder, kBuilderHelp);
    AddVerboseFlag(*pCheck, check.mbVerbose);
    // Only \"json\" is compared with later, so this initial text stands for the other form.
    std::string checkFormat = "text";
    pCheck
        ->add_option("--format", checkFormat,
                     "text (default) or json: one object with the notes, warnings and problems, "
                     "each problem with its JSON pointer")
        ->check(CLI::IsMember({"text", "json"}));

    VRequestOptions request;
    VInputArguments requestInput;
    std::string requestBuilder;
    CLI::App* pRequest = app.add_subcommand(
        "request", "Set the network up, send diagnostic requests in order to an ECU or a "
                   "functional group, print the responses as hex, and tear the network down; "
                   "exit code 1 for a negative response.");
    pRequest->footer(kExitCodes);
    // Positionals are filled in the order they are added, so CONFIG, ECU and HEXBYTES must stay in
    // this order. \"request car.pdx Engine 22F190 1003\" gives the path car.pdx, the target Engine
    // and the two requests 22F190 and 1003.
    AddInputOptions(*pRequest, requestInput, EConfigCount::eOne);
    pRequest->add_option("ECU", request.mTarget, "the ECU, or the functional group, to ask")
        ->required();
    pRequest
        ->add_option("HEXBYTES", request.mRequests,
                     "the UDS request, such as 22F190; more than one are sent in order on one "
                     "connection until one fails")
        ->required();
    // The range runs from one millisecond to one hour (3600000 ms), so a timeout of zero is a
    // usage error.
    pRequest
        ->add_option("--timeout", request.mTimeoutMs,
                     "milliseconds to wait for the response, in place of CP_P2Max; bounds the "
                     "whole request, responses pending and repeats included")
        ->check(CLI::Range(1u, 3600000u));
    pRequest->add_option("--gateway", request.mBuilder.mGateway,
                         "HOST:PORT of the DoIP entity (default: the configuration's)");
    AddChoice(*pRequest, "--builder", kBuilders, requestBuilder, kBuilderHelp);
    std::string requestFormat = "text";
    pRequest
        ->add_option("--format", requestFormat,
                     "text (default) or json: an array with an object for each request sent")
        ->check(CLI::IsMember({"text", "json"}));
    AddTlsOptions(*pRequest, request.mBuilder.mTls);
    AddSessionOptions(*pRequest, request.mbTrace, request.mModuleDirectory);
    AddVerboseFlag(*pRequest, request.mBuilder.mbVerbose);

    VInputArguments convertInput;
    // Stays empty without -o and is handed to RunConvert like that.
    std::string convertOutput;
    CLI::App* pConvert = app.add_subcommand(
        "convert", "Write the configuration in the project's JSON format, which up and check "
                   "read as they read the original.");
    pConvert->footer(kExitCodes);
    AddInputOptions(*pConvert, convertInput);
    pConvert->add_option("-o,--output", convertOutput, "file to write (default: standard output)");

    // The one subcommand declared here that reads no configuration, so it has no input, builder or
    // session options.
    VDiscoverOptions discover;
    std::string discoverFormat = "text";
    CLI::App* pDiscover = app.add_subcommand(
        "discover", "Send a DoIP vehicle identification request and list the entities that "
                    "answer: VIN, logical address, EID and GID.");
    pDiscover->footer(kExitCodes);
    pDiscover->add_option("--address", discover.mAddress,
                          "HOST:PORT (UDP) to send the request to (default: the broadcast "
                          "address of the local network, 255.255.255.255:13400)");
    pDiscover
        ->add_option("--timeout", discover.mTimeoutMs,
                     "milliseconds to collect answers (default: 1000)")
        ->check(CLI::Range(1u, 3600000u));
    pDiscover
        ->add_option("--protocol-version", discover.mProtocolVersion,
                     "the request's protocol version: 255 (default), which an entity of any "
                     "version answers, or 2 or 3 for an entity that takes only its own")
        ->check(CLI::IsMember({2u, 3u, 255u}));
    pDiscover
        ->add_option("--format", discoverFormat,
                     "text (default) or json: an array with an object for each entity")
        ->check(CLI::IsMember({"text", "json"}));

    // It is given app before the parse, because a subcommand added afterwards would not be
    // recognised.
    const VOdxCommands odxCommands(app);

    // CLI11 takes what follows the program's name, last first.
    const std::vector<std::string> given = Utf8Arguments(argc, argv);
    // Reversed and without the program's name: harwickctl, up, net.json becomes net.json, up. The
    // name is last in reverse order, hence the 1 taken from rend(); with nothing given, nothing is
    // taken off, as the range would otherwise end before it starts. The parse changes this vector,
    // so given is kept apart for ExitOnParseError.
    std::vector<std::string> arguments(given.rbegin(), given.rend() - (given.empty() ? 0 : 1));
    try
    {
        app.parse(arguments);
    }
    catch (const CLI::ParseError& error)
    {
        return ExitOnParseError(app, error, given);
    }

    // Separate from the parse, so that an exception from a running command ends in kSetUpFailed
    // and not in kBadUsage.
    try
    {
        // A value is the exit code of a command that has run; without one, the parsed subcommand
        // is among those tested below.
        if (const std::optional<int> odxExit = odxCommands.RunParsed())
            return *odxExit;
        if (pCheck->parsed())
        {
            check.mInput = ToInput(checkInput);
            check.mBuilder = BuilderNamed(checkBuilder);
            check.mbJson = checkFormat == "json";
            return RunCheck(check);
        }
        if (pConvert->parsed())
            return RunConvert(ToInput(convertInput), convertOutput);
        if (pDiscover->parsed())
        {
            discover.mbJson = discoverFormat == "json";
            return RunDiscover(discover);
        }
        if (pRequest->parsed())
        {
            request.mInput = ToInput(requestInput);
            request.mBuilder.mBuilder = BuilderNamed(requestBuilder);
            request.mbJson = requestFormat == "json";
            return RunRequest(request);
        }
        // No test of pUp is needed, as one subcommand was parsed and the others have returned. A
        // new subcommand needs its own branch above this point, or it would run up with an empty
        // input.
        up.mInput = ToInput(upInput);
        up.mBuilder.mBuilder = BuilderNamed(upBuilder);
        // The count decides, not the text, so mApplName keeps its initial value unless the option
        // was on the command line.
        if (pApplName->count() > 0)
            up.mBuilder.mApplName = upApplName;
        up.mFormat = kFormats.at(upFormat);
        return RunUp(up);
    }
    catch (const std::exception& exception)
    {
        std::cerr << "harwickctl: " << exception.what() << '\n';
        return ExitCode::kSetUpFailed;
    }
}

} // namespace

// The output object is made first, so that help, version and every command's text pass through it.
// RunHarwickCtl has returned before Finish starts, so the final flush covers all that was written,
// and a lost write replaces even a successful exit code.
int main(int argc, char** argv)
{
    VCheckedStandardOutput output;
    return output.Finish(RunHarwickCtl(argc, argv));
}
