// The migration of older user data, with old files made by the game's own
// writers in a temporary HOME: old ski jumpers become current files with
// their player links in the player map, damaged or doubled ones are set
// aside, and the team and team-cup files go to "Hovarin\Old".
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "core/exception.h"
#include "core/file_globals.h"
#include "core/file_system.h"
#include "core/xml_element.h"
#include "core/xml_file.h"
#include "frontend/migration.h"
#include "frontend/startup_notices.h"
#include "jumpers/player_map.h"
#include "jumpers/season/calendar.h"
#include "jumpers/season/offline_game_settings.h"
#include "jumpers/season/start_lists.h"
#include "jumpers/ski_jumper.h"
#include "tests/frontend/front_end_fixture.h"

namespace
{

namespace fs = std::filesystem;
using fetest::UserData;

// Checks MigrateOldUserData by its results on disk in a temporary user folder. A typical test puts
// old files there, through the game's protected writer or as plain bytes, runs the migration and
// then looks at three things: the current files, what now lies under "Hovarin\Old", and the
// startup notices. The notices outlive a single migration, so they have to be taken between runs
// for the counts to hold. The season-save test also passes in a fake converter that records its
// calls in static members. Several tests run the migration twice to show what a later start does
// with the result of the first.
class MigrationTest : public ::testing::Test
{
protected:
    // GTEST_SKIP returns from SetUp before m_data is made. The test body is then not run, but
    // TearDown still is, and its reset on an empty pointer does nothing.
    void SetUp() override
    {
        if (!jumpertest::HasBuiltGameFolder())
            GTEST_SKIP() << "the program folder has not been built (target hvr4_game_data)";
        m_data = std::make_unique<UserData>();
        // Taking the notices also empties them, so whatever was reported before this test cannot
        // add to its counts.
        TakeStartupNotices();
    }
    void TearDown() override { m_data.reset(); }

    // An old ski jumper file as older versions saved it: a protected user
    // file whose root carries name, nation and player file.
    static void WriteOldJumper(const std::u16string& file, const std::u16string& name,
                               const std::u16string& nation, const std::u16string& player,
                               const std::u16string& root = u"skijumper",
                               const std::u16string& version = CMSkiJumper::kVersion)
    {
        // A default jumper supplies the rest of the content; the attributes set afterwards replace
        // what Write put there. Root and version are parameters so that a test can make one of
        // them invalid while the file stays properly protected. With the defaults the file
        // converts.
        CMSkiJumper jumper;
        std::unique_ptr<CMXmlElement> element = jumper.Write();
        element->SetName(root);
        element->SetAttribute(u"version", version);
        element->SetAttribute(u"name", name);
        element->SetAttribute(u"nation", nation);
        element->SetAttribute(u"plfile", player);
        // The writer gets the final path because the protection is bound to it. A file renamed
        // after this call no longer reads as valid, which the test of damaged jumpers uses on
        // purpose.
        SaveXmlFile(*gUserFileWriter, *element, UserData::User(u"Hovarin\\Ski Jumpers\\" + file));
    }

