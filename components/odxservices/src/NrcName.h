#pragma once

#include <string>
#include <vector>

#include "OdxServices/VOdxServices.h"
#include "ServiceModel.h"

// The name of a UDS negative response's code (7F, the service, the code): the text that the data
// decodes the code's byte to, else the code's name in UDS; empty for any other message.
std::string NrcName(const VMessage& message, const std::vector<VOdxValue>& values,
                    const VBytes& response);
