/*
 * Builds a simulator configuration from ODX archives, with optional response values from a JSON
 * file. The archives are read twice: as a network, for the ECUs and their addresses, and as
 * service catalogs, for what each ECU answers. An ECU is simulated if it has a DoIP address and a
 * catalog knows its name. Its values are removed from the map once used, so whatever is left at
 * the end names an ECU that was not simulated and is an error.
 */
#include "EcuSim/OdxSimulation.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include <nlohmann/json.hpp>

#include "OdxEcuServices.h"
#include "OdxFile/VOdxFile.h"
#include "OdxServices/VOdxServices.h"
#include "Platform/SystemText.h"

namespace
{

using nlohmann::json;

const char kEcuAddress[] = "CP_DoIPLogicalEcuAddress";
const char kTesterAddress[] = "CP_DoIPLogicalTesterAddress";
const char kGatewayAddress[] = "CP_DoIPLogicalGatewayAddress";
const char kFunctionalAddress[] = "CP_DoIPLogicalFunctionalAddress";

// The pointer refers into comParams and lives no longer than that vector does. Null means the
// parameter is absent; of several with the same name the first counts.
const VText* ValueOf(const std::vector<VComParam>& comParams, const char* name)
{
    const auto found = std::find_if(comParams.begin(), comParams.end(),
                                    [name](const VComParam& param) { return param.mName == name; });
    return found == comParams.end() ? nullptr : &found->mValue;
}

std::uint16_t AddressOf(const VText& text, const std::string& what)
{
    const std::string digits(text.view());
    std::size_t used = 0;
    unsigned long address = 0;
    try
    {
        // Base 0 lets the text choose its notation: "3712" and "0x0E80" are the same address,
        // while a leading zero means octal, so "0010" is 8.
        address = std::stoul(digits, &used, 0);
    }
    catch (const std::exception&)
    {
        used = 0;
    }
    // used is 0 where nothing could be read, and short of the text's length where something
    // follows the number, as in "12ab". The limit keeps the cast from cutting 65536 down to 0.
    if (used == 0 || used != digits.size() || address > 0xFFFF)
        throw VSimulatorConfigError(what + " \"" + digits + "\" is not a logical address");
    return static_cast<std::uint16_t>(address);
}

// The archives a path stands for: itself, or the .pdx files of a directory in name order.
std::vector<std::string> ArchivesOf(const std::vector<std::string>& paths)
{
    std::vector<std::string> archives;
    for (const std::string& path : paths)
    {
        const std::filesystem::path place = PathFromUtf8(path);
        std::error_code error;
        // The error code keeps this from throwing: a path that does not exist counts as no
        // directory and is passed on as an archive, for the load to deal with.
        if (!std::filesystem::is_directory(place, error))
        {
            archives.push_back(path);
            continue;
        }
        std::vector<std::string> found;
        // Subdirectories are not searched, and the extension must be lower case. A directory that
        // cannot be opened yields no archives.
        for (const auto& entry : std::filesystem::directory_iterator(place, error))
            if (entry.path().extension() == ".pdx")
                found.push_back(Utf8FromPath(entry.path()));
        // A directory is listed in no particular order. Sorting keeps the result the same from run
        // to run, which matters because the first archive that has an ECU supplies its services.
        std::sort(found.begin(), found.end());
        archives.insert(archives.end(), found.begin(), found.end());
    }
    return archives;
}

// dump would put quotes around a string, so strings are taken as they are: "12" and 12 both give
// the text 12.
std::string ValueText(const json& value)
{
    return value.is_string() ? value.get<std::string>() : value.dump();
}

// {"ECU": {"SERVICE": {"NAME": VALUE}}}: a VALUE that is no string is taken as its JSON.
std::map<std::string, VServiceValues> ReadValues(const std::string& path)
{
    std::map<std::string, VServiceValues> values;
    // No path means that no values are given, which is no error.
    if (path.empty())
        return values;
    std::ifstream file(PathFromUtf8(path), std::ios::binary);
    if (!file)
        throw VSimulatorConfigError(path + ": cannot be opened");
    std::ostringstream text;
    text << file.rdbuf();
    json document;
    try
    {
        document = json::parse(text.str());
    }
    catch (const json::parse_error& error)
    {
        throw VSimulatorConfigError(path + ": not JSON: " + error.what());
    }
    // Throws each time it is called, so the checks below need no return after it. The place is
    // written as a path of keys, such as /ECU/SERVICE.
    const auto fail = [&path](const std::string& place)
    {
        throw VSimulatorConfigError(path + ": " + place +
                                    ": expected {\"ECU\": {\"SERVICE\": {\"NAME\": VALUE}}}");
    };
    if (!document.is_object())
        fail("/");
    for (const auto& ecu : document.items())
    {
        if (!ecu.value().is_object())
            fail("/" + ecu.key());
        for (const auto& service : ecu.value().items())
        {
            if (!service.value().is_object())
                fail("/" + ecu.key() + "/" + service.key());
            // The entry is made even for a service with an empty object, so its name is still
            // checked against the ECU's layer. An ECU with an empty object leaves no entry at all.
            auto& own = values[ecu.key()][service.key()];
            for (const auto& param : service.value().items())
                own[param.key()] = ValueText(param.value());
        }
    }
    return values;
}

void AddTester(VSimulatorConfig& ioConfig, const VText& text)
{
    // Several ECUs usually name the same tester. Each address is added as a range of one, and only
    // if no range present covers it already.
    const std::uint16_t address = AddressOf(text, kTesterAddress);
    const bool bKnown =
        std::any_of(ioConfig.mTesterAddresses.begin(), ioConfig.mTesterAddresses.end(),
                    [address](const VAddressRange& range)
                    { return address >= range.mFirst && address <= range.mLast; });
    if (!bKnown)
        ioConfig.mTesterAddresses.push_back(VAddressRange{address, address});
}

// The layer of the ECU: its ECU variant among the variants, else its base variant.
std::string LayerFor(const VOdxServiceCatalog& catalog, const std::string& ecu,
                     const std::vector<std::string>& variants)
{
    // The variants are tried in the order given, and the first one the catalog accepts for this
    // ECU wins.
    for (const std::string& variant : variants)
    {
        try
        {
            return catalog.LayerOf(ecu, variant);
        }
        catch (const VOdxServiceError&)
        {
            // A variant of another ECU.
        }
    }
    // Outside the try, so an ECU without a base variant ends the whole set-up with the catalog's
    // error.
    return catalog.LayerOf(ecu, "");
}

} // namespace

