/*
 * Decodes a response given as hex on the command line and prints it as a tree or as JSON. Add
 * binds the options to the members, which must outlive parsing, and Run reads them afterwards
 * inside the function it hands to RunOnLayer, which supplies the catalog and the layer.
 */
#include "DecodeCommand.h"

#include <iostream>

#include "DecodedFormat.h"

namespace
{

std::string Joined(const std::vector<std::string>& parts)
{
    // The parts "62" and "F1 90" become "62 F1 90"; the first part gets no space before it.
    std::string text;
    for (const std::string& part : parts)
        text += (text.empty() ? "" : " ") + part;
    return text;
}

} // namespace

CLI::App* VDecodeCommand::Add(CLI::App& app)
{
    CLI::App* pCommand = app.add_subcommand(
        "decode", "Decode a response of a service of the ODX data to its named physical values.");
    AddServiceArguments(*pCommand, mArguments, true);
    pCommand->add_option("SERVICE", mService, "the service's short name")->required();
    // The target is a vector, so hex typed with spaces between the bytes arrives as several
    // arguments that Run joins again.
    pCommand->add_option("HEX", mHex, "the response as hex, such as 62F190...")->required();
    pCommand->add_option("--request", mRequest,
                         "the request as hex, whose bytes the response must repeat (default: "
                         "the request's constants)");
    pCommand->add_option("--format", mFormat, "tree (default) or json")
        ->check(CLI::IsMember({"tree", "json"}));
    return pCommand;
}

int VDecodeCommand::Run() const
{
    return RunOnLayer(mArguments,
                      [this](const VOdxServiceCatalog& catalog, const std::string& layer)
                      {
                          // Stays without a value when --request is absent or empty, which tells
                          // Decode that there is no request to compare with, unlike a request of
                          // zero bytes.
                          std::optional<std::vector<std::uint8_t>> request;
                          if (!mRequest.empty())
                              request = OdxBytesOfHex(mRequest);
                          const VOdxDecoded decoded =
                              catalog.Decode(layer, mService, OdxBytesOfHex(Joined(mHex)), request);
                          if (mFormat == "json")
                              PrintDecodedJson(std::cout, decoded);
                          else
                              PrintDecodedTree(std::cout, "", decoded);
                          return ExitCode::kDone;
                      });
}
