/*
 * Turns JSON text into a VSimulatorConfig and stops at the first thing it cannot accept, with a
 * VSimulatorConfigError. ReadSimulatorConfig loads a file and passes its text, with the path as
 * origin, to ParseSimulatorConfig, which checks the keys of an object before it converts the
 * fields. A VPlace goes down with the value being read, so an error names the origin and the
 * position inside the document. Optional fields that are absent keep whatever the
 * default-constructed structures hold.
 */
#include "EcuSim/SimulatorConfig.h"

#include <cctype>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "Platform/SystemText.h"

namespace
{

using nlohmann::json;

// The position of a value in the document, kept only for error messages. The origin is held by
// reference, so that string has to outlive each place derived from it; the origin parameter of
// ParseSimulatorConfig does.
struct VPlace
{
    const std::string& mrOrigin;
    std::string mPointer;

    // Builds a JSON-pointer-like path step by step: the root's At("ecus").At(0).At("p2Ms") gives
    // "/ecus/0/p2Ms". The place itself stays unchanged, so one parent can serve several fields.
    VPlace At(const std::string& key) const { return {mrOrigin, mPointer + "/" + key}; }
    VPlace At(std::size_t index) const { return At(std::to_string(index)); }
    // Being noreturn lets the callers go straight on after a failed check, and lets DidValue end
    // without a return.
    [[noreturn]] void Fail(const std::string& cause) const
    {
        throw VSimulatorConfigError(mrOrigin + ": " + (mPointer.empty() ? "/" : mPointer) + ": " +
                                    cause);
    }
};

// A number as the configurations write them: a JSON number, or a string "0x..." or decimal.
std::uint64_t Number(const json& value, const VPlace& place, std::uint64_t maximum)
{
    std::uint64_t number = 0;
    // The JSON library marks only non-negative integers as unsigned, so -5 and 1.5 end in the last
    // branch and are refused.
    if (value.is_number_unsigned())
        number = value.get<std::uint64_t>();
    else if (value.is_string())
    {
        const std::string text = value.get<std::string>();
        std::size_t used = 0;
        try
        {
            // Base 0 takes the base from the prefix: "0x10" gives 16, "16" gives 16, and a leading
            // 0 alone means octal. An empty or non-numeric text throws, as does one too large for
            // the type.
            number = std::stoull(text, &used, 0);
        }
        catch (const std::exception&)
        {
            used = 0;
        }
        // stoull stops quietly at the first character it cannot use, so "12ab" would pass as 12
        // without the length comparison. It also accepts a minus sign and wraps the value round,
        // hence the separate test for it.
        if (used == 0 || used != text.size() || text[0] == '-')
            place.Fail("\"" + text + "\" is not a number");
    }
    else
        place.Fail("expected a number or a string \"0x...\"");
    // The callers cast the result to narrower types on the strength of this check; without it an
    // address of 0x10000 would become 0.
    if (number > maximum)
        place.Fail(std::to_string(number) + " is above " + std::to_string(maximum));
    return number;
}

// Spaces and colons are dropped before the digits are paired, wherever they stand, so "01 02" and
// "0102" give the same two bytes and "1 2" gives the single byte 0x12. A text without digits gives
// no bytes and is no error here; callers that need a certain length check it.
DoIp::VBytes HexBytes(const std::string& text, const VPlace& place)
{
    std::string digits;
    for (char c : text)
    {
        // The cast matters for non-ASCII text: a negative char passed to isxdigit is undefined
        // behaviour.
        if (std::isxdigit(static_cast<unsigned char>(c)))
            digits += c;
        else if (c != ' ' && c != ':')
            place.Fail("\"" + text + "\" is not hex bytes");
    }
    if (digits.size() % 2 != 0)
        place.Fail("\"" + text + "\" has an odd number of hex digits");
    DoIp::VBytes bytes;
    for (std::size_t i = 0; i < digits.size(); i += 2)
        bytes.push_back(static_cast<std::uint8_t>(std::stoul(digits.substr(i, 2), nullptr, 16)));
    return bytes;
}

DoIp::VEntityId EntityId(const json& value, const VPlace& place)
{
    if (!value.is_string())
        place.Fail("expected six hex bytes, e.g. \"00:1A:2B:3C:4D:5E\"");
    const DoIp::VBytes bytes = HexBytes(value.get<std::string>(), place);
    // std::copy below does not check the room in the id, so the length has to be settled first.
    if (bytes.size() != 6)
        place.Fail("expected six hex bytes, e.g. \"00:1A:2B:3C:4D:5E\"");
    DoIp::VEntityId id{};
    std::copy(bytes.begin(), bytes.end(), id.begin());
    return id;
}

// {"ascii": "..."} or {"hex": "01 02"}.
DoIp::VBytes DidValue(const json& value, const VPlace& place)
{
    // The size test refuses an object that gives both forms or carries a further key. The ASCII
    // text is taken over byte by byte, without a terminator and without a check of the characters.
    if (value.is_object() && value.size() == 1 && value.contains("ascii") &&
        value["ascii"].is_string())
    {
        const std::string text = value["ascii"].get<std::string>();
        return DoIp::VBytes(text.begin(), text.end());
    }
    if (value.is_object() && value.size() == 1 && value.contains("hex") && value["hex"].is_string())
        return HexBytes(value["hex"].get<std::string>(), place.At("hex"));
    place.Fail("expected {\"ascii\": \"...\"} or {\"hex\": \"01 02\"}");
}

// A misspelt optional field would otherwise go unnoticed and leave the default in force. The check
// also establishes that the value is an object, which the callers' lookups by key rely on, so it
// comes before them.
void CheckKeys(const json& object, const VPlace& place, std::initializer_list<const char*> known)
{
    if (!object.is_object())
        place.Fail("expected an object");
    for (const auto& item : object.items())
    {
        bool found = false;
        for (const char* pKey : known)
            found = found || item.key() == pKey;
        if (!found)
            place.At(item.key()).Fail("unknown field");
    }
}

// [{"first": "0x0E00", "last": "0x0FFF"}, ...]
std::vector<VAddressRange> AddressRanges(const json& value, const VPlace& place)
{
    if (!value.is_array() || value.empty())
        place.Fail("expected an array of at least one {\"first\": ..., \"last\": ...}");
    std::vector<VAddressRange> ranges;
    for (std::size_t i = 0; i < value.size(); ++i)
    {
        const VPlace rangePlace = place.At(i);
        CheckKeys(value[i], rangePlace, {"first", "last"});
        if (!value[i].contains("first") || !value[i].contains("last"))
            rangePlace.Fail("a range needs \"first\" and \"last\"");
        const VAddressRange range{
            static_cast<std::uint16_t>(Number(value[i]["first"], rangePlace.At("first"), 0xFFFF)),
            static_cast<std::uint16_t>(Number(value[i]["last"], rangePlace.At("last"), 0xFFFF))};
        // Equal ends are accepted, for a range of one address.
        if (range.mLast < range.mFirst)
            rangePlace.At("last").Fail("below \"first\"");
        ranges.push_back(range);
    }
    return ranges;
}

// Only the logical address is required. That it differs from those of the other ECUs is checked by
// ParseSimulatorConfig, which sees them all.
VSimulatedEcu ReadEcu(const json& object, const VPlace& place)
{
    CheckKeys(object, place,
              {"name", "logicalAddress", "dataIdentifiers", "dtcs", "p2Ms", "p2StarMs",
               "responsePendingMs"});
    VSimulatedEcu ecu;
    if (!object.contains("logicalAddress"))
        place.Fail("an ECU needs \"logicalAddress\"");
    ecu.mLogicalAddress = static_cast<std::uint16_t>(
        Number(object["logicalAddress"], place.At("logicalAddress"), 0xFFFF));
    if (object.contains("name"))
    {
        if (!object["name"].is_string())
            place.At("name").Fail("expected a string");
        ecu.mName = object["name"].get<std::string>();
    }
    if (object.contains("p2Ms"))
        ecu.mP2Ms = static_cast<std::uint16_t>(Number(object["p2Ms"], place.At("p2Ms"), 0xFFFF));
    if (object.contains("p2StarMs"))
        ecu.mP2StarMs = static_cast<std::uint16_t>(
            Number(object["p2StarMs"], place.At("p2StarMs"), 0xFFFF * 10u) / 10u * 10u);
    if (object.contains("responsePendingMs"))
        ecu.mResponsePending = std::chrono::milliseconds(
            Number(object["responsePendingMs"], place.At("responsePendingMs"), 600000));
    if (object.contains("dataIdentifiers"))
    {
        const VPlace dids = place.At("dataIdentifiers");
        if (!object["dataIdentifiers"].is_object())
            dids.Fail("expected an object of DIDs, e.g. {\"F190\": {\"ascii\": \"...\"}}");
        for (const auto& item : object["dataIdentifiers"].items())
        {
            const VPlace didPlace = dids.At(item.key());
            // Going through HexBytes makes "F190", "f190" and "F1 90" the same identifier, 0xF190.
            // If an object holds several such spellings, the one read last replaces the value of
            // the others.
            const DoIp::VBytes key = HexBytes(item.key(), didPlace);
            if (key.size() != 2)
                didPlace.Fail("a data identifier is two hex bytes, e.g. \"F190\"");
            ecu.mDataIdentifiers[static_cast<std::uint16_t>(key[0] << 8 | key[1])] =
                DidValue(item.value(), didPlace);
        }
    }
    if (object.contains("dtcs"))
    {
        const VPlace dtcs = place.At("dtcs");
        if (!object["dtcs"].is_array())
            dtcs.Fail("expected an array of {\"code\": ..., \"status\": ...}");
        for (std::size_t i = 0; i < object["dtcs"].size(); ++i)
        {
            const json& dtc = object["dtcs"][i];
            const VPlace dtcPlace = dtcs.At(i);
            CheckKeys(dtc, dtcPlace, {"code", "status"});
            if (!dtc.contains("code") || !dtc.contains("status"))
                dtcPlace.Fail("a DTC needs \"code\" and \"status\"");
            // The limits match what ReadDtcInformation sends for a DTC: three bytes of code and
            // one of status.
            ecu.mDtcs.push_back(VSimulatedDtc{
                static_cast<std::uint32_t>(Number(dtc["code"], dtcPlace.At("code"), 0xFFFFFF)),
                static_cast<std::uint8_t>(Number(dtc["status"], dtcPlace.At("status"), 0xFF))});
        }
    }
    return ecu;
}

} // namespace

