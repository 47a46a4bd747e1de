/*
 * Codes a single value into the bytes of a message and reads it back, as its coded type describes.
 * ReadCoded and WriteCoded branch first on the kind of length, then on the base type. Integers and
 * floats pass through a raw 64-bit pattern that ReadBits and WriteBits place at a byte and bit
 * position; texts and byte strings are handled as whole bytes by ValueOfBytes and BytesOfValue.
 * Both directions report how many bytes the value takes in the message, with its length prefix or
 * terminator counted in. Writing grows the message as needed.
 */
#include "CodedValue.h"

#include <bitset>
#include <cfloat>
#include <cmath>
#include <cstring>

#include "Bcd.h"
#include "CodingError.h"
#include "TextCoding.h"

namespace
{

// Shifting a 64-bit value by 64 is undefined in C++, hence the separate case. LowBits(8) is 0xFF
// and LowBits(0) is 0.
std::uint64_t LowBits(unsigned count)
{
    return count >= 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << count) - 1;
}

std::string Hex(std::uint64_t value)
{
    static const char kDigits[] = "0123456789ABCDEF";
    std::string text;
    // The loop runs at least once, so that zero gives "0x0" and not a bare "0x".
    do
    {
        text.insert(text.begin(), kDigits[value & 0xF]);
        value >>= 4;
    } while (value != 0);
    return "0x" + text;
}

// A count of 0 still checks that the position itself is not past the end, which ReadMinMax relies
// on. The failure is placed at the end of the message, where the bytes run out.
void NeedBytes(const VBytes& message, std::size_t byte, std::size_t count)
{
    if (byte + count > message.size())
        FailCoding("the message ends after " + std::to_string(message.size()) +
                       " bytes; expected " + std::to_string(count) + " at byte " +
                       std::to_string(byte),
                   message.size());
}

// Does not shrink the message, so a value may be written before bytes that are already there. New
// bytes must be zero because WriteBits ORs into them and takes a set bit for an earlier
// parameter's.
void Grow(VBytes& iopMessage, std::size_t end)
{
    if (iopMessage.size() < end)
        iopMessage.resize(end, 0);
}

// The bits of raw where the mask has them, packed together from bit 0 up.
std::uint64_t Condensed(std::uint64_t raw, std::uint64_t mask)
{
    // With raw 0b0110 and mask 0b0101, bits 0 and 2 are taken, 0 and 1, and give 0b10. The count
    // in at moves on only at a bit of the mask.
    std::uint64_t packed = 0;
    unsigned at = 0;
    for (unsigned bit = 0; bit < 64; ++bit)
        if ((mask >> bit & 1) != 0)
            packed |= (raw >> bit & 1) << at++;
    return packed;
}

// The packed bits spread back to where the mask has them.
std::uint64_t Expanded(std::uint64_t packed, std::uint64_t mask)
{
    // The inverse of Condensed: packed 0b10 with mask 0b0101 gives 0b0100. Packed bits beyond the
    // number of mask bits would be dropped, so RawOfInteger checks the range against ValueBits
    // first.
    std::uint64_t raw = 0;
    unsigned at = 0;
    for (unsigned bit = 0; bit < 64; ++bit)
        if ((mask >> bit & 1) != 0)
            raw |= (packed >> at++ & 1) << bit;
    return raw;
}

// The bits of the value itself: a condensed mask's bits, else the whole length.
unsigned ValueBits(const VCodedType& type)
{
    if (!type.mbCondensed)
        return type.mBitLength;
    // A condensed type must have a BIT-MASK, as it is read here without a test. Mask bits above
    // the bit length do not count: a length of 8 with mask 0x0F leaves a value of 4 bits.
    return static_cast<unsigned>(
        std::bitset<64>(*type.mBitMask & LowBits(type.mBitLength)).count());
}

