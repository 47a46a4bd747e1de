/*
 * Finds out which ECU variant answers on a network set up from ODX data and reports it as text or
 * JSON. Run reads the catalog and the variants first, then brings the network up and lets
 * IdentifyOdxVariant send its requests through the function made by SenderTo. Report prints the
 * outcome and turns the number of matches into the exit code. Failures on the way are thrown as
 * VOdxServiceError.
 */
#include "IdentifyCommand.h"

#include "ConfigFile/VJsonWriter.h"
#include "RequestOutcome.h"

namespace
{

// The ECU's last response: the one that ends a wait through pending responses.
VOdxRequestSender SenderTo(HarwickManager::INetworkHandle& network, const std::string& ecu,
                           unsigned timeoutMs)
{
    // The network is captured by reference and must outlive the returned function; the ECU's name
    // is copied, so the caller's string need not.
    return [&network, ecu, timeoutMs](const std::vector<std::uint8_t>& request)
    {
        const VRequestOutcome outcome = SendForOutcome(network, ecu, request, timeoutMs);
        if (!outcome.mError.empty())
            throw VOdxServiceError(outcome.mError.c_str());
        // This check also protects back() below, which is undefined on an empty vector.
        if (outcome.mResponses.empty())
            throw VOdxServiceError("no answer in time");
        // After two pending responses and a final one, mResponses holds three entries and the
        // third is returned.
        return outcome.mResponses.back().mBytes;
    };
}

void PrintText(const std::string& ecu, const std::vector<std::string>& matching)
{
    if (matching.size() == 1)
        std::cout << ecu << ": ECU variant " << matching.front() << '\n';
    else if (matching.empty())
        std::cout << ecu << ": no ECU variant matches\n";
    else
    {
        std::cout << ecu << ": several ECU variants match:";
        for (const std::string& name : matching)
            std::cout << ' ' << name;
        std::cout << '\n';
    }
}

void WriteNames(VJsonWriter& writer, const char* key, const std::vector<std::string>& names)
{
    writer.Key(key);
    writer.BeginArray();
    for (const std::string& name : names)
        writer.String(name);
    writer.EndArray();
}

// An object: the ECU, its variant where exactly one matches, every variant that matches, and why
// a service gave no value.
void PrintJson(const std::string& ecu, const VOdxIdentification& identification)
{
    {
        VJsonWriter writer(std::cout);
        writer.BeginObject();
        writer.Field("ecu", ecu);
        // The key "variant" is left out for none or several matches, so its presence alone tells
        // that the answer is unique; "matching" is written in each case.
        if (identification.mMatching.size() == 1)
            writer.Field("variant", identification.mMatching.front());
        WriteNames(writer, "matching", identification.mMatching);
        WriteNames(writer, "problems", identification.mProblems);
        writer.EndObject();
    }
    std::cout << '\n';
}

int Report(const std::string& ecu, const VOdxIdentification& identification, bool bJson)
{
    // Problems go to standard error in both formats, which keeps standard output to the result.
    // They do not change the exit code: one match with problems still gives kDone.
    for (const std::string& problem : identification.mProblems)
        std::cerr << "harwickctl: " << ecu << ": " << problem << '\n';
    if (bJson)
        PrintJson(ecu, identification);
    else
        PrintText(ecu, identification.mMatching);
    return identification.mMatching.size() == 1 ? ExitCode::kDone : ExitCode::kSetUpFailed;
}

const char kDescription[] = "Set the network of the ODX data up, run the ECU variant patterns of "
                            "the ECU against it, print which ECU variant it is, and tear the "
                            "network down; exit code 1 when none or several match.";

} // namespace

CLI::App* VIdentifyCommand::Add(CLI::App& app)
{
    CLI::App* pCommand = app.add_subcommand("identify", kDescription);
    // The order of these calls sets the order of the positional arguments: CONFIG first, then ECU.
    pCommand
        ->add_option("CONFIG", mArguments.mPath, "the ODX data: a PDX archive or an .odx-d file")
        ->required();
    pCommand->add_option("ECU", mArguments.mEcu, "the ECU: a base variant")->required();
    pCommand
        ->add_option("--format", mFormat,
                     "text (default) or json: an object with the ECU, its variant where one "
                     "matches, the variants that match and the problems")
        ->check(CLI::IsMember({"text", "json"}));
    AddNetworkArguments(*pCommand, mNetwork);
    return pCommand;
}

int VIdentifyCommand::Run() const
{
    return RunRefusing(
        [this]
        {
            const VOdxServiceCatalog catalog(mArguments.mPath);
            const std::string& ecu = mArguments.mEcu;
            // The result is unused, so the call counts only for an error it may raise, which would
            // come before the variants are read and the network is set up.
            catalog.LayerOf(ecu, "");
            const std::vector<VOdxEcuVariant> variants = ReadOdxEcuVariants(mArguments.mPath, ecu);
            // Without variants there is nothing to match, so the command stops before any network
            // is set up.
            if (variants.empty())
                throw VOdxServiceError(("no ECU variant inherits from " + ecu).c_str());
            // The inner function refers to the catalog, the variants and the ECU's name by
            // reference, so it has to run before this call returns. Its exit code from Report is
            // passed back through RunOnOdxNetwork.
            return RunOnOdxNetwork(
                mArguments, mNetwork,
                [&](HarwickManager::INetworkHandle& network)
                {
                    return Report(ecu,
                                  IdentifyOdxVariant(catalog, ecu, variants,
                                                     SenderTo(network, ecu, mNetwork.mTimeoutMs)),
                                  mFormat == "json");
                });
        });
}