    // Returns the whole file unchanged, without translation of line ends. A file that cannot be
    // opened gives an empty string, so a comparison with known text also fails when the file is
    // missing.
    static std::string Read(const fs::path& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    // Held by pointer so that the temporary folder exists just from SetUp to TearDown, and not at
    // all for a skipped test.
    std::unique_ptr<UserData> m_data;
};

TEST_F(MigrationTest, AFolderWithoutOldDataOnlyGainsOld)
{
    MigrateOldUserData();
    EXPECT_TRUE(fs::is_directory(UserData::Native(u"Hovarin\\Old")));
    EXPECT_TRUE(fs::is_empty(UserData::Native(u"Hovarin\\Old")));
    // With no old jumper there is no player link to record, so the migration must not leave an
    // empty map behind.
    EXPECT_FALSE(fs::exists(UserData::Native(u"Hovarin\\Offline Game\\Player Map.xml")));
    EXPECT_TRUE(TakeStartupNotices().empty());
}

TEST_F(MigrationTest, OldJumpersBecomeCurrentFilesWithTheirPlayersInTheMap)
{
    // The two jumpers cover both cases of the link: the first names a player and has a character
    // that must be encoded, the second has an empty player.
    WriteOldJumper(u"one.skj", u"Anna: Berg", u"NOR", u"Anna");
    WriteOldJumper(u"two.skj", u"Timo Laine", u"FIN", u"");
    MigrateOldUserData();

    // The colon of the name is encoded in the file name.
    const std::u16string anna = EncodeFileName(u"Anna: Berg-NOR");
    // Guards the test itself: if the colon were left as it is, the paths below would still match
    // and prove nothing about the encoding.
    EXPECT_NE(anna.find(u"~2"), std::u16string::npos);
    CMSkiJumper loaded;
    loaded.Load(UserData::User(u"Hovarin\\Ski Jumpers\\" + anna + u".xml"));
    // Encoding applies to the file name alone; inside the file the name keeps its colon.
    EXPECT_EQ(loaded.GetName(), u"Anna: Berg");
    EXPECT_TRUE(fs::exists(UserData::Native(u"Hovarin\\Ski Jumpers\\Timo Laine-FIN.xml")));
    EXPECT_TRUE(fs::exists(UserData::Native(u"Hovarin\\Old\\Ski Jumpers\\one.skj")));
    EXPECT_TRUE(fs::exists(UserData::Native(u"Hovarin\\Old\\Ski Jumpers\\two.skj")));
    EXPECT_FALSE(fs::exists(UserData::Native(u"Hovarin\\Ski Jumpers\\one.skj")));

    CMPlayerMap map;
    map.Load(UserData::User(u"Hovarin\\Offline Game\\Player Map.xml"));
    // The map is keyed by the encoded file name without its extension, not by the jumper's name,
    // so the lookup uses the same string as the path above.
    EXPECT_EQ(map.GetPlayer(anna), u"Anna");
    EXPECT_EQ(map.GetPlayer(u"Timo Laine-FIN"), u"");
    EXPECT_TRUE(TakeStartupNotices().empty());

    // Nothing is left to do at the next start.
    MigrateOldUserData();
    EXPECT_TRUE(TakeStartupNotices().empty());
}

TEST_F(MigrationTest, EachDamagedOldJumperIsSetAsideUnconvertedAndReported)
{
    // One intact file among the damaged ones shows that a failure does not stop the conversion of
    // the others.
    WriteOldJumper(u"good.skj", u"Good", u"AUT", u"");
    WriteOldJumper(u"root.skj", u"Root", u"AUT", u"", u"worldcup-save");
    WriteOldJumper(u"version.skj", u"Version", u"AUT", u"", u"skijumper", u"HVR4-0.1.0");
    WriteOldJumper(u"whole.skj", u"Truncated", u"AUT", u"");
    const fs::path whole = UserData::Native(u"Hovarin\\Ski Jumpers\\whole.skj");
    // Read before the rename below takes whole.skj away. The first half of these bytes becomes
    // truncated.skj, while the complete file lives on as moved.skj.
    const std::string bytes = Read(whole);
    // The stream is a temporary, so it is closed and its bytes are on disk when the statement
    // ends, before the migration reads the folder.
    std::ofstream(UserData::Native(u"Hovarin\\Ski Jumpers\\truncated.skj"), std::ios::binary)
        << bytes.substr(0, bytes.size() / 2);
    // A file saved for another path: its binding no longer fits.
    fs::rename(whole, UserData::Native(u"Hovarin\\Ski Jumpers\\moved.skj"));

    MigrateOldUserData();
    EXPECT_TRUE(fs::exists(UserData::Native(u"Hovarin\\Ski Jumpers\\Good-AUT.xml")));
    for (const char16_t* name : {u"root", u"version", u"truncated", u"moved"})
    {
        EXPECT_TRUE(
            fs::exists(UserData::Native(u"Hovarin\\Old\\Ski Jumpers\\" + std::u16string(name) + u".skj")));
        EXPECT_FALSE(
            fs::exists(UserData::Native(u"Hovarin\\Ski Jumpers\\" + std::u16string(name) + u".skj")));
    }
    // "Truncated-AUT" stands for two files here, since truncated.skj and moved.skj both come from
    // the jumper named Truncated.
    for (const char16_t* jumper : {u"Root-AUT", u"Version-AUT", u"Truncated-AUT"})
        EXPECT_FALSE(
            fs::exists(UserData::Native(u"Hovarin\\Ski Jumpers\\" + std::u16string(jumper) + u".xml")));
    const auto notices = TakeStartupNotices();
    // One notice for each of root, version, truncated and moved; good.skj adds none.
    ASSERT_EQ(notices.size(), 4u);
    for (const CMStartupNotice& notice : notices)
        EXPECT_EQ(notice.key, u"MIGBAD");
}

TEST_F(MigrationTest, AnExistingJumperFileIsNeverOverwritten)
{
    CMSkiJumper current;
    current.SetName(u"Anna Berg");
    current.SetNation(u"NOR");
    current.SetYearOfBirth(1999);
    current.Save(UserData::User(u"Hovarin\\Ski Jumpers\\Anna Berg-NOR.xml"));
    // Compared byte by byte after the migration, so a change to any field would show. Name and
    // nation alone would not do, as they are the same in both files.
    const std::string before = Read(UserData::Native(u"Hovarin\\Ski Jumpers\\Anna Berg-NOR.xml"));
    WriteOldJumper(u"anna.skj", u"Anna Berg", u"NOR", u"Anna");

    MigrateOldUserData();
    EXPECT_EQ(Read(UserData::Native(u"Hovarin\\Ski Jumpers\\Anna Berg-NOR.xml")), before);
    EXPECT_TRUE(fs::exists(UserData::Native(u"Hovarin\\Old\\Ski Jumpers\\anna.skj")));
    CMPlayerMap map;
    map.Load(UserData::User(u"Hovarin\\Offline Game\\Player Map.xml"));
    // The old file names the player Anna, but it was not converted, so its link must not be
    // attached to the jumper already there.
    EXPECT_EQ(map.GetPlayer(u"Anna Berg-NOR"), u"");
    const auto notices = TakeStartupNotices();
    ASSERT_EQ(notices.size(), 1u);
    // A doubled jumper has its own key, apart from the MIGBAD of a damaged one, because the old
    // file itself was readable.
    EXPECT_EQ(notices[0].key, u"MIGDUP");
}

TEST_F(MigrationTest, ADamagedPlayerMapIsKeptBesideTheNewOne)
{
    const fs::path mapPath = UserData::Native(u"Hovarin\\Offline Game\\Player Map.xml");
    // An ofstream creates no folders, so this relies on "Offline Game" being there already.
    std::ofstream(mapPath, std::ios::binary) << "<broken";
    WriteOldJumper(u"anna.skj", u"Anna Berg", u"NOR", u"Anna");

    MigrateOldUserData();
    // The damaged map moves to the next numbered name and its content stays as it was; the usual
    // name is then free for the new map.
    EXPECT_EQ(Read(UserData::Native(u"Hovarin\\Offline Game\\Player Map-2.xml")), "<broken");
    CMPlayerMap map;
    map.Load(UserData::User(u"Hovarin\\Offline Game\\Player Map.xml"));
    // The migration goes on with a fresh map, so the link of the jumper converted in this same run
    // is not lost.
    EXPECT_EQ(map.GetPlayer(u"Anna Berg-NOR"), u"Anna");
    const auto notices = TakeStartupNotices();
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].key, u"MIGMAP");
}

