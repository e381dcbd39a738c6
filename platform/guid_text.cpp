/*
 * Hashes the bytes with MD5 and cuts the 32 hexadecimal digits of the digest into a dashed
 * identifier.
 */
#include "platform/guid_text.h"

#include <cstdio>

#include "platform/md5_digest.h"

namespace platform
{

std::string ComputeMd5GuidText(const std::string& bytes)
{
    uint8_t digest[16];
    Md5Digest md5;
    md5.Update(bytes.data(), bytes.size());
    md5.Finish(digest);
    char digits[33];
    // Each pass writes two digits and a terminator, which the next pass overwrites; the last
    // terminator lands in digits[32].
    for (unsigned int i = 0; i < 16; ++i)
        std::snprintf(digits + 2 * i, 3, "%02X", digest[i]);
    const std::string text(digits, 32);
    return text.substr(0, 8) + "-" + text.substr(8, 4) + "-" + text.substr(12, 4) + "-" + text.substr(16, 4) +
           "-" + text.substr(20, 12);
}

} // namespace platform
