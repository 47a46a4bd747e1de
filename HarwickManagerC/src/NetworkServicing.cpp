#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "CallGuard.h"
#include "NetworkCopy.h"
#include "Platform/HexText.h"
#include "Request/UdsMessages.h"
#include "Request/VDiagRequest.h"
#include "ServiceJson.h"

namespace
{

// The catalog, read on first use, and the lock that its calls hold.
class VServicesCall
{
public:
    explicit VServicesCall(harwick_network& network) : mLock(network.mServicesMutex)
    {
        if (!network.mpServices)
            network.mpServices = std::make_shared<const VOdxServiceCatalog>(network.mConfigPath);
        mpCatalog = network.mpServices.get();
    }

    const VOdxServiceCatalog& Catalog() const { return *mpCatalog; }
    std::string Layer(const char* ecu) const { return mpCatalog->LayerOf(ecu, ""); }

private:
    std::lock_guard<std::mutex> mLock;
    const VOdxServiceCatalog* mpCatalog = nullptr;
};

// A service call's body, with a refusal of the data as HARWICK_ERROR_REFUSED.
template <typename TBody>
harwick_status GuardedServices(const char* function, harwick_network* network, const char* ecu,
                               TBody&& body) noexcept
{
    return Guarded(function,
                   [&]
                   {
                       Require(network, function, "network");
                       Require(ecu, function, "ecu");
                       try
                       {
                           const VServicesCall call(*network);
                           body(call, call.Layer(ecu));
                       }
                       catch (const VOdxServiceError& error)
                       {
                           throw VCallError(HARWICK_ERROR_REFUSED,
                                            std::string(function) + ": " + error.what());
                       }
                   });
}

std::map<std::string, std::string> ValuesOf(const char* json, const char* function)
{
    std::map<std::string, std::string> values;
    if (!json || !*json)
        return values;
    const nlohmann::json object = nlohmann::json::parse(json, nullptr, false);
    if (!object.is_object())
        throw VCallError(HARWICK_ERROR_INVALID_ARGUMENT,
                         std::string(function) + ": values_json is no JSON object");
    // Encode reads each value as a user writes it: a text as it is, anything else as JSON.
    for (const auto& item : object.items())
        values[item.key()] =
            item.value().is_string() ? item.value().get<std::string>() : item.value().dump();
    return values;
}

template <typename TElement> TElement* Copied(const TElement* pData, std::size_t count)
{
    auto* pCopy = static_cast<TElement*>(std::malloc(count == 0 ? 1 : count));
    if (!pCopy)
        throw std::bad_alloc();
    if (count > 0)
        std::memcpy(pCopy, pData, count);
    return pCopy;
}

char* CopiedText(const nlohmann::json& json)
{
    const std::string text = json.dump(2);
    return Copied(text.c_str(), text.size() + 1);
}

std::vector<std::uint8_t> BytesOf(const unsigned char* pBytes, std::size_t size)
{
    return pBytes ? std::vector<std::uint8_t>(pBytes, pBytes + size) : std::vector<std::uint8_t>();
}

nlohmann::json CallResultJson(const VDiagResponse& response, nlohmann::json decoded)
{
    decoded["ecu"] = response.mEcu;
    decoded["bytes"] = Uds::ToHex(response.mBytes);
    if (Uds::IsNegativeResponse(response.mBytes))
    {
        decoded["nrc"] = HexText(Uds::NegativeResponseCode(response.mBytes), 2);
        if (!decoded.contains("nrcName"))
            decoded["nrcName"] =
                Uds::NegativeResponseName(Uds::NegativeResponseCode(response.mBytes));
    }
    return decoded;
}

} // namespace

harwick_status harwick_network_services(harwick_network* network, const char* ecu, char** out)
{
    const char* function = "harwick_network_services";
    return GuardedServices(function, network, ecu,
                           [&](const VServicesCall& call, const std::string& layer)
                           {
                               Require(out, function, "out");
                               nlohmann::json services = nlohmann::json::array();
                               for (const VOdxServiceInfo& service : call.Catalog().Services(layer))
                                   services.push_back(ServiceJson(service));
                               *out = CopiedText(services);
                           });
}

harwick_status harwick_network_encode(harwick_network* network, const char* ecu,
                                      const char* service, const char* values_json,
                                      unsigned char** bytes, size_t* size)
{
    const char* function = "harwick_network_encode";
    return GuardedServices(function, network, ecu,
                           [&](const VServicesCall& call, const std::string& layer)
                           {
                               Require(service, function, "service");
                               Require(bytes, function, "bytes");
                               Require(size, function, "size");
                               const std::vector<std::uint8_t> request = call.Catalog().Encode(
                                   layer, service, ValuesOf(values_json, function));
                               *bytes = Copied(request.data(), request.size());
                               *size = request.size();
                           });
}

harwick_status harwick_network_decode(harwick_network* network, const char* ecu,
                                      const char* service, const unsigned char* response,
                                      size_t size, const unsigned char* request,
                                      size_t request_size, char** out)
{
    const char* function = "harwick_network_decode";
    return GuardedServices(function, network, ecu,
                           [&](const VServicesCall& call, const std::string& layer)
                           {
                               Require(service, function, "service");
                               Require(response, function, "response");
                               Require(out, function, "out");
                               std::optional<std::vector<std::uint8_t>> repeated;
                               if (request)
                                   repeated = BytesOf(request, request_size);
                               *out = CopiedText(DecodedJson(call.Catalog().Decode(
                                   layer, service, BytesOf(response, size), repeated)));
                           });
}

harwick_status harwick_network_call(harwick_network* network, const char* ecu, const char* service,
                                    const char* values_json, unsigned timeout_ms, char** out)
{
    const char* function = "harwick_network_call";
    return GuardedServices(
        function, network, ecu,
        [&](const VServicesCall& call, const std::string& layer)
        {
            Require(service, function, "service");
            Require(out, function, "out");
            const std::vector<std::uint8_t> request =
                call.Catalog().Encode(layer, service, ValuesOf(values_json, function));
            harwick_responses* pResponses = nullptr;
            const harwick_status status = harwick_network_request(
                network, ecu, request.data(), request.size(), timeout_ms, &pResponses);
            if (status != HARWICK_OK)
                throw VCallError(status, LastError());
            // Whatever the decoding says, the responses are given back.
            const std::unique_ptr<harwick_responses, harwick_status (*)(harwick_responses*)> owned(
                pResponses, harwick_responses_free);
            const char* pEcu = nullptr;
            const unsigned char* pBytes = nullptr;
            size_t count = 0;
            if (harwick_responses_at(pResponses, 0, &pEcu, &pBytes, &count) != HARWICK_OK)
                throw VCallError(HARWICK_ERROR_TIMEOUT,
                                 std::string(function) + ": no response from " + ecu);
            const VDiagResponse response{pEcu, std::vector<unsigned char>(pBytes, pBytes + count)};
            *out = CopiedText(CallResultJson(
                response,
                DecodedJson(call.Catalog().Decode(layer, service, response.mBytes, request))));
        });
}
