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

#include "core/file_globals.h"
#include "core/file_system.h"
#include "core/xml_element.h"
#include "core/xml_file.h"
#include "frontend/migration.h"
#include "frontend/startup_notices.h"
#include "jumpers/player_map.h"
#include "jumpers/ski_jumper.h"
#include "tests/frontend/front_end_fixture.h"

namespace
{

namespace fs = std::filesystem;
using fetest::UserData;

class MigrationTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!jumpertest::HasBuiltGameFolder())
            GTEST_SKIP() << "the program folder has not been built (target hvr4_game_data)";
        m_data = std::make_unique<UserData>();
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
        CMSkiJumper jumper;
        std::unique_ptr<CMXmlElement> element = jumper.Write();
        element->SetName(root);
        element->SetAttribute(u"version", version);
        element->SetAttribute(u"name", name);
        element->SetAttribute(u"nation", nation);
        element->SetAttribute(u"plfile", player);
        SaveXmlFile(*gUserFileWriter, *element, UserData::User(u"Hovarin\\Ski Jumpers\\" + file));
    }

    static std::string Read(const fs::path& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    std::unique_ptr<UserData> m_data;
};

TEST_F(MigrationTest, AFolderWithoutOldDataOnlyGainsOld)
{
    MigrateOldUserData();
    EXPECT_TRUE(fs::is_directory(UserData::Native(u"Hovarin\\Old")));
    EXPECT_TRUE(fs::is_empty(UserData::Native(u"Hovarin\\Old")));
    EXPECT_FALSE(fs::exists(UserData::Native(u"Hovarin\\Offline Game\\Player Map.xml")));
    EXPECT_TRUE(TakeStartupNotices().empty());
}

TEST_F(MigrationTest, OldJumpersBecomeCurrentFilesWithTheirPlayersInTheMap)
{
    WriteOldJumper(u"one.skj", u"Anna: Berg", u"NOR", u"Anna");
    WriteOldJumper(u"two.skj", u"Timo Laine", u"FIN", u"");
    MigrateOldUserData();

    // The colon of the name is encoded in the file name.
    const std::u16string anna = EncodeFileName(u"Anna: Berg-NOR");
    EXPECT_NE(anna.find(u"~2"), std::u16string::npos);
    CMSkiJumper loaded;
    loaded.Load(UserData::User(u"Hovarin\\Ski Jumpers\\" + anna + u".xml"));
    EXPECT_EQ(loaded.GetName(), u"Anna: Berg");
    EXPECT_TRUE(fs::exists(UserData::Native(u"Hovarin\\Ski Jumpers\\Timo Laine-FIN.xml")));
    EXPECT_TRUE(fs::exists(UserData::Native(u"Hovarin\\Old\\Ski Jumpers\\one.skj")));
    EXPECT_TRUE(fs::exists(UserData::Native(u"Hovarin\\Old\\Ski Jumpers\\two.skj")));
    EXPECT_FALSE(fs::exists(UserData::Native(u"Hovarin\\Ski Jumpers\\one.skj")));

    CMPlayerMap map;
    map.Load(UserData::User(u"Hovarin\\Offline Game\\Player Map.xml"));
    EXPECT_EQ(map.GetPlayer(anna), u"Anna");
    EXPECT_EQ(map.GetPlayer(u"Timo Laine-FIN"), u"");
    EXPECT_TRUE(TakeStartupNotices().empty());

    // Nothing is left to do at the next start.
    MigrateOldUserData();
    EXPECT_TRUE(TakeStartupNotices().empty());
}

