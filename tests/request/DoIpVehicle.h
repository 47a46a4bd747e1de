// The example DoIP vehicle, examples/doip.json, before the simulator that plays its ECUs
// (examples/doip-ecus.json), started in this process on 127.0.0.1 on ports of its own.
#pragma once

#include <string>

#include "EcuSim/VEcuSimulator.h"
#include "Topology/VSubnetComParamConfigColl.h"

class VDoIpVehicle
{
public:
    VDoIpVehicle();

    VDoIpVehicle(const VDoIpVehicle&) = delete;
    VDoIpVehicle& operator=(const VDoIpVehicle&) = delete;

    // "127.0.0.1:PORT"
    std::string Gateway() const;
    VEcuSimulator& Simulator() { return mSimulator; }
    // Started when made; stopped by the destructor.
    VSubnetComParamConfigColl& Config() { return mConfig; }

    // Sets (or adds) a communication parameter of the ECU or functional group of that name.
    void SetComParam(const std::string& owner, const std::string& name, const std::string& value);

private:
    VSubnetComParamConfigColl mConfig;
    VEcuSimulator mSimulator;
};

// The example files' directory.
std::string ExamplesDirectory();
