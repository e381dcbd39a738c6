/*
 * Cuts a text at each LF in one forward scan, so "a\r\n\nb" gives "a", "" and "b".
 */
#include "platform/split_lines.h"

namespace platform
{

std::vector<std::string> SplitLines(const std::string& text)
{
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size())
    {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        std::string& line = lines.emplace_back(text, start, end - start);
        // After an unended last line this is size() + 1, which ends the loop.
        start = end + 1;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
    }
    return lines;
}

} // namespace platform
