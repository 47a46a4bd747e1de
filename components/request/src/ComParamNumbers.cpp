/*
 * Looks up a parameter by name and parses its value strictly, so that a malformed or too large
 * number is an error and not a guess.
 */
#include "Request/ComParamNumbers.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "Request/VRequestError.h"

std::optional<unsigned long> FindComParamNumber(const std::vector<VComParam>& comParams,
                                                const char* name, unsigned long maximum,
                                                const std::string& owner)
{
    for (const VComParam& comParam : comParams)
    {
        if (comParam.mName != name)
            continue;
        const VText& text = comParam.mValue;
        // "0x1F" is parsed from "1F" as 31. A bare "0x" is too short to count as hex; read as
        // decimal it stops at the x and is refused.
        const bool bHex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
        const char* pDigits = text.c_str() + (bHex ? 2 : 0);
        char* pEnd = nullptr;
        // strtoul sets errno on overflow but never clears it.
        errno = 0;
        const unsigned long value = std::strtoul(pDigits, &pEnd, bHex ? 16 : 10);
        // strtoul takes signs and spaces, which a number of the configuration never has.
        const bool bDigitsOnly = *pDigits != '\0' && std::strchr("+- \t", *pDigits) == nullptr;
        if (!bDigitsOnly || *pEnd != '\0' || errno == ERANGE || value > maximum)
            throw VRequestError(ERequestFailure::eBadRequest,
                                (owner + ": " + name + " \"" + text + "\" is not a number up to " +
                                 std::to_string(maximum))
                                    .c_str());
        // The first entry of that name decides; later duplicates are not looked at.
        return value;
    }
    return std::nullopt;
}
