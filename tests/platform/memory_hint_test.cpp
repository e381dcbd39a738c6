#include "platform/memory_hint.h"

#include <gtest/gtest.h>

namespace
{

struct TunableCase
{
    const char* given;
    const char* expected;
};

TEST(MemoryHintTest, TheLargePageHeapIsAddedOnceAndNeverOverridesTheUsersChoice)
{
    const TunableCase cases[] = {
        {nullptr, "glibc.malloc.hugetlb=1"},
        {"", "glibc.malloc.hugetlb=1"},
        // Other settings are kept in front of ours.
        {"glibc.malloc.check=3", "glibc.malloc.check=3:glibc.malloc.hugetlb=1"},
        // Already restarted with it, or chosen by the user: no restart.
        {"glibc.malloc.hugetlb=1", ""},
        {"glibc.malloc.hugetlb=0", ""},
        {"glibc.malloc.check=3:glibc.malloc.hugetlb=2", ""},
    };
    for (const TunableCase& c : cases)
        EXPECT_EQ(platform::AddLargePageHeapTunable(c.given), c.expected) << (c.given ? c.given : "(none)");
}

} // namespace
