#pragma once

#include <ostream>
#include <string>

#include "ConfigFile/VJsonWriter.h"
#include "OdxServices/VOdxServices.h"

// A decoded response as decode and call print it.

// The fields of its JSON object, into the object being written: response, positive, params, units
// and trailing bytes if any.
void WriteDecodedFields(VJsonWriter& writer, const VOdxDecoded& decoded);

// The object of those fields, on a line of its own.
void PrintDecodedJson(std::ostream& out, const VOdxDecoded& decoded);

// "HEADING<response> (positive)", then each value indented below it.
void PrintDecodedTree(std::ostream& out, const std::string& heading, const VOdxDecoded& decoded);
