#include "MessageCodec.h"

#include <algorithm>

#include "CodedValue.h"
#include "CodingError.h"
#include "CompuMethod.h"
#include "HexText.h"
#include "NumberText.h"

namespace
{

// Where parameters go: one without a BYTE-POSITION follows the one before it.
class VCursor
{
public:
    std::size_t Start(const VParam& param) const { return param.mBytePosition.value_or(mNext); }

    void Took(std::size_t start, std::size_t length)
    {
        mNext = start + length;
        mEnd = std::max(mEnd, mNext);
    }

    std::size_t End() const { return mEnd; }

private:
    std::size_t mNext = 0;
    std::size_t mEnd = 0;
};

[[noreturn]] void FailParam(const VParam& param, const VCodingError& error)
{
    FailCoding("parameter " + param.mName + ": " + error.mReason, error.mByte);
}

std::string ValueText(const VParam& param, const std::map<std::string, std::string>& values)
{
    const auto given = values.find(param.mName);
    if (given != values.end())
        return given->second;
    if (param.mPhysicalText)
        return *param.mPhysicalText;
    FailCoding("no value given and no PHYSICAL-DEFAULT-VALUE; expected " + param.mName + "=VALUE");
}

std::size_t EncodeParam(const VParam& param, const std::map<std::string, std::string>& values,
                        VBytes& iopBytes, std::size_t start)
{
    switch (param.mKind)
    {
    case EParamKind::eCodedConst:
    case EParamKind::ePhysConst:
        return WriteCoded(param.mCoded, param.mConstants.front(), iopBytes, start,
                          param.mBitPosition);
    case EParamKind::eValue:
    {
        const VDop& dop = *param.mpDop;
        const VOdxAny internal = InternalOf(dop, ParsePhysical(dop, ValueText(param, values)));
        return WriteCoded(param.mCoded, internal, iopBytes, start, param.mBitPosition);
    }
    case EParamKind::eReserved:
    {
        const std::size_t length = StandardBytes(param.mCoded.mBitLength, param.mBitPosition);
        iopBytes.resize(std::max(iopBytes.size(), start + length), 0);
        return length;
    }
    default:
        FailCoding("a request cannot hold it");
    }
}

std::string ConstantsText(const std::vector<VOdxAny>& constants)
{
    std::string text;
    for (const VOdxAny& constant : constants)
        text += (text.empty() ? "" : " or ") + NumberText(constant);
    return text;
}

// The value of a MATCHING-REQUEST-PARAM: the echoed bytes, as an integer where they fit one.
VOdxAny EchoValue(const VBytes& echo)
{
    if (echo.empty() || echo.size() > 4)
        return echo;
    std::uint64_t value = 0;
    for (const std::uint8_t byte : echo)
        value = value << 8 | byte;
    return value;
}

std::size_t DecodeEcho(const VParam& param, const VBytes& bytes, const VRequestBytes& request,
                       std::size_t start, std::vector<VDecodedParam>& iopParams)
{
    if (start + param.mByteLength > bytes.size())
        FailCoding("the message ends after " + std::to_string(bytes.size()) +
                       " bytes; expected the request's bytes at byte " + std::to_string(start),
                   bytes.size());
    for (std::size_t i = 0; i < param.mByteLength; ++i)
    {
        const std::size_t asked = param.mRequestBytePosition + i;
        if (asked >= request.mBytes.size())
            FailCoding("the request has no byte " + std::to_string(asked) + " to repeat",
                       start + i);
        if (request.mbKnown[asked] && request.mBytes[asked] != bytes[start + i])
            FailCoding("byte " + std::to_string(start + i) + " differs from the request's byte " +
                           std::to_string(asked),
                       start + i);
    }
    const auto begin = bytes.begin() + static_cast<std::ptrdiff_t>(start);
    iopParams.push_back(VDecodedParam{
        param.mName,
        EchoValue(VBytes(begin, begin + static_cast<std::ptrdiff_t>(param.mByteLength))), "",
        false});
    return param.mByteLength;
}

std::size_t DecodeParam(const VParam& param, const VBytes& bytes, const VRequestBytes& request,
                        std::size_t start, std::vector<VDecodedParam>& iopParams)
{
    if (param.mKind == EParamKind::eMatchingRequest)
        return DecodeEcho(param, bytes, request, start, iopParams);
    if (param.mKind == EParamKind::eReserved)
    {
        const std::size_t length = StandardBytes(param.mCoded.mBitLength, param.mBitPosition);
        if (start + length > bytes.size())
            FailCoding("the message ends before the reserved bits at byte " + std::to_string(start),
                       bytes.size());
        return length;
    }
    const VCodedRead read = ReadCoded(param.mCoded, bytes, start, param.mBitPosition);
    const bool bConstant = param.mKind != EParamKind::eValue;
    if (bConstant &&
        std::none_of(param.mConstants.begin(), param.mConstants.end(),
                     [&read](const VOdxAny& constant) { return constant == read.mValue; }))
        FailCoding("is " + NumberText(read.mValue) + "; expected " +
                       ConstantsText(param.mConstants),
                   start);
    if (!param.mpDop)
    {
        iopParams.push_back(VDecodedParam{param.mName, read.mValue, "", false});
        return read.mLength;
    }
    const VDop& dop = *param.mpDop;
    try
    {
        iopParams.push_back(VDecodedParam{param.mName, PhysicalOf(dop, read.mValue), dop.mUnit,
                                          dop.mPhysical == EBaseType::eFloat32});
    }
    catch (const VCodingError& error)
    {
        FailCoding(error.mReason, start);
    }
    return read.mLength;
}

} // namespace