// The bits of a standard length, as one integer of its bytes shifted right by the bit position.
std::uint64_t ReadBits(const VCodedType& type, const VBytes& message, std::size_t byte,
                       unsigned bit)
{
    // The bytes are gathered in one 64-bit integer, so the bit length and the bit position
    // together must not exceed 64.
    const std::size_t count = StandardBytes(type.mBitLength, bit);
    NeedBytes(message, byte, count);
    std::uint64_t raw = 0;
    // Puts the most significant byte in first, whichever end of the field it is at: bytes 12 34
    // become 0x1234 if high-low, else 0x3412.
    for (std::size_t i = 0; i < count; ++i)
        raw = raw << 8 | message[byte + (type.mbHighLow ? i : count - 1 - i)];
    // For 12 bits at bit position 2, 0x1234 becomes 0x48D. The BIT-MASK is applied after this
    // shift, so its bit 0 is the value's own bit 0 and not that of the message byte.
    raw = (raw >> bit) & LowBits(type.mBitLength);
    if (!type.mBitMask)
        return raw;
    return type.mbCondensed ? Condensed(raw, *type.mBitMask) : raw & *type.mBitMask;
}

void WriteBits(const VCodedType& type, std::uint64_t raw, VBytes& iopMessage, std::size_t byte,
               unsigned bit)
{
    const std::size_t count = StandardBytes(type.mBitLength, bit);
    Grow(iopMessage, byte + count);
    const std::uint64_t shifted = raw << bit;
    // Parameters may share bits, as a field's count and a value that repeats it do; bits that
    // disagree are refused, since OR-ing them would give a third value.
    const std::uint64_t own =
        ((type.mBitMask ? *type.mBitMask : ~std::uint64_t{0}) & LowBits(type.mBitLength)) << bit;
    for (std::size_t i = 0; i < count; ++i)
    {
        // In high-low order the first byte takes the highest bits: of two bytes, byte 0 gets shift
        // 8 and byte 1 gets shift 0. In low-high order it is the reverse.
        const unsigned shift = static_cast<unsigned>(8 * (type.mbHighLow ? count - 1 - i : i));
        const auto bits = static_cast<std::uint8_t>(shifted >> shift);
        if ((iopMessage[byte + i] & static_cast<std::uint8_t>(own >> shift) & ~bits) != 0)
            FailCoding("its bits overlap an earlier parameter's at byte " +
                       std::to_string(byte + i) + ", which hold another value");
        iopMessage[byte + i] |= bits;
    }
}

// A signed value in n bits: two's complement, or sign and magnitude, or ones' complement, in
// which zero has a second, negative form and the range is one less below.
std::uint64_t RawOfSigned(EIntegerEncoding encoding, std::int64_t value, unsigned bits)
{
    const bool bTwos = encoding == EIntegerEncoding::eBinary;
    // In 8 bits the highest is 127 and the lowest -128 in two's complement, -127 in the other
    // encodings. The shift by bits - 1 needs at least one bit.
    const std::int64_t highest = static_cast<std::int64_t>(LowBits(bits - 1));
    const std::int64_t lowest = bTwos ? -highest - 1 : -highest;
    if (value < lowest || value > highest)
        FailCoding(std::to_string(value) + " is out of range: expected " + std::to_string(lowest) +
                   " to " + std::to_string(highest) + " (" + std::to_string(bits) + " bits)");
    // Values from zero up look alike in the three encodings. In two's complement the cast and the
    // cut to the bit length suffice for negative ones too: -5 in 8 bits is 0xFB.
    if (bTwos || value >= 0)
        return static_cast<std::uint64_t>(value) & LowBits(bits);
    // Negating cannot overflow, since the lowest value allowed here is -highest. In 8 bits, -5
    // becomes 0x85 as sign and magnitude and 0xFA as ones' complement.
    const auto magnitude = static_cast<std::uint64_t>(-value);
    return encoding == EIntegerEncoding::eSignMagnitude ? std::uint64_t{1} << (bits - 1) | magnitude
                                                        : ~magnitude & LowBits(bits);
}

std::int64_t SignedOfRaw(EIntegerEncoding encoding, std::uint64_t raw, unsigned bits)
{
    const std::uint64_t sign = std::uint64_t{1} << (bits - 1);
    // With the sign bit clear, the raw bits are the value in each encoding.
    if ((raw & sign) == 0)
        return static_cast<std::int64_t>(raw);
    // The negative zero reads as plain 0: 0x80 here, and 0xFF in the ones' complement below.
    if (encoding == EIntegerEncoding::eSignMagnitude)
        return -static_cast<std::int64_t>(raw & (sign - 1));
    if (encoding == EIntegerEncoding::eOnesComplement)
        return -static_cast<std::int64_t>(~raw & LowBits(bits));
    // Extends the sign without a branch: 0xFB ^ 0x80 is 0x7B, or 123, and 123 - 128 is -5. The
    // subtraction is unsigned, so its wrap is well defined.
    return static_cast<std::int64_t>((raw ^ sign) - sign);
}

