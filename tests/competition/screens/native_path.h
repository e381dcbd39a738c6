#pragma once

#include <filesystem>
#include <string>

#include "core/text_conversion.h"

namespace screenstest
{

// A path of the game's own form as the host file system names it.
inline std::filesystem::path Native(std::u16string path)
{
    for (char16_t& c : path)
        c = c == u'\\' ? u'/' : c;
    return std::filesystem::path(WideToUtf8(path));
}

} // namespace screenstest
