#include "platform/guid_text.h"

#include <openssl/evp.h>

#include <cstdio>

namespace platform
{

std::string ComputeMd5GuidText(const std::string& bytes)
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    // MD5 of a memory block cannot fail short of running out of memory.
    if (EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_md5(), nullptr) != 1 || length != 16)
        return std::string();
    char digits[33];
    for (unsigned int i = 0; i < 16; ++i)
        std::snprintf(digits + 2 * i, 3, "%02X", digest[i]);
    const std::string text(digits, 32);
    return text.substr(0, 8) + "-" + text.substr(8, 4) + "-" + text.substr(12, 4) + "-" + text.substr(16, 4) +
           "-" + text.substr(20, 12);
}

} // namespace platform
