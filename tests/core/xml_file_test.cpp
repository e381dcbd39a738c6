/*
 * Checks the way from an element tree to a stored file and back. SaveXmlFile turns a tree into a
 * UTF-8 image and passes it to a writer, while LoadXmlFile takes bytes from a reader and parses
 * them. A recording writer and an in-memory reader expose the exact bytes and errors in between,
 * and the last test repeats the round trip on disk with the plain reader and writer.
 */
#include "core/xml_file.h"

#include <gtest/gtest.h>

#include <map>

#include "tests/core/xml_test_support.h"
#include "tests/support/memory_reader.h"
#include "tests/support/text_bytes.h"

namespace
{

using namespace xmltest;

using hvr4test::Bytes;
using hvr4test::MemoryReader;

// Records what it is given and answers with a size of its own.
class RecordingWriter : public CMFileWriter
{
public:
    std::u16string path;
    CMByteBuffer image;
    // Differs from the real image size, so a test can tell that SaveXmlFile returns the writer's
    // answer and not a size of its own.
    uint32_t result = 12345;

    uint32_t Write(const std::u16string& p, const uint8_t* bytes, uint32_t size, CMByteBuffer* copy) override
    {
        path = p;
        image.assign(bytes, bytes + size);
        // Just the first two bytes are copied, which shows that the caller's copy is filled by the
        // writer. The image must hold at least two bytes.
        if (copy)
            *copy = CMByteBuffer(bytes, bytes + 2);
        return result;
    }
};

TEST(XmlFile, SaveHandsTheWriterMarkTextAndNul)
{
    CMXmlElement root;
    root.SetName(u"a");
    root.AddAttribute(u"x", u"\u00E9&\"");
    root.CreateChild()->SetName(u"b");
    RecordingWriter writer;
    CMByteBuffer copy;
    EXPECT_EQ(SaveXmlFile(writer, root, u"Data Files\\x.xml", &copy), 12345u);
    EXPECT_EQ(writer.path, u"Data Files\\x.xml");
    const std::string expected = "\xEF\xBB\xBF<a x=\"\xC3\xA9&amp;&quot;\">\n\t<b/>\n</a>\n";
    // The writer also receives one NUL after the text. It is appended as a counted string because
    // a NUL inside a literal would end the conversion.
    EXPECT_EQ(writer.image, Bytes(expected + std::string(1, '\0')));
    EXPECT_EQ(copy, Bytes(expected.substr(0, 2)));

    // No path and no copy are passed on as they are.
    EXPECT_EQ(SaveXmlFile(writer, root, u""), 12345u);
    EXPECT_EQ(writer.path, u"");
}

TEST(XmlFile, SaveRefusesTextThatWouldBeCutShort)
{
    CMXmlElement root;
    root.SetName(u"a");
    // The explicit length of 12 (6 + 1 + 5) keeps the NUL inside the value. A reader stops at a
    // NUL, so such a document could not be loaded whole.
    root.AddAttribute(u"x", std::u16string(u"before\0after", 12));
    RecordingWriter writer;
    EXPECT_EQ(MessageOf<CMExceptionInvalidData>([&] { SaveXmlFile(writer, root, u"x.xml"); }),
              "Invalid data exception.");
    // The refusal comes before the writer is called, so no partial file is produced.
    EXPECT_TRUE(writer.image.empty());
}

TEST(XmlFile, SavedDocumentLoadsAgain)
{
    auto original = Parse("<doc a=\"&amp;&quot;<>\t\n\" b=\"\">\n<!--c--><x y=\"1\">w</x>\n</doc>");
    RecordingWriter writer;
    SaveXmlFile(writer, *original, u"doc.xml");
    MemoryReader reader;
    // The image is handed over with its trailing NUL, which loading must tolerate.
    reader.files[u"doc.xml"] = writer.image;
    auto loaded = LoadXmlFile(reader, u"doc.xml");
    ASSERT_TRUE(loaded);
    EXPECT_EQ(Written(*loaded), Written(*original));
    EXPECT_EQ(Attribute(*loaded, u"a"), "&\"<>\t\n");
}

// A syntax error changes type to CMExceptionInvalidFile and gains the path in front of the
// original message. The line is 2 because the line feed after "<hill>" has been counted.
TEST(XmlFile, LoadWrapsSyntaxErrorsWithThePath)
{
    MemoryReader reader;
    reader.files[u"Hills\\bad.hil"] = Bytes("\xEF\xBB\xBF<hill>\n<a></b></hill>");
    EXPECT_EQ(MessageOf<CMExceptionInvalidFile>([&] { LoadXmlFile(reader, u"Hills\\bad.hil"); }),
              "Invalid file: Hills\\bad.hil\nMismatching closing tag for <a> at line 2.");
}

// Only syntax errors are wrapped. An image without text, a repeated attribute and a missing file
// keep their own type and message, so the first three of these messages do not tell which file was
// read.
TEST(XmlFile, LoadPassesOtherErrorsUnchanged)
{
    MemoryReader reader;
    reader.files[u"empty.xml"] = {};
    reader.files[u"mark.xml"] = {0xEF, 0xBB, 0xBF};
    reader.files[u"dup.xml"] = Bytes("<a x=\"1\" x=\"2\"/>");
    EXPECT_EQ(MessageOf<CMExceptionInvalidFile>([&] { LoadXmlFile(reader, u"empty.xml"); }),
              "Invalid file: The file is not UTF8 encoded.");
    EXPECT_EQ(MessageOf<CMExceptionInvalidFile>([&] { LoadXmlFile(reader, u"mark.xml"); }),
              "Invalid file: The file is not UTF8 encoded.");
    EXPECT_EQ(MessageOf<CMExceptionXMLDuplicateAttribute>([&] { LoadXmlFile(reader, u"dup.xml"); }),
              "Attribute \"x\" is defined multiple times for <a> at line 1.");
    EXPECT_EQ(MessageOf<CMExceptionFileNotFound>([&] { LoadXmlFile(reader, u"missing.xml"); }),
              "File not found:\nmissing.xml");
}

TEST(XmlFile, LoadPassesTheFilterOn)
{
    MemoryReader reader;
    reader.files[u"a.xml"] = Bytes("<a/>");
    RejectAll filter;
    // A rejected root yields a null pointer and no exception, so callers that pass a filter must
    // check the result.
    EXPECT_EQ(LoadXmlFile(reader, u"a.xml", &filter), nullptr);
}

TEST(XmlFile, PlainFileHoldsTheMarkAndTextWithoutTheNul)
{
    hvr4test::TempFolder folder;
    CMXmlElement root;
    root.SetName(u"settings");
    root.AddAttribute(u"name", u"J\u00F8rgen");
    CMPlainFileWriter writer;
    CMByteBuffer copy;
    const std::string expected = "\xEF\xBB\xBF<settings name=\"J\xC3\xB8rgen\"/>\n";
    // The plain writer leaves out the NUL: the returned size, the file and the copy all match the
    // mark and text alone.
    EXPECT_EQ(SaveXmlFile(writer, root, folder.Wide("settings.xml"), &copy), expected.size());
    EXPECT_EQ(folder.ReadFile("settings.xml"), expected);
    EXPECT_EQ(copy, Bytes(expected));

    CMPlainFileReader reader;
    auto loaded = LoadXmlFile(reader, folder.Wide("settings.xml"));
    ASSERT_TRUE(loaded);
    EXPECT_EQ(Written(*loaded), Written(root));
    EXPECT_THROW(LoadXmlFile(reader, folder.Wide("missing.xml")), CMExceptionFileNotFound);
}

} // namespace