// The value must already be of the variant's matching kind, unsigned for eUInt32 and signed
// otherwise; nothing is converted between them. Bases other than eUInt32 go the signed way, so
// ReadCoded and WriteCoded test IsIntegerType before they come to integers.
std::uint64_t RawOfInteger(const VCodedType& type, const VOdxAny& value)
{
    const unsigned bits = ValueBits(type);
    std::uint64_t raw = 0;
    if (type.mBase == EBaseType::eUInt32)
    {
        const auto* pValue = std::get_if<std::uint64_t>(&value);
        if (!pValue)
            FailCoding("expected an unsigned integer");
        // For BCD this is only the outer limit, and BcdOf sets the tighter one: 150 passes here in
        // 8 bits, but its three packed digits need 12 and are refused there.
        if (*pValue > LowBits(bits))
            FailCoding(std::to_string(*pValue) + " is out of range: expected at most " +
                       std::to_string(LowBits(bits)) + " (" + std::to_string(bits) + " bits)");
        raw = type.mEncoding == EIntegerEncoding::eBinary
                  ? *pValue
                  : BcdOf(*pValue, type.mEncoding == EIntegerEncoding::eBcdPacked, bits);
    }
    else
    {
        const auto* pValue = std::get_if<std::int64_t>(&value);
        if (!pValue)
            FailCoding("expected a signed integer");
        raw = RawOfSigned(type.mEncoding, *pValue, bits);
    }
    // Returns before the mask test below, as Expanded sets no bit outside the mask.
    if (type.mbCondensed)
        return Expanded(raw, *type.mBitMask);
    // ReadBits clears the bits outside the mask, so such a value would not read back the same:
    // 0x12 under mask 0x0F would return as 0x02. It is refused instead.
    if (type.mBitMask && (raw & ~*type.mBitMask) != 0)
        FailCoding(Hex(raw) + " has bits outside the BIT-MASK " + Hex(*type.mBitMask));
    return raw;
}

// Takes raw as ReadBits leaves it, with a condensed mask's bits already packed together; ValueBits
// therefore gives the width at which the sign bit or the highest digit lies. The result has the
// kind that RawOfInteger expects.
VOdxAny IntegerOfRaw(const VCodedType& type, std::uint64_t raw)
{
    if (type.mBase == EBaseType::eUInt32 && type.mEncoding == EIntegerEncoding::eBinary)
        return raw;
    if (type.mBase == EBaseType::eUInt32)
        return ValueOfBcd(raw, type.mEncoding == EIntegerEncoding::eBcdPacked, ValueBits(type));
    return SignedOfRaw(type.mEncoding, raw, ValueBits(type));
}

// The bits are copied with memcpy because reading them through a pointer of another type is
// undefined. A 32-bit float widens to double without loss, so both sizes give the same kind of
// value.
VOdxAny FloatOfRaw(const VCodedType& type, std::uint64_t raw)
{
    if (type.mBase == EBaseType::eFloat32)
    {
        const auto bits = static_cast<std::uint32_t>(raw);
        float value = 0;
        std::memcpy(&value, &bits, sizeof value);
        return static_cast<double>(value);
    }
    double value = 0;
    std::memcpy(&value, &raw, sizeof value);
    return value;
}

std::uint64_t RawOfFloat(const VCodedType& type, const VOdxAny& value)
{
    const auto* pValue = std::get_if<double>(&value);
    if (!pValue)
        FailCoding("expected a floating-point number");
    if (type.mBase == EBaseType::eFloat32)
    {
        // Written as a negated comparison so that NaN, which compares false, is refused along with
        // infinities and values that are too large. The 64-bit path has no such test and keeps the
        // bits as they are.
        if (!(std::fabs(*pValue) <= FLT_MAX))
            FailCoding("out of range of a 32-bit floating-point number");
        // Rounds to a value that 32 bits can hold: 0.1 does not read back as exactly the same
        // double.
        const auto single = static_cast<float>(*pValue);
        std::uint32_t bits = 0;
        std::memcpy(&bits, &single, sizeof bits);
        return bits;
    }
    std::uint64_t bits = 0;
    std::memcpy(&bits, pValue, sizeof bits);
    return bits;
}

