#include "platform/split_lines.h"

#include <gtest/gtest.h>

namespace
{

TEST(SplitLines, CutsAtEveryLineEndAndDropsIt)
{
    struct Case
    {
        std::string text;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"", {}},
        {"\n", {""}},
        {"one", {"one"}},
        {"one\n", {"one"}},
        {"one\r\ntwo\nthree", {"one", "two", "three"}},
        {"a\n\n\r\nb\r\n", {"a", "", "", "b"}},
        // One CR ends a line (even the last, without LF); others are text.
        {"a\rb\r\r\n\r", {"a\rb\r", ""}},
        {" indented \t\n", {" indented \t"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(platform::SplitLines(c.text), c.lines) << "text: " << c.text;
}

} // namespace
