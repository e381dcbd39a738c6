// Checks the round trips of the file-name encoding and of the conversion
// between program paths and the bytes of system paths, for any input.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/file_system.h"
#include "platform/file_system.h"
#include "tests/fuzz/fuzz_target.h"

HVR4_FUZZ_TARGET(file_names)
{
    // As UTF-16 text: any display name encodes to a valid name and decodes back.
    std::u16string text(size / 2, u'\0');
    std::memcpy(text.data(), data, text.size() * 2);
    const std::u16string encoded = EncodeFileName(text);
    if (DecodeFileName(encoded) != text)
        std::abort();
    bool plain = !text.empty();
    for (char16_t c : text)
        plain = plain && c >= 32;
    if (plain && !IsValidFileName(encoded))
        std::abort();
    DecodeFileName(text);
    GetFileName(text, true);
    GetFileName(text, false);

    // As the bytes of a name on disk: every name the system lists can be
    // named again exactly.
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    if (bytes.find('\0') == std::string::npos)
    {
        std::string back;
        if (!platform::ToSystemPath(platform::FromSystemPath(bytes), back) || back != bytes)
            std::abort();
    }
    // Any program path converts or is refused, without failing.
    std::string system;
    platform::ToSystemPath(text, system);
    return 0;
}
