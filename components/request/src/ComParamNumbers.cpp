/*
 * Reads numbers and negative response handlings out of a list of communication parameters. Both
 * readers look the parameter up by its exact name and return nothing when it is absent, which
 * leaves the default to the caller. A value that is present but unusable throws a bad request that
 * quotes the owner, the parameter and the value.
 */
#include "Request/ComParamNumbers.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "Request/VRequestError.h"

namespace
{

// The first entry wins when a name occurs twice. The pointer refers into the caller's vector and
// lasts only as long as that entry.
const VComParam* Find(const std::vector<VComParam>& comParams, const char* name)
{
    for (const VComParam& comParam : comParams)
        if (comParam.mName == name)
            return &comParam;
    return nullptr;
}

} // namespace

std::optional<unsigned long> FindComParamNumber(const std::vector<VComParam>& comParams,
                                                const char* name, unsigned long maximum,
                                                const std::string& owner)
{
    const VComParam* pComParam = Find(comParams, name);
    if (pComParam == nullptr)
        return std::nullopt;
    const VText& text = pComParam->mValue;
    // A bare "0x" is too short to count as hex; it is read as decimal, stops at the 'x' and is
    // refused.
    const bool bHex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
    const char* pDigits = text.c_str() + (bHex ? 2 : 0);
    char* pEnd = nullptr;
    // strtoul sets errno on overflow but never clears it, so an old ERANGE would otherwise refuse
    // a good number.
    errno = 0;
    // The base is always given, so "010" is ten and not octal eight.
    const unsigned long value = std::strtoul(pDigits, &pEnd, bHex ? 16 : 10);
    // strtoul takes signs and spaces, which a number of the configuration never has.
    const bool bDigitsOnly = *pDigits != '\0' && std::strchr("+- \t", *pDigits) == nullptr;
    // "12a" leaves pEnd at the 'a' and is refused. ERANGE is tested separately because an overflow
    // returns ULONG_MAX, which a maximum of that size would let through.
    if (!bDigitsOnly || *pEnd != '\0' || errno == ERANGE || value > maximum)
        throw VRequestError(ERequestFailure::eBadRequest,
                            (owner + ": " + name + " \"" + text + "\" is not a number up to " +
                             std::to_string(maximum))
                                .c_str());
    return value;
}

std::optional<ECodeHandling> FindComParamHandling(const std::vector<VComParam>& comParams,
                                                  const char* code, const std::string& owner)
{
    const std::string name = std::string("CP_RC") + code + "Handling";
    const VComParam* pComParam = Find(comParams, name.c_str());
    if (pComParam == nullptr)
        return std::nullopt;
    const std::string value = pComParam->mValue.c_str();
    if (value == "0" || value == "Disabled")
        return ECodeHandling::eDisabled;
    // The text contains the code itself: for "21" only "Continue until RC21 timeout" matches, not
    // the text for another code.
    if (value == "1" || value == std::string("Continue until RC") + code + " timeout")
        return ECodeHandling::eUntilCompletion;
    if (value == "2" || value == "Continue unlimited")
        return ECodeHandling::eUnlimited;
    throw VRequestError(ERequestFailure::eBadRequest,
                        (owner + ": " + name + " \"" + value +
                         "\" is none of 0 (Disabled), 1 (Continue until RC" + code +
                         " timeout), 2 (Continue unlimited)")
                            .c_str());
}
