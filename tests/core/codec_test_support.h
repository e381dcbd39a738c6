/*
 * Gives the codec tests one sample text and a lowercase hex rendering of bytes, and makes shared
 * helpers from hvr4test reachable through the codectest namespace.
 */
#pragma once

#include <cstdint>
#include <string>

#include "core/exception.h"
#include "core/file_reader.h"
#include "tests/support/expect_message.h"
#include "tests/support/text_bytes.h"
#include "tests/support/user_folder_test.h"

namespace codectest
{

inline std::string Hex(const uint8_t* bytes, size_t count)
{
    static const char digits[] = "0123456789abcdef";
    std::string text;
    for (size_t i = 0; i < count; ++i)
    {
        // The high half goes first, so 0x4f becomes "4f"; a count of 0 gives an empty string.
        text.push_back(digits[bytes[i] >> 4]);
        text.push_back(digits[bytes[i] & 15]);
    }
    return text;
}

inline std::string Hex(const CMByteBuffer& bytes)
{
    return Hex(bytes.data(), bytes.size());
}

using hvr4test::Bytes;

// The plain text whose bytes the codec tests encode and decode.
inline const std::string kBody = "The quick brown fox jumps over the lazy dog; 0123456789 abcdefghijklmno";

using hvr4test::ExpectThrowWithMessage;

using hvr4test::UserFolderTest;

} // namespace codectest