TEST_F(MigrationTest, OldTeamsAndTheOldTeamCupAreSetAside)
{
    std::ofstream(UserData::Native(u"Hovarin\\Teams\\Norway.skt")) << "old";
    std::ofstream(UserData::Native(u"Hovarin\\Save Game\\Team Cup.sav")) << "old";
    // Made by hand because the streams below would not create the folder.
    fs::create_directories(UserData::Native(u"Hovarin\\Team Cup"));
    std::ofstream(UserData::Native(u"Hovarin\\Team Cup\\Teams.cfg")) << "old";
    std::ofstream(UserData::Native(u"Hovarin\\Team Cup\\Settings.cfg")) << "old";

    MigrateOldUserData();
    EXPECT_TRUE(fs::exists(UserData::Native(u"Hovarin\\Old\\Teams\\Norway.skt")));
    EXPECT_TRUE(fs::exists(UserData::Native(u"Hovarin\\Old\\Save Game\\Team Cup.sav")));
    EXPECT_TRUE(fs::exists(UserData::Native(u"Hovarin\\Old\\Team Cup\\Teams.cfg")));
    EXPECT_TRUE(fs::exists(UserData::Native(u"Hovarin\\Old\\Team Cup\\Settings.cfg")));
    // Once its last old file has moved, the emptied folder is removed as well.
    EXPECT_FALSE(fs::exists(UserData::Native(u"Hovarin\\Team Cup")));

    // A team-cup folder that still holds other files stays.
    fs::create_directories(UserData::Native(u"Hovarin\\Team Cup"));
    // Hills.cfg is a file the migration moves, notes.txt is not. "Old\Team Cup" exists from the
    // first run, so this also shows files being added to a folder already set aside.
    std::ofstream(UserData::Native(u"Hovarin\\Team Cup\\Hills.cfg")) << "old";
    std::ofstream(UserData::Native(u"Hovarin\\Team Cup\\notes.txt")) << "mine";
    MigrateOldUserData();
    EXPECT_TRUE(fs::exists(UserData::Native(u"Hovarin\\Old\\Team Cup\\Hills.cfg")));
    EXPECT_TRUE(fs::exists(UserData::Native(u"Hovarin\\Team Cup\\notes.txt")));
}

