/*
 * Runs the plain file reader and writer against real files in a temporary folder, checking
 * returned sizes, file contents and the exception for each kind of failure. Images handed to the
 * writer count a closing NUL in their length, so a write returns one less than it was given,
 * except for a missing image of length 0. The last test uses the global instances, which work
 * before any start-up.
 */
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "core/exception.h"
#include "core/file_globals.h"
#include "core/file_reader.h"
#include "core/file_writer.h"
#include "tests/support/temp_folder.h"

namespace
{

namespace fs = std::filesystem;
using hvr4test::TempFolder;

// The result points into the string itself, so the string must live as long as the pointer is
// used. A temporary passed inside a call lasts until that whole statement ends.
const uint8_t* Image(const std::string& text)
{
    return reinterpret_cast<const uint8_t*>(text.data());
}

TEST(PlainFileReader, ReadsFilesAndAnswersExists)
{
    TempFolder temp;
    temp.WriteFile("hill.xml", "<hill/>");
    temp.WriteFile("empty.xml", "");
    CMPlainFileReader reader;
    CMByteBuffer out;
    EXPECT_EQ(reader.Read(temp.Wide("hill.xml"), out), 7u);
    EXPECT_EQ(std::string(out.begin(), out.end()), "<hill/>");
    // The buffer still holds the 7 bytes of the read before, so an empty file has to clear it.
    EXPECT_EQ(reader.Read(temp.Wide("empty.xml"), out), 0u);
    EXPECT_TRUE(out.empty());
    EXPECT_THROW(reader.Read(temp.Wide("missing.xml"), out), CMExceptionFileNotFound);
    // Wide() without a name is the folder itself: it exists, yet reading it fails with a different
    // exception than a missing file.
    EXPECT_THROW(reader.Read(temp.Wide(), out), CMExceptionFileAccess);
    EXPECT_TRUE(reader.Exists(temp.Wide("hill.xml")));
    EXPECT_TRUE(reader.Exists(temp.Wide()));
    EXPECT_FALSE(reader.Exists(temp.Wide("missing.xml")));
}

TEST(PlainFileWriter, WritesTheImageWithoutItsNul)
{
    TempFolder temp;
    CMPlainFileWriter writer;
    const std::string image("a\0b\0", 4); // an inner NUL stays, the last one goes
    // Starts with other bytes, so the check below shows that the copy is replaced and not appended
    // to.
    CMByteBuffer copy{9, 9};
    EXPECT_EQ(writer.Write(temp.Wide("a.xml"), Image(image), 4, &copy), 3u);
    EXPECT_EQ(temp.ReadFile("a.xml"), std::string("a\0b", 3));
    EXPECT_EQ(std::string(copy.begin(), copy.end()), std::string("a\0b", 3));

    EXPECT_EQ(writer.Write(temp.Wide("a.xml"), Image(std::string(1, '\0')), 1, nullptr), 0u);
    EXPECT_EQ(temp.ReadFile("a.xml"), "");
    // No image at all is an empty one, not a negative length.
    EXPECT_EQ(writer.Write(temp.Wide("b.xml"), nullptr, 0, &copy), 0u);
    EXPECT_EQ(temp.ReadFile("b.xml"), "");
    EXPECT_TRUE(copy.empty());
}

TEST(PlainFileWriter, EmptyPathOnlyMakesTheCopy)
{
    TempFolder temp;
    CMPlainFileWriter writer;
    // A length of 4 takes in the NUL that ends the literal.
    const std::string image("xml", 4);
    CMByteBuffer copy;
    EXPECT_EQ(writer.Write(u"", Image(image), 4, &copy), 3u);
    EXPECT_EQ(std::string(copy.begin(), copy.end()), "xml");
    EXPECT_TRUE(fs::is_empty(temp.Path()));
}

TEST(PlainFileWriter, FailedSaveMakesNoCopy)
{
    TempFolder temp;
    CMPlainFileWriter writer;
    const std::string image("xml", 4);
    // The single byte 1 is a marker that has to survive the failed write.
    CMByteBuffer copy{1};
    EXPECT_THROW(writer.Write(temp.Wide("missing\\a.xml"), Image(image), 4, &copy), CMExceptionFileSave);
    EXPECT_EQ(copy, CMByteBuffer{1});
}

TEST(FileGlobals, PlainInstancesAlwaysExist)
{
    ASSERT_NE(gPlainFileReader, nullptr);
    ASSERT_NE(gPlainFileWriter, nullptr);
    TempFolder temp;
    const std::string image("v", 2);
    gPlainFileWriter->Write(temp.Wide("g.txt"), Image(image), 2, nullptr);
    CMByteBuffer out;
    EXPECT_EQ(gPlainFileReader->Read(temp.Wide("g.txt"), out), 1u);
    // The others belong to the start-up, which has not run here.
    EXPECT_EQ(gResourcePack, nullptr);
    EXPECT_EQ(gDataFileReader, nullptr);
    EXPECT_EQ(gUserFileReader, nullptr);
    EXPECT_EQ(gUserFileWriter, nullptr);
}

} // namespace
