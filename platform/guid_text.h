#pragma once

#include <string>

namespace platform
{

// An identifier text made from the first 16 bytes of the MD5 of `bytes`,
// written as 8-4-4-4-12 upper-case hexadecimal digits in byte order, without
// braces: the same bytes give the same identifier from run to run.
std::string ComputeMd5GuidText(const std::string& bytes);

} // namespace platform
