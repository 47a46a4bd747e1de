#pragma once

#include <cstddef>

#include "ServiceModel.h"

// A coded value read from the message at a byte and bit position, and the bytes it takes.
struct VCodedRead
{
    VOdxAny mValue;
    std::size_t mLength;
};

// Reads the coded value; throws VCodingError naming the byte where the message does not hold it.
VCodedRead ReadCoded(const VCodedType& type, const VBytes& message, std::size_t byte, unsigned bit);

// Adds the coded value to the message at the position, growing it as needed, and returns the
// bytes it takes; throws VCodingError when the value does not fit the type.
std::size_t WriteCoded(const VCodedType& type, const VOdxAny& value, VBytes& iopMessage,
                       std::size_t byte, unsigned bit);

// The coded type of a PARAM-LENGTH-INFO-TYPE once its LENGTH-KEY gave the bits: a standard
// length, if the bits fit the base type; throws VCodingError otherwise.
VCodedType SizedType(const VCodedType& type, std::uint64_t bits);
// The bits of the fewest whole bytes that hold the integer in a PARAM-LENGTH-INFO-TYPE; throws
// VCodingError when even 32 bits do not.
std::uint64_t IntegerBits(const VCodedType& type, const VOdxAny& value);
// The bytes that a text or bytes take in the coded type.
VBytes CodedBytes(const VCodedType& type, const VOdxAny& value);

// The bytes a value of a standard length takes at the bit position.
std::size_t StandardBytes(unsigned bitLength, unsigned bit);

// Whether values of the type are integers (the coded value is a number of bits).
bool IsIntegerType(EBaseType type);
bool IsTextType(EBaseType type);