// Each kind of old file met by a later start (an old copy put back, or made
// again by an older version) goes beside the one already set aside.
TEST_F(MigrationTest, AnEarlierFileOfTheSameNameInOldIsKept)
{
    const struct
    {
        // Where the migration finds the old file; it holds "later" and must be gone afterwards.
        const char16_t* oldPath;
        // Where a file of the same name already lies from before; it holds "earlier" and must keep
        // that text.
        const char16_t* asidePath;
        // Where the later file has to end up. The counter goes before the extension and starts at
        // 2, so Norway.skt becomes Norway-2.skt.
        const char16_t* keptPath;
    } cases[] = {
        {u"Hovarin\\Ski Jumpers\\anna.skj", u"Hovarin\\Old\\Ski Jumpers\\anna.skj",
         u"Hovarin\\Old\\Ski Jumpers\\anna-2.skj"},
        {u"Hovarin\\Teams\\Norway.skt", u"Hovarin\\Old\\Teams\\Norway.skt",
         u"Hovarin\\Old\\Teams\\Norway-2.skt"},
        {u"Hovarin\\World Cup\\Settings.cfg", u"Hovarin\\Old\\World Cup\\Settings.cfg",
         u"Hovarin\\Old\\World Cup\\Settings-2.cfg"},
        {u"Hovarin\\Save Game\\Team Cup.sav", u"Hovarin\\Old\\Save Game\\Team Cup.sav",
         u"Hovarin\\Old\\Save Game\\Team Cup-2.sav"},
        {u"Hovarin\\Team Cup\\Teams.cfg", u"Hovarin\\Old\\Team Cup\\Teams.cfg",
         u"Hovarin\\Old\\Team Cup\\Teams-2.cfg"},
    };
    // Damaged old jumper and world-cup files go aside unconverted too.
    for (const auto& c : cases)
    {
        // Does nothing for folders that exist already, so the cases need not know which ones the
        // temporary user folder starts with.
        fs::create_directories(UserData::Native(c.oldPath).parent_path());
        fs::create_directories(UserData::Native(c.asidePath).parent_path());
        std::ofstream(UserData::Native(c.asidePath)) << "earlier";
        std::ofstream(UserData::Native(c.oldPath)) << "later";
    }

    MigrateOldUserData();
    for (const auto& c : cases)
    {
        // Narrows the path one character at a time, which works because these paths are plain
        // ASCII.
        SCOPED_TRACE(std::string(c.oldPath, c.oldPath + std::char_traits<char16_t>::length(c.oldPath)));
        EXPECT_FALSE(fs::exists(UserData::Native(c.oldPath)));
        EXPECT_EQ(Read(UserData::Native(c.asidePath)), "earlier");
        EXPECT_EQ(Read(UserData::Native(c.keptPath)), "later");
    }
    // The notices are dropped unchecked here; the test is about where the files go.
    TakeStartupNotices();
}

