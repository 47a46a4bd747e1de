#include "EncodeCommand.h"

#include <iostream>

CLI::App* VEncodeCommand::Add(CLI::App& app)
{
    CLI::App* pCommand = app.add_subcommand(
        "encode", "Print the request of a service of the ODX data as hex, made from the "
                  "parameters' physical values (defaults where the data has them).");
    AddServiceArguments(*pCommand, mArguments, true);
    pCommand->add_option("SERVICE", mService, "the service's short name")->required();
    pCommand->add_option("VALUES", mValues,
                         "NAME=VALUE for each parameter: a number, a text, or hex for bytes");
    return pCommand;
}

int VEncodeCommand::Run() const
{
    return RunOnLayer(mArguments,
                      [this](const VOdxServiceCatalog& catalog, const std::string& layer)
                      {
                          const std::vector<std::uint8_t> request =
                              catalog.Encode(layer, mService, NamedValues(mValues));
                          static const char kDigits[] = "0123456789ABCDEF";
                          std::string hex;
                          for (const std::uint8_t byte : request)
                              hex += std::string{kDigits[byte >> 4], kDigits[byte & 0xF]};
                          std::cout << hex << '\n';
                          return ExitCode::kDone;
                      });
}