TEST_F(MigrationTest, EachDamagedOldJumperIsSetAsideUnconvertedAndReported)
{
    WriteOldJumper(u"good.skj", u"Good", u"AUT", u"");
    WriteOldJumper(u"root.skj", u"Root", u"AUT", u"", u"worldcup-save");
    WriteOldJumper(u"version.skj", u"Version", u"AUT", u"", u"skijumper", u"HVR4-0.1.0");
    WriteOldJumper(u"whole.skj", u"Truncated", u"AUT", u"");
    const fs::path whole = UserData::Native(u"Hovarin\\Ski Jumpers\\whole.skj");
    const std::string bytes = Read(whole);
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
    for (const char16_t* jumper : {u"Root-AUT", u"Version-AUT", u"Truncated-AUT"})
        EXPECT_FALSE(
            fs::exists(UserData::Native(u"Hovarin\\Ski Jumpers\\" + std::u16string(jumper) + u".xml")));
    const auto notices = TakeStartupNotices();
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
    const std::string before = Read(UserData::Native(u"Hovarin\\Ski Jumpers\\Anna Berg-NOR.xml"));
    WriteOldJumper(u"anna.skj", u"Anna Berg", u"NOR", u"Anna");

    MigrateOldUserData();
    EXPECT_EQ(Read(UserData::Native(u"Hovarin\\Ski Jumpers\\Anna Berg-NOR.xml")), before);
    EXPECT_TRUE(fs::exists(UserData::Native(u"Hovarin\\Old\\Ski Jumpers\\anna.skj")));
    CMPlayerMap map;
    map.Load(UserData::User(u"Hovarin\\Offline Game\\Player Map.xml"));
    EXPECT_EQ(map.GetPlayer(u"Anna Berg-NOR"), u"");
    const auto notices = TakeStartupNotices();
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].key, u"MIGDUP");
}

TEST_F(MigrationTest, ADamagedPlayerMapIsKeptBesideTheNewOne)
{
    const fs::path mapPath = UserData::Native(u"Hovarin\\Offline Game\\Player Map.xml");
    std::ofstream(mapPath, std::ios::binary) << "<broken";
    WriteOldJumper(u"anna.skj", u"Anna Berg", u"NOR", u"Anna");

    MigrateOldUserData();
    EXPECT_EQ(Read(UserData::Native(u"Hovarin\\Offline Game\\Player Map-2.xml")), "<broken");
    CMPlayerMap map;
    map.Load(UserData::User(u"Hovarin\\Offline Game\\Player Map.xml"));
    EXPECT_EQ(map.GetPlayer(u"Anna Berg-NOR"), u"Anna");
    const auto notices = TakeStartupNotices();
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].key, u"MIGMAP");
}

TEST_F(MigrationTest, OldTeamsAndTheOldTeamCupAreSetAside)
{
    std::ofstream(UserData::Native(u"Hovarin\\Teams\\Norway.skt")) << "old";
    std::ofstream(UserData::Native(u"Hovarin\\Save Game\\Team Cup.sav")) << "old";
    fs::create_directories(UserData::Native(u"Hovarin\\Team Cup"));
    std::ofstream(UserData::Native(u"Hovarin\\Team Cup\\Teams.cfg")) << "old";
    std::ofstream(UserData::Native(u"Hovarin\\Team Cup\\Settings.cfg")) << "old";

    MigrateOldUserData();
    EXPECT_TRUE(fs::exists(UserData::Native(u"Hovarin\\Old\\Teams\\Norway.skt")));
    EXPECT_TRUE(fs::exists(UserData::Native(u"Hovarin\\Old\\Save Game\\Team Cup.sav")));
    EXPECT_TRUE(fs::exists(UserData::Native(u"Hovarin\\Old\\Team Cup\\Teams.cfg")));
    EXPECT_TRUE(fs::exists(UserData::Native(u"Hovarin\\Old\\Team Cup\\Settings.cfg")));
    EXPECT_FALSE(fs::exists(UserData::Native(u"Hovarin\\Team Cup")));

    // A team-cup folder that still holds other files stays.
    fs::create_directories(UserData::Native(u"Hovarin\\Team Cup"));
    std::ofstream(UserData::Native(u"Hovarin\\Team Cup\\Hills.cfg")) << "old";
    std::ofstream(UserData::Native(u"Hovarin\\Team Cup\\notes.txt")) << "mine";
    MigrateOldUserData();
    EXPECT_TRUE(fs::exists(UserData::Native(u"Hovarin\\Old\\Team Cup\\Hills.cfg")));
    EXPECT_TRUE(fs::exists(UserData::Native(u"Hovarin\\Team Cup\\notes.txt")));
}

} // namespace
