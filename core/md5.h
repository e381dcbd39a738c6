#pragma once

#include <cstddef>
#include <cstdint>

#include "core/big_integer.h"

// The MD5 digest of RFC 1321 of the whole buffer, as a 128-bit number whose
// most significant byte is digest byte 0. ToHexText of it is the usual digest
// text in capitals without leading zeros (callers pad to 32 digits).
CMBigInteger ComputeMd5(const void* bytes, uint32_t length);

// The same digest of bytes that arrive in pieces: Update with each piece in
// order, then Finish once. Pieces of any length give the digest of the whole.
class CMMd5
{
public:
    CMMd5();
    void Update(const void* bytes, size_t length);
    CMBigInteger Finish();

private:
    uint32_t m_state[4];
    uint64_t m_length = 0; // bytes so far
    uint8_t m_pending[64]; // the start of an incomplete block
    size_t m_pendingLength = 0;
};