// The old world cup's files, protected as older versions wrote them.
void WriteOldWorldCupFile(const std::u16string& name, const std::string& text)
{
    DirCreate(UserData::User(u"Hovarin\\World Cup"));
    std::string bytes = text;
    // The terminating zero is stored as part of the file: a text of 10 characters is written as 11
    // bytes.
    bytes.push_back('\0');
    gUserFileWriter->Write(UserData::User(u"Hovarin\\World Cup\\" + name),
                           reinterpret_cast<const uint8_t*>(bytes.data()), static_cast<uint32_t>(bytes.size()),
                           nullptr);
}

// Just the first of the two hills has knockout set, which is the setting the conversion test looks
// for in calendar entry 0.
const char kOldHills[] = "<worldcup-hills version=\"HVR4-Beta-1\"><hill file=\"Gorazdna-HS232-SLO\" "
                         "knockout=\"true\"/><hill file=\"Lindvika-HS104-NOR\"/></worldcup-hills>";
// Deliberately not in alphabetical order: sorted, Ann-FIN would be first, but the converted start
// list must have it at index 1.
const char kOldJumpers[] = "<worldcup-skijumpers version=\"HVR4-Beta-1\"><skijumper file=\"Old-SWE\"/>"
                           "<skijumper file=\"Ann-FIN\"/></worldcup-skijumpers>";
const char kOldSettings[] = "<worldcup-settings version=\"HVR4-1.12.0\"><startdate value=\"2026-11-20\"/>"
                            "<finishdate value=\"2027-03-22\"/><bib name=\"Stars\" custom=\"true\"/>"
                            "</worldcup-settings>";

TEST_F(MigrationTest, TheOldWorldCupBecomesTheOfflineGamesCalendarStartListAndSettings)
{
    WriteOldWorldCupFile(u"Hills.cfg", kOldHills);
    WriteOldWorldCupFile(u"Ski Jumpers.cfg", kOldJumpers);
    WriteOldWorldCupFile(u"Settings.cfg", kOldSettings);
    MigrateOldUserData();

    CMCalendar calendar;
    // Read with the plain reader: the old files were protected, the calendar and the start list
    // made from them are not.
    calendar.LoadWith(UserData::User(u"Hovarin\\Offline Game\\Calendar.xml"), *gPlainFileReader);
    // An assertion that stops the test, because the next line uses entry 0 without a check.
    ASSERT_EQ(calendar.GetCount(), 2u);
    EXPECT_TRUE(calendar.GetEntry(0)->GetSettings().GetKnockout(0));
    CMIndividualStartList list;
    list.LoadWith(UserData::User(u"Hovarin\\Offline Game\\Individual Start List.xml"), *gPlainFileReader);
    ASSERT_EQ(list.GetCount(), 2u);
    EXPECT_EQ(list.Get(1), u"Ann-FIN");
    CMOfflineGameSettings settings;
    settings.Load(UserData::User(u"Hovarin\\Offline Game\\Settings.xml"));
    EXPECT_EQ(settings.GetBibName(), u"Stars");
    EXPECT_TRUE(settings.IsBibCustom());
    EXPECT_EQ(settings.GetStartDate(), u"2026-11-20");

    for (const char16_t* name : {u"Hills.cfg", u"Ski Jumpers.cfg", u"Settings.cfg"})
        EXPECT_TRUE(fs::exists(UserData::Native(u"Hovarin\\Old\\World Cup\\" + std::u16string(name))));
    // With its three files moved to Old, the world-cup folder is empty and is removed.
    EXPECT_FALSE(fs::exists(UserData::Native(u"Hovarin\\World Cup")));
    EXPECT_TRUE(TakeStartupNotices().empty());
}

