#pragma once

#include <string>

namespace platform
{

// The path without trailing "/" (a lone "/" stays), so that a link is named
// itself and not the folder it points to.
inline std::string WithoutTrailingSlash(std::string path)
{
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

} // namespace platform
