/*
 * Checks two file codecs whose images share one layout: a 256-byte header, made of a 16-byte
 * digest and 240 zero bytes, followed by the encoded body at its original length. The user file
 * codec combines the key text with a binding computed from the path below the user folder, so a
 * file opens at its own place and not elsewhere. The scrambled codec uses the key text without a
 * path, so its files may be moved. Both are tested first on buffers in memory and then through
 * real files, including damaged, short and empty images.
 */
#include "core/user_file_codec.h"

#include <string>

#include <gtest/gtest.h>

#include "core/exception.h"
#include "core/file_system.h"
#include "core/scrambled_file_codec.h"
#include "core/shown_path.h"
#include "tests/core/codec_test_support.h"

namespace
{

using codectest::Bytes;
using codectest::ExpectThrowWithMessage;
using codectest::Hex;
using codectest::kBody;

// Stands in front of the relative path when the narrow binding is hashed. The wide binding is
// computed without it.
const std::string kPrefix = "TestFolder\\";
const char16_t kKeyText[] = u"test key";
// Expected first 16 header bytes, in hex, when the body is empty and the key text is kKeyText.
// Both codecs are held to the same value.
const std::string kEmptyDigest = "7e42f8ec980980e904b2008fd98c1dd4";

// Returns the file's raw bytes without decoding, so that tests can compare a stored image or
// damage it.
CMByteBuffer Load(const std::u16string& path)
{
    CMByteBuffer bytes;
    FileLoad(path, bytes);
    return bytes;
}

// Stores bytes as they are, going around the writers, which is how a damaged image gets in front
// of a reader.
void Save(const std::u16string& path, const CMByteBuffer& bytes)
{
    FileSave(path, bytes.data(), static_cast<uint32_t>(bytes.size()));
}

// ---- Images without the file system

TEST(UserFileCodec, GoldenImages)
{
    const CMByteBuffer body = Bytes(kBody.substr(0, 70));
    const CMUserFileWriter writer(kKeyText, kPrefix);
    CMByteBuffer narrow;
    writer.Encode(u"Settings\\Settings.cfg", body.data(), 70, narrow);
    // 326 is 256 header bytes plus 70 body bytes, so the body is not padded. This is an ASSERT
    // because the lines below read at fixed offsets and would run past a shorter buffer.
    ASSERT_EQ(narrow.size(), 326u);
    // The same 16 bytes are expected in all three images of this test: they depend on neither the
    // path nor the choice of codec. The encoded bodies differ.
    EXPECT_EQ(Hex(narrow.data(), 16), "5ef0e551f5bdbf86a1b781bc090c07a5");
    // 240 zero bytes make 480 hex digits.
    EXPECT_EQ(Hex(narrow.data() + 16, 240), std::string(480, '0'));
    EXPECT_EQ(Hex(narrow.data() + 256, 70),
              "a96c2c342f105806888c4e304df4557842db889b78803622652c1ece0d23b6756f5d2207"
              "2eb27bb6ceb65a65f77aefb8d39ca5945ea8d78ca0d0d8ec5cb9e18bde89ca75084a");

    // A path with a non-ASCII character binds its UTF-16 form.
    CMByteBuffer wide;
    writer.Encode(u"Spieler\\J\u00FCrgen.plr", body.data(), 70, wide);
    EXPECT_EQ(Hex(wide.data(), 16), "5ef0e551f5bdbf86a1b781bc090c07a5");
    EXPECT_EQ(Hex(wide.data() + 256, 70),
              "4b4fc8236fbcdb49c57e5d755a6185273b0c959a77b24e8945e6740d9a7e15f6561eaf4df2"
              "e5e6f6a4d6f20baf50f9045c3516494a8047f14820d8ce26ed7b85e2c869738429");

    // Same key text and same body, but no path is passed in. The body bytes therefore differ from
    // both user file images above.
    const CMScrambledFileWriter scrambler(kKeyText);
    CMByteBuffer scrambled;
    scrambler.Encode(body.data(), 70, scrambled);
    EXPECT_EQ(Hex(scrambled.data(), 16), "5ef0e551f5bdbf86a1b781bc090c07a5");
    EXPECT_EQ(Hex(scrambled.data() + 256, 70),
              "f396f18feb2b2709c0e166be99a43ea67998792d38fbb3e8eaf83c8b2877a3f5d473da"
              "3da95418a4f2e5cf6d9607ed48a96d9a8e30f224f7a77ceab9f7dc703964d248f740bf");
}

TEST(UserFileCodec, BindingForms)
{
    EXPECT_TRUE(UsesNarrowBinding(u"Settings\\Settings.cfg"));
    // An empty path has no character outside ASCII and so counts as narrow.
    EXPECT_TRUE(UsesNarrowBinding(u""));
    EXPECT_FALSE(UsesNarrowBinding(u"Players\\\u00C5se.plr"));
    EXPECT_FALSE(UsesNarrowBinding(u"Players\\\u20AC.plr"));
    // The narrow form is the prefix and the path in the ANSI code page (UTF-8 here).
    const std::string text = kPrefix + "Settings\\a.cfg";
    // The expected value hashes prefix and path as one run of bytes. For an ASCII path that is one
    // byte per character.
    EXPECT_EQ(ComputeNarrowBinding(kPrefix, u"Settings\\a.cfg"), Md5Key128(text.data(), text.size()));
    // Here the relative path alone is hashed, as UTF-16 and without the prefix.
    EXPECT_EQ(ComputeWideBinding(u"Settings\\a.cfg"), Md5Key128OfText(u"Settings\\a.cfg"));
}

TEST(UserFileCodec, NonAsciiPathReadsBackOnTheWideTry)
{
    const CMByteBuffer body = Bytes(kBody);
    const std::u16string relative = u"Players\\\u00C5se.plr";
    CMByteBuffer image;
    CMUserFileWriter(kKeyText, kPrefix)
        .Encode(relative, body.data(), static_cast<uint32_t>(body.size()), image);
    const CMKey128 key = Md5Key128OfText(kKeyText);
    CMByteBuffer out;
    const uint32_t size = static_cast<uint32_t>(image.size());
    // The key for the body is the binding XOR the hash of the key text. With the narrow binding
    // this image must be refused, which shows that the writer chose the wide one.
    EXPECT_FALSE(protected_file::TryDecode(Key128Xor(ComputeNarrowBinding(kPrefix, relative), key),
                                           image.data(), size, out));
    EXPECT_TRUE(
        protected_file::TryDecode(Key128Xor(ComputeWideBinding(relative), key), image.data(), size, out));
    EXPECT_EQ(out, body);
    CMByteBuffer viaReader;
    // The caller doesn't say which binding was used; the reader has to arrive at the same body
    // from the path and the image.
    EXPECT_TRUE(CMUserFileReader(kKeyText, kPrefix).Decode(relative, image.data(), size, viaReader));
    EXPECT_EQ(viaReader, body);
}

TEST(UserFileCodec, RefusesDamagedImages)
{
    const CMByteBuffer body = Bytes(kBody);
    const std::u16string relative = u"Settings\\Settings.cfg";
    CMByteBuffer good;
    CMUserFileWriter(kKeyText, kPrefix)
        .Encode(relative, body.data(), static_cast<uint32_t>(body.size()), good);
    std::vector<std::pair<std::string, CMByteBuffer>> cases;
    // Offsets 0 and 15 are the ends of the digest, 16 to 255 lie in the zero part of the header,
    // and 256 and 300 lie in the body.
    for (size_t at : {0, 15, 16, 17, 100, 255, 256, 300})
    {
        // The length of kBody is set elsewhere. An offset past the end of the image is skipped, as
        // changed[at] would be out of range.
        if (at >= good.size())
            continue;
        CMByteBuffer changed = good;
        // Flipping one bit changes the byte whatever its value was, which writing a constant would
        // not ensure.
        changed[at] ^= 0x01;
        cases.emplace_back("byte " + std::to_string(at), changed);
    }
    // One byte less than a header. This and the next two cases change the length; the header keeps
    // no separate length field, since everything after the digest is zero, so the digest has to
    // reveal a cut or added body byte.
    cases.emplace_back("255 bytes", CMByteBuffer(good.begin(), good.begin() + 255));
    cases.emplace_back("one byte cut", CMByteBuffer(good.begin(), good.end() - 1));
    // The lambda is called on the spot and builds the longer copy inside the argument list.
    cases.emplace_back("one byte added",
                       [&]
                       {
                           CMByteBuffer longer = good;
                           longer.push_back(0);
                           return longer;
                       }());
    const CMUserFileReader reader(kKeyText, kPrefix);
    for (const auto& [what, image] : cases)
    {
        // The buffer is filled beforehand so that a refused Decode which clears it or leaves half
        // a result in it is noticed.
        CMByteBuffer out = Bytes("untouched");
        EXPECT_FALSE(reader.Decode(relative, image.data(), static_cast<uint32_t>(image.size()), out)) << what;
        EXPECT_EQ(out, Bytes("untouched")) << what;
    }
    CMByteBuffer out;
    const uint32_t size = static_cast<uint32_t>(good.size());
    // Key text, prefix and relative path each take part in the key, so changing one of them is
    // enough for a refusal. The last line opens the same image with all three right, which rules
    // out a bad image as the cause.
    EXPECT_FALSE(CMUserFileReader(u"other key", kPrefix).Decode(relative, good.data(), size, out));
    EXPECT_FALSE(CMUserFileReader(kKeyText, "OtherPlace\\").Decode(relative, good.data(), size, out));
    EXPECT_FALSE(reader.Decode(u"Practice\\Settings.cfg", good.data(), size, out));
    EXPECT_TRUE(reader.Decode(relative, good.data(), size, out));
}

// ---- Files in the user folder

using UserFiles = codectest::UserFolderTest;

TEST_F(UserFiles, WrittenFileReadsBackAtItsPath)
{
    const std::u16string path = UserFolder(u"Settings") + u"Settings.cfg";
    // This relative path, not the full one, is what the binding is computed from. UserFolder
    // returns its path with the closing separator, so a file name can be appended directly.
    EXPECT_EQ(GetUserFileRelativePath(path), u"Settings\\Settings.cfg");
    // The XML writer's image ends with a NUL, which stays in the body.
    const std::string image = "\xEF\xBB\xBF<settings/>" + std::string(1, '\0');
    CMUserFileWriter writer(kKeyText, kPrefix);
    CMByteBuffer copy;
    // Write returns the size of the whole file, header included, while Read below returns the size
    // of the body. The optional last argument receives the encoded image, not the plain body.
    EXPECT_EQ(writer.Write(path, reinterpret_cast<const uint8_t*>(image.data()),
                           static_cast<uint32_t>(image.size()), &copy),
              image.size() + 256);
    EXPECT_EQ(copy, Load(path));

    CMUserFileReader reader(kKeyText, kPrefix);
    CMByteBuffer out;
    EXPECT_EQ(reader.Read(path, out), image.size());
    EXPECT_EQ(out, Bytes(image));
    EXPECT_TRUE(reader.Exists(path));
}

TEST_F(UserFiles, MovedFileNoLongerOpens)
{
    const std::u16string settings = UserFolder(u"Settings") + u"Settings.cfg";
    const std::u16string practice = UserFolder(u"Practice") + u"Settings.cfg";
    const CMByteBuffer body = Bytes(kBody);
    CMUserFileWriter(kKeyText, kPrefix)
        .Write(settings, body.data(), static_cast<uint32_t>(body.size()), nullptr);
    // The copy has the same bytes as the source, so the path is the one thing that can make the
    // reader refuse it.
    FileCopy(settings, practice);
    CMUserFileReader reader(kKeyText, kPrefix);
    CMByteBuffer out;
    ExpectThrowWithMessage<CMExceptionInvalidFile>([&] { reader.Read(practice, out); },
                                                   u"Invalid file: " + PathForMessage(practice));
    // The file at its first path still opens: the refusal above did not come from a faulty write.
    EXPECT_NO_THROW(reader.Read(settings, out));
}

TEST_F(UserFiles, NonAsciiPathRoundTrip)
{
    // Characters outside ASCII lead to the wide binding, here taken through a real file instead of
    // a buffer.
    const std::u16string path = UserFolder(u"Players") + u"J\u00FCrgen \u00C5berg.plr";
    const CMByteBuffer body = Bytes(kBody);
    CMUserFileWriter(kKeyText, kPrefix).Write(path, body.data(), static_cast<uint32_t>(body.size()), nullptr);
    CMByteBuffer out;
    CMUserFileReader(kKeyText, kPrefix).Read(path, out);
    EXPECT_EQ(out, body);
}

TEST_F(UserFiles, EmptyBodyMakesAHeaderOnlyFile)
{
    const std::u16string path = UserFolder(u"Settings") + u"Empty.cfg";
    CMUserFileWriter writer(kKeyText, kPrefix);
    // A null body pointer is allowed together with size 0. The result is the bare header of 256
    // bytes.
    EXPECT_EQ(writer.Write(path, nullptr, 0, nullptr), 256u);
    const CMByteBuffer file = Load(path);
    ASSERT_EQ(file.size(), 256u);
    EXPECT_EQ(Hex(file.data(), 16), kEmptyDigest);
    // Old content shows that reading an empty body clears the buffer. The return value 0 is a
    // success here, as failures are thrown.
    CMByteBuffer out = Bytes("old");
    EXPECT_EQ(CMUserFileReader(kKeyText, kPrefix).Read(path, out), 0u);
    EXPECT_TRUE(out.empty());
}

TEST_F(UserFiles, DamagedOrShortFilesAreInvalid)
{
    const std::u16string path = UserFolder(u"Settings") + u"Settings.cfg";
    const CMByteBuffer body = Bytes(kBody);
    CMUserFileWriter(kKeyText, kPrefix).Write(path, body.data(), static_cast<uint32_t>(body.size()), nullptr);
    const CMByteBuffer good = Load(path);
    CMUserFileReader reader(kKeyText, kPrefix);
    CMByteBuffer out;
    // Both offsets lie in the zero part of the header, so writing 0xFF is certain to change the
    // byte.
    for (size_t at : {20, 255})
    {
        // Starts again from the good image, so each round has exactly one damaged byte.
        CMByteBuffer changed = good;
        changed[at] = 0xFF;
        Save(path, changed);
        ExpectThrowWithMessage<CMExceptionInvalidFile>([&] { reader.Read(path, out); },
                                                       u"Invalid file: " + PathForMessage(path));
    }
    Save(path, CMByteBuffer(good.begin(), good.begin() + 255));
    ExpectThrowWithMessage<CMExceptionInvalidFile>([&] { reader.Read(path, out); },
                                                   u"Invalid file: " + PathForMessage(path));
    // A missing file has its own exception type and is not reported as an invalid file.
    EXPECT_THROW(reader.Read(UserFolder(u"Settings") + u"missing.cfg", out), CMExceptionFileNotFound);
}

TEST_F(UserFiles, WriterNeedsAPath)
{
    const CMByteBuffer body = Bytes("x");
    CMByteBuffer copy;
    // The path is part of the key, so a user file can't be written without one. The copy must stay
    // empty after the failure, unlike with the scrambled writer, which accepts an empty path and
    // fills the copy.
    EXPECT_THROW(CMUserFileWriter(kKeyText, kPrefix).Write(u"", body.data(), 1, &copy), CMExceptionFileSave);
    EXPECT_TRUE(copy.empty());
}

TEST_F(UserFiles, PathShorterThanTheUserFolderIsBoundWhole)
{
    // A path shorter than the user folder's own can't have that folder cut from its front, so the
    // whole text serves as the relative path.
    EXPECT_EQ(GetUserFileRelativePath(u"x.cfg"), u"x.cfg");
}

// ---- Scrambled files

TEST(ScrambledCodec, BufferRoundTrip)
{
    CMScrambledFileWriter writer(kKeyText);
    CMScrambledFileReader reader(kKeyText);
    // Covers an empty body, a single byte, the shared test body and a body of 10000 equal bytes.
    for (const std::string& text : {std::string(), std::string("x"), kBody, std::string(10000, 'r')})
    {
        const CMByteBuffer body = Bytes(text);
        CMByteBuffer copy;
        EXPECT_EQ(writer.Write(u"", body.data(), static_cast<uint32_t>(body.size()), &copy),
                  body.size() + 256);
        ASSERT_EQ(copy.size(), body.size() + 256);
        // The old content has to be replaced even when the decoded body is empty.
        CMByteBuffer out = Bytes("old");
        EXPECT_EQ(reader.Decode(copy.data(), static_cast<uint32_t>(copy.size()), out), body.size());
        EXPECT_EQ(out, body);
    }
}

TEST(ScrambledCodec, EmptyBodyHeader)
{
    CMByteBuffer copy;
    CMScrambledFileWriter(kKeyText).Write(u"", nullptr, 0, &copy);
    ASSERT_EQ(copy.size(), 256u);
    // The same digest as for an empty user file, although no path was involved.
    EXPECT_EQ(Hex(copy.data(), 16), kEmptyDigest);
}

TEST(ScrambledCodec, RefusesShortDamagedOrForeignBuffers)
{
    const CMByteBuffer body = Bytes(kBody);
    CMByteBuffer good;
    CMScrambledFileWriter(kKeyText).Write(u"", body.data(), static_cast<uint32_t>(body.size()), &good);
    CMByteBuffer header = good;
    // This byte is zero in a good image, so 1 is a real change although it carries no body data.
    header[200] = 1;
    CMByteBuffer bodyByte = good;
    // Flips one bit in the fifth body byte: 260 - 256 = 4, counted from zero.
    bodyByte[260] ^= 4;
    const std::pair<const char*, CMByteBuffer> cases[] = {{"255 bytes", CMByteBuffer(255, 0)},
                                                          {"empty", CMByteBuffer()},
                                                          {"header byte", header},
                                                          {"body byte", bodyByte}};
    CMScrambledFileReader reader(kKeyText);
    for (const auto& item : cases)
    {
        const CMByteBuffer& image = item.second;
        CMByteBuffer out = Bytes("untouched");
        // Decode throws here, whereas CMUserFileReader::Decode returns false. It is given no path,
        // so the message can't name a file.
        ExpectThrowWithMessage<CMExceptionInvalidData>(
            [&] { reader.Decode(image.data(), static_cast<uint32_t>(image.size()), out); },
            u"Invalid data exception.");
        // As with user files, a refused image leaves the output as it was.
        EXPECT_EQ(out, Bytes("untouched")) << item.first;
    }
    CMByteBuffer out;
    EXPECT_THROW(
        CMScrambledFileReader(u"other key").Decode(good.data(), static_cast<uint32_t>(good.size()), out),
        CMExceptionInvalidData);
}

TEST(ScrambledCodec, FilesMayMove)
{
    hvr4test::TempFolder temp;
    const CMByteBuffer body = Bytes(kBody);
    CMByteBuffer copy;
    CMScrambledFileWriter(kKeyText).Write(temp.Wide("a.rpl"), body.data(), static_cast<uint32_t>(body.size()),
                                          &copy);
    EXPECT_EQ(copy, Load(temp.Wide("a.rpl")));
    // The counterpart to MovedFileNoLongerOpens: no path enters the key, so the same bytes open
    // under another name.
    FileCopy(temp.Wide("a.rpl"), temp.Wide("b.rpl"));
    CMByteBuffer out;
    EXPECT_EQ(CMScrambledFileReader(kKeyText).Read(temp.Wide("b.rpl"), out), body.size());
    EXPECT_EQ(out, body);
}

} // namespace
