#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "ServiceModel.h"

enum class EDecodedShape
{
    eLeaf,
    eStructure, // mChildren by name
    eArray      // mChildren, each a structure
};

// One decoded parameter: its physical value as the DOP gives it, with the unit's name, or the
// parameters of a structure, or the items of a field. The names are those of the data, which
// outlives a decoding, so that none is copied before the result is made.
struct VDecodedParam
{
    std::string_view mName;
    VOdxAny mValue;
    std::string_view mUnit;
    bool mbSingle = false; // a 32-bit floating-point value
    EDecodedShape mShape = EDecodedShape::eLeaf;
    std::vector<VDecodedParam> mChildren;
};

// The request bytes that a response is checked against: where mbKnown is false for a byte, the
// request is not at hand there and a response's echo of it is taken as it is.
struct VRequestBytes
{
    VBytes mBytes;
    std::vector<bool> mbKnown;
};

// The message of the physical values by parameter name, each as a user writes it; a parameter
// left out takes its default. A response repeats the bytes of the request, which it then needs.
// Throws VCodingError naming the parameter.
VBytes EncodeMessage(const VMessage& message, const std::map<std::string, std::string>& values,
                     const VBytes* pRequest = nullptr);

// The constants of the request, where it has them, for checking a response without its request.
VRequestBytes KnownRequestBytes(const VMessage& request);

// The response's parameters, or VCodingError with the first byte where the bytes differ from it;
// mLength is how many bytes the response takes.
struct VDecodedMessage
{
    std::vector<VDecodedParam> mParams;
    std::size_t mLength = 0;
};
VDecodedMessage DecodeMessage(const VMessage& response, const VBytes& bytes,
                              const VRequestBytes& request);