TEST_F(MigrationTest, AnExistingCurrentFileKeepsItsOldWorldCupFileWhereItIs)
{
    WriteOldWorldCupFile(u"Hills.cfg", kOldHills);
    WriteOldWorldCupFile(u"Settings.cfg", kOldSettings);
    DirCreate(UserData::User(u"Hovarin\\Offline Game"));
    // This is no valid calendar, so it is the mere presence of the file that keeps Hills.cfg from
    // being converted.
    std::ofstream(UserData::Native(u"Hovarin\\Offline Game\\Calendar.xml")) << "mine";
    MigrateOldUserData();
    EXPECT_EQ(Read(UserData::Native(u"Hovarin\\Offline Game\\Calendar.xml")), "mine");
    // Each old file is decided on its own. Hills.cfg stays in the world-cup folder, not even set
    // aside, while Settings.cfg beside it is converted and moved.
    EXPECT_TRUE(fs::exists(UserData::Native(u"Hovarin\\World Cup\\Hills.cfg")));
    EXPECT_TRUE(fs::exists(UserData::Native(u"Hovarin\\Offline Game\\Settings.xml")));
    EXPECT_TRUE(fs::exists(UserData::Native(u"Hovarin\\Old\\World Cup\\Settings.cfg")));
}

TEST_F(MigrationTest, ADamagedOldWorldCupFileIsSetAsideUnconvertedAndReported)
{
    const struct
    {
        const char16_t* file;
        std::string text;
        const char16_t* current;
    } cases[] = {
        {u"Hills.cfg", "<worldcup-hills version=\"HVR4-9.0.0\"/>", u"Calendar.xml"},
        {u"Ski Jumpers.cfg", "<worldcup-teams version=\"HVR4-Beta-1\"/>", u"Individual Start List.xml"},
        {u"Settings.cfg", "<worldcup-settings version=", u"Settings.xml"},
    };
    for (const auto& c : cases)
        WriteOldWorldCupFile(c.file, c.text);
    // Plain bytes, not a protected file.
    std::ofstream(UserData::Native(u"Hovarin\\World Cup\\Ski Jumpers.cfg")) << kOldJumpers;
    MigrateOldUserData();
    for (const auto& c : cases)
    {
        // A refused file must not leave a half-made current file either, since its presence would
        // count as the player's own.
        EXPECT_FALSE(fs::exists(UserData::Native(u"Hovarin\\Offline Game\\" + std::u16string(c.current))));
        EXPECT_TRUE(fs::exists(UserData::Native(u"Hovarin\\Old\\World Cup\\" + std::u16string(c.file))));
    }
    const auto notices = TakeStartupNotices();
    ASSERT_EQ(notices.size(), 3u);
    EXPECT_EQ(notices[0].key, u"MIGBAD");
    // rfind with position 0 tests for a prefix: the detail starts with the file name and a line
    // break, and the reason follows. The index shows that the hills are handled first.
    EXPECT_EQ(notices[0].detail.rfind(u"Hills.cfg\n", 0), 0u);
    EXPECT_NE(notices[0].detail.find(u"Invalid version: "), std::u16string::npos);
}

