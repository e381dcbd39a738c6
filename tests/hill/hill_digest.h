#pragma once

#include <cstdint>
#include <string>

#include "core/md5.h"

namespace hilltest
{

// The MD5 digest of `bytes` in hex digits, padded to 32 with zeros: the form
// of a hill's identity.
inline std::u16string Digest(const std::string& bytes)
{
    const std::u16string text = ComputeMd5(bytes.data(), static_cast<uint32_t>(bytes.size())).ToHexText();
    return std::u16string(32 - text.size(), u'0') + text;
}

} // namespace hilltest
