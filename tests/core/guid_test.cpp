/*
 * Checks CMGuid as text and as numbers: which texts Parse accepts, what Format writes, and how the
 * parts and the comparison follow from them. The tables hold one case per row, and the format test
 * parses each written text again to join both directions. After a failed Parse or a Format of null
 * the object must hold the null GUID and not its former value.
 */
#include "core/guid.h"

#include <gtest/gtest.h>

namespace
{

TEST(Guid, NewGuidIsNull)
{
    CMGuid guid;
    EXPECT_EQ(guid.GetText(), "00000000-0000-0000-0000-000000000000");
    EXPECT_EQ(guid.GetData1(), 0u);
}

TEST(Guid, ParseTable)
{
    struct Case
    {
        const char* text;
        bool ok;
    };
    // The first three fields may be short, but the last two are read as bytes: "0405" and
    // "060708090A0B" pass, while "4" and "5" do not. Only the very last byte may have a single
    // digit.
    const Case cases[] = {
        {"00000000-0000-0000-0000-000000000001", true},
        {"1A2B3C4D-5E6F-7A8B-9C0D-1E2F3A4B5C6D", true},
        {"1a2b3c4d-5e6f-7a8b-9c0d-1e2f3a4b5c6d", true},
        // Each field takes up to its number of digits.
        {"1-2-3-4-5", false},
        {"1-2-3-0405-060708090A0B", true},
        {"1-2-3-45-6789ABCDEF01", false},
        {"{00000000-0000-0000-0000-000000000001}", false},
        {"00000000-0000-0000-0000-0000000000", false},
        {"00000000-0000-0000-0000-00000000000", true}, // the last byte of one digit
        {"00000000-0000-0000-0000", false},
        {"00000000_0000-0000-0000-000000000001", false},
        {"00000000-0000-0000-0000+000000000001", false},
        {"0000000G-0000-0000-0000-000000000001", false},
        {"000000000-0000-0000-0000-000000000001", false},
        {"00000000--0000-0000-0000-000000000001", false},
        {"", false},
        {"   00000000-0000-0000-0000-000000000001", false},
    };
    // An accepted text comes back exactly as it was given: lower case stays, and
    // "1-2-3-0405-060708090A0B" is not padded. Upper case and padding come from Format.
    for (const Case& c : cases)
    {
        CMGuid guid;
        EXPECT_EQ(guid.Parse(c.text), c.ok) << c.text;
        if (!c.ok)
            EXPECT_EQ(guid.GetText(), "00000000-0000-0000-0000-000000000000") << c.text;
        else
            EXPECT_EQ(guid.GetText(), c.text);
    }
    CMGuid guid;
    EXPECT_FALSE(guid.Parse(nullptr));
}

TEST(Guid, PartsAndEquality)
{
    CMGuid a;
    ASSERT_TRUE(a.Parse("1A2B3C4D-5E6F-7A8B-9C0D-1E2F3A4B5C6D"));
    EXPECT_EQ(a.GetData1(), 0x1A2B3C4Du);
    EXPECT_EQ(a.GetData2(), 0x5E6F);
    EXPECT_EQ(a.GetData3(), 0x7A8B);
    // The eight bytes run through the fourth and fifth groups in reading order: 9C0D gives 0x9C,
    // 0x0D, and the six others follow.
    const uint8_t data4[8] = {0x9C, 0x0D, 0x1E, 0x2F, 0x3A, 0x4B, 0x5C, 0x6D};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(a.GetData4()[i], data4[i]);
    CMGuid b;
    ASSERT_TRUE(b.Parse("1a2b3c4d-5e6f-7a8b-9c0d-1e2f3a4b5c6d"));
    // The texts differ in case, so equality goes by the value and not by what GetText returns.
    EXPECT_TRUE(a == b);
    ASSERT_TRUE(b.Parse("1a2b3c4d-5e6f-7a8b-9c0d-1e2f3a4b5c6e"));
    EXPECT_TRUE(a != b);
    // A failed parse leaves the null GUID, not the earlier value.
    EXPECT_FALSE(a.Parse("{1A2B3C4D-5E6F-7A8B-9C0D-1E2F3A4B5C6D}"));
    EXPECT_TRUE(a == CMGuid());
}

TEST(Guid, FormatTable)
{
    struct Case
    {
        CMGuidValue value;
        const char* text;
    };
    const Case cases[] = {
        // Every group is zero-padded to its width, in upper case.
        {{0x1A2B, 0xC, 0xABC, {0, 1, 2, 3, 4, 5, 6, 7}}, "00001A2B-000C-0ABC-0001-020304050607"},
        {{0xFFFFFFFF, 0xFFFF, 0xFFFF, {255, 255, 255, 255, 255, 255, 255, 255}},
         "FFFFFFFF-FFFF-FFFF-FFFF-FFFFFFFFFFFF"},
        {{0, 0, 0, {0, 0, 0, 0, 0, 0, 0, 1}}, "00000000-0000-0000-0000-000000000001"},
        {{0x1A2B3C4D, 0x5E6F, 0x7A8B, {0x9C, 0x0D, 0x1E, 0x2F, 0x3A, 0x4B, 0x5C, 0x6D}},
         "1A2B3C4D-5E6F-7A8B-9C0D-1E2F3A4B5C6D"},
    };
    for (const Case& c : cases)
    {
        CMGuid guid;
        EXPECT_TRUE(guid.Format(&c.value));
        EXPECT_EQ(guid.GetText(), c.text);
        // The text reads back as the same value.
        CMGuid parsed;
        ASSERT_TRUE(parsed.Parse(guid.GetText()));
        EXPECT_TRUE(parsed == guid) << c.text;
        const CMGuidValue copy = parsed.GetValue();
        EXPECT_EQ(copy.data1, c.value.data1);
        EXPECT_EQ(copy.data4[7], c.value.data4[7]);
    }
}

TEST(Guid, FormatOfNullIsTheNullGuid)
{
    CMGuid guid;
    // Gives the object a value first, so that the test can tell clearing it from leaving it alone.
    ASSERT_TRUE(guid.Parse("1A2B3C4D-5E6F-7A8B-9C0D-1E2F3A4B5C6D"));
    EXPECT_FALSE(guid.Format(nullptr));
    EXPECT_EQ(guid.GetText(), "00000000-0000-0000-0000-000000000000");
    EXPECT_TRUE(guid == CMGuid());
}

} // namespace