VBytes EncodeMessage(const VMessage& request, const std::map<std::string, std::string>& values)
{
    for (const auto& [name, value] : values)
        if (std::none_of(request.mParams.begin(), request.mParams.end(),
                         [&name](const VParam& param)
                         { return param.mName == name && param.mKind == EParamKind::eValue; }))
            FailCoding("no parameter " + name + " takes a value");
    VBytes bytes;
    VCursor cursor;
    for (const VParam& param : request.mParams)
    {
        const std::size_t start = cursor.Start(param);
        try
        {
            cursor.Took(start, EncodeParam(param, values, bytes, start));
        }
        catch (const VCodingError& error)
        {
            FailParam(param, error);
        }
    }
    return bytes;
}

VRequestBytes KnownRequestBytes(const VMessage& request)
{
    VRequestBytes known;
    VCursor cursor;
    for (const VParam& param : request.mParams)
    {
        const std::size_t start = cursor.Start(param);
        const bool bConstant =
            param.mKind == EParamKind::eCodedConst || param.mKind == EParamKind::ePhysConst;
        // The length of a value is known only when it is of a standard length.
        if (!bConstant && param.mCoded.mbMinMax)
            break;
        VBytes bytes;
        const std::size_t length =
            bConstant
                ? WriteCoded(param.mCoded, param.mConstants.front(), bytes, 0, param.mBitPosition)
                : StandardBytes(param.mCoded.mBitLength, param.mBitPosition);
        known.mBytes.resize(std::max(known.mBytes.size(), start + length), 0);
        known.mbKnown.resize(known.mBytes.size(), false);
        // A constant that shares its bytes with other bits leaves them unknown.
        const bool bWhole =
            param.mBitPosition == 0 && param.mCoded.mBitLength % 8 == 0 && !param.mCoded.mBitMask;
        for (std::size_t i = 0; bConstant && bWhole && i < length; ++i)
        {
            known.mBytes[start + i] = bytes[i];
            known.mbKnown[start + i] = true;
        }
        cursor.Took(start, length);
    }
    return known;
}

VDecodedMessage DecodeMessage(const VMessage& response, const VBytes& bytes,
                              const VRequestBytes& request)
{
    VDecodedMessage decoded;
    VCursor cursor;
    for (const VParam& param : response.mParams)
    {
        const std::size_t start = cursor.Start(param);
        try
        {
            cursor.Took(start, DecodeParam(param, bytes, request, start, decoded.mParams));
        }
        catch (const VCodingError& error)
        {
            FailParam(param, error);
        }
    }
    decoded.mLength = cursor.End();
    return decoded;
}
