// The replay record: frames, the file written and read back, the defaults
// and derived values of older files, and hostile files and buffers.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/base64.h"
#include "core/exception.h"
#include "core/file_system.h"
#include "core/program_keys.h"
#include "core/random.h"
#include "core/scrambled_file_codec.h"
#include "core/shown_path.h"
#include "core/text_conversion.h"
#include "core/xml_element.h"
#include "core/xml_parser.h"
#include "jump/replay.h"
#include "tests/support/builtin_hills.h"
#include "tests/support/expect_message.h"
#include "tests/support/temp_folder.h"
#include "tests/support/user_folder_test.h"

namespace
{

using hvr4test::U8;

// A record with every field set to a value that differs from the defaults.
CMReplay MakeFullRecord()
{
    CMReplay r;
    // The frames cover the signed delta's limits, 127 and -128, and the checksum's, 63 and 0.
    // WriterTreeIsTheGoldenText spells out their bytes, so changing them here breaks that test.
    r.AddFrame(-3, true, false, 42);
    r.AddFrame(127, false, true, 63);
    r.AddFrame(-128, true, true, 0);
    // The quotes, the ampersand and the non-ASCII letter make the writer escape and encode. Edits
    // of this attribute must search for the escaped form, with &quot; and &amp;.
    r.SetJumperName(u"Åsa \"Quote\" & Co");
    r.SetPlayer(u"Player 1");
    r.SetCountry(u"NOR");
    r.SetBibNumber(17);
    r.SetMember(2);
    r.SetBib(u"Default", u"Leader", true, u"Cup Leader");
    r.SetBibCup(u"World Cup");
    // An empty hash marks a built-in hill, so the writer leaves the hash attribute out. The
    // custom-hill cases add one themselves.
    r.SetHillFile(u"Data Files\\Hills\\Lindvika-HS104-NOR.hil", u"");
    r.SetLocalRecord(105.5f);
    r.SetGlobalRecord(110.25f);
    r.SetPersonalRecord(99.75f);
    r.SetDate(u"2026-12-13");
    r.SetLength(101.5f);
    r.SetPoints(123.4f);
    r.SetWindStart(0.5f, 0.0f, -0.25f);
    r.SetWindTarget(-1.125f, 0.0f, 0.75f);
    // Above 2147483647, so a reader going through a signed 32-bit integer would lose this seed.
    r.SetWindSeed(4000000000u);
    r.SetJumpSeed(123456789u);
    r.SetJumpTime(65535u);
    r.SetStartLightTime(40u);
    r.SetSnowiness(0.8f);
    // 29 February exists only in leap years. The tree still says dayofyear="1" for it, so a round
    // trip restores this date from gamedate alone.
    r.SetGameDate(2012, 2, 29);
    r.SetTime(13.5f);
    r.SetTurbidity(3.25f);
    r.SetPrecipitation(0.3f);
    r.SetCloudiness(0.6f);
    r.SetGameVersion(CMReplay::kGameVersion);
    r.SetPlayVersion(CMReplay::kPlayVersion);
    r.SetPersonalBest(true);
    // The missing-cloudiness case seeds its own generator with this 77, so the two must change
    // together.
    r.SetJudgeSeed(77u);
    // Three different gates, so a reader or writer that swaps two of them is noticed.
    r.SetGate(12);
    r.SetBaseGate(10);
    r.SetJuryGate(11);
    r.SetWindCompensation(true);
    r.SetGateCompensation(true);
    r.SetWindFactorHead(8.5f);
    r.SetWindFactorTail(10.25f);
    r.SetGateFactor(6.5f);
    return r;
}

// Uses EXPECT checks throughout, so one call reports the differing fields together instead of
// stopping at the first. A new field needs a value in MakeFullRecord and a line here, or a round
// trip that loses it still passes.
void ExpectSameFields(const CMReplay& a, const CMReplay& b)
{
    EXPECT_EQ(a.GetFrames(), b.GetFrames());
    EXPECT_EQ(U8(a.GetJumperName()), U8(b.GetJumperName()));
    EXPECT_EQ(U8(a.GetPlayer()), U8(b.GetPlayer()));
    EXPECT_EQ(U8(a.GetCountry()), U8(b.GetCountry()));
    EXPECT_EQ(a.GetBibNumber(), b.GetBibNumber());
    EXPECT_EQ(a.GetMember(), b.GetMember());
    EXPECT_EQ(U8(a.GetBibName()), U8(b.GetBibName()));
    EXPECT_EQ(U8(a.GetBibVariant()), U8(b.GetBibVariant()));
    EXPECT_EQ(a.IsCustomBib(), b.IsCustomBib());
    EXPECT_EQ(U8(a.GetBibCup()), U8(b.GetBibCup()));
    EXPECT_EQ(U8(a.GetLeaderBib()), U8(b.GetLeaderBib()));
    EXPECT_EQ(U8(a.GetHillHash()), U8(b.GetHillHash()));
    EXPECT_FLOAT_EQ(a.GetLocalRecord(), b.GetLocalRecord());
    EXPECT_FLOAT_EQ(a.GetGlobalRecord(), b.GetGlobalRecord());
    EXPECT_FLOAT_EQ(a.GetPersonalRecord(), b.GetPersonalRecord());
    EXPECT_EQ(U8(a.GetDate()), U8(b.GetDate()));
    EXPECT_FLOAT_EQ(a.GetLength(), b.GetLength());
    // Points are written with two decimals, and 0.005 is half a unit of the last one.
    EXPECT_NEAR(a.GetPoints(), b.GetPoints(), 0.005f);
    // MakeFullRecord sets the vertical part of both winds to 0, so x and z carry the information.
    EXPECT_FLOAT_EQ(a.GetWindStart().x, b.GetWindStart().x);
    EXPECT_FLOAT_EQ(a.GetWindStart().z, b.GetWindStart().z);
    EXPECT_FLOAT_EQ(a.GetWindTarget().x, b.GetWindTarget().x);
    EXPECT_FLOAT_EQ(a.GetWindTarget().z, b.GetWindTarget().z);
    EXPECT_EQ(a.GetWindSeed(), b.GetWindSeed());
    EXPECT_EQ(a.GetJumpSeed(), b.GetJumpSeed());
    EXPECT_EQ(a.GetJumpTime(), b.GetJumpTime());
    EXPECT_EQ(a.GetStartLightTime(), b.GetStartLightTime());
    EXPECT_FLOAT_EQ(a.GetSnowiness(), b.GetSnowiness());
    EXPECT_EQ(a.GetYear(), b.GetYear());
    EXPECT_EQ(a.GetMonth(), b.GetMonth());
    EXPECT_EQ(a.GetDay(), b.GetDay());
    EXPECT_FLOAT_EQ(a.GetTime(), b.GetTime());
    EXPECT_FLOAT_EQ(a.GetTurbidity(), b.GetTurbidity());
    EXPECT_FLOAT_EQ(a.GetPrecipitation(), b.GetPrecipitation());
    EXPECT_FLOAT_EQ(a.GetCloudiness(), b.GetCloudiness());
    EXPECT_EQ(U8(a.GetGameVersion()), U8(b.GetGameVersion()));
    EXPECT_EQ(U8(a.GetPlayVersion()), U8(b.GetPlayVersion()));
    EXPECT_EQ(a.IsPersonalBest(), b.IsPersonalBest());
    EXPECT_EQ(a.GetJudgeSeed(), b.GetJudgeSeed());
    EXPECT_EQ(a.GetGate(), b.GetGate());
    EXPECT_EQ(a.GetBaseGate(), b.GetBaseGate());
    EXPECT_EQ(a.GetJuryGate(), b.GetJuryGate());
    EXPECT_EQ(a.GetWindCompensation(), b.GetWindCompensation());
    EXPECT_EQ(a.GetGateCompensation(), b.GetGateCompensation());
    EXPECT_FLOAT_EQ(a.GetWindFactorHead(), b.GetWindFactorHead());
    EXPECT_FLOAT_EQ(a.GetWindFactorTail(), b.GetWindFactorTail());
    EXPECT_FLOAT_EQ(a.GetGateFactor(), b.GetGateFactor());
}

// Gives the plain text before scrambling and without the byte-order mark. Tests that need the
// file's decoded content put EF BB BF in front themselves.
std::u16string TreeText(const CMXmlElement& root)
{
    std::u16string text;
    root.Write(text, 0);
    return text;
}

// The record's XML as text, attributes replaced or removed to make a case.
std::u16string EditedText(const CMReplay& record, const std::u16string& from, const std::u16string& to)
{
    // The tree is built anew on each call, so edits don't add up. Only the first match is
    // replaced, and the search text must equal the written form exactly, including escapes and the
    // blanks between attributes.
    std::u16string text = TreeText(*record.BuildXml());
    const size_t at = text.find(from);
    EXPECT_NE(at, std::u16string::npos) << U8(from);
    // Without this check, replace at npos would throw std::out_of_range. As it is, the failed
    // EXPECT above is recorded and the text goes back unchanged.
    if (at != std::u16string::npos)
        text.replace(at, from.size(), to);
    return text;
}

// Exceptions from parsing and from ReadXml pass through to the caller; the bad-file tests depend
// on that.
void ReadText(CMReplay& record, const std::u16string& text)
{
    const std::unique_ptr<CMXmlElement> root = ParseXmlText(text.c_str(), 1);
    // ASSERT leaves this helper but not the calling test, which goes on with an unread record. It
    // also requires the function to return void.
    ASSERT_TRUE(root);
    record.ReadXml(*root);
}

// For tests that scramble data or touch the disk. Tests that work on the XML tree alone use plain
// TEST and so aren't skipped when the program folder is missing.
class ReplayFileTest : public hvr4test::UserFolderTest
{
protected:
    void SetUp() override
    {
        // GTEST_SKIP returns from SetUp at once, before the user folder is set up and with
        // m_folder still null. GoogleTest calls TearDown even then, so both steps there have to
        // work without their counterpart here.
        if (!std::filesystem::exists(hvr4test::GameFolder() / "Data Files" / "Keys.xml"))
            GTEST_SKIP() << "the program folder has not been built (target hvr4_game_data)";
        UserFolderTest::SetUp();
        m_folder = std::make_unique<hvr4test::ProgramFolder>();
    }
    void TearDown() override
    {
        // Reverse order of SetUp: the program folder goes before the user folder set up ahead of
        // it.
        m_folder.reset();
        UserFolderTest::TearDown();
    }

