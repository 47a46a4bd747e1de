#pragma once

#include <string>

// Writes the example DoIP vehicle (examples/odx/doip-vehicle) as a PDX archive at path, its
// EngineControl (ID BV_EngineControl) with the read services of ReadServices and the ECU-VARIANTs
// given (none if empty).
void WriteServicesVehicle(const std::string& examplesDirectory, const std::string& path,
                          const std::string& variants);
