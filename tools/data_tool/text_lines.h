#pragma once

#include <string>
#include <vector>

namespace datatool
{

// One meaningful line of a data source: its number (from 1) and its text.
struct CMSourceLine
{
    size_t number;
    std::string text;
};

// The lines of a UTF-8 source file without a leading byte-order mark, line
// ends (LF or CRLF), blank lines and lines starting with "#".
std::vector<CMSourceLine> ReadSourceLines(const std::string& path);

// The bytes of a file; throws std::runtime_error naming the path.
std::string ReadWholeFile(const std::string& path);
// Writes the bytes as the whole file, replacing it atomically; a link, device
// or pipe (such as /dev/stdout) is written through instead.
void WriteWholeFile(const std::string& path, const std::string& bytes);

} // namespace datatool
