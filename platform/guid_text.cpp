#include "platform/guid_text.h"

#include "core/md5.h"

namespace platform
{

std::string ComputeMd5GuidText(const std::string& bytes)
{
    std::u16string hex = ComputeMd5(bytes.data(), static_cast<uint32_t>(bytes.size())).ToHexText();
    std::string digits(32 - hex.size(), '0');
    for (char16_t c : hex)
        digits.push_back(static_cast<char>(c));
    return digits.substr(0, 8) + "-" + digits.substr(8, 4) + "-" + digits.substr(12, 4) + "-" +
           digits.substr(16, 4) + "-" + digits.substr(20, 12);
}

} // namespace platform
