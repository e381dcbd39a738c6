#pragma once

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/text_conversion.h"
#include "tests/competition/screens/native_path.h"

// Readers of the text reports the result sheets export.
namespace screenstest
{

inline std::string Utf8(const std::u16string& text)
{
    return WideToUtf8(text);
}

inline std::string ReadFile(const std::u16string& path)
{
    std::ifstream in(Native(path), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    size_t from = 0;
    for (size_t end; (end = text.find("\r\n", from)) != std::string::npos; from = end + 2)
        lines.push_back(text.substr(from, end - from));
    EXPECT_EQ(from, text.size()) << "every line ends in CR LF";
    return lines;
}

// UTF-16 units of a UTF-8 line, the export's width unit.
inline size_t Units(const std::string& line)
{
    return Utf8ToWide(line).size();
}

} // namespace screenstest
