#pragma once

#include "OdxServices/VOdxServices.h"
#include "ServiceModel.h"

// What a host is shown of a service.
VOdxServiceInfo InfoOf(const VLayerService& layerService);