    // Scrambles arbitrary text with the same user key that Write's output is decoded with below.
    // This gives data that unscrambles properly but has wrong content, so a test reaches the
    // checks behind the decoding.
    CMByteBuffer Encode(const std::string& text) const
    {
        CMByteBuffer out;
        CMScrambledFileWriter(gProgramKeys->GetKeyText(program_key::kUser))
            .Encode(reinterpret_cast<const uint8_t*>(text.data()), static_cast<uint32_t>(text.size()), out);
        return out;
    }

    // A pointer rather than a plain member, so that the object is made in SetUp after the skip
    // check and not when the fixture is constructed.
    std::unique_ptr<hvr4test::ProgramFolder> m_folder;
};

TEST(ReplayFrames, PacksButtonsChecksumAndDelta)
{
    CMReplay replay;
    replay.AddFrame(-3, true, false, 42);
    ASSERT_EQ(replay.GetFrameCount(), 1u);
    // The high byte is the delta, -3 = 0xFD. The low byte is checksum << 2 | right << 1 | left: 42
    // << 2 = 0xA8, plus 1 for the left button, gives 0xA9.
    EXPECT_EQ(replay.GetFrames()[0], 0xFDA9u);
    EXPECT_EQ(replay.GetFrameDelta(0), -3);
    EXPECT_TRUE(replay.GetFrameLeftButton(0));
    EXPECT_FALSE(replay.GetFrameRightButton(0));
    EXPECT_EQ(replay.GetFrameChecksum(0), 42u);
    // Only the low 6 bits of the checksum and the low byte of the delta stay.
    replay.AddFrame(0x1FF, false, true, 0xFF);
    // 0x1FF keeps its low byte 0xFF, and 0xFF keeps 63. So the low byte is 63 << 2 | 2 = 0xFE,
    // with the right button in bit 1.
    EXPECT_EQ(replay.GetFrames()[1], 0xFFFEu);
    EXPECT_EQ(replay.GetFrameChecksum(1), 63u);
    replay.ClearFrames();
    EXPECT_EQ(replay.GetFrameCount(), 0u);
}

TEST(ReplayRecord, DefaultsAndHillId)
{
    CMReplay replay;
    EXPECT_FLOAT_EQ(replay.GetSnowiness(), 1.0f);
    EXPECT_FLOAT_EQ(replay.GetTurbidity(), 2.0f);
    EXPECT_EQ(replay.GetYear(), 2011);
    EXPECT_EQ(replay.GetMonth(), 1);
    EXPECT_EQ(replay.GetDay(), 1);
    // A new record is not playable, unlike one read from a file without play-version, which counts
    // as 1.0.0.
    EXPECT_FALSE(replay.IsPlayable());
    replay.SetHillFile(u"Data Files\\Hills\\Lindvika-HS104-NOR.hil", u"");
    // Without a hash the id is the file name stripped of folder and extension. With one it is the
    // hash plus an asterisk, whatever the file is called.
    EXPECT_EQ(U8(replay.GetHillId()), "Lindvika-HS104-NOR");
    EXPECT_FALSE(replay.IsCustomHill());
    replay.SetHillFile(u"C:\\Some\\Where\\Hill.hil", u"ABCDEF");
    EXPECT_EQ(U8(replay.GetHillId()), "ABCDEF*");
    EXPECT_TRUE(replay.IsCustomHill());
}

TEST(ReplayRecord, WriterTreeIsTheGoldenText)
{
    CMReplay replay = MakeFullRecord();
    replay.GetOutfit().SetDefaults();
    std::u16string text = TreeText(*replay.BuildXml());
    // The outfit element is the outfit's own writer's; cut it out here.
    const size_t outfit = text.find(u"<outfit");
    const size_t outfitEnd = text.find(u"</outfit>");
    ASSERT_NE(outfit, std::u16string::npos);
    ASSERT_NE(outfitEnd, std::u16string::npos);
    // The 9 is the length of the closing tag, so the cut takes the whole element with it.
    text.erase(outfit, outfitEnd + 9 - outfit);
    // Attribute order and number format are both part of the comparison. Values with two decimals
    // are spelled out, while the others go through FloatToTextExp, as the exact digits of 0.8f are
    // awkward to write by hand.
    const std::string golden =
        "<replay version=\"HVR4-1.1.0\" play-version=\"HVR4-1.13.0\" "
        "hillfile=\"Data Files\\Hills\\Lindvika-HS104-NOR.hil\" gameversion=\"v1.13.0\" "
        "lhillrecord=\"105.50\" "
        "ghillrecord=\"110.25\" phillrecord=\"99.75\" length=\"101.50\" Points=\"123.40\" "
        "windcompensation=\"true\" gatecompensation=\"true\" windfactorhead=\"8.50\" "
        "windfactortail=\"10.25\" "
        "gatefactor=\"6.50\" date=\"2026-12-13\" snowiness=\"" +
        U8(FloatToTextExp(0.8f, 8)) + "\" dayofyear=\"1\" gamedate=\"2012-02-29\" time=\"" +
        U8(FloatToTextExp(13.5f, 8)) + "\" turbidity=\"" + U8(FloatToTextExp(3.25f, 8)) +
        "\" precipitation=\"" + U8(FloatToTextExp(0.3f, 8)) + "\" cloudiness=\"" +
        U8(FloatToTextExp(0.6f, 8)) +
        "\" startlighttime=\"40\" judgeseed=\"77\" gate=\"12\" basegate=\"10\" jurygate=\"11\" pb=\"true\">";
    // The root's start tag ends at the first line break, so this compares the root's attributes
    // alone; the child elements are looked up one by one below.
    EXPECT_EQ(U8(text.substr(0, text.find(u'\n'))), golden);
    EXPECT_NE(
        text.find(u"<skijumper name=\"Åsa &quot;Quote&quot; &amp; Co\" country=\"NOR\" player=\"Player 1\" "
                  u"bibnumber=\"17\" member=\"2\" bibname=\"Default\" bibvariant=\"Leader\" "
                  u"custombib=\"true\" bibcup=\"World Cup\" leaderbib=\"Cup Leader\">"),
        std::u16string::npos)
        << U8(text);
    EXPECT_NE(text.find(u"<jump seed=\"123456789\" time=\"65535\">"), std::u16string::npos) << U8(text);
    // Frames little-endian: A9 FD, FE 7F (127 << 8 | 63 << 2 | 2), 03 80.
    const uint8_t frames[] = {0xA9, 0xFD, 0xFE, 0x7F, 0x03, 0x80};
    EXPECT_NE(text.find(u"<control data=\"" + Base64Encode(frames, 6) + u"\""), std::u16string::npos)
        << U8(text);
}

TEST_F(ReplayFileTest, WrittenBytesAreTheTreeScrambled)
{
    const CMReplay replay = MakeFullRecord();
    CMByteBuffer copy;
    // A null path writes no file; the bytes go to the buffer alone and their number is returned.
    const uint32_t size = replay.Write(nullptr, &copy);
    ASSERT_EQ(size, copy.size());
    CMByteBuffer body;
    CMScrambledFileReader(gProgramKeys->GetKeyText(program_key::kUser))
        .Decode(copy.data(), static_cast<uint32_t>(copy.size()), body);
    const std::string expected = "\xEF\xBB\xBF" + U8(TreeText(*replay.BuildXml()));
    // The decoded body may be longer than the text put in, so just its beginning is compared. This
    // check also keeps the iterator range below inside the buffer.
    ASSERT_GE(body.size(), expected.size());
    EXPECT_EQ(std::string(body.begin(), body.begin() + static_cast<std::ptrdiff_t>(expected.size())),
              expected);
}

TEST_F(ReplayFileTest, FileAndBufferRoundTripsKeepEveryField)
{
    const CMReplay written = MakeFullRecord();
    const std::u16string path = UserFolder(u"Replays") + u"a.rpl";
    CMByteBuffer copy;
    // One call fills both the file and the buffer, which lets the next lines check that they hold
    // the same bytes.
    written.Write(&path, &copy);
    CMByteBuffer onDisk;
    FileLoad(path, onDisk);
    EXPECT_EQ(copy, onDisk);

    CMReplay fromFile;
    fromFile.Load(path);
    ExpectSameFields(written, fromFile);
    EXPECT_TRUE(fromFile.IsPlayable());
    EXPECT_EQ(U8(fromFile.GetFilePath()), U8(path));

    CMReplay fromMemory;
    fromMemory.LoadFromMemory(copy.data(), static_cast<uint32_t>(copy.size()));
    ExpectSameFields(written, fromMemory);
}

TEST_F(ReplayFileTest, CustomHillIsStoredByNameAndReRootedInTheCustomFolder)
{
    CMReplay written = MakeFullRecord();
    written.SetHillFile(u"C:\\Some\\Where\\Hill.hil", u"ABC123");
    CMByteBuffer copy;
    written.Write(nullptr, &copy);
    // The writer drops the folder, since C:\Some\Where need not exist where the replay is read.
    // The hash identifies the hill.
    EXPECT_NE(TreeText(*written.BuildXml()).find(u"hillfile=\"Hill.hil\" hash=\"ABC123\""),
              std::u16string::npos);
    CMReplay read;
    read.LoadFromMemory(copy.data(), static_cast<uint32_t>(copy.size()));
    // On reading, the bare name is joined to the reading user's own Custom Hills folder.
    EXPECT_EQ(U8(read.GetHillFile()), U8(GetDocumentsPath(u"Hovarin\\Custom Hills", true) + u"Hill.hil"));
    EXPECT_EQ(U8(read.GetHillId()), "ABC123*");
    // A built-in hill writes no hash.
    EXPECT_EQ(TreeText(*MakeFullRecord().BuildXml()).find(u"hash="), std::u16string::npos);
}

TEST(ReplayRecord, OlderAndOddFilesReadAsDocumented)
{
    const CMReplay base = MakeFullRecord();
    {
        // No play-version: 1.0.0, playable.
        CMReplay r;
        ReadText(r, EditedText(base, u"play-version=\"HVR4-1.13.0\" ", u""));
        EXPECT_EQ(U8(r.GetPlayVersion()), "HVR4-1.0.0");
        EXPECT_TRUE(r.IsPlayable());
    }
    // None of these is accepted: a lower version, a higher one, and the right number in lower
    // case. The version text must match exactly, with no range of compatible versions.
    for (const char16_t* version : {u"HVR4-1.2.0", u"HVR4-1.13.1", u"hvr4-1.13.0"})
    {
        CMReplay r;
        ReadText(r, EditedText(base, u"play-version=\"HVR4-1.13.0\"",
                               u"play-version=\"" + std::u16string(version) + u"\""));
        EXPECT_FALSE(r.IsPlayable()) << U8(version);
    }
    {
        // No gamedate: day 32 of 2011.
        CMReplay r;
        // January has 31 days, so day 32 is 1 February. The year falls back to the default 2011.
        ReadText(r, EditedText(base, u"dayofyear=\"1\" gamedate=\"2012-02-29\"", u"dayofyear=\"32\""));
        EXPECT_EQ(r.GetYear(), 2011);
        EXPECT_EQ(r.GetMonth(), 2);
        EXPECT_EQ(r.GetDay(), 1);
    }
    // Day numbers outside the year are kept inside it.
    const std::pair<const char16_t*, std::pair<int, int>> days[] = {
        {u"0", {1, 1}}, {u"365", {12, 31}}, {u"366", {12, 31}}, {u"4294967295", {12, 31}}};
    // 2011 has 365 days, so 366 and above end at 31 December and 0 is raised to 1 January.
    // 4294967295 would land on 1 January if it were taken as the signed value -1.
    for (const auto& [day, expected] : days)
    {
        CMReplay r;
        ReadText(r, EditedText(base, u"dayofyear=\"1\" gamedate=\"2012-02-29\"",
                               u"dayofyear=\"" + std::u16string(day) + u"\""));
        EXPECT_EQ(r.GetMonth(), expected.first) << U8(day);
        EXPECT_EQ(r.GetDay(), expected.second) << U8(day);
    }
    {
        // No cloudiness: the same value on every read, from the judge seed.
        CMReplay a;
        CMReplay b;
        const std::u16string text =
            EditedText(base, u" cloudiness=\"" + FloatToTextExp(0.6f, 8) + u"\"", u"");
        ReadText(a, text);
        ReadText(b, text);
        // Repeats the expected draw: the first number after seeding with 77, between (0.3 + 1) / 2
        // = 0.65 and 1. The 0.3 equals the record's precipitation.
        CMRandom random(false);
        random.Seed(77);
        EXPECT_FLOAT_EQ(a.GetCloudiness(), random.Uniform((0.3f + 1.0f) * 0.5f, 1.0f));
        EXPECT_FLOAT_EQ(a.GetCloudiness(), b.GetCloudiness());
    }
    {
        // Control data of 7 bytes: 3 frames.
        const uint8_t bytes[7] = {1, 2, 3, 4, 5, 6, 7};
        CMReplay r;
        const std::u16string text = TreeText(*base.BuildXml());
        // 15 is the length of the searched text up to and including the opening quote, so the
        // position is that of the first Base64 character.
        const size_t at = text.find(u"<control data=\"") + 15;
        std::u16string edited = text;
        edited.replace(at, text.find(u'"', at) - at, Base64Encode(bytes, 7));
        ReadText(r, edited);
        // Two bytes make a frame, low byte first: 7 / 2 = 3 frames, the odd last byte is dropped,
        // and bytes 5 and 6 become 0x0605.
        ASSERT_EQ(r.GetFrameCount(), 3u);
        EXPECT_EQ(r.GetFrames()[2], 0x0605u);
    }
    {
        // An old file without bib variant whose "colors" vest is opaque yellow:
        // a leader's bib.
        CMReplay r;
        std::u16string text = EditedText(base, u" bibvariant=\"Leader\"", u"");
        const size_t outfit = text.find(u"<outfit");
        const size_t end = text.find(u"</outfit>") + 9;
        // The outfit element is swapped for the old colors element, as the vest colour is looked
        // up there when bibvariant is missing.
        text.replace(
            outfit, end - outfit,
            u"<colors helmet=\"0xff0000\" goggles=\"0xff00ff00\" collar=\"0x00ff00\" sleeves=\"0x0000ff\" "
            u"pants=\"0x0000ff\" gloves=\"0xffffff\" binding=\"0x000000\" skis=\"0xffffffff\" "
            u"shoes=\"0x000000\" vest=\"0xFFFFFF00\"/>");
        ReadText(r, text);
        EXPECT_EQ(U8(r.GetBibVariant()), "Leader");
        // The counterpart: the same missing attribute but no colors element gives Default, so it
        // is the yellow vest that makes the difference above.
        CMReplay plain;
        ReadText(plain, EditedText(base, u" bibvariant=\"Leader\"", u""));
        EXPECT_EQ(U8(plain.GetBibVariant()), "Default");
    }
}

// One edit of the full record's text and the complete message expected for it. The search text
// must occur in the written XML, or EditedText reports a failure.
struct BadCase
{
    const char* name;
    const char16_t* from;
    const char16_t* to;
    const char* message; // empty: any CMException
};

TEST(ReplayRecord, BadFilesFailWithClearErrors)
{
    const CMReplay base = MakeFullRecord();
    // A hill without a hash has to be a .hil file inside Data Files\Hills, with no way out through
    // "..". A hill with a hash has to be a bare file name, and the hash itself is checked too.
    const BadCase cases[] = {
        {"newer format", u"version=\"HVR4-1.1.0\"", u"version=\"HVR4-1.13.0\"", "Invalid version: "},
        {"no version", u"version=\"HVR4-1.1.0\" ", u"", ""},
        {"no hill", u"hillfile=\"Data Files\\Hills\\Lindvika-HS104-NOR.hil\" ", u"", ""},
        {"hill outside the folder", u"Data Files\\Hills\\Lindvika", u"Data Files\\Hills\\..\\..\\x",
         "Invalid file: "},
        {"hill in another folder", u"Data Files\\Hills\\Lindvika-HS104-NOR.hil",
         u"C:\\Lindvika-HS104-NOR.hil", "Invalid file: "},
        {"hill without extension", u"NOR.hil\"", u"NOR.txt\"", "Invalid file: "},
        {"custom hill with folders", u"hillfile=\"Data Files\\Hills\\Lindvika-HS104-NOR.hil\"",
         u"hillfile=\"..\\..\\etc\\passwd\" hash=\"AB\"", "Invalid file: "},
        {"unsafe hash", u"hillfile=\"Data Files\\Hills\\Lindvika-HS104-NOR.hil\"",
         u"hillfile=\"Hill.hil\" hash=\"..\"", "Invalid file: "},
        {"negative start light", u"startlighttime=\"40\"", u"startlighttime=\"-5\"",
         "Invalid data exception."},
        {"huge start light", u"startlighttime=\"40\"", u"startlighttime=\"1e12\"", "Invalid data exception."},
        {"start light not a number", u"startlighttime=\"40\"", u"startlighttime=\"nan\"", ""},
        {"bad date", u"gamedate=\"2012-02-29\"", u"gamedate=\"2012-2-29\"", ""},
        {"bad seed", u"judgeseed=\"77\"", u"judgeseed=\"x\"", ""},
        {"no jumper name", u"<skijumper name=\"Åsa &quot;Quote&quot; &amp; Co\" ", u"<skijumper ", ""},
    };
    for (const BadCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A new record for each case, so nothing read by an earlier one can hide a missing value.
        CMReplay r;
        const std::u16string text = EditedText(base, c.from, c.to);
        // Written out instead of EXPECT_THROW because the message is compared for some cases only.
        // ADD_FAILURE doesn't stop the loop, so later cases still run.
        try
        {
            ReadText(r, text);
            ADD_FAILURE() << "accepted";
        }
        catch (const CMException& e)
        {
            if (c.message[0] != 0)
                EXPECT_EQ(U8(e.GetMessage()), c.message);
        }
    }
    // Another root element.
    {
        // Both tags are renamed, so the XML stays well formed and the refusal comes from the
        // root's name, not from the parser.
        std::u16string text = EditedText(base, u"<replay ", u"<replays ");
        text.replace(text.rfind(u"</replay>"), 9, u"</replays>");
        CMReplay r;
        hvr4test::ExpectThrowWithMessage<CMExceptionInvalidFile>([&] { ReadText(r, text); },
                                                                 u"Invalid file: ");
    }
    // A start light of 4294967295 still reads (as the largest time).
    CMReplay r;
    // The largest 32-bit value. In single precision it rounds to 4294967296, one too many for
    // uint32_t, so the reader's upper limit has to allow for that.
    ReadText(r, EditedText(base, u"startlighttime=\"40\"", u"startlighttime=\"4294967295\""));
    EXPECT_EQ(r.GetStartLightTime(), 4294967295u);
}

TEST_F(ReplayFileTest, HostileBuffersAndFilesAreRefused)
{
    const CMReplay base = MakeFullRecord();
    CMByteBuffer good;
    base.Write(nullptr, &good);

    // Plain XML that was never scrambled.
    const std::string plain = "\xEF\xBB\xBF" + U8(TreeText(*base.BuildXml()));
    // One record takes all the failing loads below, so the last check shows that they leave it
    // usable.
    CMReplay r;
    hvr4test::ExpectThrowWithMessage<CMExceptionInvalidData>(
        [&] {
            r.LoadFromMemory(reinterpret_cast<const uint8_t*>(plain.data()),
                             static_cast<uint32_t>(plain.size()));
        },
        u"Invalid data exception.");
    // Scrambled, but without the byte-order mark.
    const CMByteBuffer noMark = Encode(U8(TreeText(*base.BuildXml())));
    hvr4test::ExpectThrowWithMessage<CMExceptionInvalidData>(
        [&] { r.LoadFromMemory(noMark.data(), static_cast<uint32_t>(noMark.size())); },
        u"Invalid data exception.");
    // Only a mark and blanks: no root element.
    const CMByteBuffer empty = Encode("\xEF\xBB\xBF   ");
    EXPECT_THROW(r.LoadFromMemory(empty.data(), static_cast<uint32_t>(empty.size())), CMException);
    // One flipped byte of the body.
    CMByteBuffer flipped = good;
    // Needs a record of more than 300 bytes. The change is made in a copy, as the unchanged buffer
    // is loaded again at the end.
    flipped[300] ^= 0x40;
    EXPECT_THROW(r.LoadFromMemory(flipped.data(), static_cast<uint32_t>(flipped.size())),
                 CMExceptionInvalidData);
    // Too short to hold a header.
    EXPECT_THROW(r.LoadFromMemory(good.data(), 100), CMExceptionInvalidData);
    // A buffer over 4 MiB is refused before decoding.
    CMByteBuffer huge(CMReplay::kMaxFileSize + 1, 0);
    hvr4test::ExpectThrowWithMessage<CMExceptionInvalidData>(
        [&] { r.LoadFromMemory(huge.data(), static_cast<uint32_t>(huge.size())); },
        u"Invalid data exception.");
    // So is such a file.
    const std::u16string hugePath = UserFolder(u"Replays") + u"huge.rpl";
    FileSave(hugePath, huge.data(), static_cast<uint32_t>(huge.size()));
    // The limit is the same as for buffers, but Load reports a CMExceptionInvalidFile that names
    // the path, where LoadFromMemory throws CMExceptionInvalidData.
    hvr4test::ExpectThrowWithMessage<CMExceptionInvalidFile>([&] { r.Load(hugePath); },
                                                             u"Invalid file: " + PathForMessage(hugePath));
    // A missing file.
    EXPECT_THROW(r.Load(UserFolder(u"Replays") + u"missing.rpl"), CMExceptionFileNotFound);
    // A good record still reads after all that.
    r.LoadFromMemory(good.data(), static_cast<uint32_t>(good.size()));
    ExpectSameFields(base, r);
}

} // namespace
