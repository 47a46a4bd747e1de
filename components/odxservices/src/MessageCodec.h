#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "OdxServices/VOdxServices.h"
#include "ServiceModel.h"

// The request bytes that a response is checked against: where mbKnown is false for a byte, the
// request is not at hand there and a response's echo of it is taken as it is.
struct VRequestBytes
{
    VBytes mBytes;
    std::vector<bool> mbKnown;
};

// The message of the physical values by parameter name, each as a user writes it; a parameter
// left out takes its default, else, where bZeros, the zero of UnsetValueText. A response repeats
// the bytes of the request, which it then needs. Throws VCodingError naming the parameter.
VBytes EncodeMessage(const VMessage& message, const std::map<std::string, std::string>& values,
                     const VBytes* pRequest = nullptr, bool bZeros = false);

// The constants of the request, where it has them, for checking a response without its request.
VRequestBytes KnownRequestBytes(const VMessage& request);

// The response's parameters as the result gives them, decoded straight into it, or VCodingError
// with the first byte where the bytes differ from it; mLength is how many bytes the response
// takes.
struct VDecodedMessage
{
    std::vector<VOdxValue> mParams;
    std::size_t mLength = 0;
};
VDecodedMessage DecodeMessage(const VMessage& response, const VBytes& bytes,
                              const VRequestBytes& request);
