/*
 * Encodes a service's request, or one of its responses, from named physical values and prints the
 * bytes as one line of hex. Add binds the options to the members, Run gets the catalog and layer
 * from RunOnLayer, and Encoded chooses between the two kinds of message.
 */
#include "EncodeCommand.h"

#include <iostream>

CLI::App* VEncodeCommand::Add(CLI::App& app)
{
    CLI::App* pCommand = app.add_subcommand(
        "encode", "Print the request of a service of the ODX data as hex, made from the "
                  "parameters' physical values (defaults where the data has them).");
    AddServiceArguments(*pCommand, mArguments, true);
    pCommand->add_option("SERVICE", mService, "the service's short name")->required();
    AddValuesArgument(*pCommand, mValues);
    // The option is kept because --request below refers to it.
    CLI::Option* pResponse =
        pCommand->add_option("--response", mResponse,
                             "encode this response of the service (its short name) in place of "
                             "its request");
    // Through needs, CLI11 refuses --request without --response while parsing, so Encoded never
    // has to handle a request given for nothing.
    pCommand
        ->add_option("--request", mRequest,
                     "with --response: the request as hex, whose bytes the response repeats")
        ->needs(pResponse);
    return pCommand;
}

std::vector<std::uint8_t> VEncodeCommand::Encoded(const VOdxServiceCatalog& catalog,
                                                  const std::string& layer) const
{
    // An empty name means that --response was not given, which selects the request.
    if (mResponse.empty())
        return catalog.Encode(layer, mService, NamedValues(mValues));
    return catalog.EncodeResponse(layer, mService, mResponse, NamedValues(mValues),
                                  OdxBytesOfHex(mRequest));
}

int VEncodeCommand::Run() const
{
    return RunOnLayer(mArguments,
                      [this](const VOdxServiceCatalog& catalog, const std::string& layer)
                      {
                          static const char kDigits[] = "0123456789ABCDEF";
                          std::string hex;
                          // The high half of each byte comes first and nothing separates the
                          // bytes: 0x2E followed by 0x05 gives "2E05". Both digits are written
                          // even for small values, so the text has two characters per byte.
                          for (const std::uint8_t byte : Encoded(catalog, layer))
                              hex += std::string{kDigits[byte >> 4], kDigits[byte & 0xF]};
                          std::cout << hex << '\n';
                          return ExitCode::kDone;
                      });
}
