#include "ResponseMatch.h"

#include "CodingError.h"
#include "HexText.h"
#include "MessageCodec.h"
#include "NumberText.h"

namespace
{

EOdxValueKind KindOf(const VOdxAny& value)
{
    static const EOdxValueKind kKinds[] = {EOdxValueKind::eUnsigned, EOdxValueKind::eSigned,
                                           EOdxValueKind::eFloat, EOdxValueKind::eText,
                                           EOdxValueKind::eBytes};
    return kKinds[value.index()];
}

VOdxValue ValueOf(const VDecodedParam& param)
{
    VOdxValue value;
    value.mName = param.mName;
    if (param.mShape == EDecodedShape::eLeaf)
    {
        value.mKind = KindOf(param.mValue);
        value.mText = NumberText(param.mValue, param.mbSingle);
        value.mUnit = param.mUnit;
        return value;
    }
    value.mKind =
        param.mShape == EDecodedShape::eArray ? EOdxValueKind::eArray : EOdxValueKind::eStructure;
    for (const VDecodedParam& child : param.mChildren)
        value.mChildren.push_back(ValueOf(child));
    return value;
}

VOdxDecoded Decoded(const VMessage& message, bool bPositive, const VDecodedMessage& decoded,
                    const VBytes& response)
{
    VOdxDecoded result;
    result.mResponse = message.mName;
    result.mbPositive = bPositive;
    for (const VDecodedParam& param : decoded.mParams)
        result.mValues.push_back(ValueOf(param));
    const auto end =
        response.begin() + static_cast<std::ptrdiff_t>(std::min(decoded.mLength, response.size()));
    result.mTrailing = HexOf(VBytes(end, response.end()));
    return result;
}

VRequestBytes RequestOf(const VService& service, const std::optional<VBytes>& request)
{
    if (request)
        return VRequestBytes{*request, std::vector<bool>(request->size(), true)};
    return KnownRequestBytes(*service.mRequest);
}

} // namespace

VOdxDecoded MatchResponse(const VLayerService& layerService, const VBytes& response,
                          const std::optional<VBytes>& request)
{
    const VService& service = *layerService.mpService;
    const VRequestBytes requestBytes = RequestOf(service, request);
    // The response that fits furthest tells where the bytes differ.
    std::optional<VCodingError> closest;
    std::string closestName;
    const std::vector<VMessage>* lists[] = {&service.mPositive, &service.mNegative,
                                            layerService.mpGlobalNegative.get()};
    for (const std::vector<VMessage>* pList : lists)
        for (const VMessage& message : *pList)
        {
            if (!message.mRefusal.empty())
                throw VOdxServiceError(("service " + service.mName + ": response " + message.mName +
                                        ": " + message.mRefusal)
                                           .c_str());
            try
            {
                return Decoded(message, pList == lists[0],
                               DecodeMessage(message, response, requestBytes), response);
            }
            catch (const VCodingError& error)
            {
                if (!closest || error.mByte > closest->mByte)
                {
                    closest = error;
                    closestName = message.mName;
                }
            }
        }
    std::string text = "service " + service.mName + ": the bytes " + HexOf(response) +
                       " fit none of its responses";
    if (closest)
        text += "; they first differ at byte " + std::to_string(closest->mByte) + " from " +
                closestName + ": " + closest->mReason;
    throw VOdxServiceError(text.c_str());
}
