#pragma once

#include <nlohmann/json.hpp>

#include "OdxServices/VOdxServices.h"

// The services and decoded responses of ODX data as the C interface hands them out.

nlohmann::json ServiceJson(const VOdxServiceInfo& service);

// response, positive, params by name, units, and trailing if any.
nlohmann::json DecodedJson(const VOdxDecoded& decoded);
