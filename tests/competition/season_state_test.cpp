#include "competition/season_state.h"

#include <gtest/gtest.h>

#include "core/exception.h"
#include "core/shown_path.h"
#include "platform/folder_exchange.h"
#include "tests/competition/season_test_support.h"
#include "tests/support/expect_message.h"

using namespace seasonstatetest;
namespace fs = std::filesystem;

namespace
{

const std::string kBom = "\xEF\xBB\xBF";

std::string Standings(const std::string& cups, uint32_t competed = 0, const std::string& version = "HVR4-1.12.0")
{
    return "<standings version=\"" + version + "\" competed=\"" + std::to_string(competed) + "\">" + cups +
           "</standings>";
}

std::string CupElement(const std::string& name, bool custom, const std::string& type = "individual")
{
    return "<cup type=\"" + type + "\" name=\"" + name + "\" custom=\"" + (custom ? "true" : "false") +
           "\"><entrant " + (type == "individual" ? "name=\"A\" " : "") +
           "nation=\"NOR\" cup-points=\"100\" jump-points=\"250.5\" gold=\"1\" silver=\"0\" bronze=\"0\"/></cup>";
}

class SeasonStateTest : public SeasonTest
{
};

TEST_F(SeasonStateTest, ANewSeasonWritesOnlyItsEmptyFiles)
{
    InstallRoster();
    m_state->PrepareNewSeason();
    const std::string standings = ReadFile(Runtime() / "Standings.xml");
    EXPECT_EQ(standings.rfind(kBom + "<standings version=\"HVR4-1.12.0\" competed=\"0\"/>", 0), 0u) << standings;
    EXPECT_EQ(standings.find("<cup"), std::string::npos);
    EXPECT_NE(ReadFile(Runtime() / "Individual Results.xml").find("<ranking-history version=\"HVR4-1.13.0\"/>"),
              std::string::npos);
    EXPECT_TRUE(fs::exists(Runtime() / "Calendar.xml"));
    EXPECT_TRUE(fs::exists(Runtime() / "Cups" / "Four Hills.xml"));
    EXPECT_EQ(std::distance(fs::directory_iterator(Runtime() / "Ski Jumpers"), fs::directory_iterator()), 64);
}

TEST_F(SeasonStateTest, StandingsReadBackAsWritten)
{
    WriteFile(Runtime() / "Cups" / "Mine.xml", "<cup version=\"HVR4-1.13.0\"><type value=\"nations\"/></cup>");
    WriteFile(Runtime() / "Standings.xml",
              Standings(CupElement("WC", false) + CupElement("NC", false, "nations") + CupElement("Mine", true, "nations") +
                            "<!/>",
                        3));
    m_state->ReadStandings(RuntimePath(u"Standings.xml"));
    EXPECT_EQ(m_state->GetCompetedCount(), 3u);
    ASSERT_NE(m_state->GetWorldCupStandings().FindEntrant(u"A-NOR"), nullptr);
    EXPECT_EQ(m_state->GetWorldCupStandings().FindEntrant(u"A-NOR")->GetCupPoints(), 100u);
    EXPECT_EQ(m_state->GetCustomStandings().count(u"Mine"), 1u);
    // Default cups without a held competition are not written; custom ones are.
    m_state->GetWorldCupStandings().CountCompetition();
    m_state->WriteStandings(RuntimePath(u"Out.xml"));
    const std::string out = ReadFile(Runtime() / "Out.xml");
    EXPECT_NE(out.find("<cup type=\"individual\" name=\"WC\" custom=\"false\">"), std::string::npos) << out;
    EXPECT_EQ(out.find("name=\"NC\""), std::string::npos) << out;
    EXPECT_NE(out.find("<cup type=\"nations\" name=\"Mine\" custom=\"true\">"), std::string::npos) << out;
}

TEST_F(SeasonStateTest, ACustomCupWhoseFileIsGoneIsSkipped)
{
    WriteFile(Runtime() / "Standings.xml", Standings(CupElement("Gone", true)));
    m_state->ReadStandings(RuntimePath(u"Standings.xml"));
    EXPECT_TRUE(m_state->GetCustomStandings().empty());
}

TEST_F(SeasonStateTest, BadStandingsFilesAreRefusedWithExactMessages)
{
    WriteFile(Runtime() / "Cups" / "Mine.xml", "<cup version=\"HVR4-1.13.0\"/>");
    const std::u16string path = RuntimePath(u"Standings.xml");
    struct Case
    {
        std::string text;
        std::u16string message;
    };
    const Case cases[] = {
        {Standings("", 0, "HVR4-1.13.0"), u"Invalid version: " + PathForMessage(path)},
        {"<standing version=\"HVR4-1.12.0\" competed=\"0\"/>", u"Invalid file: " + PathForMessage(path)},
        {Standings("<player/>"), u"Unknown element <player> at line 1."},
        {Standings(CupElement("..", true)), u"Invalid file: Invalid cup id: \"..\""},
        {Standings(CupElement("a\\b", true)), u"Invalid file: Invalid cup id: \"a\\b\""},
        {Standings(CupElement("Mine", true, "teams")), u"Invalid file: " + PathForMessage(path)},
        {Standings("<cup type=\"individual\" name=\"WC\" custom=\"false\"><team/></cup>"),
         u"Invalid file: " + PathForMessage(path)},
    };
    for (const Case& c : cases)
    {
        WriteFile(Runtime() / "Standings.xml", c.text);
        hvr4test::ExpectThrowWithMessage<CMException>([&] { m_state->ReadStandings(path); }, c.message);
    }
}

TEST_F(SeasonStateTest, AStandingsFileOverSixteenMegabytesIsRefusedUnread)
{
    WriteFile(Runtime() / "Standings.xml", Standings("") + std::string(16 * 1024 * 1024, ' '));
    const std::u16string path = RuntimePath(u"Standings.xml");
    hvr4test::ExpectThrowWithMessage<CMException>([&] { m_state->ReadStandings(path); },
                                                  u"Invalid file: " + PathForMessage(path));
}

TEST_F(SeasonStateTest, PlacesBeyondTheCommittedCountAreDropped)
{
    // A stop between the history's write and the standings' one.
    WriteFile(Runtime() / "Standings.xml", Standings("", 1));
    WriteFile(Runtime() / "Individual Results.xml",
              "<ranking-history version=\"HVR4-1.13.0\"><entrant name=\"A\" nation=\"NOR\" rankings=\"1:3 2:1\"/>"
              "</ranking-history>");
    m_state->LoadRuntimeState();
    EXPECT_EQ(m_state->GetIndividualHistory().GetRank(1, u"A-NOR"), 3);
    EXPECT_EQ(m_state->GetIndividualHistory().GetRank(2, u"A-NOR"), -1);
    EXPECT_EQ(m_view.lockedCount, 1u);
    EXPECT_EQ(m_view.competitionIndex, 1u);
}

TEST_F(SeasonStateTest, SavingAndLoadingReproduceTheRuntimeFolder)
{
    InstallRoster();
    m_state->PrepareNewSeason();
    fs::remove(Runtime() / "Team Start List.xml");
    const std::u16string save = CMSeasonState::GetSaveGameFolder() + u"Mine";
    m_state->SaveToFolder(save);
    const fs::path saved = Hovarin() / "Save Game" / "Mine";
    EXPECT_FALSE(fs::exists(saved / "Team Start List.xml"));
    EXPECT_EQ(ReadFile(saved / "Calendar.xml"), ReadFile(Runtime() / "Calendar.xml"));
    EXPECT_EQ(ReadFile(saved / "Standings.xml"), ReadFile(Runtime() / "Standings.xml"));

    // Saved again over the old save: one whole copy, nothing left beside it.
    fs::remove(Runtime() / "Cups" / "Four Hills.xml");
    m_state->SaveToFolder(save);
    EXPECT_FALSE(fs::exists(saved / "Cups" / "Four Hills.xml"));
    EXPECT_FALSE(fs::exists(Hovarin() / ".season-copy.tmp"));

    // Loaded into a changed Runtime folder.
    WriteFile(Runtime() / "Team Start List.xml", "x");
    WriteFile(Runtime() / "Cups" / "Four Hills.xml", "x");
    m_state->LoadFromFolder(save);
    EXPECT_FALSE(fs::exists(Runtime() / "Team Start List.xml"));
    EXPECT_FALSE(fs::exists(Runtime() / "Cups" / "Four Hills.xml"));
    EXPECT_EQ(ReadFile(Runtime() / "Standings.xml"), ReadFile(saved / "Standings.xml"));
}

TEST_F(SeasonStateTest, SaveFoldersOutsideTheSaveGameFolderAreRefused)
{
    const std::u16string saves = CMSeasonState::GetSaveGameFolder();
    for (const std::u16string& folder : {saves + u"..", saves + u".", saves + u"a\\b",
                                         GetDocumentsPath(u"Hovarin\\Ski Jumpers", false), saves})
    {
        EXPECT_THROW(m_state->SaveToFolder(folder), CMExceptionInvalidFile);
        EXPECT_THROW(m_state->LoadFromFolder(folder), CMExceptionInvalidFile);
    }
    EXPECT_THROW(m_state->LoadFromFolder(saves + u"Missing"), CMExceptionFileNotFound);
}

TEST_F(SeasonStateTest, ALoadCutShortLeavesAnUnstartedSeason)
{
    InstallRoster();
    m_state->PrepareNewSeason();
    WriteFile(Runtime() / "Standings.xml", Standings("", 5));
    const std::u16string save = CMSeasonState::GetSaveGameFolder() + u"Mine";
    m_state->SaveToFolder(save);
    // A folder where a file must go makes the copy fail part-way.
    fs::remove(Runtime() / "Settings.xml");
    fs::create_directories(Runtime() / "Settings.xml");
    EXPECT_THROW(m_state->LoadFromFolder(save), CMExceptionFile);
    EXPECT_FALSE(fs::exists(Runtime() / "Standings.xml"));
    m_state->LoadRuntimeState();
    EXPECT_EQ(m_state->GetCompetedCount(), 0u);
}

TEST_F(SeasonStateTest, TheRenamingExchangeAndItsLeftoversComeRight)
{
    InstallRoster();
    m_state->PrepareNewSeason();
    const std::u16string save = CMSeasonState::GetSaveGameFolder() + u"Mine";
    m_state->SaveToFolder(save);
    platform::ForceRenameExchangeForTesting(true);
    WriteFile(Runtime() / "Standings.xml", Standings("", 2));
    m_state->SaveToFolder(save);
    platform::ForceRenameExchangeForTesting(false);
    const fs::path saves = Hovarin() / "Save Game";
    EXPECT_NE(ReadFile(saves / "Mine" / "Standings.xml").find("competed=\"2\""), std::string::npos);
    EXPECT_EQ(std::distance(fs::directory_iterator(saves), fs::directory_iterator()), 1);

    // A stop after the old save stood aside and before the new one came in:
    // the old one goes back. One after the new one came in: the old one goes.
    fs::rename(saves / "Mine", saves / ".Mine.aside.tmp");
    fs::create_directories(saves / ".Other.aside.tmp");
    fs::create_directories(saves / "Other");
    WriteFile(saves / "Other" / "new.txt", "new");
    fs::create_directories(Hovarin() / ".season-copy.tmp" / "Cups");
    CMSeasonState::RemoveSaveLeftovers();
    EXPECT_TRUE(fs::exists(saves / "Mine" / "Standings.xml"));
    EXPECT_TRUE(fs::exists(saves / "Other" / "new.txt"));
    EXPECT_FALSE(fs::exists(saves / ".Mine.aside.tmp"));
    EXPECT_FALSE(fs::exists(saves / ".Other.aside.tmp"));
    EXPECT_FALSE(fs::exists(Hovarin() / ".season-copy.tmp"));
}

} // namespace
