#pragma once

#include <memory>
#include <unordered_map>

#include "ElementCache.h"
#include "ServiceModel.h"
#include "VOdxDatabase.h"

// The DATA-OBJECT-PROPs of the files, each read once however many parameters refer to it. What
// this reader cannot code exactly is refused with VOdxError at the element, never approximated.
class VDopReader
{
public:
    explicit VDopReader(const VOdxDatabase& database) : mDatabase(database) {}

    std::shared_ptr<const VDop> Dop(const VOdxElement& dop);

private:
    const VOdxDatabase& mDatabase;
    VElementCache<VDop> mDops;
};

// The DIAG-CODED-TYPE; a PARAM-LENGTH-INFO-TYPE's LENGTH-KEY-REF is resolved in the database,
// without which it is refused.
VCodedType ReadCodedType(const VOdxElement& codedType, const VOdxDatabase* pDatabase = nullptr);
// Whether a value of the coded type can start at the bit position; VOdxError at the place if not.
void CheckBitPosition(const VCodedType& type, unsigned bit, const VOdxElement& place);
// The coded value a CODED-CONST or NRC-CONST writes, in the type's kind of value.
VOdxAny ReadCodedValue(const VCodedType& type, const VOdxElement& value);
// A whole number that an element holds.
std::size_t ReadCount(const VOdxElement& element);