VOdxAny ValueOfBytes(const VCodedType& type, VBytes bytes)
{
    switch (type.mBase)
    {
    case EBaseType::eAscii:
        return Utf8FromLatin1(bytes);
    case EBaseType::eUtf8:
        return CheckedUtf8(bytes);
    // The byte order matters for this text type alone, whose characters take two bytes each.
    case EBaseType::eUnicode2:
        return Utf8FromUcs2(bytes, type.mbHighLow);
    default:
        return bytes;
    }
}

VBytes BytesOfValue(const VCodedType& type, const VOdxAny& value)
{
    if (type.mBase == EBaseType::eBytes)
    {
        const auto* pBytes = std::get_if<VBytes>(&value);
        if (!pBytes)
            FailCoding("expected bytes");
        return *pBytes;
    }
    // Bytes and text are different kinds of the variant: a text given for eBytes, or bytes given
    // for a text type, are refused and not reinterpreted.
    const auto* pText = std::get_if<std::string>(&value);
    if (!pText)
        FailCoding("expected a text");
    if (type.mBase == EBaseType::eAscii)
        return Latin1FromUtf8(*pText);
    if (type.mBase == EBaseType::eUnicode2)
        return Ucs2FromUtf8(*pText, type.mbHighLow);
    CheckedUtf8(VBytes(pText->begin(), pText->end()));
    return VBytes(pText->begin(), pText->end());
}

std::size_t TerminatorSize(const VCodedType& type)
{
    return type.mBase == EBaseType::eUnicode2 ? 2 : 1;
}

// The caller must make sure that the whole terminator lies inside the message, as the loop in
// ReadMinMax does. Terminations other than eZero are taken as 0xFF, so eEndOfPdu must be sorted
// out before the call.
bool IsTerminatorAt(const VCodedType& type, const VBytes& message, std::size_t at)
{
    const std::uint8_t fill = type.mTermination == ETermination::eZero ? 0x00 : 0xFF;
    for (std::size_t i = 0; i < TerminatorSize(type); ++i)
        if (message[at + i] != fill)
            return false;
    return true;
}

VCodedRead ReadMinMax(const VCodedType& type, const VBytes& message, std::size_t byte)
{
    // Without this check the subtraction below would wrap around for a position past the end.
    NeedBytes(message, byte, 0);
    const std::size_t left = message.size() - byte;
    const std::size_t limit = type.mMaxLength ? std::min(left, *type.mMaxLength) : left;
    std::size_t length = limit;
    // The value's length and the bytes taken differ by the terminator: 41 42 00 43 with a zero
    // terminator and no maximum gives length 2 and taken 3.
    std::size_t taken = limit;
    if (type.mTermination != ETermination::eEndOfPdu)
    {
        // The terminator may be left out where the maximum length or the message ends.
        const std::size_t unit = TerminatorSize(type);
        // Steps by whole characters, so that in two-byte text 41 00 00 42 the zeros in the middle,
        // halves of two characters, do not end it. The search stops at the maximum length; a
        // terminator byte after a value of full length is not taken.
        for (std::size_t at = 0; at + unit <= limit; at += unit)
            if (IsTerminatorAt(type, message, byte + at))
            {
                length = at;
                taken = at + unit;
                break;
            }
    }
    // The terminator does not count towards the minimum length.
    if (length < type.mMinLength)
        FailCoding(std::to_string(length) + " bytes at byte " + std::to_string(byte) +
                       "; expected at least " + std::to_string(type.mMinLength),
                   byte + length);
    const auto begin = message.begin() + static_cast<std::ptrdiff_t>(byte);
    return VCodedRead{
        ValueOfBytes(type, VBytes(begin, begin + static_cast<std::ptrdiff_t>(length))), taken};
}

