// The simulator's ECUs from ODX data: each DoIP ECU of the archives, at its logical address,
// answering its services from the data (see "ECUs from ODX data" in docs/doip.md).
#pragma once

#include <string>
#include <vector>

#include "EcuSim/SimulatorConfig.h"

// The entity with the ECUs of the PDX archives (or directories of them), read as one vehicle;
// besides the default tester addresses it grants routing activation to those the data names.
// An ECU with one of the ECU variants, by short name, answers that variant's services.
// valuesPath, if not empty, is a JSON file of physical values for the positive responses:
// {"ECU": {"SERVICE": {"NAME": VALUE, ...}, ...}, ...}. What is answered with generalReject, as
// its response cannot be made, is added to ioNotes. Throws VSimulatorConfigError naming the
// file and the problem.
VSimulatorConfig SimulatorConfigFromOdx(const std::vector<std::string>& paths,
                                        const std::vector<std::string>& variants,
                                        const std::string& valuesPath,
                                        std::vector<std::string>& ioNotes);
