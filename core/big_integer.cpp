/*
 * Does unsigned arithmetic on arrays of 12-bit limbs: helpers work on raw limbs, and the members
 * around them check the range and set m_count. m_count may include zero limbs at the top, so
 * comparison, division and the conversions to text and bytes trim them first. Limbs at or above
 * m_count may hold leftovers and are not part of the value. The binary operators build a fresh
 * result, which the compound forms assign back. PowMod combines multiplication and remainder over
 * the bits of the exponent.
 */
#include "core/big_integer.h"

#include <algorithm>
#include <cstring>

#include "core/exception.h"

namespace
{

[[noreturn]] void ThrowOutOfRange()
{
    throw CMExceptionInvalidData(u"Big integer out of range");
}

// Drops zero limbs from the top only: {5, 0, 0} has one significant limb, and zero has none.
uint32_t SignificantLimbs(const uint16_t* limbs, uint32_t count)
{
    while (count > 0 && limbs[count - 1] == 0)
        --count;
    return count;
}

// Both counts are trimmed first, so the value with more limbs is the larger one; with equal counts
// the highest differing limb decides.
int CompareLimbs(const uint16_t* a, uint32_t countA, const uint16_t* b, uint32_t countB)
{
    countA = SignificantLimbs(a, countA);
    countB = SignificantLimbs(b, countB);
    if (countA != countB)
        return countA < countB ? -1 : 1;
    for (uint32_t k = countA; k-- > 0;)
    {
        if (a[k] != b[k])
            return a[k] < b[k] ? -1 : 1;
    }
    return 0;
}

// A character that is no digit of the radix yields 0 instead of being skipped, so "1 2" in radix
// 10 reads as 102.
int RadixDigitValue(char16_t c, uint32_t radix)
{
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (radix == 16 && c >= u'a' && c <= u'f')
        return c - u'a' + 10;
    if (radix == 16 && c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    return 0;
}

// Divides the limbs of a from the top by a single limb, in place; returns the
// remainder.
uint32_t DivideBySmall(uint16_t* a, uint32_t count, uint32_t divisor)
{
    uint32_t rest = 0;
    for (uint32_t k = count; k-- > 0;)
    {
        // The rest is below the divisor, so each quotient digit fits a limb. {4, 1}, which is
        // 4100, divided by 10 first gives 0 rest 1, then 4100 / 10 = 410 rest 0.
        const uint32_t current = (rest << CMBigInteger::kLimbBits) | a[k];
        a[k] = static_cast<uint16_t>(current / divisor);
        rest = current % divisor;
    }
    return rest;
}

// Long division in base 4096. a has countA and b countB significant limbs,
// countB >= 1 and a >= b. Writes countA - countB + 1 quotient limbs and countB
// remainder limbs; either output may be null.
void DivideLimbs(const uint16_t* a, uint32_t countA, const uint16_t* b, uint32_t countB, uint16_t* quotient,
                 uint16_t* remainder)
{
    constexpr uint32_t kBits = CMBigInteger::kLimbBits;
    constexpr uint32_t kMask = CMBigInteger::kLimbMask;
    constexpr int64_t kBase = CMBigInteger::kLimbBase;

    // The general path below reads the divisor's second limb from the top, so a one-limb divisor
    // needs its own loop.
    if (countB == 1)
    {
        const uint32_t divisor = b[0];
        uint32_t rest = 0;
        for (uint32_t k = countA; k-- > 0;)
        {
            const uint32_t current = (rest << kBits) | a[k];
            if (quotient)
                quotient[k] = static_cast<uint16_t>(current / divisor);
            rest = current % divisor;
        }
        if (remainder)
            remainder[0] = static_cast<uint16_t>(rest);
        return;
    }

    // Scale both so that the divisor's top limb is at least half the base; the
    // quotient estimate from the top two limbs is then at most two too large.
    const uint32_t factor = CMBigInteger::kLimbBase / (b[countB - 1] + 1u);
    // Scaling can carry the dividend into one more limb, hence the extra element in u. The divisor
    // never grows, because factor x (top limb + 1) is at most 4096: a top limb of 768 gives factor
    // 5 and a scaled top limb of at least 3840.
    int32_t u[CMBigInteger::kLimbCapacity + 1];
    int32_t v[CMBigInteger::kLimbCapacity];
    uint32_t carry = 0;
    for (uint32_t k = 0; k < countA; ++k)
    {
        const uint32_t t = a[k] * factor + carry;
        u[k] = static_cast<int32_t>(t & kMask);
        carry = t >> kBits;
    }
    // Stored even when zero, since the first window below reads this limb as its top.
    u[countA] = static_cast<int32_t>(carry);
    carry = 0;
    for (uint32_t k = 0; k < countB; ++k)
    {
        const uint32_t t = b[k] * factor + carry;
        v[k] = static_cast<int32_t>(t & kMask);
        carry = t >> kBits;
    }

    const int64_t vTop = v[countB - 1];
    const int64_t vSecond = v[countB - 2];
    // Each step finds one quotient limb, highest first, from a window of countB + 1 limbs. What
    // the subtraction leaves in the window is smaller than the divisor, so the next quotient digit
    // again fits in one limb.
    for (uint32_t j = countA - countB + 1; j-- > 0;)
    {
        int32_t* window = u + j;
        const int64_t uTop = window[countB];
        const int64_t uNext = window[countB - 1];
        const int64_t uThird = window[countB - 2];
        // With equal top limbs the division would give 4096 or more, which is no valid digit, so
        // the estimate is capped at 4095.
        int64_t q = uTop == vTop ? kBase - 1 : (uTop * kBase + uNext) / vTop;
        // Bringing in the next limb of both numbers lowers the estimate until it is exact or one
        // too large; the sign check after the subtraction catches the latter.
        while (q * vSecond > (uTop * kBase + uNext - q * vTop) * kBase + uThird)
            --q;

        // window -= q x v, with a signed carry.
        int64_t borrow = 0;
        for (uint32_t k = 0; k < countB; ++k)
        {
            // A negative t wraps into the limb range and passes the debt upwards: t = -1 stores
            // 4095 and carries -1.
            const int64_t t = window[k] - q * v[k] + borrow;
            window[k] = static_cast<int32_t>(t & kMask);
            borrow = t >> kBits; // arithmetic shift: floor division
        }
        const int64_t top = window[countB] + borrow;
        window[countB] = static_cast<int32_t>(top);
        if (top < 0)
        {
            // One too many: add the divisor back.
            --q;
            int64_t add = 0;
            for (uint32_t k = 0; k < countB; ++k)
            {
                const int64_t t = window[k] + v[k] + add;
                window[k] = static_cast<int32_t>(t & kMask);
                add = t >> kBits;
            }
            // The carry from adding the divisor back cancels the -1 left in the top limb.
            window[countB] = static_cast<int32_t>(window[countB] + add);
        }
        if (quotient)
            quotient[j] = static_cast<uint16_t>(q);
    }

    if (remainder)
    {
        // The low limbs of u now hold the remainder times factor, so dividing by factor restores
        // it exactly. The quotient needs no such step, as both operands were scaled alike.
        uint32_t rest = 0;
        for (uint32_t k = countB; k-- > 0;)
        {
            const uint32_t current = (rest << kBits) | static_cast<uint32_t>(u[k]);
            remainder[k] = static_cast<uint16_t>(current / factor);
            rest = current % factor;
        }
    }
}

} // namespace

CMBigInteger::CMBigInteger() : m_limbs{}, m_count(0) {}

CMBigInteger::CMBigInteger(uint32_t value) : m_limbs{}, m_count(0)
{
    SetUnsigned(value);
}

CMBigInteger::CMBigInteger(const uint8_t* bytes, uint32_t length) : m_limbs{}, m_count(0)
{
    // Computed in 64 bits so that a huge length cannot wrap around and pass the check. 514 bytes
    // still fit, needing 343 limbs; 515 would need 344.
    const uint64_t bits = static_cast<uint64_t>(length) * 8;
    const uint64_t count = (bits + kLimbBits - 1) / kLimbBits;
    if (count > kMaxLimbs)
        ThrowOutOfRange();
    for (uint32_t k = 0; k < length; ++k)
    {
        const uint32_t bit = k * 8;
        const uint32_t limb = bit / kLimbBits;
        const uint32_t shift = bit % kLimbBits;
        // The shift is 0, 8 or 4, and only a shift of 8 can spill into the next limb. The bytes
        // 0xAB, 0xCD give the limbs 0xDAB and 0x00C.
        const uint32_t spread = static_cast<uint32_t>(bytes[k]) << shift;
        m_limbs[limb] = static_cast<uint16_t>(m_limbs[limb] | (spread & kLimbMask));
        if (spread >> kLimbBits)
            m_limbs[limb + 1] = static_cast<uint16_t>(m_limbs[limb + 1] | (spread >> kLimbBits));
    }
    // Zero bytes at the top still count as limbs, which operator* charges against the capacity.
    m_count = static_cast<uint32_t>(count);
}

CMBigInteger::CMBigInteger(std::u16string_view text, uint32_t radix) : m_limbs{}, m_count(0)
{
    if (radix == 16)
    {
        const uint64_t count = (static_cast<uint64_t>(text.size()) + 2) / 3;
        if (count > kMaxLimbs)
            ThrowOutOfRange();
        // Three characters per limb, counted from the end of the text.
        size_t end = text.size();
        for (uint32_t k = 0; k < count; ++k)
        {
            // Only the last group taken, at the front of the text, can be shorter than three
            // characters: "12345" gives the limbs 0x345 and 0x012.
            const size_t begin = end >= 3 ? end - 3 : 0;
            uint32_t limb = 0;
            for (size_t c = begin; c < end; ++c)
                limb = (limb << 4) | static_cast<uint32_t>(RadixDigitValue(text[c], 16));
            m_limbs[k] = static_cast<uint16_t>(limb);
            end = begin;
        }
        m_count = static_cast<uint32_t>(count);
    }
    else if (radix == 10)
    {
        // value = value x 10 + digit, growing only as the value needs.
        for (char16_t c : text)
        {
            uint32_t carry = static_cast<uint32_t>(RadixDigitValue(c, 10));
            for (uint32_t k = 0; k < m_count; ++k)
            {
                // At most 4095 x 10 + 9 = 40959, so the carry never exceeds 9 and one new limb can
                // take it. Leading zeros add no limb, because the count grows only on a nonzero
                // carry.
                const uint32_t t = m_limbs[k] * 10u + carry;
                m_limbs[k] = static_cast<uint16_t>(t & kLimbMask);
                carry = t >> kLimbBits;
            }
            if (carry != 0)
            {
                if (m_count >= kMaxLimbs)
                    ThrowOutOfRange();
                m_limbs[m_count++] = static_cast<uint16_t>(carry);
            }
        }
    }
}

CMBigInteger::CMBigInteger(const CMBigInteger& other) : m_count(other.m_count)
{
    std::memcpy(m_limbs, other.m_limbs, sizeof(uint16_t) * m_count);
    // The limb array has no initializer here, so the part above the copied limbs is cleared
    // explicitly.
    std::memset(m_limbs + m_count, 0, sizeof(uint16_t) * (kLimbCapacity - m_count));
}

CMBigInteger& CMBigInteger::operator=(const CMBigInteger& other)
{
    Assign(other);
    return *this;
}

CMBigInteger::~CMBigInteger() = default;

void CMBigInteger::Assign(const CMBigInteger& other)
{
    if (this == &other)
        return;
    // Limbs above the new count keep their old content. Code that raises m_count on an existing
    // object must therefore clear or write the limbs it takes in, as SetBit does.
    m_count = other.m_count;
    std::memcpy(m_limbs, other.m_limbs, sizeof(uint16_t) * m_count);
}

void CMBigInteger::SetUnsigned(uint32_t value)
{
    m_count = 0;
    // 32 bits fill at most three limbs, and 0 leaves the count at 0: 4100 becomes {4, 1}.
    while (value != 0)
    {
        m_limbs[m_count++] = static_cast<uint16_t>(value & kLimbMask);
        value >>= kLimbBits;
    }
}

std::u16string CMBigInteger::ToHexText() const
{
    static constexpr char16_t kDigits[] = u"0123456789ABCDEF";
    const uint32_t count = GetLimbCount();
    if (count == 0)
        return u"0";
    std::u16string text;
    text.reserve(count * 3);
    for (uint32_t k = count; k-- > 0;)
    {
        for (int shift = 8; shift >= 0; shift -= 4)
        {
            const uint32_t digit = (m_limbs[k] >> shift) & 0xF;
            // Skips zeros only until the first digit is written; later ones hold a place. The
            // limbs {0x005, 0x012} give "12005".
            if (text.empty() && digit == 0)
                continue;
            text.push_back(kDigits[digit]);
        }
    }
    return text;
}

std::u16string CMBigInteger::ToDecimalText() const
{
    // The division destroys its input, so it runs on a copy.
    uint16_t work[kLimbCapacity];
    uint32_t count = GetLimbCount();
    std::memcpy(work, m_limbs, sizeof(uint16_t) * count);
    std::u16string reversed;
    // Digits come out lowest first and are reversed at the end. The body runs once even with no
    // limbs, which is how zero yields "0".
    do
    {
        reversed.push_back(static_cast<char16_t>(u'0' + DivideBySmall(work, count, 10)));
        count = SignificantLimbs(work, count);
    } while (count > 0);
    return std::u16string(reversed.rbegin(), reversed.rend());
}

uint32_t CMBigInteger::ToBytes(CMByteBuffer& out) const
{
    // Sized by the value, not by the limbs in use, so zero bytes at the top do not survive a round
    // trip: {0x01, 0x00} comes back as one byte.
    const uint32_t length = (GetBitLength() + 7) / 8;
    CMByteBuffer bytes(length, 0);
    for (uint32_t k = 0; k < length; ++k)
    {
        const uint32_t bit = k * 8;
        const uint32_t limb = bit / kLimbBits;
        const uint32_t shift = bit % kLimbBits;
        // A byte that starts at bit 8 of a limb takes its upper half from the next one, so two
        // limbs are joined before shifting.
        uint32_t window = m_limbs[limb];
        if (limb + 1 < m_count)
            window |= static_cast<uint32_t>(m_limbs[limb + 1]) << kLimbBits;
        bytes[k] = static_cast<uint8_t>(window >> shift);
    }
    out.swap(bytes);
    return length;
}

uint32_t CMBigInteger::GetLow32() const
{
    uint32_t value = 0;
    // Three limbs hold 36 bits; the top four fall off in the shifts, leaving the value modulo
    // 2^32.
    const uint32_t count = std::min<uint32_t>(m_count, 3);
    for (uint32_t k = count; k-- > 0;)
        value = (value << kLimbBits) | m_limbs[k];
    return value;
}

bool CMBigInteger::TestBit(uint32_t bit) const
{
    const uint32_t limb = bit / kLimbBits;
    if (limb >= m_count)
        return false;
    return ((m_limbs[limb] >> (bit % kLimbBits)) & 1u) != 0;
}

void CMBigInteger::SetBit(uint32_t bit, bool value)
{
    const uint32_t limb = bit / kLimbBits;
    if (limb >= m_count)
    {
        // Bit 4115 is the highest that can be set. The check comes before any change, so the value
        // survives the exception.
        if (limb >= kMaxLimbs)
            ThrowOutOfRange();
        // These limbs may hold leftovers of an earlier, longer value and would otherwise become
        // part of this one. Clearing a bit up here also raises the count, without changing the
        // value.
        std::memset(m_limbs + m_count, 0, sizeof(uint16_t) * (limb + 1 - m_count));
        m_count = limb + 1;
    }
    const uint16_t mask = static_cast<uint16_t>(1u << (bit % kLimbBits));
    if (value)
        m_limbs[limb] = static_cast<uint16_t>(m_limbs[limb] | mask);
    else
        m_limbs[limb] = static_cast<uint16_t>(m_limbs[limb] & ~mask);
}

uint32_t CMBigInteger::GetBitLength() const
{
    const uint32_t count = GetLimbCount();
    if (count == 0)
        return 0;
    // Full limbs below the top count 12 bits each, and the top one only up to its highest set bit:
    // {0, 5} has 12 + 3 = 15 bits.
    uint32_t top = m_limbs[count - 1];
    uint32_t bits = (count - 1) * kLimbBits;
    while (top != 0)
    {
        ++bits;
        top >>= 1;
    }
    return bits;
}

uint32_t CMBigInteger::GetLimbCount() const
{
    return SignificantLimbs(m_limbs, m_count);
}

int CMBigInteger::Compare(const CMBigInteger& other) const
{
    return CompareLimbs(m_limbs, m_count, other.m_limbs, other.m_count);
}

CMBigInteger CMBigInteger::operator+(const CMBigInteger& other) const
{
    // Chosen by limbs in use, not by value, so the loop covers both operands even when the longer
    // one has zeros at the top.
    const CMBigInteger& longer = m_count >= other.m_count ? *this : other;
    const CMBigInteger& shorter = m_count >= other.m_count ? other : *this;
    CMBigInteger result;
    uint32_t carry = 0;
    for (uint32_t k = 0; k < longer.m_count; ++k)
    {
        // The sum is at most 4095 + 4095 + 1, so the carry is 0 or 1.
        uint32_t t = longer.m_limbs[k] + carry;
        if (k < shorter.m_count)
            t += shorter.m_limbs[k];
        result.m_limbs[k] = static_cast<uint16_t>(t & kLimbMask);
        carry = t >> kLimbBits;
    }
    result.m_count = longer.m_count;
    if (carry != 0)
    {
        if (result.m_count >= kMaxLimbs)
            ThrowOutOfRange();
        result.m_limbs[result.m_count++] = static_cast<uint16_t>(carry);
    }
    return result;
}

CMBigInteger CMBigInteger::operator-(const CMBigInteger& other) const
{
    CMBigInteger result;
    // Past this point the result is positive, so no borrow is left after the top limb, and limbs
    // of other above m_count can only be zero.
    if (Compare(other) <= 0)
        return result;
    int32_t borrow = 0;
    for (uint32_t k = 0; k < m_count; ++k)
    {
        int32_t t = static_cast<int32_t>(m_limbs[k]) + borrow;
        if (k < other.m_count)
            t -= other.m_limbs[k];
        // A negative limb borrows from the next: {0, 1} - {1} gives {4095, 0}, with the zero limb
        // still counted.
        borrow = t < 0 ? -1 : 0;
        result.m_limbs[k] = static_cast<uint16_t>(t & static_cast<int32_t>(kLimbMask));
    }
    result.m_count = m_count;
    return result;
}

CMBigInteger CMBigInteger::operator*(const CMBigInteger& other) const
{
    // The product takes the limbs of both factors, leading zero limbs included.
    const uint32_t count = m_count + other.m_count;
    if (count > kMaxLimbs)
        ThrowOutOfRange();
    CMBigInteger result;
    result.m_count = count;
    // Trimmed counts shorten the loops only; the result keeps the full count, and its upper limbs
    // are zero from construction.
    const uint32_t countA = SignificantLimbs(m_limbs, m_count);
    const uint32_t countB = SignificantLimbs(other.m_limbs, other.m_count);
    if (countA == 0 || countB == 0)
        return result;
    // By columns: all limb pairs whose indices add up to the column, plus the
    // carry of the column before. Capacity keeps the column sum below 2^32.
    uint32_t carry = 0;
    const uint32_t columns = countA + countB;
    for (uint32_t column = 0; column < columns; ++column)
    {
        // The two counts together are at most 343, so a column has at most 171 pairs of up to 4095
        // x 4095, about 2.87 billion, which leaves room for the carry in 32 bits.
        uint32_t sum = carry;
        // The bounds keep both indexes inside their factors. With 3 and 2 limbs, column 3 has only
        // the pair (2, 1), and column 4 has none and just takes the carry.
        const uint32_t first = column >= countB ? column - countB + 1 : 0;
        const uint32_t last = std::min(column, countA - 1);
        for (uint32_t i = first; i <= last; ++i)
            sum += static_cast<uint32_t>(m_limbs[i]) * other.m_limbs[column - i];
        result.m_limbs[column] = static_cast<uint16_t>(sum & kLimbMask);
        carry = sum >> kLimbBits;
    }
    return result;
}

CMBigInteger CMBigInteger::operator/(const CMBigInteger& other) const
{
    CMBigInteger quotient;
    const uint32_t countA = GetLimbCount();
    const uint32_t countB = other.GetLimbCount();
    // This check also establishes what DivideLimbs requires: a nonzero divisor that is not above
    // the dividend.
    if (countB == 0 || Compare(other) < 0)
        return quotient;
    DivideLimbs(m_limbs, countA, other.m_limbs, countB, quotient.m_limbs, nullptr);
    // The highest quotient limb can be zero, so the count is trimmed.
    quotient.m_count = SignificantLimbs(quotient.m_limbs, countA - countB + 1);
    return quotient;
}

CMBigInteger CMBigInteger::operator%(const CMBigInteger& other) const
{
    const uint32_t countA = GetLimbCount();
    const uint32_t countB = other.GetLimbCount();
    CMBigInteger remainder;
    if (countB == 0 || Compare(other) < 0)
    {
        // The dividend itself, without its leading zero limbs, so that a
        // reduced value never takes more limbs than the modulus.
        std::memcpy(remainder.m_limbs, m_limbs, sizeof(uint16_t) * countA);
        remainder.m_count = countA;
        return remainder;
    }
    // A remainder is smaller than the divisor, so countB limbs are enough to hold it.
    DivideLimbs(m_limbs, countA, other.m_limbs, countB, nullptr, remainder.m_limbs);
    remainder.m_count = SignificantLimbs(remainder.m_limbs, countB);
    return remainder;
}

CMBigInteger CMBigInteger::operator&(const CMBigInteger& other) const
{
    CMBigInteger result;
    // Above the shorter operand the result could only be zero.
    const uint32_t count = std::min(GetLimbCount(), other.GetLimbCount());
    for (uint32_t k = 0; k < count; ++k)
        result.m_limbs[k] = static_cast<uint16_t>(m_limbs[k] & other.m_limbs[k]);
    result.m_count = count;
    return result;
}

CMBigInteger CMBigInteger::operator^(const CMBigInteger& other) const
{
    const CMBigInteger& longer = m_count >= other.m_count ? *this : other;
    const CMBigInteger& shorter = m_count >= other.m_count ? other : *this;
    CMBigInteger result;
    for (uint32_t k = 0; k < longer.m_count; ++k)
    {
        uint16_t limb = longer.m_limbs[k];
        if (k < shorter.m_count)
            limb = static_cast<uint16_t>(limb ^ shorter.m_limbs[k]);
        result.m_limbs[k] = limb;
    }
    // Equal limbs cancel to zero but stay counted, so a value combined with itself compares equal
    // to 0 while keeping its limb count.
    result.m_count = longer.m_count;
    return result;
}

CMBigInteger& CMBigInteger::operator+=(const CMBigInteger& other)
{
    // The sum is complete in a temporary before Assign runs, so other may be this same object. The
    // other compound operators down to %= work the same way.
    Assign(*this + other);
    return *this;
}

CMBigInteger& CMBigInteger::operator-=(const CMBigInteger& other)
{
    Assign(*this - other);
    return *this;
}

CMBigInteger& CMBigInteger::operator*=(const CMBigInteger& other)
{
    Assign(*this * other);
    return *this;
}

CMBigInteger& CMBigInteger::operator/=(const CMBigInteger& other)
{
    Assign(*this / other);
    return *this;
}

CMBigInteger& CMBigInteger::operator%=(const CMBigInteger& other)
{
    Assign(*this % other);
    return *this;
}

CMBigInteger& CMBigInteger::operator>>=(uint32_t bits)
{
    const uint32_t limbShift = bits / kLimbBits;
    const uint32_t bitShift = bits % kLimbBits;
    // Everything is shifted out, or the value had no limbs; returning here also keeps the
    // subtraction below from wrapping.
    if (limbShift >= m_count)
    {
        m_count = 0;
        return *this;
    }
    const uint32_t count = m_count - limbShift;
    for (uint32_t k = 0; k < count; ++k)
    {
        // Going upwards in place works because each step reads limbs at or above the one it
        // writes. {0x345, 0x012} shifted by 4 becomes {0x234, 0x001}.
        uint32_t window = m_limbs[k + limbShift];
        if (k + limbShift + 1 < m_count)
            window |= static_cast<uint32_t>(m_limbs[k + limbShift + 1]) << kLimbBits;
        m_limbs[k] = static_cast<uint16_t>((window >> bitShift) & kLimbMask);
    }
    m_count = count;
    return *this;
}

CMBigInteger CMBigInteger::PowMod(const CMBigInteger& base, const CMBigInteger& exponent,
                                  const CMBigInteger& modulus)
{
    CMBigInteger result(1u);
    // Squares once per exponent bit and multiplies where the bit is set. For 3^5 mod 7 the bits
    // 101 give 3, then 9 mod 7 = 2, then 4 x 3 = 12 mod 7 = 5.
    for (uint32_t bit = exponent.GetBitLength(); bit-- > 0;)
    {
        // Reducing after every product keeps the next one within capacity. A modulus of up to 171
        // significant limbs always leaves room for the square; the multiplication also needs room
        // for all limbs of the unreduced base.
        result = (result * result) % modulus;
        if (exponent.TestBit(bit))
            result = (result * base) % modulus;
    }
    return result;
}

CMBigInteger BigIntegerPowMod(const CMBigInteger& base, const CMBigInteger& exponent,
                              const CMBigInteger& modulus)
{
    return CMBigInteger::PowMod(base, exponent, modulus);
}

CMBigInteger BigIntegerAnd(const CMBigInteger& a, const CMBigInteger& b)
{
    return a & b;
}

// The mask is widened to at most three limbs, and so the result has no more than that.
CMBigInteger BigIntegerAnd(const CMBigInteger& a, uint32_t b)
{
    return a & CMBigInteger(b);
}

void BigIntegerShiftRight(CMBigInteger& value, uint32_t bits)
{
    value >>= bits;
}
