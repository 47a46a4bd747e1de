/*
 * Finds which message of a service a response is by decoding it against one candidate after
 * another and taking the first that decodes. A VCodingError moves the search on to the next
 * candidate, and the error at the furthest byte is kept for the final error text. Bytes beyond the
 * decoded length do not reject a match but are handed back as hex.
 */
#include "ResponseMatch.h"

#include "CodingError.h"
#include "HexText.h"
#include "MessageCodec.h"
#include "NrcName.h"

namespace
{

VOdxDecoded Decoded(const VMessage& message, bool bPositive, VDecodedMessage&& decoded,
                    const VBytes& response)
{
    VOdxDecoded result;
    result.mResponse = message.mName;
    result.mbPositive = bPositive;
    result.mValues = std::move(decoded.mParams);
    // The values are read from result, since decoded.mParams has been moved from by now.
    if (!bPositive)
        result.mNrcName = NrcName(message, result.mValues, response);
    // The clamp keeps the iterator inside the response if mLength exceeds it. With 5 bytes and
    // mLength 3, the last 2 become mTrailing.
    const auto end =
        response.begin() + static_cast<std::ptrdiff_t>(std::min(decoded.mLength, response.size()));
    if (end != response.end())
        result.mTrailing = HexOf(VBytes(end, response.end()));
    return result;
}

} // namespace

VOdxDecoded MatchResponse(const VLayerService& layerService, const VBytes& response,
                          const VRequestBytes& requestBytes)
{
    const VService& service = *layerService.mpService;
    // The response that fits furthest tells where the bytes differ.
    std::optional<VCodingError> closest;
    std::string closestName;
    // The positive list must stay first, since its address in lists[0] is what marks a match as
    // positive.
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
                // The strict comparison lets the earlier message win a tie: failures at bytes 1, 3
                // and 3 keep the second.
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
