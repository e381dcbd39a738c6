/*
 * Checks the list of longest jumps kept for a hill, first in memory and then through its files.
 * The plain tests cover where Insert places a jump and how the list is held to 25 entries. The
 * file tests write a records file or save a list, load it and compare the result, including files
 * of another version, broken files and a missing codec. Lists are flattened into plain rows so
 * that a whole list can be compared at once and printed when it differs.
 */
#include "hill/hill_records.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/exception.h"
#include "core/shown_path.h"
#include "core/text_conversion.h"
#include "tests/hill/hill_files_test_support.h"

namespace
{

using hilltest::ExistsOnDisk;
using hilltest::ExpectThrowWithMessage;
using hilltest::ReadOnDisk;
using hvr4test::U16;
using hvr4test::U8;

// A copy of an entry's position, name and length. The date is left out, so tests that care about
// it ask the entry itself.
struct Row
{
    uint32_t position;
    std::string name;
    float length;
};

std::vector<Row> Rows(const CMHillRecords& records)
{
    std::vector<Row> rows;
    for (uint32_t i = 0; i < records.GetCount(); ++i)
    {
        const CMHillRecordEntry& entry = *records.GetEntry(i);
        rows.push_back({entry.GetPosition(), U8(entry.GetName()), entry.GetLength()});
    }
    return rows;
}

// Lengths are compared exactly, without a tolerance, so an expected value must be the very float
// the list holds.
bool operator==(const Row& a, const Row& b)
{
    return a.position == b.position && a.name == b.name && a.length == b.length;
}

// GoogleTest finds this operator through Row's namespace and uses it to print rows when a
// comparison fails.
std::ostream& operator<<(std::ostream& out, const Row& row)
{
    return out << "{" << row.position << ", " << row.name << ", " << row.length << "}";
}

// 25 entries, 100 m down to 76 m, named "j1" to "j25".
void FillFullList(CMHillRecords& records)
{
    // Every jump is shorter than the one before, so jump i must land on place i. ASSERT_EQ leaves
    // just this helper on failure, not the calling test.
    for (int i = 1; i <= 25; ++i)
        ASSERT_EQ(records.Insert(U16("j" + std::to_string(i)), u"2024-01-01", 101.0f - i), uint32_t(i));
}

// Values are inserted without XML escaping and as text, so a test can pass a position such as x
// that is no number.
std::string EntryXml(const std::string& pos, const std::string& name, const std::string& length)
{
    return "<entry pos=\"" + pos + "\" name=\"" + name + "\" date=\"2024-02-03\" length=\"" + length + "\"/>";
}

TEST(HillRecords, EqualJumpsGoBehindAndLongerOnesInFront)
{
    CMHillRecords records;
    EXPECT_EQ(records.GetBestLength(), 0.0f);
    EXPECT_EQ(records.Insert(u"a", u"2024-01-01", 80.5f), 1u);
    EXPECT_EQ(records.Insert(u"b", u"2024-01-02", 80.5f), 2u);
    EXPECT_EQ(records.Insert(u"c", u"2024-01-03", 90.0f), 1u);
    EXPECT_EQ(Rows(records), (std::vector<Row>{{1, "c", 90.0f}, {2, "a", 80.5f}, {3, "b", 80.5f}}));
    EXPECT_EQ(records.GetBestLength(), 90.0f);
    EXPECT_EQ(records.GetEntry(0)->GetDate(), u"2024-01-03");
}

TEST(HillRecords, AFullListKeepsItsTwentyFiveLongest)
{
    struct Case
    {
        float length;
        uint32_t place;
    };
    // The full list runs from 100 to 76. A jump of 76.0 ties with the 25th and would go behind it,
    // so it is refused with 0; 76.5 takes place 25. Ten entries, 100 to 91, are longer than 90.5,
    // which gives place 11.
    const Case cases[] = {{75.5f, 0}, {76.0f, 0}, {76.5f, 25}, {90.5f, 11}, {120.0f, 1}};
    for (const Case& c : cases)
    {
        // Insert changes the list, so every case starts from a newly filled one.
        CMHillRecords records;
        FillFullList(records);
        EXPECT_EQ(records.Insert(u"new", u"2024-05-05", c.length), c.place) << c.length;
        const std::vector<Row> rows = Rows(records);
        ASSERT_EQ(rows.size(), 25u) << c.length;
        for (uint32_t i = 0; i < 25; ++i)
            EXPECT_EQ(rows[i].position, i + 1) << c.length;
        if (c.place == 0)
        {
            EXPECT_EQ(rows[24], (Row{25, "j25", 76.0f}));
            continue;
        }
        EXPECT_EQ(rows[c.place - 1], (Row{c.place, "new", c.length}));
        // The former 25th has left the list; the one before it is now last.
        EXPECT_EQ(rows[24].name, c.place == 25 ? "new" : "j24");
    }
}

class HillRecordsFile : public hilltest::UserFilesTest
{
protected:
    std::u16string Path(const std::u16string& name = u"Lahti-HS130-FIN") const
    {
        return RecordsFolder() + name + u".rec";
    }
    // The default version is the one SaveAs writes, so a plain call gives a loadable file; other
    // versions and roots are passed to test how they are handled. The hill attribute stays the
    // same whatever the path.
    void WriteRecords(const std::u16string& path, const std::string& entries,
                      const std::string& version = "HVR4-1.0.0", const std::string& root = "hillrecords")
    {
        WriteProtected(path, "<" + root + " version=\"" + version + "\" hill=\"Lahti-HS130-FIN\">\n" +
                                 entries + "</" + root + ">\n");
    }
};

TEST_F(HillRecordsFile, SavedListsComeBackWhole)
{
    CMHillRecords records;
    records.SetHillName(u"Lahti-HS130-FIN");
    // Quotes and the ampersand have to survive XML escaping. The length is stored with two
    // decimals, so 128.456 comes back as 128.46.
    records.Insert(u"Anna \"A\" & Co", u"2024-01-01", 128.456f);
    records.Insert(u"Bj\u00F6rn", u"2024-01-02", 131.0f);
    records.Insert(u"Cara", u"2024-01-03", 99.994f);
    records.SaveAs(Path());
    EXPECT_EQ(records.GetPath(), Path());
    // Protected: the file on disk is not the XML.
    EXPECT_EQ(ReadOnDisk(Path()).find("hillrecords"), std::string::npos);
    EXPECT_NE(ReadProtected(Path()).find("<hillrecords version=\"HVR4-1.0.0\" hill=\"Lahti-HS130-FIN\">"),
              std::string::npos);

    CMHillRecords loaded;
    loaded.Load(Path(), false);
    EXPECT_EQ(loaded.GetHillName(), u"Lahti-HS130-FIN");
    EXPECT_EQ(loaded.GetPath(), Path());
    EXPECT_EQ(Rows(loaded),
              (std::vector<Row>{
                  {1, "Bj\xC3\xB6rn", 131.0f}, {2, "Anna \"A\" & Co", 128.46f}, {3, "Cara", 99.99f}}));
    EXPECT_EQ(loaded.GetEntry(2)->GetDate(), u"2024-01-03");

    // Save writes back to the remembered path.
    loaded.Insert(u"Dan", u"2024-01-04", 140.0f);
    loaded.Save();
    CMHillRecords again;
    // Dan's 140 m went in first, so loading just the leader is enough to show that Save reached
    // the file.
    again.Load(Path(), true);
    EXPECT_EQ(Rows(again), (std::vector<Row>{{1, "Dan", 140.0f}}));
}

TEST_F(HillRecordsFile, LeaderOnlyReadsTheFirstEntryWrittenAndFileOrderIsKept)
{
    // The comment and the foreign element must be skipped: the position x would be an error in an
    // entry. Lengths rise from 100 to 109, so the first entry is also the shortest and cannot be
    // mistaken for the best.
    std::string entries = "<!-- note -->\n<other pos=\"x\"/>\n";
    for (int i = 0; i < 10; ++i)
        entries += EntryXml(std::to_string(i + 1), "j" + std::to_string(i), std::to_string(100 + i)) + "\n";
    WriteRecords(Path(), entries);

    CMHillRecords leader;
    leader.Load(Path(), true);
    EXPECT_EQ(Rows(leader), (std::vector<Row>{{1, "j0", 100.0f}}));

    CMHillRecords all;
    all.Load(Path(), false);
    ASSERT_EQ(all.GetCount(), 10u);
    EXPECT_EQ(all.GetBestLength(), 100.0f); // the first entry, not the longest
    EXPECT_EQ(all.GetEntry(9)->GetLength(), 109.0f);
    // Insert works on the file's order: 104.5 goes before the first shorter entry.
    EXPECT_EQ(all.Insert(u"new", u"", 104.5f), 1u);
}

TEST_F(HillRecordsFile, AListLongerThanTwentyFiveIsCutWhenAJumpEntersIt)
{
    std::string entries;
    // Thirty entries from 130 down to 101, so the 25th is 106.
    for (int i = 0; i < 30; ++i)
        entries +=
            EntryXml(std::to_string(i + 1), "j" + std::to_string(i + 1), std::to_string(130 - i)) + "\n";
    WriteRecords(Path(), entries);
    CMHillRecords records;
    records.Load(Path(), false);
    ASSERT_EQ(records.GetCount(), 30u);
    // Behind the 25th: nothing enters and nothing moves.
    EXPECT_EQ(records.Insert(u"late", u"", 103.5f), 0u);
    ASSERT_EQ(records.GetCount(), 30u);
    EXPECT_EQ(records.GetEntry(28)->GetPosition(), 29u);
    // In front: 25 entries remain, numbered 1 to 25.
    EXPECT_EQ(records.Insert(u"new", u"", 127.5f), 4u);
    const std::vector<Row> rows = Rows(records);
    ASSERT_EQ(rows.size(), 25u);
    EXPECT_EQ(rows[3], (Row{4, "new", 127.5f}));
    EXPECT_EQ(rows[24], (Row{25, "j24", 107.0f}));
}

TEST_F(HillRecordsFile, AFileOfAnotherVersionIsMovedAsideBeforeItIsSavedOver)
{
    WriteRecords(Path(), EntryXml("1", "future", "150"), "HVR4-1.13.0");
    // The raw bytes are kept to show later that the file was moved unchanged, not rewritten.
    const std::string future = ReadOnDisk(Path());

    CMHillRecords records;
    records.SetHillName(u"kept");
    // Another version is not an error: the load returns with an empty list, leaves the hill name
    // alone and still remembers the path, which Save uses below.
    records.Load(Path(), false);
    EXPECT_EQ(records.GetCount(), 0u);
    EXPECT_EQ(records.GetHillName(), u"kept");

    records.Insert(u"now", u"2024-03-03", 120.0f);
    records.Save();
    const std::u16string aside = Path(u"Lahti-HS130-FIN-2");
    ASSERT_TRUE(ExistsOnDisk(aside));
    EXPECT_EQ(ReadOnDisk(aside), future);
    CMHillRecords saved;
    saved.Load(Path(), false);
    EXPECT_EQ(Rows(saved), (std::vector<Row>{{1, "now", 120.0f}}));

    // Moved once: the next save writes over our own file.
    records.Save();
    EXPECT_FALSE(ExistsOnDisk(Path(u"Lahti-HS130-FIN-3")));

    // A load of another file forgets the foreign one.
    WriteRecords(Path(u"Other"), "", "HVR4-2.0.0");
    CMHillRecords other;
    other.Load(Path(u"Other"), false);
    // This file now has our version, so loading it succeeds and replaces what was noted about the
    // other one.
    other.Load(Path(), false);
    other.SaveAs(Path(u"Other"));
    EXPECT_FALSE(ExistsOnDisk(Path(u"Other-2")));
}

TEST_F(HillRecordsFile, AFailedLoadKeepsNoEntries)
{
    CMHillRecords records;
    records.SetHillName(u"before");
    records.Insert(u"old", u"", 100.0f);

    // Two good entries come before the bad position, so this also checks that entries already read
    // are dropped. The old entry from before the load must go too.
    WriteRecords(Path(), EntryXml("1", "a", "120") + EntryXml("2", "b", "110") + EntryXml("x", "c", "100"));
    EXPECT_THROW(records.Load(Path(), false), CMExceptionInvalidData);
    EXPECT_EQ(records.GetCount(), 0u);
    // The file names another hill, so the name is not taken over from a load that fails.
    EXPECT_EQ(records.GetHillName(), u"before");

    // The second entry lacks its date.
    WriteRecords(Path(), EntryXml("1", "a", "120") + "<entry pos=\"2\" name=\"b\" length=\"1\"/>");
    EXPECT_THROW(records.Load(Path(), false), CMExceptionXMLMissingAttribute);
    EXPECT_EQ(records.GetCount(), 0u);

    WriteRecords(Path(), EntryXml("1", "a", "120"), "HVR4-1.0.0", "records");
    ExpectThrowWithMessage<CMExceptionInvalidFile>([&] { records.Load(Path(), false); },
                                                   u"Invalid file: " + PathForMessage(Path()));
    EXPECT_THROW(records.Load(Path(u"missing"), false), CMExceptionFileNotFound);
    // The path is remembered even though the load found no file.
    EXPECT_EQ(records.GetPath(), Path(u"missing"));
    EXPECT_EQ(records.GetCount(), 0u);
}

TEST_F(HillRecordsFile, WithoutTheProgramsCodecNothingIsReadOrWritten)
{
    gUserFileReader = nullptr;
    gUserFileWriter = nullptr;
    CMHillRecords records;
    // No file was written here, yet the error is the null pointer and not the missing file, so the
    // reader is needed before the file is looked for.
    EXPECT_THROW(records.Load(Path(), false), CMExceptionNullPointer);
    EXPECT_THROW(records.SaveAs(Path()), CMExceptionNullPointer);
    EXPECT_FALSE(ExistsOnDisk(Path()));
}

} // namespace
