#pragma once

#include <cstdlib>
#include <filesystem>

namespace datatest
{

// `below` under the folder an environment variable names (HVR4_SOURCE_DIR or
// HVR4_BUILD_DIR, as CTest sets them), else under the working folder.
inline std::filesystem::path Folder(const char* variable, const char* below)
{
    const char* root = std::getenv(variable);
    return std::filesystem::path(root != nullptr ? root : ".") / below;
}

} // namespace datatest
