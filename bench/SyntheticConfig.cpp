#include "SyntheticConfig.h"
#include "Platform/HexText.h"

#include <cstdio>
#include <string>

namespace
{

VEcuDesc MakeEcu(unsigned index)
{
    char key[16];
    std::snprintf(key, sizeof key, "Ecu%06u", index);
    const std::string name = key;
    VEcuDesc ecu;
    ecu.mId = {name, "", ""};
    ecu.mDiagChannelPhys = {name + "_Phys", "Phys", ""};
    ecu.mTransmitters = {{name + "_Tx", "IsoTp", ""}};
    ecu.mReceivers = {{name + "_Rx", "IsoTp", ""}, {name + "_Uudt", "Can", "Uudt"}};
    ecu.mLinks = {{ecu.mDiagChannelPhys, ecu.mTransmitters[0]},
                  {ecu.mDiagChannelPhys, ecu.mReceivers[0]},
                  {ecu.mReceivers[0], ecu.mTransmitters[0]}};
    ecu.mComParams = {{"CanIdRequest", HexText(0x100 + index)},
                      {"CanIdResponse", HexText(0x101 + index)}};
    return ecu;
}

VFuncGroupDesc MakeGroup(unsigned index, const std::vector<VEcuDesc>& ecus)
{
    const std::string name = "Group" + std::to_string(index);
    VFuncGroupDesc group;
    group.mId = {name, "", ""};
    group.mDiagChannelFunc = {name + "_Func", "Func", ""};
    group.mTransmitters = {{name + "_Tx", "IsoTp", ""}};
    group.mLinks = {{group.mDiagChannelFunc, group.mTransmitters[0]}};
    // Memberships multiply: 4 groups over 1000 ECUs hold 4000 ids.
    for (const VEcuDesc& ecu : ecus)
        group.mEcus.push_back(ecu.mId);
    group.mComParams = {{"CanIdRequest", "0x7DF"}};
    return group;
}

} // namespace

VSubnetComParamConfigColl MakeSyntheticConfig(unsigned ecuCount, unsigned groupCount)
{
    VSubnetComParamConfigColl config;
    config.mBusSystem = {"Bench_CAN", "BusSystem", ""};
    config.mBusSystemComParams = {{"Baudrate", "500000"}};
    for (unsigned index = 0; index < ecuCount; ++index)
        config.mEcus.push_back(MakeEcu(index));
    for (unsigned index = 0; index < groupCount; ++index)
        config.mFuncGroups.push_back(MakeGroup(index, config.mEcus));
    return config;
}
