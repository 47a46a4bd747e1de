/*
 * Splits initialisation texts into named fields and throws on a text of the wrong form. The
 * run-time form is cut at a comma and its address checked, while the two prefixed forms share one
 * helper and differ only in prefix, field name and error wording.
 */
#include "ComModuleRecording/InitializationTexts.h"

#include <charconv>
#include <cstdint>

#include "Utility/VFatalException.h"

namespace
{

[[noreturn]] void Refuse(const std::string& text, const std::string& expected)
{
    throw VFatalException(
        ("Bus-system proxy initialisation text \"" + text + "\": expected " + expected).c_str());
}

// The number is parsed only as a check and then dropped. For an unsigned type from_chars takes no
// sign or leading blank and reports overflow; it must also stop at the very end, so "12x" is
// refused.
bool IsUnsignedDecimalAddress(const std::string& digits)
{
    std::uintptr_t address = 0;
    const char* const pEnd = digits.data() + digits.size();
    const auto [pStop, error] = std::from_chars(digits.data(), pEnd, address);
    return !digits.empty() && digits[0] != '+' && error == std::errc() && pStop == pEnd;
}

} // namespace

std::vector<VComParam> ParseRteInitialization(const std::string& text)
{
    const std::size_t comma = text.rfind(',');
    // Refuse does not return; if it did, comma + 1 would wrap to 0 and the whole text would pass
    // for the address.
    if (comma == std::string::npos)
        Refuse(text, "a key, a comma and the RTE address");
    const std::string address = text.substr(comma + 1);
    if (!IsUnsignedDecimalAddress(address))
        Refuse(text, "the RTE address in unsigned decimal after the last comma");
    // "a,b,4096" gives Key "a,b" and RteAddress "4096", the address staying text as it was
    // written.
    return {VComParam{"Key", text.substr(0, comma)}, VComParam{"RteAddress", address}};
}

namespace
{

// A prefix and the rest of the text, which may be empty, as the one field named.
std::vector<VComParam> ParsePrefixed(const std::string& text, const std::string& prefix,
                                     const char* field, const char* rest)
{
    if (text.compare(0, prefix.size(), prefix) != 0)
        Refuse(text, "\"" + prefix + "\" and " + rest);
    return {VComParam{field, text.substr(prefix.size())}};
}

} // namespace

std::vector<VComParam> ParseApplInitialization(const std::string& text)
{
    return ParsePrefixed(text, "ApplName:", "ApplName", "the application name");
}

std::vector<VComParam> ParseGatewayInitialization(const std::string& text)
{
    return ParsePrefixed(text, "Gateway:", "Gateway", "the gateway's endpoint");
}
