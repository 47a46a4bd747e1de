#include "OdxEcuServices.h"

#include <algorithm>
#include <stdexcept>

#include "OdxServices/VOdxServices.h"
#include "UdsServer.h"

namespace
{

using DoIp::VBytes;

constexpr std::uint8_t kGeneralReject = 0x10;

// The services of ISO 14229-1 whose second byte is a sub-function, with the bit that suppresses
// the positive response.
bool HasSubFunction(std::uint8_t service)
{
    static const std::uint8_t kServices[] = {0x10, 0x11, 0x19, 0x27, 0x28, 0x29, 0x31,
                                             0x3E, 0x83, 0x84, 0x85, 0x86, 0x87};
    return std::find(std::begin(kServices), std::end(kServices), service) != std::end(kServices);
}

bool IsConstant(const VOdxParamInfo& param)
{
    return param.mKind == "CODED-CONST" || param.mKind == "PHYS-CONST" || param.mKind == "RESERVED";
}

// The response must decode back as the one it was made as, whole, so that no byte of it is made
// up wrong.
void CheckDecodes(const VOdxServiceCatalog& catalog, const std::string& layer,
                  const VOdxServiceInfo& info, const std::string& response, const VBytes& bytes,
                  const VBytes& request)
{
    const VOdxDecoded decoded = catalog.Decode(layer, info.mName, bytes, request);
    if (decoded.mResponse != response || !decoded.mTrailing.empty())
        throw VOdxServiceError(("service " + info.mName + ": response " + response +
                                " made decodes as " + decoded.mResponse +
                                (decoded.mTrailing.empty() ? "" : " with trailing bytes"))
                                   .c_str());
}

} // namespace

VOdxEcuServices::VOdxEcuServices(const VOdxServiceCatalog& catalog, const std::string& layer,
                                 const VServiceValues& values, std::vector<std::string>& ioNotes)
{
    const std::vector<VOdxServiceInfo>& services = catalog.Services(layer);
    for (const auto& given : values)
        if (std::none_of(services.begin(), services.end(),
                         [&given](const VOdxServiceInfo& service)
                         { return service.mName == given.first; }))
            throw std::runtime_error("values for service \"" + given.first + "\", which ECU " +
                                     layer + " does not have");
    for (const VOdxServiceInfo& info : services)
    {
        if (info.mbJob || !info.mRequest || info.mRequestPrefix.empty())
            continue;
        VService service;
        service.mPrefix = OdxBytesOfHex(info.mRequestPrefix);
        service.mbConstantsOnly =
            std::all_of(info.mRequest->mParams.begin(), info.mRequest->mParams.end(), IsConstant);
        service.mLength = service.mPrefix.size();
        const auto given = values.find(info.mName);
        const std::map<std::string, std::string> none;
        const std::map<std::string, std::string>& own =
            given == values.end() ? none : given->second;
        try
        {
            // The response repeats the bytes of a request made of defaults and zeros, which a
            // request must match in its constants only.
            VBytes request = service.mPrefix;
            try
            {
                request = catalog.Encode(layer, info.mName, {}, EOdxUnsetValues::eZero);
            }
            catch (const VOdxServiceError&)
            {
            }
            if (service.mbConstantsOnly)
                service.mLength = request.size();
            if (!info.mResponses.empty())
            {
                const std::string& first = info.mResponses.front().mName;
                const VBytes response = catalog.EncodeResponse(layer, info.mName, first, own,
                                                               request, EOdxUnsetValues::eZero);
                // Responses list the positive ones first: a negative one first means none.
                if (!response.empty() && response[0] != kNegativeResponse)
                {
                    CheckDecodes(catalog, layer, info, first, response, request);
                    service.mPositive = response;
                }
            }
        }
        catch (const VOdxServiceError& error)
        {
            service.mbRefused = true;
            ioNotes.push_back("ECU " + layer + ", service " + info.mName +
                              " is answered with generalReject: " + error.what());
        }
        mServices.push_back(std::move(service));
    }
}

const VOdxEcuServices::VService* VOdxEcuServices::Match(const VBytes& request) const
{
    const VService* pBest = nullptr;
    for (const VService& service : mServices)
    {
        if (request.size() < service.mPrefix.size() ||
            !std::equal(service.mPrefix.begin(), service.mPrefix.end(), request.begin()))
            continue;
        if (!pBest || service.mPrefix.size() > pBest->mPrefix.size())
            pBest = &service;
    }
    return pBest;
}

// The byte after the deepest match with any service's constants says what is unknown.
std::uint8_t VOdxEcuServices::RefusalOf(const VBytes& request) const
{
    std::size_t deepest = 0;
    for (const VService& service : mServices)
    {
        const std::size_t length = std::min(request.size(), service.mPrefix.size());
        const auto differ = std::mismatch(
            request.begin(), request.begin() + static_cast<long>(length), service.mPrefix.begin());
        deepest = std::max(deepest, static_cast<std::size_t>(differ.first - request.begin()));
    }
    if (deepest == 0)
        return kServiceNotSupported;
    if (deepest == request.size())
        return kIncorrectLength;
    if (deepest == 1 && HasSubFunction(request[0]))
        return kSubFunctionNotSupported;
    return kRequestOutOfRange;
}

std::optional<VBytes> VOdxEcuServices::Answer(const VBytes& request) const
{
    if (request.empty())
        return std::nullopt;
    VBytes wanted = request;
    const VService* pService = Match(wanted);
    bool bSuppressed = false;
    if (!pService && wanted.size() > 1 && HasSubFunction(wanted[0]) && (wanted[1] & kSuppressBit))
    {
        wanted[1] = static_cast<std::uint8_t>(wanted[1] & ~kSuppressBit);
        pService = Match(wanted);
        bSuppressed = pService != nullptr;
    }
    if (!pService)
        return VBytes{kNegativeResponse, request[0], RefusalOf(request)};
    const bool bLengthFits = pService->mbConstantsOnly ? request.size() == pService->mLength
                                                       : request.size() > pService->mPrefix.size();
    if (!bLengthFits)
        return VBytes{kNegativeResponse, request[0], kIncorrectLength};
    if (pService->mbRefused)
        return VBytes{kNegativeResponse, request[0], kGeneralReject};
    if (bSuppressed)
        return std::nullopt;
    return pService->mPositive;
}