std::size_t WriteMinMax(const VCodedType& type, const VOdxAny& value, VBytes& iopMessage,
                        std::size_t byte)
{
    VBytes bytes = BytesOfValue(type, value);
    if (bytes.size() < type.mMinLength)
        FailCoding("too short: " + std::to_string(bytes.size()) + " bytes; expected at least " +
                   std::to_string(type.mMinLength));
    if (type.mMaxLength && bytes.size() > *type.mMaxLength)
        FailCoding("too long: " + std::to_string(bytes.size()) + " bytes; expected at most " +
                   std::to_string(*type.mMaxLength));
    // A value of the maximum length gets no terminator, which matches ReadMinMax: with a maximum
    // of 4, three bytes are followed by one and four are not.
    const bool bRoom = !type.mMaxLength || bytes.size() < *type.mMaxLength;
    if (type.mTermination != ETermination::eEndOfPdu && bRoom)
        bytes.insert(bytes.end(), TerminatorSize(type),
                     type.mTermination == ETermination::eZero ? 0x00 : 0xFF);
    // The copy needs the bytes to exist already, and it overwrites what they held, unlike
    // WriteBits, which merges.
    Grow(iopMessage, byte + bytes.size());
    std::copy(bytes.begin(), bytes.end(), iopMessage.begin() + static_cast<std::ptrdiff_t>(byte));
    return bytes.size();
}

// The byte count before the bytes, in a prefix of the type's bit length.
VCodedType PrefixType(const VCodedType& type)
{
    // Only the byte order and the bit length carry over, so the type's own BIT-MASK and encoding,
    // which concern the value, do not touch the count.
    VCodedType prefix;
    prefix.mbHighLow = type.mbHighLow;
    prefix.mBitLength = type.mBitLength;
    return prefix;
}

VCodedRead ReadLeadingLength(const VCodedType& type, const VBytes& message, std::size_t byte)
{
    const std::uint64_t length = ReadBits(PrefixType(type), message, byte, 0);
    const std::size_t prefixBytes = StandardBytes(type.mBitLength, 0);
    // Checked before the iterators are formed, since the count comes from the message and may
    // point past its end. A prefix of 03 before 41 42 43 gives three bytes of value and four
    // taken.
    NeedBytes(message, byte + prefixBytes, static_cast<std::size_t>(length));
    const auto begin = message.begin() + static_cast<std::ptrdiff_t>(byte + prefixBytes);
    return VCodedRead{
        ValueOfBytes(type, VBytes(begin, begin + static_cast<std::ptrdiff_t>(length))),
        prefixBytes + static_cast<std::size_t>(length)};
}

std::size_t WriteLeadingLength(const VCodedType& type, const VOdxAny& value, VBytes& iopMessage,
                               std::size_t byte)
{
    const VBytes bytes = BytesOfValue(type, value);
    // The prefix counts bytes, not characters: two characters of eUnicode2 count as 4, and an
    // 8-bit prefix allows 255 bytes. The test comes before the first write, so a value that is too
    // long leaves the message unchanged.
    if (bytes.size() > LowBits(type.mBitLength))
        FailCoding("too long: " + std::to_string(bytes.size()) + " bytes; a length prefix of " +
                   std::to_string(type.mBitLength) + " bits counts at most " +
                   std::to_string(LowBits(type.mBitLength)));
    WriteBits(PrefixType(type), bytes.size(), iopMessage, byte, 0);
    const std::size_t prefixBytes = StandardBytes(type.mBitLength, 0);
    Grow(iopMessage, byte + prefixBytes + bytes.size());
    std::copy(bytes.begin(), bytes.end(),
              iopMessage.begin() + static_cast<std::ptrdiff_t>(byte + prefixBytes));
    return prefixBytes + bytes.size();
}

} // namespace

VCodedType SizedType(const VCodedType& type, std::uint64_t bits)
{
    // A character of eUnicode2 takes 16 bits, so a length of 24 is refused for it but accepted for
    // eBytes. The upper limit is the largest multiple of 8 in 32 bits, which lets the cast below
    // lose nothing.
    const unsigned unit = type.mBase == EBaseType::eUnicode2 ? 16 : 8;
    const bool bFits = type.mBase == EBaseType::eUInt32 ? bits >= 1 && bits <= 32
                                                        : bits % unit == 0 && bits <= 0xFFFFFFF8u;
    if (!bFits)
        FailCoding("its LENGTH-KEY gives " + std::to_string(bits) + " bits, which its " +
                   (type.mBase == EBaseType::eUInt32 ? "integer of 1 to 32 bits"
                                                     : "whole bytes or characters") +
                   " cannot take");
    // The copy keeps base type, encoding, byte order and mask; with the standard length kind,
    // ReadCoded and WriteCoded then go by mBitLength.
    VCodedType sized = type;
    sized.mLength = ELengthKind::eStandard;
    sized.mBitLength = static_cast<unsigned>(bits);
    return sized;
}