VSimulatorConfig SimulatorConfigFromOdx(const std::vector<std::string>& paths,
                                        const std::vector<std::string>& variants,
                                        const std::string& valuesPath,
                                        std::vector<std::string>& ioNotes)
{
    std::map<std::string, VServiceValues> values = ReadValues(valuesPath);
    const std::vector<std::string> archives = ArchivesOf(paths);
    VSimulatorConfig config;
    try
    {
        VOdxReadOptions options;
        options.mVariants = variants;
        const VSubnetComParamConfigColl network = LoadPdxFile(archives, options);
        std::vector<std::shared_ptr<VGuardedCatalog>> catalogs;
        // One catalog for each archive, held by shared pointer: the ECUs of an archive use the
        // same one and keep it alive after this function returns.
        for (const std::string& archive : archives)
            catalogs.push_back(std::make_shared<VGuardedCatalog>(archive));
        // The tester address of the bus as a whole is accepted besides those that single ECUs
        // name.
        if (const VText* pTester = ValueOf(network.mBusSystemComParams, kTesterAddress))
            AddTester(config, *pTester);
        for (const VEcuDesc& desc : network.mEcus)
        {
            const VText* pAddress = ValueOf(desc.mComParams, kEcuAddress);
            // An ECU without a DoIP address is passed over without a note. Values given for it
            // stay in the map and are reported as an error after the loop.
            if (!pAddress)
                continue;
            const std::string name(desc.mId.mKey.view());
            const auto catalog =
                std::find_if(catalogs.begin(), catalogs.end(),
                             [&name](const std::shared_ptr<VGuardedCatalog>& pCatalog)
                             {
                                 const std::vector<std::string> ecus = pCatalog->mCatalog.Ecus();
                                 return std::find(ecus.begin(), ecus.end(), name) != ecus.end();
                             });
            // An ECU in the network data alone is left out with a note, and the others are still
            // simulated.
            if (catalog == catalogs.end())
            {
                ioNotes.push_back("ECU " + name + " has no services of that name; not simulated");
                continue;
            }
            if (const VText* pOwnTester = ValueOf(desc.mComParams, kTesterAddress))
                AddTester(config, *pOwnTester);
            // The entity is one: the first ECU that names its addresses gives them.
            if (const VText* pGateway = ValueOf(desc.mComParams, kGatewayAddress);
                pGateway && config.mEcus.empty())
                config.mEntityAddress = AddressOf(*pGateway, kGatewayAddress);
            if (const VText* pFunctional = ValueOf(desc.mComParams, kFunctionalAddress);
                pFunctional && config.mEcus.empty())
                config.mFunctionalAddress = AddressOf(*pFunctional, kFunctionalAddress);
            VSimulatedEcu ecu;
            ecu.mName = name;
            ecu.mLogicalAddress = AddressOf(*pAddress, kEcuAddress);
            // values[name] makes an empty entry for an ECU without given values. The erase below
            // removes it again, or the check after the loop would report the ECU as unknown.
            ecu.mpServices = std::make_shared<const VOdxEcuServices>(
                *catalog, LayerFor((*catalog)->mCatalog, name, variants), values[name], ioNotes);
            values.erase(name);
            config.mEcus.push_back(std::move(ecu));
        }
    }
    catch (const VException& error)
    {
        throw VSimulatorConfigError(error.what());
    }
    catch (const std::runtime_error& error)
    {
        // VOdxEcuServices reports values for a service the layer lacks as std::runtime_error; it
        // leaves here as VSimulatorConfigError with the same text.
        throw VSimulatorConfigError(error.what());
    }
    // The loop throws at its first turn, so only the first leftover name in the map's order is
    // reported.
    for (const auto& unknown : values)
        throw VSimulatorConfigError(valuesPath + ": no DoIP ECU " + unknown.first + " in the data");
    // Reached, for example, with valid data whose ECUs have no DoIP address.
    if (config.mEcus.empty())
        throw VSimulatorConfigError("the data has no DoIP ECU to simulate");
    return config;
}
