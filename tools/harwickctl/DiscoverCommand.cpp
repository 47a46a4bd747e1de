/*
 * Sends a DoIP vehicle identification request, collects the entities that answer and prints them
 * as text lines or as a JSON array. RunDiscover does the network step first and prints after it
 * has ended, so an error there leaves standard output empty. Both forms share the helpers that
 * make identifiers and VINs readable.
 */
#include "DiscoverCommand.h"

#include <chrono>
#include <iostream>
#include <vector>

#include "ConfigFile/VJsonWriter.h"
#include "DoIp/VDoIpError.h"
#include "DoIp/VehicleIdentification.h"
#include "ExitCode.h"
#include "Platform/HexText.h"

namespace
{

// "02:00:00:00:10:00"
std::string EntityIdText(const DoIp::VEntityId& id)
{
    // HexText puts two characters before the digits, which substr drops; the bytes 0x02 and 0x00
    // give "02:00".
    std::string text;
    for (const std::uint8_t byte : id)
        text += (text.empty() ? "" : ":") + HexText(byte, 2).substr(2);
    return text;
}

// An entity that has no VIN yet may send zeros or 0xFF in its place.
std::string VinText(const std::string& vin)
{
    // Each byte outside printable ASCII becomes '?', so the length is kept and no control
    // character reaches the terminal or the JSON. The test holds for signed and unsigned char:
    // 0xFF is either -1, below 0x20, or 255, above 0x7E.
    std::string text;
    for (const char c : vin)
        text += c >= 0x20 && c <= 0x7E ? c : '?';
    return text;
}

void PrintText(const std::vector<DoIp::VIdentifiedEntity>& entities)
{
    for (const DoIp::VIdentifiedEntity& entity : entities)
    {
        const DoIp::VVehicleAnnouncement& announcement = entity.mAnnouncement;
        std::cout << "VIN " << VinText(announcement.mVin) << ", logical address "
                  << HexText(announcement.mLogicalAddress, 4) << ", EID "
                  << EntityIdText(announcement.mEid) << ", GID " << EntityIdText(announcement.mGid)
                  << ", from " << entity.mFrom.ToString() << '\n';
    }
}

void PrintJson(const std::vector<DoIp::VIdentifiedEntity>& entities)
{
    {
        VJsonWriter writer(std::cout);
        writer.BeginArray();
        for (const DoIp::VIdentifiedEntity& entity : entities)
        {
            const DoIp::VVehicleAnnouncement& announcement = entity.mAnnouncement;
            writer.BeginObject();
            writer.Field("vin", VinText(announcement.mVin));
            writer.Field("logicalAddress", HexText(announcement.mLogicalAddress, 4));
            writer.Field("eid", EntityIdText(announcement.mEid));
            writer.Field("gid", EntityIdText(announcement.mGid));
            writer.Field("from", entity.mFrom.ToString());
            writer.EndObject();
        }
        writer.EndArray();
    }
    std::cout << '\n';
}

} // namespace

int RunDiscover(const VDiscoverOptions& options)
{
    std::vector<DoIp::VIdentifiedEntity> entities;
    try
    {
        // The address is parsed inside the try block, so that a malformed one is reported in the
        // same way as a network error.
        entities = DoIp::IdentifyVehicles(DoIp::ParseEndpoint(options.mAddress),
                                          std::chrono::milliseconds(options.mTimeoutMs),
                                          static_cast<std::uint8_t>(options.mProtocolVersion));
    }
    catch (const DoIp::VDoIpError& error)
    {
        std::cerr << "harwickctl: " << error.what() << '\n';
        // An invalid argument is the caller's mistake and gives 2; any other kind of DoIP error
        // gives 1.
        return error.Kind() == DoIp::EDoIpError::eInvalidArgument ? ExitCode::kBadUsage
                                                                  : ExitCode::kSetUpFailed;
    }
    // Printing comes before the check for an empty result, so with JSON a caller gets an empty
    // array even when nobody answered, with the explanation on standard error.
    if (options.mbJson)
        PrintJson(entities);
    else
        PrintText(entities);
    if (!entities.empty())
        return ExitCode::kDone;
    std::cerr << "harwickctl: no DoIP entity answered vehicle identification at "
              << options.mAddress << " within " << options.mTimeoutMs << " ms\n";
    return ExitCode::kSetUpFailed;
}
