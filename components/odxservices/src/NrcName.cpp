/*
 * Names a negative response's code by looking for a text decoded from the code's byte, then
 * falling back on the UDS name.
 */
#include "NrcName.h"

#include "Request/UdsMessages.h"

namespace
{

const std::size_t kCodeByte = 2;

} // namespace

std::string NrcName(const VMessage& message, const std::vector<VOdxValue>& values,
                    const VBytes& response)
{
    if (!Uds::IsNegativeResponse(response))
        return "";
    for (const VParam& param : message.mParams)
    {
        // A parameter without a BYTE-POSITION is passed over too, since an empty optional equals
        // no number.
        if (param.mBytePosition != kCodeByte || param.mBitPosition != 0)
            continue;
        for (const VOdxValue& value : values)
            if (value.mName == param.mName && value.mKind == EOdxValueKind::eText)
                return value.mText;
    }
    return Uds::NegativeResponseName(Uds::NegativeResponseCode(response));
}
