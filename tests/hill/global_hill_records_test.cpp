/*
 * Checks how global hill records get into the collection, from a server reply or from a protected
 * XML file, and what the collection holds afterwards. A refused reply changes nothing, whereas a
 * failed file load leaves the collection empty. On both ways the first entry of a hill wins and
 * keys holding path parts are left out. The reply tests build their text with Reply and feed it
 * through Parse. The file tests write through the fixture's helpers or SaveAs and read back with
 * Load, so writer and reader are checked against each other.
 */
#include "hill/global_hill_records.h"

#include <string>

#include <gtest/gtest.h>

#include "core/byte_reader.h"
#include "core/exception.h"
#include "core/shown_path.h"
#include "engine/net/server_requests.h"
#include "tests/hill/hill_files_test_support.h"

namespace
{

using hilltest::ExistsOnDisk;
using hilltest::ExpectThrowWithMessage;
using hilltest::ReadOnDisk;
using hvr4test::U16;

// "OK", the five lines the reader skips, then the record lines.
std::string Reply(const std::string& lines)
{
    // The digits number the skipped lines so their count is easy to see: with one fewer, the first
    // record line would be swallowed as the fifth.
    return "OK\n1\n2\n3\n4\n5\n" + lines;
}

// Hands over the byte count along with the pointer, so an empty reply arrives as length 0.
void Parse(CMGlobalHillRecords& records, const std::string& reply)
{
    records.ParseServerReply(reply.data(), static_cast<uint32_t>(reply.size()));
}

TEST(GlobalHillRecords, ServerRepliesReplaceTheRecords)
{
    CMGlobalHillRecords records;
    // A record from before the reply. The accepted reply without record lines must remove it,
    // which shows that a reply replaces the collection and does not add to it.
    records.SetRecord(u"Old", u"x", u"FIN", u"", 10.0f, 1, 2);
    Parse(records, Reply(""));
    EXPECT_EQ(records.GetCount(), 0u);

    // The fields are hill, name, a number, country, date, length, hill id and replay id. The
    // number can become part of the name: "Ben" with 2 is read as "Ben 2", while "Anna" with 1
    // stays "Anna". An empty replay id reads as 0. Lahti has no name, date or length, so it counts
    // as a known hill without a record.
    Parse(records, Reply("Planica\tAnna\t1\tSLO\t2024-03-20\t251.5\t7\t123\n"
                         "ABC*\tBen\t2\tNOR\t2023-01-01\t140.25\t8\t\n"
                         "Lahti\t\t1\t\t\t\t9\t\n"
                         "Planica\tLater\t1\tAUT\t2024-03-21\t260\t7\t124\n"
                         "Big\tC\t1\tGER\t2020-01-01\t100\t4294967295\t16777217\n"));
    // Five lines give four hills because Planica comes twice.
    EXPECT_EQ(records.GetCount(), 4u);
    const CMCountedPtr<CMGlobalHillRecord> planica = records.FindRecord(u"Planica");
    ASSERT_TRUE(planica);
    EXPECT_EQ(planica->GetName(), u"Anna"); // the first line of a hill wins
    EXPECT_EQ(planica->GetCountry(), u"SLO");
    EXPECT_EQ(planica->GetDate(), u"2024-03-20");
    EXPECT_EQ(planica->GetLength(), 251.5f);
    EXPECT_EQ(planica->GetHillId(), 7u);
    EXPECT_EQ(planica->GetReplayId(), 123u);
    const CMCountedPtr<CMGlobalHillRecord> custom = records.FindRecord(u"ABC*");
    ASSERT_TRUE(custom);
    EXPECT_EQ(custom->GetName(), u"Ben 2");
    EXPECT_EQ(custom->GetReplayId(), 0u);
    // Known without a record.
    EXPECT_TRUE(records.HasHill(u"Lahti"));
    EXPECT_FALSE(records.FindRecord(u"Lahti"));
    EXPECT_FALSE(records.HasHill(u"lahti"));
    // The largest 32-bit value, and below it 2^24 + 1, the first whole number a float cannot hold.
    // Both come back exact only if ids are not parsed through a float.
    EXPECT_EQ(records.FindRecord(u"Big")->GetHillId(), 4294967295u);
    EXPECT_EQ(records.FindRecord(u"Big")->GetReplayId(), 16777217u);
    EXPECT_FALSE(records.HasHill(u"Old"));
}

TEST(GlobalHillRecords, RefusedRepliesLeaveTheRecordsAsTheyWere)
{
    CMGlobalHillRecords records;
    records.SetRecord(u"Old", u"x", u"FIN", u"", 10.0f, 1, 2);
    // When the first line is not OK, that line becomes the exception's message, without the lines
    // after it. The bytes C3 A9 must come out as one character, so the message is decoded as
    // UTF-8. An empty reply is refused too, with an empty message.
    ExpectThrowWithMessage<CMExceptionDownloadHR>([&] { Parse(records, "NORECORDS\n1\n"); }, u"NORECORDS");
    ExpectThrowWithMessage<CMExceptionDownloadHR>([&] { Parse(records, "ERR\xC3\xA9"); }, u"ERR\u00E9");
    ExpectThrowWithMessage<CMExceptionDownloadHR>([&] { Parse(records, ""); }, u"");
    // Line A is good and line B has a length that is no number. A must not get in either, so a
    // reply counts as a whole or not at all.
    EXPECT_THROW(Parse(records, Reply("A\tn\t1\tc\td\t100\t1\t\nB\tn\t1\tc\td\tfar\t1\t\n")),
                 CMExceptionInvalidData);
    // The hill id gets the same strictness as the length.
    EXPECT_THROW(Parse(records, Reply("A\tn\t1\tc\td\t100\tx\t\n")), CMExceptionInvalidData);
    EXPECT_EQ(records.GetCount(), 1u);
    EXPECT_TRUE(records.FindRecord(u"Old"));
}

// The start-up download saves what it parses: a reply takes the bounds the
// record screens read every reply with, no more.
TEST(GlobalHillRecords, RepliesOverTheRecordScreensBoundsAreRefused)
{
    // Builds count lines with distinct hills H0, H1 and so on, so that no line is dropped as a
    // duplicate and GetCount can be compared with the line count.
    const auto records = [](size_t count)
    {
        std::string lines;
        for (size_t i = 0; i < count; ++i)
            lines += "H" + std::to_string(i) + "\tn\t1\tc\td\t100\t1\t\n";
        return lines;
    };
    const std::string fields = "\tn\t1\tc\td\t100\t1\t\n";
    // Makes one record line of exactly the given bytes, not counting its newline. The fields take
    // 15 bytes without the newline, so a line of 100 bytes gets a key of 85 K's.
    const auto lineOf = [&fields](size_t bytes)
    { return std::string(bytes - (fields.size() - 1), 'K') + fields; };
    // The five skipped lines count towards kMaxReplyLines but the OK line does not, hence the 5
    // taken off: 5 + (kMaxReplyLines - 5) is just the limit, and one more record goes over it.
    // Each bound is tried at its last accepted and first refused value.
    const struct
    {
        const char* what;
        std::string reply;
        bool accepted;
        uint32_t count;
    } cases[] = {
        {"as many lines as a screen takes", Reply(records(kMaxReplyLines - 5)), true, kMaxReplyLines - 5},
        {"one line more", Reply(records(kMaxReplyLines - 4)), false, 0},
        {"the longest line", Reply(lineOf(kMaxReplyLineBytes)), true, 1},
        {"one byte more", Reply(lineOf(kMaxReplyLineBytes + 1)), false, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The record screens' own reader agrees.
        CMByteReader screens(c.reply.data(), static_cast<uint32_t>(c.reply.size()));
        // Takes the OK line off first, since ReadServerDataLines starts at the lines behind it.
        screens.ReadToken("\n");
        if (c.accepted)
            EXPECT_NO_THROW(ReadServerDataLines(screens));
        else
            EXPECT_THROW(ReadServerDataLines(screens), CMExceptionInvalidData);

        CMGlobalHillRecords parsed;
        // Seeded so that a refused reply can be told from one that cleared the collection: the
        // count must stay 1 and the hill must still be Old.
        parsed.SetRecord(u"Old", u"x", u"FIN", u"", 10.0f, 1, 2);
        if (c.accepted)
        {
            Parse(parsed, c.reply);
            EXPECT_EQ(parsed.GetCount(), c.count);
        }
        else
        {
            EXPECT_THROW(Parse(parsed, c.reply), CMExceptionInvalidData);
            EXPECT_EQ(parsed.GetCount(), 1u);
            EXPECT_TRUE(parsed.FindRecord(u"Old"));
        }
    }
}

TEST(GlobalHillRecords, KeysThatCouldLeaveAFolderAreRefused)
{
    CMGlobalHillRecords records;
    // Each refused key has its own reason: a parent folder, a backslash, a slash and a control
    // character. A bad key drops its own line and the rest of the reply is still taken. The
    // literal is split after \x01 because the letters f, e, e, d are hex digits and would
    // otherwise be read as part of the escape.
    Parse(records, Reply("..\tn\t1\tc\td\t100\t1\t\n"
                         "..\\Settings*\tn\t1\tc\td\t100\t1\t\n"
                         "a/b\tn\t1\tc\td\t100\t1\t\n"
                         "line\x01"
                         "feed\tn\t1\tc\td\t100\t1\t\n"
                         "Fine-HS100-GER\tn\t1\tc\td\t100\t1\t\n"));
    EXPECT_EQ(records.GetCount(), 1u);
    EXPECT_TRUE(records.HasHill(u"Fine-HS100-GER"));
    // SetRecord applies the same key rule, and it drops the hill silently instead of throwing.
    records.SetRecord(u"x\\y", u"", u"", u"", 0.0f, 0, 0);
    EXPECT_FALSE(records.HasHill(u"x\\y"));
}

TEST(GlobalHillRecords, SetRecordAddsOnlyNewHills)
{
    CMGlobalHillRecords records;
    // With an empty name the hill becomes known but has no record. The second call brings full
    // data and still changes nothing, because a key that is already known is skipped, whether or
    // not it has a record.
    records.SetRecord(u"H*", u"", u"", u"", 0.0f, 0, 0);
    records.SetRecord(u"H*", u"Anna", u"NOR", u"2024-01-01", 120.0f, 3, 4);
    EXPECT_TRUE(records.HasHill(u"H*"));
    EXPECT_FALSE(records.FindRecord(u"H*"));
    // Clear forgets known hills without a record as well.
    records.Clear();
    EXPECT_FALSE(records.HasHill(u"H*"));
}

// Gives the file tests a records path in the user folder and writes hand-made XML there in
// protected form. That allows contents which SaveAs would not produce, such as another version, a
// wrong root element or broken numbers.
class GlobalHillRecordsFile : public hilltest::UserFilesTest
{
protected:
    std::u16string Path(const std::u16string& name = u"Global Hill Records") const
    {
        return RecordsFolder() + name + u".ghr";
    }
    // The root element has autodownload set to true, the opposite of a new object's value. A test
    // can thus tell whether the flag was taken from the file.
    void WriteRecords(const std::string& records, const std::string& version = "HVR4-1.0.0",
                      const std::string& root = "globalhillrecords")
    {
        WriteProtected(Path(), "<" + root + " version=\"" + version + "\" autodownload=\"true\">\n" +
                                   records + "</" + root + ">\n");
    }
    // Length and hill id are text, not numbers, so that tests can pass spellings like "1e3" or
    // "far". Nothing is escaped, so arguments must already be valid inside an attribute.
    static std::string RecordXml(const std::string& hill, const std::string& length,
                                 const std::string& hillId)
    {
        return "<hillrecord hill=\"" + hill + "\" name=\"n\" country=\"c\" length=\"" + length +
               "\" date=\"d\" hillid=\"" + hillId + "\" replayid=\"0\"/>\n";
    }
};

TEST_F(GlobalHillRecordsFile, SavedRecordsComeBackWhole)
{
    // Ties the fixture's path to the program's own folder and file name; if either changed, the
    // other tests would write where the program does not look.
    EXPECT_EQ(Path(), GetDocumentsPath(u"Hovarin\\Hill Records", true) + CMGlobalHillRecords::kFileName);
    CMGlobalHillRecords records;
    records.SetAutoDownload(true);
    // The name needs escaping, the length needs rounding to two decimals (140.456 becomes 140.46),
    // and the ids are too big for a float to hold exactly.
    records.SetRecord(u"Zakopane", u"Zoe \"Z\" & Co", u"POL", u"2024-02-02", 140.456f, 16777217, 4294967295u);
    records.SetRecord(u"ABC*", u"Bj\u00F6rn", u"SWE", u"2023-12-31", 99.994f, 1, 0);
    records.SetRecord(u"Empty*", u"", u"", u"", 0.0f, 0, 0);
    records.SaveAs(Path());
    // The root element's name must not be readable in the raw bytes. The XML appears only after
    // ReadProtected.
    EXPECT_EQ(ReadOnDisk(Path()).find("globalhillrecords"), std::string::npos);
    const std::string xml = ReadProtected(Path());
    EXPECT_NE(xml.find("<globalhillrecords version=\"HVR4-1.0.0\" autodownload=\"true\">"),
              std::string::npos);
    EXPECT_NE(xml.find("<hillrecord hill=\"Zakopane\" name=\"Zoe &quot;Z&quot; &amp; Co\" country=\"POL\" "
                       "length=\"140.46\" date=\"2024-02-02\" hillid=\"16777217\" replayid=\"4294967295\"/>"),
              std::string::npos);
    // Ascending keys.
    EXPECT_LT(xml.find("ABC*"), xml.find("Empty*"));
    EXPECT_LT(xml.find("Empty*"), xml.find("Zakopane"));

    CMGlobalHillRecords loaded;
    loaded.Load(Path());
    EXPECT_TRUE(loaded.GetAutoDownload());
    // Load remembers the path, and the Save without arguments further down writes back to it.
    EXPECT_EQ(loaded.GetPath(), Path());
    EXPECT_EQ(loaded.GetCount(), 3u);
    const CMCountedPtr<CMGlobalHillRecord> z = loaded.FindRecord(u"Zakopane");
    ASSERT_TRUE(z);
    EXPECT_EQ(z->GetName(), u"Zoe \"Z\" & Co");
    EXPECT_EQ(z->GetCountry(), u"POL");
    EXPECT_EQ(z->GetDate(), u"2024-02-02");
    EXPECT_EQ(z->GetLength(), 140.46f);
    // Exact above 2^24: no float round trip.
    EXPECT_EQ(z->GetHillId(), 16777217u);
    EXPECT_EQ(z->GetReplayId(), 4294967295u);
    EXPECT_EQ(loaded.FindRecord(u"ABC*")->GetName(), u"Bj\u00F6rn");
    EXPECT_EQ(loaded.FindRecord(u"ABC*")->GetLength(), 99.99f);
    EXPECT_TRUE(loaded.HasHill(u"Empty*"));

    loaded.SetAutoDownload(false);
    loaded.Save();
    CMGlobalHillRecords again;
    // Set to true beforehand, so that the false checked below can only come from the file.
    again.SetAutoDownload(true);
    again.Load(Path());
    EXPECT_FALSE(again.GetAutoDownload());
}

TEST_F(GlobalHillRecordsFile, NumbersWrittenOtherwiseReadAsFloatsDid)
{
    // Spellings the writer does not use: fractions are cut (12.7 gives 12), a leading blank and
    // leading zeros are ignored, exponents count (1e3 gives 1000), and values out of range stop at
    // the nearest end, 0 for -5 and 4294967295 for 99999999999.
    WriteRecords(RecordXml("a", "1", "12.7") + RecordXml("b", "1", " 42") + RecordXml("c", "1", "-5") +
                 RecordXml("d", "1", "1e3") + RecordXml("e", "1", "99999999999") +
                 RecordXml("f", "1", "00017"));
    CMGlobalHillRecords records;
    records.Load(Path());
    EXPECT_EQ(records.FindRecord(u"a")->GetHillId(), 12u);
    EXPECT_EQ(records.FindRecord(u"b")->GetHillId(), 42u);
    EXPECT_EQ(records.FindRecord(u"c")->GetHillId(), 0u);
    EXPECT_EQ(records.FindRecord(u"d")->GetHillId(), 1000u);
    EXPECT_EQ(records.FindRecord(u"e")->GetHillId(), 4294967295u);
    EXPECT_EQ(records.FindRecord(u"f")->GetHillId(), 17u);
}

TEST_F(GlobalHillRecordsFile, TheFirstRecordOfAHillWinsAndUnsafeKeysAreLeftOut)
{
    // The XML comment and the unknown element are passed over without an error. Of the three
    // records, the second "a" is a duplicate and "../x" is no valid key, which leaves one.
    WriteRecords("<!-- c -->\n<other/>\n" + RecordXml("a", "100", "1") + RecordXml("a", "200", "2") +
                 RecordXml("../x", "100", "3"));
    CMGlobalHillRecords records;
    records.Load(Path());
    EXPECT_EQ(records.GetCount(), 1u);
    EXPECT_EQ(records.FindRecord(u"a")->GetHillId(), 1u);
}

TEST_F(GlobalHillRecordsFile, AFileOfAnotherVersionIsMovedAsideBeforeItIsSavedOver)
{
    WriteRecords(RecordXml("a", "100", "1"), "HVR4-1.13.0");
    // The raw bytes are kept to prove later that the file was moved unchanged, not rewritten.
    const std::string newer = ReadOnDisk(Path());
    CMGlobalHillRecords records;
    records.Load(Path());
    EXPECT_EQ(records.GetCount(), 0u);
    EXPECT_FALSE(records.GetAutoDownload()); // kept, not read

    records.SetRecord(u"b", u"n", u"c", u"d", 100.0f, 2, 0);
    // The first save finds the file of the other version at its path and moves it to the next
    // numbered name, "-2", before writing.
    records.Save();
    ASSERT_TRUE(ExistsOnDisk(Path(u"Global Hill Records-2")));
    EXPECT_EQ(ReadOnDisk(Path(u"Global Hill Records-2")), newer);
    CMGlobalHillRecords saved;
    saved.Load(Path());
    EXPECT_TRUE(saved.HasHill(u"b"));
    // The file at the path now has the program's own version, so a second save overwrites it and
    // no "-3" appears.
    records.Save();
    EXPECT_FALSE(ExistsOnDisk(Path(u"Global Hill Records-3")));
}

TEST_F(GlobalHillRecordsFile, AFailedLoadKeepsNoRecords)
{
    CMGlobalHillRecords records;
    records.SetRecord(u"old", u"", u"", u"", 1.0f, 0, 0);
    // The good record before the broken one must not stay behind, and neither must the record set
    // before loading.
    WriteRecords(RecordXml("a", "100", "1") + RecordXml("b", "far", "2"));
    EXPECT_THROW(records.Load(Path()), CMExceptionInvalidData);
    EXPECT_EQ(records.GetCount(), 0u);
    // The flag in the file is true, yet a failed load does not take it over.
    EXPECT_FALSE(records.GetAutoDownload());

    // An absent attribute has its own exception type, unlike a value that cannot be read.
    WriteRecords(RecordXml("a", "100", "1") + "<hillrecord hill=\"b\" name=\"n\"/>\n");
    EXPECT_THROW(records.Load(Path()), CMExceptionXMLMissingAttribute);
    EXPECT_EQ(records.GetCount(), 0u);

    // Version and records are fine here, so the root element's name alone makes the file invalid.
    WriteRecords(RecordXml("a", "100", "1"), "HVR4-1.0.0", "hillrecords");
    ExpectThrowWithMessage<CMExceptionInvalidFile>([&] { records.Load(Path()); },
                                                   u"Invalid file: " + PathForMessage(Path()));
    EXPECT_THROW(records.Load(Path(u"missing")), CMExceptionFileNotFound);
    EXPECT_EQ(records.GetCount(), 0u);
}

} // namespace
