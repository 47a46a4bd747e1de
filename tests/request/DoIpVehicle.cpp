/*
 * Loads the example vehicle's configuration and starts a simulator for its ECUs on loopback. Tests
 * alter the configuration through SetComParam before they set up a network with it, and reach the
 * simulator at the address Gateway builds.
 */
#include "DoIpVehicle.h"

#include <stdexcept>

#include "ConfigFile/VConfigFile.h"
#include "EcuSim/SimulatorConfig.h"

namespace
{

// Overwrites the first entry of that name, so no duplicate arises; an absent name is appended.
void Set(std::vector<VComParam>& comParams, const std::string& name, const std::string& value)
{
    for (VComParam& comParam : comParams)
        if (comParam.mName == name)
        {
            comParam.mValue = value;
            return;
        }
    comParams.push_back(VComParam{name, value});
}

} // namespace

std::string ExamplesDirectory()
{
    return HARWICK_EXAMPLES_DIRECTORY;
}

VDoIpVehicle::VDoIpVehicle()
    : mConfig(LoadConfigFile(ExamplesDirectory() + "/doip.json")),
      mSimulator(ReadSimulatorConfig(ExamplesDirectory() + "/doip-ecus.json"))
{
    // Port 0 lets the system choose free ports, so parallel runs do not collide.
    mSimulator.Start("127.0.0.1", 0, 0);
}

std::string VDoIpVehicle::Gateway() const
{
    return "127.0.0.1:" + std::to_string(mSimulator.TcpPort());
}

void VDoIpVehicle::SetComParam(const std::string& owner, const std::string& name,
                               const std::string& value)
{
    for (VEcuDesc& ecu : mConfig.mEcus)
        if (ecu.mId.mKey == owner)
            return Set(ecu.mComParams, name, value);
    for (VFuncGroupDesc& group : mConfig.mFuncGroups)
        if (group.mId.mKey == owner)
            return Set(group.mComParams, name, value);
    if (mConfig.mBusSystem.mKey == owner)
        return Set(mConfig.mBusSystemComParams, name, value);
    // A misspelt owner fails loudly instead of leaving the configuration unchanged.
    throw std::invalid_argument("no ECU, group or bus system " + owner);
}
