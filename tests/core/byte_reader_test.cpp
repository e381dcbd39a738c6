/*
 * Checks how CMByteReader takes a buffer apart from front to back: text tokens up to a separator,
 * the same tokens decoded to UTF-16, and runs of a fixed length. Successful reads advance one
 * shared position, so the order of the calls within a test matters. HasMore and GetRemaining show
 * that position between the reads.
 */
#include "core/byte_reader.h"
#include "core/exception.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

using hvr4test::U8;

namespace
{

// The string is a temporary in the callers, gone once the reader is built, so this works only
// because the reader copies the bytes. A literal passed here ends at its first NUL.
CMByteReader Reader(const std::string& bytes)
{
    return CMByteReader(bytes.data(), static_cast<uint32_t>(bytes.size()));
}

} // namespace

TEST(ByteReader, StatusLineThenFields)
{
    CMByteReader reader = Reader("OK\nA\tB");
    EXPECT_EQ(reader.ReadToken("\n"), "OK");
    EXPECT_TRUE(reader.HasMore());
    EXPECT_EQ(reader.ReadToken("\n"), "A\tB");
    EXPECT_FALSE(reader.HasMore());
    EXPECT_EQ(reader.GetRemaining(), 0u);
    // Reading at the end gives an empty token instead of an exception, so only HasMore tells an
    // empty last field from the end of the data.
    EXPECT_EQ(reader.ReadToken("\n"), "");
}

TEST(ByteReader, TrailingLineFeedGivesNoEmptyLastLine)
{
    CMByteReader reader = Reader("first\nsecond\n");
    EXPECT_EQ(reader.ReadToken("\n"), "first");
    EXPECT_EQ(reader.ReadToken("\n"), "second");
    EXPECT_FALSE(reader.HasMore());
}

TEST(ByteReader, EmptyFieldsBetweenSeparators)
{
    CMByteReader reader = Reader("\t\tx");
    EXPECT_EQ(reader.ReadToken("\t"), "");
    EXPECT_EQ(reader.ReadToken("\t"), "");
    EXPECT_EQ(reader.ReadToken("\t"), "x");
}

TEST(ByteReader, SeparatorSearch)
{
    struct Case
    {
        std::string data;
        std::string separator;
        std::string token;
        // Bytes left once the separator is consumed too: of the six bytes in "a\rb\r\nc", the
        // token takes three and the separator two, which leaves 1.
        uint32_t remaining;
    };
    const Case cases[] = {
        // Split by the end of the buffer: not found, the rest.
        {"abc\r", "\r\n", "abc\r", 0},
        // A partial hit before the full one.
        {"a\rb\r\nc", "\r\n", "a\rb", 1},
        // Overlapping start: the first complete occurrence wins.
        {"xaab", "ab", "xa", 0},
        // An empty separator gives the rest.
        {"rest", "", "rest", 0},
        {"", "\n", "", 0},
    };
    for (const Case& c : cases)
    {
        CMByteReader reader = Reader(c.data);
        EXPECT_EQ(reader.ReadToken(c.separator), c.token) << c.data;
        EXPECT_EQ(reader.GetRemaining(), c.remaining) << c.data;
    }
}

TEST(ByteReader, KeepsItsOwnCopyOfAnyBytes)
{
    // The explicit length keeps the NUL inside the string; without it the text would end after
    // "a".
    std::string bytes("a\0b\xff\n", 5);
    CMByteReader reader(bytes.data(), static_cast<uint32_t>(bytes.size()));
    bytes.assign(5, 'z');
    EXPECT_EQ(reader.ReadToken("\n"), std::string("a\0b\xff", 4));
}

TEST(ByteReader, WideTokensAreDecodedFromUtf8)
{
    CMByteReader reader = Reader("Lahti\tM\xc3\xbcnchen\n");
    EXPECT_EQ(reader.ReadTokenW("\t"), u"Lahti");
    EXPECT_EQ(reader.ReadTokenW("\n"), u"M\u00fcnchen");
    EXPECT_EQ(reader.ReadTokenW("\n"), u"");
}

TEST(ByteReader, ReadBytes)
{
    CMByteReader reader = Reader("SIZE\n\x01\x02\x03");
    EXPECT_EQ(reader.ReadToken("\n"), "SIZE");
    EXPECT_EQ(reader.ReadBytes(2), "\x01\x02");
    EXPECT_EQ(reader.GetRemaining(), 1u);
    try
    {
        reader.ReadBytes(2);
        ADD_FAILURE() << "read past the end";
    }
    catch (const CMExceptionInvalidData& error)
    {
        EXPECT_EQ(U8(error.GetMessage()), "Invalid data exception.");
    }
    EXPECT_EQ(reader.GetRemaining(), 1u) << "a refused read leaves the position";
    EXPECT_EQ(reader.ReadBytes(1), "\x03");
    EXPECT_EQ(reader.ReadBytes(0), "");
    EXPECT_THROW(reader.ReadBytes(1), CMExceptionInvalidData);
    // The position is 8 here, so a 32-bit sum of position and size would wrap to 7 and look in
    // range. The size has to be checked against what remains.
    EXPECT_THROW(reader.ReadBytes(0xFFFFFFFFu), CMExceptionInvalidData);
}

TEST(ByteReader, EmptyBuffer)
{
    CMByteReader reader(nullptr, 0);
    EXPECT_FALSE(reader.HasMore());
    EXPECT_EQ(reader.ReadToken("\n"), "");
    EXPECT_EQ(reader.ReadBytes(0), "");
}
