#pragma once

#include "MessageCodec.h"
#include "OdxServices/VOdxServices.h"
#include "ServiceModel.h"

// The response of the service that the bytes are: the positive responses are tried first, then
// the negative, then the global negative ones; a response's echo is checked against the request
// bytes. Throws VOdxServiceError when none fits, or when a response that cannot be coded comes
// before the one that fits.
VOdxDecoded MatchResponse(const VLayerService& layerService, const VBytes& response,
                          const VRequestBytes& request);
