#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/big_integer.h"

// A 128-bit value as 16 bytes, least significant first: the form in which the
// protected files store digests, and in which keys and digests are combined.
using CMKey128 = std::array<uint8_t, 16>;

// The low 128 bits of a number.
CMKey128 Key128FromNumber(const CMBigInteger& value);
// Bits 128 to 255 of a number.
CMKey128 Key128FromNumberHigh(const CMBigInteger& value);
CMBigInteger Key128ToNumber(const CMKey128& value);
CMKey128 Key128Xor(const CMKey128& a, const CMKey128& b);

// The MD5 digest of the bytes as a 128-bit number (ComputeMd5), in this form.
CMKey128 Md5Key128(const void* bytes, uint32_t length);
// The MD5 of a text's UTF-16LE code units, without a terminator: how key
// texts and file names are hashed.
CMKey128 Md5Key128OfText(const std::u16string& text);

// The keystream that scrambles the bodies of signed, protected and scrambled
// files. For each 32-bit word of the key in turn (word 0 = bits 0 to 31), an
// unshuffled CMRandom seeded with the word walks the body and XORs each byte
// with the low 8 bits of its next draw. The same call scrambles and
// unscrambles. The four passes run in one walk, a block of bytes at a time,
// with the generator's steps jumped ahead so that the draws of a block do not
// wait on one another; the bytes are exactly those of four sequential passes.
void ApplyKeystream(const CMKey128& key, uint8_t* bytes, size_t count);

// The same keystream as a running state, for a body that arrives in pieces:
// Apply to each piece in order gives the bytes of one ApplyKeystream over the
// whole body, whatever the lengths of the pieces.
class CMKeystream
{
public:
    explicit CMKeystream(const CMKey128& key);
    void Apply(uint8_t* bytes, size_t count);

private:
    uint32_t m_state[4];
};
