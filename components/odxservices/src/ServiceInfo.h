#pragma once

#include "OdxServices/VOdxServices.h"
#include "ServiceModel.h"

// What a host is shown of a service, its own responses without the layer's global negative ones.
VOdxServiceInfo InfoOf(const VService& service);

// What a host is shown of each of the messages.
std::vector<VOdxMessageInfo> MessageInfos(const std::vector<VMessage>& messages);
