/*
 * Checks how CMPlayerMap ties ski jumper ids to player ids, first in memory and then through its
 * XML file. The in-memory test covers setting, renaming and removing. The PlayerMapFile tests
 * write files by hand or with Save, load them into a map and compare the entries, the exact bytes
 * or the exception. A load replaces what the map held, and a failed one does not bring the old
 * entries back. The last test prunes the map against lists of files that really exist.
 */
#include "jumpers/player_map.h"

#include <string>

#include <gtest/gtest.h>

#include "core/exception.h"
#include "core/file_list.h"
#include "core/shown_path.h"
#include "tests/jumpers/jumper_test_support.h"

namespace
{

using jumpertest::ExpectThrowWithMessage;
using jumpertest::ReadOnDisk;
using jumpertest::U16;
using jumpertest::WriteOnDisk;

TEST(PlayerMap, SetsRenamesAndRemoves)
{
    // An unknown jumper reads as the empty string, the same answer as for a removed one, so the
    // entry list is checked too.
    CMPlayerMap map;
    EXPECT_EQ(map.GetPlayer(u"Anna-FIN"), u"");
    map.Set(u"Anna-FIN", u"Bo");
    map.Set(u"Anna-FIN", u"Cy");
    EXPECT_EQ(map.GetPlayer(u"Anna-FIN"), u"Cy");
    // Setting an empty player erases the entry instead of storing an empty value, which is why
    // GetEntries is empty afterwards.
    map.Set(u"Anna-FIN", u"");
    EXPECT_EQ(map.GetPlayer(u"Anna-FIN"), u"");
    EXPECT_TRUE(map.GetEntries().empty());

    // Three jumpers share one player, so renaming and removing must reach all of a player's
    // entries and not stop at the first match. The fourth jumper belongs to another player and
    // must stay untouched.
    for (const char16_t* jumper : {u"A-NOR", u"B-NOR", u"C-NOR"})
        map.Set(jumper, u"Bo");
    map.Set(u"D-NOR", u"Cy");
    map.RenamePlayer(u"Bo", u"Dan");
    EXPECT_EQ(map.GetPlayer(u"A-NOR"), u"Dan");
    EXPECT_EQ(map.GetPlayer(u"C-NOR"), u"Dan");
    EXPECT_EQ(map.GetPlayer(u"D-NOR"), u"Cy");
    map.RemovePlayer(u"Dan");
    // Four entries minus the three of the renamed player leave one.
    EXPECT_EQ(map.GetEntries().size(), 1u);
    EXPECT_EQ(map.GetPlayer(u"D-NOR"), u"Cy");
    map.Clear();
    EXPECT_TRUE(map.GetEntries().empty());
}

// Fixture for the tests that need a map file on disk. WriteMap builds a file from raw element
// text, so a test can produce content that Save would not write.
class PlayerMapFile : public jumpertest::JumperFilesTest
{
protected:
    static std::u16string Path() { return UserPath(u"Offline Game\\Player Map.xml"); }
    static void WriteMap(const std::string& entries, const std::string& version = "HVR4-1.12.0",
                         const std::string& root = "playermap")
    {
        WriteOnDisk(Path(), "<" + root + " version=\"" + version + "\">" + entries + "</" + root + ">");
    }
};

TEST_F(PlayerMapFile, SavesInKeyOrderAndLoadsBack)
{
    CMPlayerMap map;
    // Inserted out of order on purpose. Keys sort by character code: A (0x41), Z (0x5A), a (0x61),
    // then U+00C5. Upper and lower case therefore make two different jumpers.
    map.Set(u"\u00c5se-NOR", u"P3");
    map.Set(u"Zed-GER", u"P1");
    map.Set(u"Anna-FIN", u"P2");
    map.Set(u"anna-FIN", u"P2");
    map.Save(Path());
    // The file starts with a UTF-8 byte order mark, and U+00C5 becomes the two bytes C3 85.
    EXPECT_EQ(ReadOnDisk(Path()), "\xEF\xBB\xBF<playermap version=\"HVR4-1.12.0\">\n"
                                  "\t<skijumper id=\"Anna-FIN\" player=\"P2\"/>\n"
                                  "\t<skijumper id=\"Zed-GER\" player=\"P1\"/>\n"
                                  "\t<skijumper id=\"anna-FIN\" player=\"P2\"/>\n"
                                  "\t<skijumper id=\"\xC3\x85se-NOR\" player=\"P3\"/>\n"
                                  "</playermap>\n");
    CMPlayerMap back;
    // This entry is not in the file, so the comparison below fails if Load merges instead of
    // replacing.
    back.Set(u"Old-SWE", u"X");
    back.Load(Path());
    EXPECT_EQ(back.GetEntries(), map.GetEntries());
}

TEST_F(PlayerMapFile, KeepsTheFirstEntryOfAJumper)
{
    // The XML comment and the unknown element between the two entries must be skipped without
    // ending the read.
    WriteMap("<skijumper id=\"A-NOR\" player=\"P1\"/><!-- note --><other/>"
             "<skijumper id=\"A-NOR\" player=\"P2\"/>");
    CMPlayerMap map;
    map.Load(Path());
    EXPECT_EQ(map.GetPlayer(u"A-NOR"), u"P1");
    EXPECT_EQ(map.GetEntries().size(), 1u);
}

TEST_F(PlayerMapFile, RefusesBadFilesAndIds)
{
    struct Case
    {
        std::string entries;
        std::string version;
        std::string root;
        std::u16string message;
        // Number of entries left after the failed load. It is 0 when the root or version is
        // refused and 1 when the first entry was read before the bad one. The entry set beforehand
        // is gone in both cases.
        size_t kept;
    };
    const std::string first = "<skijumper id=\"A-NOR\" player=\"P1\"/>";
    // Root and version errors name the path, while id errors quote the id. CON is a reserved
    // device name on Windows, and dots, a slash or an empty id cannot serve as a file name either.
    const Case cases[] = {
        {first, "HVR4-1.12.0", "players", u"Invalid file: " + PathForMessage(Path()), 0},
        {first, "HVR4-1.13.0", "playermap", u"Invalid version: " + PathForMessage(Path()), 0},
        {first + "<skijumper id=\"B-NOR\" player=\"CON\"/>", "HVR4-1.12.0", "playermap",
         u"Invalid file: Invalid player id \"CON\"", 1},
        {first + "<skijumper id=\"..\" player=\"P2\"/>", "HVR4-1.12.0", "playermap",
         u"Invalid file: Invalid ski jumper id \"..\"", 1},
        {first + "<skijumper id=\"B-NOR\" player=\".\"/>", "HVR4-1.12.0", "playermap",
         u"Invalid file: Invalid player id \".\"", 1},
        {first + "<skijumper id=\"a/b\" player=\"P2\"/>", "HVR4-1.12.0", "playermap",
         u"Invalid file: Invalid ski jumper id \"a/b\"", 1},
        {first + "<skijumper id=\"\" player=\"P2\"/>", "HVR4-1.12.0", "playermap",
         u"Invalid file: Invalid ski jumper id \"\"", 1},
    };
    for (const Case& c : cases)
    {
        WriteMap(c.entries, c.version, c.root);
        CMPlayerMap map;
        map.Set(u"Before-SWE", u"X");
        ExpectThrowWithMessage<CMException>([&] { map.Load(Path()); }, c.message);
        EXPECT_EQ(map.GetEntries().size(), c.kept) << jumpertest::U8(c.message);
    }
    // A player attribute that is absent raises its own exception type, unlike one that is present
    // but invalid.
    WriteMap("<skijumper id=\"A-NOR\"/>");
    CMPlayerMap map;
    EXPECT_THROW(map.Load(Path()), CMExceptionXMLMissingAttribute);
    // Refilled so that the check after the next load shows that even a file that is not found
    // empties the map.
    map.Set(u"Before-SWE", u"X");
    EXPECT_THROW(map.Load(UserPath(u"Runtime\\Player Map.xml")), CMExceptionFileNotFound);
    EXPECT_TRUE(map.GetEntries().empty());
}

TEST_F(PlayerMapFile, DropsEntriesWhoseFilesAreGone)
{
    MakeUserFolder(u"Players");
    WriteOnDisk(UserPath(u"Players\\Bo.plr"), "x");
    WriteOnDisk(UserPath(u"Ski Jumpers\\A-NOR.xml"), "x");
    WriteOnDisk(UserPath(u"Ski Jumpers\\B-NOR.xml"), "x");
    // Built after the files are written, because the lists have to contain them.
    const CMFileList players(UserPath(u"Players\\"), u"plr", true, false);
    const CMFileList jumpers(UserPath(u"Ski Jumpers\\"), u"xml", true, false);
    CMPlayerMap map;
    map.Set(u"A-NOR", u"Bo");
    map.Set(u"B-NOR", u"Gone");
    map.Set(u"C-NOR", u"Bo");
    // This pass looks at the player side alone. B-NOR goes because its player has no file, while
    // C-NOR stays although it has no jumper file; the second pass removes that one.
    map.RemoveMissingPlayers(players);
    EXPECT_EQ(map.GetPlayer(u"B-NOR"), u"");
    EXPECT_EQ(map.GetPlayer(u"C-NOR"), u"Bo");
    map.RemoveMissingSkiJumpers(jumpers);
    EXPECT_EQ(map.GetPlayer(u"C-NOR"), u"");
    EXPECT_EQ(map.GetPlayer(u"A-NOR"), u"Bo");
}

} // namespace
