/*
 * Stands in for the ODX reader in builds without it: the arguments are ignored and each call
 * throws.
 */
#include "EcuSim/OdxSimulation.h"

VSimulatorConfig SimulatorConfigFromOdx(const std::vector<std::string>&,
                                        const std::vector<std::string>&, const std::string&,
                                        std::vector<std::string>&)
{
    throw VSimulatorConfigError("this build reads no ODX data; give a JSON file of ECUs instead");
}