VSimulatorConfig ParseSimulatorConfig(const std::string& text, const std::string& origin)
{
    json document;
    try
    {
        document = json::parse(text);
    }
    catch (const json::parse_error& error)
    {
        // There is no VPlace to report yet, since no document exists; the parser's own message
        // tells where the text went wrong.
        throw VSimulatorConfigError(origin + ": not JSON: " + error.what());
    }
    const VPlace root{origin, ""};
    CheckKeys(document, root,
              {"vin", "logicalAddress", "eid", "gid", "functionalAddress", "maxSockets",
               "testerAddresses", "initialInactivityMs", "generalInactivityMs", "ecus"});
    VSimulatorConfig config;
    if (document.contains("vin"))
    {
        // The type test has to come first, as get would throw the library's own exception on
        // another type. Shorter strings pass, the empty one included.
        if (!document["vin"].is_string() || document["vin"].get<std::string>().size() > 17)
            root.At("vin").Fail("expected a string of at most 17 characters");
        config.mVin = document["vin"].get<std::string>();
    }
    if (document.contains("logicalAddress"))
        config.mEntityAddress = static_cast<std::uint16_t>(
            Number(document["logicalAddress"], root.At("logicalAddress"), 0xFFFF));
    if (document.contains("functionalAddress"))
        config.mFunctionalAddress = static_cast<std::uint16_t>(
            Number(document["functionalAddress"], root.At("functionalAddress"), 0xFFFF));
    if (document.contains("maxSockets"))
        config.mMaxSockets =
            static_cast<std::uint8_t>(Number(document["maxSockets"], root.At("maxSockets"), 0xFF));
    if (document.contains("testerAddresses"))
        config.mTesterAddresses =
            AddressRanges(document["testerAddresses"], root.At("testerAddresses"));
    // A day at most; far above what the standard has in mind.
    const std::uint64_t kMaxInactivityMs = 24ULL * 3600 * 1000;
    // Zero is accepted and switches the limit off: VSimulatorSession::ArmInactivity then sets no
    // timer.
    if (document.contains("initialInactivityMs"))
        config.mInitialInactivity = std::chrono::milliseconds(Number(
            document["initialInactivityMs"], root.At("initialInactivityMs"), kMaxInactivityMs));
    if (document.contains("generalInactivityMs"))
        config.mGeneralInactivity = std::chrono::milliseconds(Number(
            document["generalInactivityMs"], root.At("generalInactivityMs"), kMaxInactivityMs));
    if (document.contains("eid"))
        config.mEid = EntityId(document["eid"], root.At("eid"));
    if (document.contains("gid"))
        config.mGid = EntityId(document["gid"], root.At("gid"));
    // The order of the tests matters: on a document that is not const, looking up a missing key
    // would insert a null.
    if (!document.contains("ecus") || !document["ecus"].is_array() || document["ecus"].empty())
        root.At("ecus").Fail("expected an array of at least one ECU");
    for (std::size_t i = 0; i < document["ecus"].size(); ++i)
    {
        const VPlace place = root.At("ecus").At(i);
        config.mEcus.push_back(ReadEcu(document["ecus"][i], place));
        // Each ECU is compared with those before it, so the error points at the later one: if ECU
        // 2 repeats the address of ECU 0, the place is /ecus/2/logicalAddress.
        for (std::size_t j = 0; j < i; ++j)
        {
            if (config.mEcus[j].mLogicalAddress == config.mEcus[i].mLogicalAddress)
                place.At("logicalAddress")
                    .Fail("the address of ECU " + std::to_string(j) + " again");
        }
    }
    return config;
}

VSimulatorConfig ReadSimulatorConfig(const std::string& path)
{
    // Binary mode hands the bytes to the parser as they are stored, without any translation of
    // line ends.
    std::ifstream file(PathFromUtf8(path), std::ios::binary);
    if (!file)
        throw VSimulatorConfigError(path + ": cannot be opened");
    std::ostringstream text;
    text << file.rdbuf();
    return ParseSimulatorConfig(text.str(), path);
}