// Stands in for the competitions layer's converter: it makes the season's
// folder first, as the real one does, and refuses the save when asked to.
struct FakeWorldCupConverter
{
    // Static because Convert is passed as a plain function and has no object to keep state in. The
    // values outlast a call, so the test resets them itself.
    static inline int calls = 0;
    static inline bool refuse = false;
    // The arguments of the latest call. They are not reset between cases, so they mean something
    // only when calls is above zero.
    static inline std::u16string savePath;
    static inline std::u16string target;
    static void Convert(const std::u16string& save, const std::u16string& folder)
    {
        // Counted and recorded before the possible throw, so a refused save is seen as a call too.
        ++calls;
        savePath = save;
        target = folder;
        // Made before the refusal, so the folder stays behind when the exception leaves. That
        // folder is what stops the next start from trying the same save again.
        DirCreate(folder);
        if (refuse)
            throw CMExceptionInvalidFile(u"Invalid file: " + save);
    }
};

TEST_F(MigrationTest, TheOldSeasonSaveBecomesASavedSeasonOnceEvenWhenItIsRefused)
{
    const struct
    {
        const char* what;
        bool converter;
        bool folderBefore;
        bool refuse;
        // Calls expected in the first run. The refused case expects 1 as well: the converter was
        // asked, but the save stays in place and one notice appears.
        int calls;
        bool movedAside;
        size_t notices;
    } cases[] = {
        {"converted and set aside", true, false, false, 1, true, 0},
        {"a season folder of that name exists", true, true, false, 0, false, 0},
        {"refused: reported, left in place", true, false, true, 1, false, 1},
        {"no converter", false, false, false, 0, false, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The cases share one user folder, so both places are cleared. A season folder left by the
        // case before would otherwise keep the converter from being called.
        fs::remove_all(UserData::Native(u"Hovarin\\Save Game"));
        fs::remove_all(UserData::Native(u"Hovarin\\Old\\Save Game"));
        DirCreate(UserData::User(u"Hovarin\\Save Game"));
        std::ofstream(UserData::Native(u"Hovarin\\Save Game\\World Cup.sav")) << "old";
        if (c.folderBefore)
            DirCreate(UserData::User(u"Hovarin\\Save Game\\World Cup"));
        FakeWorldCupConverter::calls = 0;
        FakeWorldCupConverter::refuse = c.refuse;

        // A null converter is allowed: the save then stays where it is and nothing is reported.
        MigrateOldUserData(c.converter ? &FakeWorldCupConverter::Convert : nullptr);
        EXPECT_EQ(FakeWorldCupConverter::calls, c.calls);
        if (c.calls > 0)
        {
            EXPECT_EQ(FakeWorldCupConverter::savePath, UserData::User(u"Hovarin\\Save Game\\World Cup.sav"));
            EXPECT_EQ(FakeWorldCupConverter::target, UserData::User(u"Hovarin\\Save Game\\World Cup"));
        }
        EXPECT_EQ(fs::exists(UserData::Native(u"Hovarin\\Old\\Save Game\\World Cup.sav")), c.movedAside);
        // The save is in exactly one of the two places, so it is neither lost nor copied.
        EXPECT_EQ(fs::exists(UserData::Native(u"Hovarin\\Save Game\\World Cup.sav")), !c.movedAside);
        const auto notices = TakeStartupNotices();
        ASSERT_EQ(notices.size(), c.notices);
        // The detail joins the file name, a line break and the text of the converter's exception.
        if (c.notices > 0)
            EXPECT_EQ(notices[0].detail.rfind(u"World Cup.sav\nInvalid file: ", 0), 0u);

        // The next start leaves a refused save alone: its folder exists now.
        FakeWorldCupConverter::calls = 0;
        MigrateOldUserData(&FakeWorldCupConverter::Convert);
        // The condition reads as (converter or folderBefore) ? 0 : 1. Just the last case gives 1:
        // its first run had no converter and made no folder, so the save is still waiting for this
        // one.
        EXPECT_EQ(FakeWorldCupConverter::calls, c.converter || c.folderBefore ? 0 : 1);
        TakeStartupNotices();
    }
}

} // namespace
