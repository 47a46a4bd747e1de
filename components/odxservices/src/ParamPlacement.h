#pragma once

#include <algorithm>
#include <map>
#include <string>

#include "CodingError.h"
#include "ServiceModel.h"

// What encoding and decoding share: where each parameter goes and what a TABLE-KEY chose.
// Where parameters go: one without a BYTE-POSITION follows the one before it. Positions count
// from the origin: the message's start or the structure's.
class VCursor
{
public:
    explicit VCursor(std::size_t origin = 0) : mOrigin(origin), mNext(origin), mEnd(origin) {}

    std::size_t Start(const VParam& param) const
    {
        return param.mBytePosition ? mOrigin + *param.mBytePosition : mNext;
    }

    void Took(std::size_t start, std::size_t length)
    {
        mNext = start + length;
        mEnd = std::max(mEnd, mNext);
    }

    std::size_t End() const { return mEnd; }

private:
    std::size_t mOrigin;
    std::size_t mNext;
    std::size_t mEnd;
};

[[noreturn]] inline void FailParam(const VParam& param, const VCodingError& error)
{
    FailCoding("parameter " + param.mName + ": " + error.mReason, error.mByte);
}

inline bool IsComplex(const VParam& param)
{
    return param.mpStructure || param.mpField || param.mpMux || param.mpEnvData ||
           param.mKind == EParamKind::eTableStruct;
}

// The rows that the TABLE-KEYs of one list of parameters chose, by the keys' names.
using VRows = std::map<std::string, const VTableRow*>;

inline const VTableRow& ChosenRow(const VParam& param, const VRows& rows)
{
    const auto chosen = rows.find(param.mTableKey);
    if (chosen == rows.end())
        FailCoding("its TABLE-KEY " + param.mTableKey + " comes after it or not at all");
    return *chosen->second;
}
