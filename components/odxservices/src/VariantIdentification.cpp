#include <cstdlib>
#include <map>
#include <optional>

#include "OdxServices/VOdxServices.h"

namespace
{

std::optional<double> NumberOf(const std::string& text)
{
    if (text.empty())
        return std::nullopt;
    char* pEnd = nullptr;
    // Hex by hand: not every C library's strtod reads it.
    const bool bHex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
    const double number = bHex ? static_cast<double>(std::strtoull(text.c_str() + 2, &pEnd, 16))
                               : std::strtod(text.c_str(), &pEnd);
    if (*pEnd != '\0')
        return std::nullopt;
    return number;
}

bool Matches(const VOdxValue& value, const std::string& expected)
{
    if (value.mText == expected)
        return true;
    if (value.mKind == EOdxValueKind::eText || value.mKind == EOdxValueKind::eBytes)
        return false;
    const std::optional<double> number = NumberOf(value.mText);
    const std::optional<double> wanted = NumberOf(expected);
    return number && wanted && *number == *wanted;
}

// The services' decoded responses, each service sent once whichever patterns name it; a service
// that gives none is remembered as such, with its problem said once.
class VServiceReadings
{
public:
    VServiceReadings(const VOdxServiceCatalog& catalog, const std::string& layer,
                     const VOdxRequestSender& send, std::vector<std::string>& oProblems)
        : mCatalog(catalog), mLayer(layer), mSend(send), mProblems(oProblems)
    {
    }

    bool Matches(const VOdxMatchingParameter& parameter)
    {
        const std::optional<VOdxDecoded>& decoded = Reading(parameter.mService);
        if (!decoded)
            return false;
        for (const VOdxValue& value : decoded->mValues)
            if (value.mName == parameter.mParam)
                return ::Matches(value, parameter.mExpected);
        mProblems.push_back(parameter.mService + ": response " + decoded->mResponse +
                            " has no parameter " + parameter.mParam);
        return false;
    }

private:
    const std::optional<VOdxDecoded>& Reading(const std::string& service)
    {
        const auto known = mReadings.find(service);
        if (known != mReadings.end())
            return known->second;
        return mReadings.emplace(service, Read(service)).first->second;
    }

    std::optional<VOdxDecoded> Read(const std::string& service)
    {
        try
        {
            const std::vector<std::uint8_t> request = mCatalog.Encode(mLayer, service, {});
            VOdxDecoded decoded = mCatalog.Decode(mLayer, service, mSend(request), request);
            if (decoded.mbPositive)
                return decoded;
            mProblems.push_back(service + ": negative response " + decoded.mResponse);
        }
        catch (const VOdxServiceError& error)
        {
            mProblems.push_back(service + ": " + error.what());
        }
        return std::nullopt;
    }

    const VOdxServiceCatalog& mCatalog;
    const std::string& mLayer;
    const VOdxRequestSender& mSend;
    std::vector<std::string>& mProblems;
    std::map<std::string, std::optional<VOdxDecoded>> mReadings;
};

bool PatternMatches(const std::vector<VOdxMatchingParameter>& pattern, VServiceReadings& readings)
{
    if (pattern.empty())
        return false;
    for (const VOdxMatchingParameter& parameter : pattern)
        if (!readings.Matches(parameter))
            return false;
    return true;
}

} // namespace

VOdxIdentification IdentifyOdxVariant(const VOdxServiceCatalog& catalog,
                                      const std::string& baseVariant,
                                      const std::vector<VOdxEcuVariant>& variants,
                                      const VOdxRequestSender& send)
{
    VOdxIdentification identification;
    VServiceReadings readings(catalog, baseVariant, send, identification.mProblems);
    for (const VOdxEcuVariant& variant : variants)
        for (const std::vector<VOdxMatchingParameter>& pattern : variant.mPatterns)
            if (PatternMatches(pattern, readings))
            {
                identification.mMatching.push_back(variant.mName);
                break;
            }
    return identification;
}