// Finds the fewest whole bytes, up to four, by trying to code the value: 300 fails in 8 bits and
// gives 16, and so does 100 in packed BCD, whose three digits need 12 bits.
std::uint64_t IntegerBits(const VCodedType& type, const VOdxAny& value)
{
    for (unsigned bits = 8;; bits += 8)
        try
        {
            RawOfInteger(SizedType(type, bits), value);
            return bits;
        }
        catch (const VCodingError&)
        {
            // The refusal at the widest size goes on to the caller; a value of the wrong kind
            // fails at each size and ends here too.
            if (bits == 32)
                throw;
        }
}

// Gives the bare bytes, without prefix or terminator and without a check against the type's
// lengths.
VBytes CodedBytes(const VCodedType& type, const VOdxAny& value)
{
    return BytesOfValue(type, value);
}

// Rounds up to whole bytes, counting the bits skipped before the value: 12 bits at bit 4 take 2
// bytes, at bit 5 they take 3.
std::size_t StandardBytes(unsigned bitLength, unsigned bit)
{
    return (bitLength + bit + 7) / 8;
}

bool IsIntegerType(EBaseType type)
{
    return type == EBaseType::eUInt32 || type == EBaseType::eInt32;
}

bool IsTextType(EBaseType type)
{
    return type == EBaseType::eAscii || type == EBaseType::eUtf8 || type == EBaseType::eUnicode2;
}

VCodedRead ReadCoded(const VCodedType& type, const VBytes& message, std::size_t byte, unsigned bit)
{
    // The two variable lengths start on a byte boundary and do not use the bit position.
    if (type.mLength == ELengthKind::eMinMax)
        return ReadMinMax(type, message, byte);
    if (type.mLength == ELengthKind::eLeadingLength)
        return ReadLeadingLength(type, message, byte);
    const std::size_t count = StandardBytes(type.mBitLength, bit);
    if (IsIntegerType(type.mBase))
    {
        const std::uint64_t raw = ReadBits(type, message, byte, bit);
        // IntegerOfRaw sees only the raw bits and cannot tell where they stood, so its failure is
        // raised again with the byte. ReadBits stays outside the try, which keeps the position it
        // reports for a message that is too short.
        try
        {
            return VCodedRead{IntegerOfRaw(type, raw), count};
        }
        catch (const VCodingError& error)
        {
            FailCoding(error.mReason, byte);
        }
    }
    if (type.mBase == EBaseType::eFloat32 || type.mBase == EBaseType::eFloat64)
        return VCodedRead{FloatOfRaw(type, ReadBits(type, message, byte, bit)), count};
    NeedBytes(message, byte, count);
    const auto begin = message.begin() + static_cast<std::ptrdiff_t>(byte);
    return VCodedRead{ValueOfBytes(type, VBytes(begin, begin + static_cast<std::ptrdiff_t>(count))),
                      count};
}

std::size_t WriteCoded(const VCodedType& type, const VOdxAny& value, VBytes& iopMessage,
                       std::size_t byte, unsigned bit)
{
    if (type.mLength == ELengthKind::eMinMax)
        return WriteMinMax(type, value, iopMessage, byte);
    if (type.mLength == ELengthKind::eLeadingLength)
        return WriteLeadingLength(type, value, iopMessage, byte);
    const std::size_t count = StandardBytes(type.mBitLength, bit);
    // The value is turned into raw bits before WriteBits is entered, so one that is refused for
    // its kind or range leaves the message as it was.
    if (IsIntegerType(type.mBase))
        WriteBits(type, RawOfInteger(type, value), iopMessage, byte, bit);
    else if (type.mBase == EBaseType::eFloat32 || type.mBase == EBaseType::eFloat64)
        WriteBits(type, RawOfFloat(type, value), iopMessage, byte, bit);
    else
    {
        const VBytes bytes = BytesOfValue(type, value);
        // A fixed length is neither padded nor cut: with 4 bytes expected, 3 or 5 are refused.
        if (bytes.size() != count)
            FailCoding(std::to_string(bytes.size()) + " bytes; expected exactly " +
                       std::to_string(count));
        Grow(iopMessage, byte + count);
        std::copy(bytes.begin(), bytes.end(),
                  iopMessage.begin() + static_cast<std::ptrdiff_t>(byte));
    }
    return count;
}
