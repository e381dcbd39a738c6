/*
 * Builds small resource archives and checks what CMResourcePack serves from them and what it
 * refuses to open. An archive is an XML index, which names a data file and lists entries by id,
 * offset and size, plus the data image those offsets point into. The first tests keep both in a
 * MemoryReader, spoil one part at a time and expect the error to name the file at fault. The
 * SignedArchive tests write both as signed files in a temporary folder and open them with a public
 * key, so that signature failures come into play as well.
 */
#include "core/resource_pack.h"

#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/exception.h"
#include "core/file_system.h"
#include "core/signed_file_reader.h"
#include "tests/core/codec_test_support.h"
#include "tests/support/codec_test_keys.h"
#include "tests/support/memory_reader.h"

namespace
{

using codectest::Bytes;
using codectest::ExpectThrowWithMessage;
using hvr4test::TempFolder;
using hvr4test::U16;
using hvr4test::U8;

// Eleven characters, so with its 0 unit the version fills 24 bytes at the front of a data image.
const std::u16string kPackVersion = u"HVR4-1.12.3";

// A data image: the version text, its 0 unit, then the entry bytes.
CMByteBuffer DataImage(const std::u16string& version, const std::vector<std::string>& pieces)
{
    CMByteBuffer image;
    for (char16_t c : version)
    {
        // Units are stored low byte first: 'H' becomes 48 00.
        image.push_back(static_cast<uint8_t>(c));
        image.push_back(static_cast<uint8_t>(c >> 8));
    }
    image.push_back(0);
    image.push_back(0);
    for (const std::string& piece : pieces)
        image.insert(image.end(), piece.begin(), piece.end());
    return image;
}

// The offset counts from the start of the whole image, version text included. The id is inserted
// without XML escaping, so it must not hold characters such as & or a double quote.
std::string Entry(const std::string& id, uint64_t offset, uint64_t size)
{
    return "<file id=\"" + id + "\" offset=\"" + std::to_string(offset) + "\" size=\"" +
           std::to_string(size) + "\"/>";
}

// The text starts with a UTF-8 byte order mark. The defaults give an index that is accepted, so a
// test passes just the part it wants to be wrong.
std::string Index(const std::string& dataName, const std::vector<std::string>& entries,
                  const std::string& version = "HVR4-1.12.3", const std::string& root = "resourcelist")
{
    std::string text = "\xEF\xBB\xBF<" + root + " version=\"" + version + "\" file=\"" + dataName + "\">\n";
    for (const std::string& entry : entries)
        text += "\t" + entry + "\n";
    return text + "</" + root + ">\n";
}

using hvr4test::MemoryReader;

// Two entries: "Case\a.xml" (5 bytes) and "Sounds\b.ogg" (3 bytes), and an empty one.
MemoryReader SmallArchive(const std::vector<std::string>& extraEntries = {})
{
    // The first byte after the version is 2 * 12 = 24. "HELLO" fills 24 to 28, "abc" 29 to 31, and
    // the empty entry sits at 32, which is also the size of the image.
    const uint64_t base = 2 * (kPackVersion.size() + 1);
    std::vector<std::string> entries = {Entry("Case\\a.xml", base, 5), Entry("Sounds\\b.ogg", base + 5, 3),
                                        Entry("Empty", base + 8, 0)};
    // Extra entries follow the regular ones, so a repeated id is met second.
    entries.insert(entries.end(), extraEntries.begin(), extraEntries.end());
    MemoryReader reader;
    reader.files[u"index"] = Bytes(Index("data", entries));
    reader.files[u"data"] = DataImage(kPackVersion, {"HELLO", "abc"});
    return reader;
}

// The returned count must agree with the buffer. A mismatch is reported without ending the test,
// and the text is still handed back.
std::string ReadText(CMResourcePack& pack, const std::u16string& name)
{
    CMByteBuffer out;
    const uint32_t size = pack.Read(name, out);
    EXPECT_EQ(size, out.size());
    return std::string(out.begin(), out.end());
}

TEST(ResourcePack, ServesEntriesByExactName)
{
    MemoryReader reader = SmallArchive();
    CMResourcePack pack(u"index", kPackVersion, reader);
    EXPECT_EQ(ReadText(pack, u"Case\\a.xml"), "HELLO");
    EXPECT_EQ(ReadText(pack, u"Sounds\\b.ogg"), "abc");
    EXPECT_EQ(ReadText(pack, u"Empty"), "");
    EXPECT_TRUE(pack.Exists(u"Case\\a.xml"));
    // Neither letter case nor the kind of slash is evened out when a name is looked up.
    EXPECT_FALSE(pack.Exists(u"case\\a.xml"));
    EXPECT_FALSE(pack.Exists(u"Case\\A.xml"));
    EXPECT_FALSE(pack.Exists(u"Case/a.xml"));
    ExpectThrowWithMessage<CMExceptionFileNotFound>(
        [&]
        {
            CMByteBuffer out;
            pack.Read(u"CASE\\a.xml", out);
        },
        u"File not found:\nCASE\\a.xml");
    // The names come back sorted: "Empty" stands last in the index but second here.
    EXPECT_EQ(pack.GetEntryNames(),
              (std::vector<std::u16string>{u"Case\\a.xml", u"Empty", u"Sounds\\b.ogg"}));
}

TEST(ResourcePack, EveryReadIsAFreshCopy)
{
    MemoryReader reader = SmallArchive();
    CMResourcePack pack(u"index", kPackVersion, reader);
    CMByteBuffer first;
    pack.Read(u"Case\\a.xml", first);
    // Changes the caller's buffer. Were it shared with the pack, the next read would give "JELLO".
    first[0] = 'J';
    EXPECT_EQ(ReadText(pack, u"Case\\a.xml"), "HELLO");
}

TEST(ResourcePack, FirstOfTwoEqualIdsStands)
{
    // The second entry covers bytes 22 to 24, which lie inside the image, so it isn't refused for
    // its range. If it replaced the first, the read would give two zero bytes and "H".
    MemoryReader reader = SmallArchive({Entry("Case\\a.xml", 22, 3)});
    CMResourcePack pack(u"index", kPackVersion, reader);
    EXPECT_EQ(ReadText(pack, u"Case\\a.xml"), "HELLO");
}

TEST(ResourcePack, OtherChildrenAreIgnored)
{
    // A comment, an element of another name and loose text stand among the entries, and the count
    // must stay at the three real ones.
    MemoryReader reader = SmallArchive({"<!-- note -->", "<folder id=\"x\"/>", "word"});
    CMResourcePack pack(u"index", kPackVersion, reader);
    EXPECT_EQ(pack.GetEntryNames().size(), 3u);
}

TEST(ResourcePack, RefusesWrongRootOrVersions)
{
    {
        MemoryReader reader = SmallArchive();
        // The version is right here, so the root name alone causes the refusal.
        reader.files[u"index"] = Bytes(Index("data", {}, "HVR4-1.12.3", "resources"));
        ExpectThrowWithMessage<CMExceptionInvalidFile>(
            [&] { CMResourcePack(u"index", kPackVersion, reader); }, u"Invalid file: index");
    }
    {
        MemoryReader reader = SmallArchive();
        reader.files[u"index"] = Bytes(Index("data", {}, "HVR4-1.12.2"));
        ExpectThrowWithMessage<CMExceptionInvalidVersion>(
            [&] { CMResourcePack(u"index", kPackVersion, reader); }, u"Invalid version: index");
    }
    {
        // An older archive's data file.
        MemoryReader reader = SmallArchive();
        // The index is still good, so the message must name the data file and not the index.
        reader.files[u"data"] = DataImage(u"HVR4-1.12.2", {"HELLOabc"});
        ExpectThrowWithMessage<CMExceptionInvalidVersion>(
            [&] { CMResourcePack(u"index", kPackVersion, reader); }, u"Invalid version: data");
    }
    {
        // The version without its 0 unit, or an image too short to hold it.
        MemoryReader reader = SmallArchive();
        CMByteBuffer image = DataImage(kPackVersion, {});
        image.pop_back();
        // The lengths tried are 23 bytes, where half of the 0 unit is gone, then 3 and 0. The
        // index still lists entries up to byte 32, yet a version error is expected, so the version
        // must be checked before the entry ranges.
        for (size_t keep : {image.size(), size_t(3), size_t(0)})
        {
            reader.files[u"data"] = CMByteBuffer(image.begin(), image.begin() + keep);
            ExpectThrowWithMessage<CMExceptionInvalidVersion>(
                [&] { CMResourcePack(u"index", kPackVersion, reader); }, u"Invalid version: data");
        }
    }
}

TEST(ResourcePack, RefusesEntriesOutsideTheImage)
{
    // The size of the image: 24 + 8 = 32, one past its last byte.
    const uint64_t end = 2 * (kPackVersion.size() + 1) + 8;
    // The first three entries miss by one: 32 + 1, a start at 33, and a size of 33. The last two
    // would slip through if offset and size were added in 32 bits, where 4294967295 + 2 wraps to 1
    // and 1 + 4294967295 wraps to 0.
    const std::string bad[] = {Entry("x", end, 1), Entry("x", end + 1, 0), Entry("x", 0, end + 1),
                               Entry("x", 4294967295u, 2), Entry("x", 1, 4294967295u)};
    for (const std::string& entry : bad)
    {
        // The bad entry follows three good ones, so a single one is enough to refuse the whole
        // pack, already while it is being opened.
        MemoryReader reader = SmallArchive({entry});
        ExpectThrowWithMessage<CMExceptionInvalidFile>(
            [&] { CMResourcePack(u"index", kPackVersion, reader); }, u"Invalid file: data");
    }
    // The last byte itself, and an empty entry at the very end, are inside.
    MemoryReader reader = SmallArchive({Entry("last", end - 1, 1), Entry("end", end, 0)});
    CMResourcePack pack(u"index", kPackVersion, reader);
    // Byte 31 is the final letter of "abc".
    EXPECT_EQ(ReadText(pack, u"last"), "c");
    EXPECT_EQ(ReadText(pack, u"end"), "");
}

TEST(ResourcePack, RefusesMalformedEntries)
{
    {
        // The size attribute is left out, which has an exception type of its own; an offset that
        // is no number, as below, counts as invalid data.
        MemoryReader reader = SmallArchive({"<file id=\"x\" offset=\"0\"/>"});
        EXPECT_THROW(CMResourcePack(u"index", kPackVersion, reader), CMExceptionXMLMissingAttribute);
    }
    {
        MemoryReader reader = SmallArchive({"<file id=\"x\" offset=\"zero\" size=\"1\"/>"});
        EXPECT_THROW(CMResourcePack(u"index", kPackVersion, reader), CMExceptionInvalidData);
    }
    {
        MemoryReader reader = SmallArchive();
        // The index still names the data file, so opening gets past the index and fails on the
        // missing one.
        reader.files.erase(u"data");
        EXPECT_THROW(CMResourcePack(u"index", kPackVersion, reader), CMExceptionFileNotFound);
    }
    {
        MemoryReader reader = SmallArchive();
        // The root element is never closed. Root name and version are right, so it is the broken
        // XML that gets refused.
        reader.files[u"index"] = Bytes("<resourcelist version=\"HVR4-1.12.3\" file=\"data\">");
        EXPECT_THROW(CMResourcePack(u"index", kPackVersion, reader), CMExceptionInvalidFile);
    }
}

// ---- Signed files on disk

class SignedArchive : public ::testing::Test
{
protected:
    // The name is part of what gets encoded, so the file is good under the name it was written
    // with and not under another. The default key pair belongs to the modulus that Open checks
    // with.
    void Write(const std::u16string& name, const CMByteBuffer& body,
               const char16_t* modulus = hvr4test::kTestModulus,
               const char16_t* privateExponent = hvr4test::kTestPrivateExponent)
    {
        CMByteBuffer image;
        EncodeSignedFile(name, body.data(), static_cast<uint32_t>(body.size()),
                         hvr4test::TestSigner(modulus, privateExponent), image);
        FileSave(name, image.data(), static_cast<uint32_t>(image.size()));
    }

