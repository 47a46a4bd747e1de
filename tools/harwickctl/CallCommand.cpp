/*
 * Sends one ODX service request to an ECU and prints the responses, decoded where possible, as a
 * tree or as JSON. Run encodes the request from the catalog, sends it over the network, and pairs
 * each raw response with its decoded form or with the reason it was refused. Both output forms
 * work from those pairs. The exit code starts as that of the request's outcome and is raised when
 * a response cannot be decoded.
 */
#include "CallCommand.h"

#include <algorithm>
#include <iostream>
#include <optional>

#include "DecodedFormat.h"
#include "NetworkRequest.h"
#include "Platform/HexText.h"
#include "Request/UdsMessages.h"
#include "RequestOutcome.h"

namespace
{

// A response decoded with the data, or why it could not be.
struct VCallResponse
{
    // Not owned: it points into the outcome's list of responses, which has to outlive this object.
    // Run keeps to this by printing before the outcome goes out of scope.
    const VDiagResponse* mpResponse = nullptr;
    std::optional<VOdxDecoded> mDecoded;
    // Filled only when decoding threw, in which case mDecoded is empty; the printing code tests
    // mDecoded to tell the two cases apart.
    std::string mRefusal;
};

// The data names a negative response's code where it decodes it to a text; else the code's
// name in UDS.
std::string NrcName(const VCallResponse& response)
{
    if (response.mDecoded && !response.mDecoded->mNrcName.empty())
        return response.mDecoded->mNrcName;
    // Reads the code out of the raw bytes, so this function is for negative responses; both
    // callers check that first.
    return Uds::NegativeResponseName(Uds::NegativeResponseCode(response.mpResponse->mBytes));
}

void PrintTree(const VCallResponse& response)
{
    const VDiagResponse& raw = *response.mpResponse;
    const bool bNegative = Uds::IsNegativeResponse(raw.mBytes);
    // Without decoded data only the raw response can be described. The reason is not repeated
    // here, as Run has already written it to standard error.
    if (!response.mDecoded)
    {
        std::cout << DescribeResponse(raw) << '\n';
        return;
    }
    PrintDecodedTree(std::cout, raw.mEcu + ": ", *response.mDecoded);
    if (bNegative)
        std::cout << "  negative response " << HexText(Uds::NegativeResponseCode(raw.mBytes), 2)
                  << ' ' << NrcName(response) << '\n';
}

void WriteJson(VJsonWriter& writer, const VCallResponse& response)
{
    const VDiagResponse& raw = *response.mpResponse;
    writer.BeginObject();
    writer.Field("ecu", raw.mEcu);
    writer.Field("bytes", Uds::ToHex(raw.mBytes));
    if (Uds::IsNegativeResponse(raw.mBytes))
    {
        // The code comes from the raw bytes, so it is present even when decoding was refused; the
        // name then falls back to the one in UDS.
        writer.Field("nrc", HexText(Uds::NegativeResponseCode(raw.mBytes), 2));
        // A decoded response names it with its fields.
        if (!response.mDecoded || response.mDecoded->mNrcName.empty())
            writer.Field("nrcName", NrcName(response));
    }
    // An object holds either the decoded fields or "refused", never both, so a reader of the JSON
    // can tell a refused response by that key.
    if (response.mDecoded)
        WriteDecodedFields(writer, *response.mDecoded);
    else
        writer.Field("refused", response.mRefusal);
    writer.EndObject();
}

void PrintJson(const std::vector<VCallResponse>& responses)
{
    {
        // The inner block ends the writer's life before the final newline is written. With no
        // responses the output is still an array, an empty one.
        VJsonWriter writer(std::cout);
        writer.BeginArray();
        for (const VCallResponse& response : responses)
            WriteJson(writer, response);
        writer.EndArray();
    }
    std::cout << '\n';
}

} // namespace

CLI::App* VCallCommand::Add(CLI::App& app)
{
    CLI::App* pCommand = app.add_subcommand(
        "call", "Set the network of the ODX data up, send the request of a service, made from "
                "the parameters' physical values, to the ECU, print the responses decoded, and "
                "tear the network down; exit code 1 for a negative response.");
    AddServiceArguments(*pCommand, mArguments, true);
    pCommand->add_option("SERVICE", mService, "the service's short name")->required();
    AddValuesArgument(*pCommand, mValues);
    // Other words are rejected while parsing, so Run can compare with "json" alone and treat the
    // rest as tree.
    pCommand
        ->add_option("--format", mFormat,
                     "tree (default) or json: an array with an object for each response")
        ->check(CLI::IsMember({"tree", "json"}));
    AddNetworkArguments(*pCommand, mNetwork);
    return pCommand;
}

int VCallCommand::Run() const
{
    return RunOnLayer(mArguments,
                      [this](const VOdxServiceCatalog& catalog, const std::string& layer)
                      {
                          // Encoded before the network is set up, so values that cannot be encoded
                          // fail without any traffic to the ECU.
                          const std::vector<std::uint8_t> request =
                              catalog.Encode(layer, mService, NamedValues(mValues));
                          return RunOnOdxNetwork(
                              mArguments, mNetwork,
                              [&](HarwickManager::INetworkHandle& network)
                              {
                                  const VRequestOutcome outcome = SendForOutcome(
                                      network, mArguments.mEcu, request, mNetwork.mTimeoutMs);
                                  PrintOutcomeFailures(outcome);
                                  int exitCode = outcome.mExitCode;
                                  std::vector<VCallResponse> responses;
                                  for (const VDiagResponse& raw : outcome.mResponses)
                                  {
                                      // The loop variable is a reference to the element in the
                                      // outcome, not a copy, so the address stays valid after this
                                      // pass.
                                      VCallResponse response{&raw, std::nullopt, ""};
                                      try
                                      {
                                          // Caught inside the loop, so one response that cannot be
                                          // decoded does not keep the others from being decoded
                                          // and printed. An exception of another type is not
                                          // handled here and leaves the loop.
                                          response.mDecoded =
                                              catalog.Decode(layer, mService, raw.mBytes, request);
                                      }
                                      catch (const VOdxServiceError& error)
                                      {
                                          response.mRefusal = error.what();
                                          std::cerr << "harwickctl: " << raw.mEcu << ": "
                                                    << response.mRefusal << '\n';
                                          // Taking the maximum means a refused response can raise
                                          // the exit code but not hide a higher one from the
                                          // request itself, and a later response that decodes well
                                          // does not lower it again.
                                          exitCode = std::max(exitCode, ExitCode::kSetUpFailed);
                                      }
                                      responses.push_back(std::move(response));
                                  }
                                  if (mFormat == "json")
                                      PrintJson(responses);
                                  else
                                      std::for_each(responses.begin(), responses.end(), PrintTree);
                                  return exitCode;
                              });
                      });
}
