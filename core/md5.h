#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "core/big_integer.h"
#include "platform/md5_digest.h"

// The MD5 digest of RFC 1321 of the whole buffer, as a 128-bit number whose
// most significant byte is digest byte 0. ToHexText of it is the usual digest
// text in capitals without leading zeros (callers pad to 32 digits).
CMBigInteger ComputeMd5(const void* bytes, uint32_t length);

// The same digest of bytes that arrive in pieces: Update with each piece in
// order, then Finish once. Pieces of any length give the digest of the whole.
class CMMd5
{
public:
    void Update(const void* bytes, size_t length) { m_digest.Update(bytes, length); }
    CMBigInteger Finish();

private:
    platform::Md5Digest m_digest;
};

// The digest as 32 capital hexadecimal digits, leading zeros included.
std::u16string ComputeMd5Text(const void* bytes, uint32_t length);
