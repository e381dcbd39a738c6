#pragma once

#include <string>
#include <vector>

namespace platform
{

// The lines of a text without their ends (LF or CRLF; a CR that ends the
// last line is dropped as well). A last line without an end counts; an end
// at the very end of the text starts no further line.
std::vector<std::string> SplitLines(const std::string& text);

} // namespace platform
