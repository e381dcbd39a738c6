/*
 * Checks that an adapter's identity text has the shape of an upper-case GUID and depends on
 * nothing but name and index: the same pair gives the same text again, and a change in either
 * gives another.
 */
#include "platform/adapter_identity.h"

#include <regex>

#include <gtest/gtest.h>

namespace
{

TEST(AdapterIdentity, GuidTextIsStableFormattedAndDependsOnNameAndIndex)
{
    std::string a = platform::ComputeAdapterGuidText("screen", 0);
    EXPECT_TRUE(
        std::regex_match(a, std::regex("[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}")))
        << a;
    EXPECT_EQ(a, platform::ComputeAdapterGuidText("screen", 0));
    EXPECT_NE(a, platform::ComputeAdapterGuidText("screen", 1));
    EXPECT_NE(a, platform::ComputeAdapterGuidText("screen2", 0));
    // MD5("") of the four index bytes 00 00 00 00 is f1d3ff8443297732862df21dc4e57262.
    EXPECT_EQ(platform::ComputeAdapterGuidText("", 0), "F1D3FF84-4329-7732-862D-F21DC4E57262");
}

} // namespace
