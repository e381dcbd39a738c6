#pragma once

#include <cstdint>
#include <string>

#include "core/big_integer.h"

// The MD5 digest of RFC 1321 of the whole buffer, as a 128-bit number whose
// most significant byte is digest byte 0. ToHexText of it is the usual digest
// text in capitals without leading zeros (callers pad to 32 digits).
CMBigInteger ComputeMd5(const void* bytes, uint32_t length);

// The digest as 32 capital hexadecimal digits, leading zeros included.
std::u16string ComputeMd5Text(const void* bytes, uint32_t length);
