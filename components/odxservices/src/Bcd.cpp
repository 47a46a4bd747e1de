/*
 * Converts whole numbers to binary-coded decimal and back, with the lowest digit in the lowest
 * bits.
 */
#include "Bcd.h"

#include <string>

#include "CodingError.h"

namespace
{

unsigned DigitBits(bool bPacked)
{
    return bPacked ? 4 : 8;
}

} // namespace

std::uint64_t BcdOf(std::uint64_t value, bool bPacked, unsigned bits)
{
    const unsigned width = DigitBits(bPacked);
    std::uint64_t bcd = 0;
    unsigned used = 0;
    for (std::uint64_t rest = value; rest != 0; rest /= 10, used += width)
    {
        // 123 packed into 8 bits fails at its third digit, since 8 + 4 > 8. Zero skips the loop
        // and codes as 0.
        if (used + width > bits)
            FailCoding(std::to_string(value) + " is out of range: expected at most " +
                       std::to_string(bits / width) + " decimal digits");
        bcd |= (rest % 10) << used;
    }
    return bcd;
}

std::uint64_t ValueOfBcd(std::uint64_t bcd, bool bPacked, unsigned bits)
{
    const unsigned width = DigitBits(bPacked);
    std::uint64_t value = 0;
    // Starts at the highest whole digit: 10 packed bits give 10 - 2 = 8, so two digits are read.
    for (unsigned used = bits - bits % width; used > 0;)
    {
        used -= width;
        const std::uint64_t digit = (bcd >> used) & ((std::uint64_t{1} << width) - 1);
        if (digit > 9)
            FailCoding("the coded value is not binary-coded decimal");
        value = value * 10 + digit;
    }
    return value;
}
