/*
 * Flattens the service model into names, types and texts for a host. InfoOf builds the record of
 * one service and has MessageInfo describe its request and responses, parameter by parameter,
 * through ParamInfo. RequestPrefix works apart from that: it codes the constants that open the
 * request to give its first bytes. The model is only read, and a refused message still lists its
 * parameters beside its refusal text.
 */
#include "ServiceInfo.h"

#include "CodedValue.h"
#include "HexText.h"
#include "NumberText.h"

namespace
{

// The enumerator's value is the index, so the names must keep the order of EBaseType, from eUInt32
// at 0 to eBytes at 7.
const char* TypeName(EBaseType type)
{
    static const char* const kNames[] = {"A_UINT32",         "A_INT32",       "A_FLOAT32",
                                         "A_FLOAT64",        "A_ASCIISTRING", "A_UTF8STRING",
                                         "A_UNICODE2STRING", "A_BYTEFIELD"};
    return kNames[static_cast<int>(type)];
}

const char* KindName(EParamKind kind)
{
    switch (kind)
    {
    case EParamKind::eCodedConst:
        return "CODED-CONST";
    case EParamKind::ePhysConst:
        return "PHYS-CONST";
    case EParamKind::eValue:
        return "VALUE";
    case EParamKind::eReserved:
        return "RESERVED";
    case EParamKind::eMatchingRequest:
        return "MATCHING-REQUEST-PARAM";
    case EParamKind::eNrcConst:
        return "NRC-CONST";
    case EParamKind::eTableKey:
        return "TABLE-KEY";
    case EParamKind::eTableStruct:
        return "TABLE-STRUCT";
    case EParamKind::eLengthKey:
        return "LENGTH-KEY";
    case EParamKind::eSystem:
        return "SYSTEM";
    }
    // The switch has a case for each enumerator, so only a value outside EParamKind gets here.
    return "";
}

VOdxParamInfo ParamInfo(const VParam& param)
{
    VOdxParamInfo info;
    info.mName = param.mName;
    info.mKind = KindName(param.mKind);
    // The first test that holds decides the type. The DOP is tested before the bare coded type, so
    // a parameter that has both shows its physical type. A RESERVED parameter that matches no test
    // keeps its type text unset.
    if (param.mKind == EParamKind::eMatchingRequest)
        info.mType = "A_BYTEFIELD";
    else if (param.mpStructure)
        info.mType = "STRUCTURE " + param.mpStructure->mName;
    else if (param.mpField)
        info.mType = "FIELD " + param.mpField->mName + " of " + param.mpField->mpItem->mName;
    else if (param.mpMux)
        info.mType = "MUX " + param.mpMux->mName;
    else if (param.mpEnvData)
        info.mType = "ENV-DATA-DESC " + param.mpEnvData->mName;
    else if (param.mKind == EParamKind::eTableStruct)
        info.mType = "TABLE-STRUCT of " + param.mTableKey;
    else if (param.mpDop)
    {
        info.mType = TypeName(param.mpDop->mPhysical);
        info.mUnit = param.mpDop->mUnit;
        // A variable-length type gets no bit length here, since its mBitLength may be that of a
        // length prefix and not of the value.
        if (!param.mpDop->mCoded.IsVariableLength())
            info.mBitLength = param.mpDop->mCoded.mBitLength;
        if (param.mpDtcs)
            info.mType = "DTC " + info.mType;
        // For a TABLE-KEY the table's name replaces the type of the key's DOP, and the row names
        // become the texts to choose from.
        if (param.mpTable)
        {
            info.mType = "TABLE " + param.mpTable->mName;
            info.mTexts.clear();
            for (const VTableRow& row : param.mpTable->mRows)
                info.mTexts.push_back(row.mName);
        }
        if (param.mpDop->mCompu.mCategory == ECompuCategory::eTextTable)
            for (const VCompuScale& scale : param.mpDop->mCompu.mScales)
                info.mTexts.push_back(scale.mText);
    }
    else if (param.mKind != EParamKind::eReserved)
        info.mType = TypeName(param.mCoded.mBase);
    // The text as written wins over the coded constants. Without it the constants are joined by
    // single spaces, which matters for an NRC-CONST with several allowed values.
    if (param.mPhysicalText)
        info.mValue = *param.mPhysicalText;
    else
        for (const VOdxAny& constant : param.mConstants)
            info.mValue += (info.mValue.empty() ? "" : " ") + NumberText(constant);
    return info;
}

VOdxMessageInfo MessageInfo(const VMessage& message)
{
    VOdxMessageInfo info{message.mName, {}, message.mRefusal};
    for (const VParam& param : message.mParams)
        info.mParams.push_back(ParamInfo(param));
    return info;
}

// The whole bytes that the request's leading constants fill.
std::string RequestPrefix(const VMessage& request)
{
    VBytes bytes;
    std::size_t next = 0;
    for (const VParam& param : request.mParams)
    {
        // With a bit offset, a mask or a length such as 12 bits, the constant alone would not
        // settle each bit of its bytes.
        const bool bWholeBytes = param.mBitPosition == 0 && !param.mCoded.IsVariableLength() &&
                                 param.mCoded.mBitLength % 8 == 0 && !param.mCoded.mBitMask;
        // A parameter without a BYTE-POSITION counts as following directly. An 8-bit constant at
        // byte 0 and a 16-bit one after it move next from 0 to 1 to 3; a parameter placed at byte
        // 5 then ends the prefix, as the gap is not known.
        if (param.mKind != EParamKind::eCodedConst || !bWholeBytes ||
            param.mBytePosition.value_or(next) != next)
            break;
        next += WriteCoded(param.mCoded, param.mConstants.front(), bytes, next, 0);
    }
    return HexOf(bytes);
}

} // namespace

std::vector<VOdxMessageInfo> MessageInfos(const std::vector<VMessage>& messages)
{
    std::vector<VOdxMessageInfo> infos;
    infos.reserve(messages.size());
    for (const VMessage& message : messages)
        infos.push_back(MessageInfo(message));
    return infos;
}

VOdxServiceInfo InfoOf(const VService& service)
{
    VOdxServiceInfo info;
    info.mName = service.mName;
    info.mLayer = service.mLayer;
    info.mbJob = service.mbJob;
    info.mRefusal = service.mRefusal;
    if (service.mRequest)
    {
        info.mRequest = MessageInfo(*service.mRequest);
        // The prefix is coded only for a request that was not refused, since a refused one holds
        // something that cannot be coded.
        if (service.mRequest->mRefusal.empty())
            info.mRequestPrefix = RequestPrefix(*service.mRequest);
    }
    info.mResponses = MessageInfos(service.mPositive);
    // The temporary vector lives until the loop ends, so its elements can be moved out. The
    // negative responses follow the positive ones.
    for (VOdxMessageInfo& negative : MessageInfos(service.mNegative))
        info.mResponses.push_back(std::move(negative));
    return info;
}
