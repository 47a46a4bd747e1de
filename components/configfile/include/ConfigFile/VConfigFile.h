#pragma once

#include <string>

#include "Topology/VSubnetComParamConfigColl.h"
#include "Utility/VException.h"

// A configuration file that cannot be read or does not describe a configuration. The message
// names the file, the place in it ("line 3, column 8" for malformed JSON, else the JSON pointer of
// the field, such as "/ecus/2/transmitters/0/type") and what was expected there.
class VConfigFileError : public VException
{
public:
    explicit VConfigFileError(const VYAString& message);
    VConfigFileError(const VConfigFileError& other);
    ~VConfigFileError() override;
};

// The configuration that a JSON file describes (see docs/configuration.md), whole or not at all:
// every problem throws VConfigFileError.
VSubnetComParamConfigColl LoadConfigFile(const std::string& path);

// The same for a JSON text held in memory; the messages name it by sourceName where they would
// name the file.
VSubnetComParamConfigColl LoadConfigText(const std::string& text, const std::string& sourceName);
