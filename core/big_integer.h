#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/file_reader.h"

// Unsigned integer of fixed capacity (up to 4116 bits) for digests, keys and
// the public-key arithmetic of the signature checks. Digits are base 4096
// (12 bits) in 16-bit limbs, least significant first. Everything lives inside
// the object: no operation allocates except ToBytes and the text conversions.
//
// There are no negative numbers: subtraction saturates at 0, and division or
// remainder by zero (or by a larger value) gives quotient 0 and remainder a.
// Growing beyond 343 limbs throws CMExceptionInvalidData "Big integer out of
// range"; the destination of an in-place operation then keeps its value.
class CMBigInteger
{
public:
    static constexpr uint32_t kLimbBits = 12;
    static constexpr uint32_t kLimbBase = 1u << kLimbBits;
    static constexpr uint32_t kLimbMask = kLimbBase - 1;
    static constexpr uint32_t kLimbCapacity = 344;
    // The largest limb count a value may use (4116 bits).
    static constexpr uint32_t kMaxLimbs = kLimbCapacity - 1;

    CMBigInteger();
    explicit CMBigInteger(uint32_t value);
    // Bytes least significant first; the result has ceil(8 x length / 12) limbs.
    CMBigInteger(const uint8_t* bytes, uint32_t length);
    // Radix 16 or 10; any other radix gives 0. Characters that are not digits
    // count as 0 but keep their place.
    CMBigInteger(std::u16string_view text, uint32_t radix);
    CMBigInteger(const CMBigInteger& other);
    CMBigInteger& operator=(const CMBigInteger& other);
    virtual ~CMBigInteger();

    void Assign(const CMBigInteger& other);
    void SetUnsigned(uint32_t value);

    // Capital hexadecimal without leading zeros, "0" for zero.
    std::u16string ToHexText() const;
    // Decimal without leading zeros, "0" for zero.
    std::u16string ToDecimalText() const;
    // Replaces `out` with ceil(bits / 8) bytes, least significant first, and
    // returns their count (0 for zero).
    uint32_t ToBytes(CMByteBuffer& out) const;
    uint32_t GetLow32() const;

    bool TestBit(uint32_t bit) const;
    void SetBit(uint32_t bit, bool value);
    // Significant bits, ignoring leading zero limbs (0 for zero).
    uint32_t GetBitLength() const;
    // Significant limbs: the limbs in use less leading zero limbs.
    uint32_t GetLimbCount() const;

    // -1, 0 or 1; leading zero limbs do not matter.
    int Compare(const CMBigInteger& other) const;
    bool operator==(const CMBigInteger& other) const { return Compare(other) == 0; }
    bool operator!=(const CMBigInteger& other) const { return Compare(other) != 0; }
    bool operator<(const CMBigInteger& other) const { return Compare(other) < 0; }
    bool operator>(const CMBigInteger& other) const { return Compare(other) > 0; }
    bool operator<=(const CMBigInteger& other) const { return Compare(other) <= 0; }

    CMBigInteger operator+(const CMBigInteger& other) const;
    CMBigInteger operator-(const CMBigInteger& other) const;
    CMBigInteger operator*(const CMBigInteger& other) const;
    CMBigInteger operator/(const CMBigInteger& other) const;
    CMBigInteger operator%(const CMBigInteger& other) const;
    CMBigInteger operator&(const CMBigInteger& other) const;
    CMBigInteger operator^(const CMBigInteger& other) const;
    CMBigInteger& operator+=(const CMBigInteger& other);
    CMBigInteger& operator-=(const CMBigInteger& other);
    CMBigInteger& operator*=(const CMBigInteger& other);
    CMBigInteger& operator/=(const CMBigInteger& other);
    CMBigInteger& operator%=(const CMBigInteger& other);
    CMBigInteger& operator>>=(uint32_t bits);

    // base ^ exponent mod modulus by left-to-right square and multiply. An
    // exponent of 0 gives 1 whatever the modulus; the base is not reduced first.
    static CMBigInteger PowMod(const CMBigInteger& base, const CMBigInteger& exponent,
                               const CMBigInteger& modulus);

private:
    // Lets the tests see the limbs in use, leading zero limbs included.
    friend struct CMBigIntegerTestAccess;

    uint16_t m_limbs[kLimbCapacity];
    uint32_t m_count;
};

CMBigInteger BigIntegerPowMod(const CMBigInteger& base, const CMBigInteger& exponent,
                              const CMBigInteger& modulus);
CMBigInteger BigIntegerAnd(const CMBigInteger& a, const CMBigInteger& b);
CMBigInteger BigIntegerAnd(const CMBigInteger& a, uint32_t b);
// a >>= bits.
void BigIntegerShiftRight(CMBigInteger& value, uint32_t bits);