    // The arguments spoil the index before it is signed, which gives wrong content under a good
    // signature. The index holds the full path of the data file, since both lie in the temporary
    // folder.
    void WriteArchive(const std::string& indexVersion = "HVR4-1.12.3",
                      const std::string& root = "resourcelist")
    {
        const uint64_t base = 2 * (kPackVersion.size() + 1);
        Write(m_index, Bytes(Index(U8(m_data), {Entry("Case\\uppercase.xml", base, 4)}, indexVersion, root)));
        Write(m_data, DataImage(kPackVersion, {"CASE"}));
    }

    // This constructor takes the public exponent and modulus instead of a reader and loads the
    // files from disk.
    CMResourcePack Open()
    {
        return CMResourcePack(m_index, kPackVersion, hvr4test::kTestExponent, hvr4test::kTestModulus);
    }

    // Must stay declared before the two paths: members are initialised in order of declaration,
    // and both paths are made from the folder.
    TempFolder m_temp;
    std::u16string m_index = m_temp.Wide("Resource.000");
    std::u16string m_data = m_temp.Wide("Resource.001");
};

TEST_F(SignedArchive, OpensAndReads)
{
    WriteArchive();
    CMResourcePack pack = Open();
    EXPECT_EQ(ReadText(pack, u"Case\\uppercase.xml"), "CASE");
    // A loose file of an entry's name does not count.
    EXPECT_FALSE(pack.Exists(m_temp.Wide("Resource.000")));
}

TEST_F(SignedArchive, WrongRootWithAGoodSignature)
{
    // With the signature in order, the refusal has to come from the root name.
    WriteArchive("HVR4-1.12.3", "files");
    ExpectThrowWithMessage<CMExceptionInvalidFile>([&] { Open(); }, u"Invalid file: " + m_index);
}

TEST_F(SignedArchive, SignatureFailuresOfEitherFile)
{
    WriteArchive();
    CMByteBuffer data;
    FileLoad(m_data, data);
    // Flips one bit of the data file. The index is untouched and still passes, so the error names
    // the data file.
    data[260] ^= 1;
    FileSave(m_data, data.data(), static_cast<uint32_t>(data.size()));
    ExpectThrowWithMessage<CMExceptionInvalidFile>([&] { Open(); }, u"Invalid file: " + m_data);

    // Writes both files anew, because the data file is still damaged from the step before. The
    // index is then copied byte for byte, so its new name is the one thing that can make it fail.
    WriteArchive();
    FileCopy(m_index, m_temp.Wide("Resource.002"));
    ExpectThrowWithMessage<CMExceptionInvalidFile>(
        [&]
        {
            CMResourcePack(m_temp.Wide("Resource.002"), kPackVersion, hvr4test::kTestExponent,
                           hvr4test::kTestModulus);
        },
        u"Invalid file: " + m_temp.Wide("Resource.002"));
    // The same index opens with the right modulus. With another one it fails before the data file
    // matters, so the index is named.
    ExpectThrowWithMessage<CMExceptionInvalidFile>(
        [&] { CMResourcePack(m_index, kPackVersion, hvr4test::kTestExponent, hvr4test::kOtherTestModulus); },
        u"Invalid file: " + m_index);
}

TEST_F(SignedArchive, MissingFiles)
{
    // No archive was written, so the index itself is missing.
    EXPECT_THROW(Open(), CMExceptionFileNotFound);
}

} // namespace
