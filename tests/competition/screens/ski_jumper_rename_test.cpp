// A ski jumper renamed with the ski jumper editor while a season runs: the
// season's files that name him change with his file, whole or not at all,
// and the season goes on with his points under his new name.
#include <algorithm>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "competition/screens/participants_screen.h"
#include "competition/screens/season_screen_checks.h"
#include "competition/season_file_error.h"
#include "core/language_table.h"
#include "core/name_with_nation.h"
#include "frontend/ski_jumper_edit_screen.h"
#include "frontend/unwritten_file.h"
#include "gui/edit_box.h"
#include "gui/list_buttons.h"
#include "gui/team_rows.h"
#include "jumpers/player.h"
#include "jumpers/player_map.h"
#include "tests/competition/screens/season_screens_test_support.h"

using namespace seasonscreenstest;

namespace
{

class SkiJumperRenameTest : public SeasonScreensTest
{
protected:
    SkiJumperRenameTest() { m_withSkiJumperEditor = true; }

    void SetUp() override
    {
        SeasonScreensTest::SetUp();
        if (IsSkipped())
            return;
        m_screen->root->AddChild(m_frontEnd.Get());
        m_frontEnd->Restart();
        Pump();
    }

    CMParticipantsScreen& Participants()
    {
        return *static_cast<CMParticipantsScreen*>(m_frontEnd->GetScreen(ScreenId::Participants));
    }

    // The participant at `index` opened in the editor, his name typed, BACK.
    void Rename(size_t index, const std::u16string& typed)
    {
        Participants().OnEditParticipant(static_cast<int32_t>(index));
        Pump();
        CMSkiJumperEditScreen& editor = *m_frontEnd->GetSkiJumperEditScreen();
        ASSERT_EQ(m_frontEnd->GetCurrentScreen(), &editor);
        editor.GetNameBox()->SetText(typed, true);
        m_frontEnd->PopScreen(kPopDone);
        Pump();
    }

    // Whether permissions bind this process: a read-only file refuses it.
    static bool PermissionsBind(const fs::path& file)
    {
        const fs::perms perms = fs::status(file).permissions();
        fs::permissions(file, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                        fs::perm_options::remove);
        const bool bind = !std::ofstream(file, std::ios::app);
        fs::permissions(file, perms);
        return bind;
    }

    static void SetMember(const fs::path& folder, const std::u16string& nation, bool superTeam,
                          const std::u16string& key)
    {
        const std::u16string path = Runtime((superTeam ? u"Super Teams\\" : u"Teams\\") + nation + u".xml");
        CMTeam team(superTeam);
        if (fs::exists(folder / (superTeam ? "Super Teams" : "Teams") / (WideToUtf8(nation) + ".xml")))
            team.Load(path);
        for (uint32_t i = 0; i < team.GetMemberCount(); ++i)
            if (team.GetMember(i) == key)
                return;
        team.SetMember(superTeam ? 1 : 0, key);
        team.Save(path);
    }

    static std::vector<std::u16string> Members(const std::u16string& nation, bool superTeam)
    {
        CMTeam team(superTeam);
        team.Load(Runtime((superTeam ? u"Super Teams\\" : u"Teams\\") + nation + u".xml"));
        std::vector<std::u16string> members;
        for (uint32_t i = 0; i < team.GetMemberCount(); ++i)
            members.push_back(team.GetMember(i));
        return members;
    }
};

// The world cup's leader after the first competition, a player's jumper on
// the start list and in his nation's team and super team, renamed while one
// of the files the rename changes cannot be written (checked before the
// first write: the standings, the results, the start list, a team, read-only
// or a folder in their place; or failing once the files before it are
// written), read (his team, on the team start list) or another jumper of
// the season goes by the new name: every file stays as it was, the message
// names the file as the player knows it, and the season still holds his
// points under his name. Once all can be written his file, the player map,
// the start list, the teams, the standings and the results change
// together, a jumper the player added to the start list meanwhile stays on
// it, and CONTINUE scores him under his new name, his points going on from
// where they were.
TEST_F(SkiJumperRenameTest, ARenamedJumperKeepsHisPointsAndHisFilesChangeWholeOrNotAtAll)
{
    StartSeason();
    SeasonScreen().RequestNextCompetition(0);
    Pump();
    ASSERT_TRUE(m_season->IsCompetitionRunning());
    PlayCompetition();
    Standings().OnContinue(0);
    Pump();
    ASSERT_FALSE(m_season->IsCompetitionRunning());

    CMSeasonState& state = m_season->GetState();
    CMIndividualCupStandings& worldCup = state.GetWorldCupStandings();
    std::vector<CMIndividualCupEntrant*> entrants;
    worldCup.GetSortedEntrants(entrants);
    ASSERT_FALSE(entrants.empty());
    const CMIndividualCupEntrant& leader = **std::max_element(
        entrants.begin(), entrants.end(),
        [](const auto* a, const auto* b) { return a->GetCupPoints() < b->GetCupPoints(); });
    // Copied: his entrant goes on as another with the rename.
    const std::u16string oldId = leader.GetDisplayName();
    const std::u16string oldName = leader.GetName();
    const std::u16string nation = leader.GetNation();
    const uint32_t points = leader.GetCupPoints();
    const int32_t place = state.GetIndividualHistory().GetRank(1, oldId);
    ASSERT_GT(place, 0);
    ASSERT_GT(points, 0u);
    const size_t entrantCount = entrants.size();
    CMIndividualStartList list;
    list.Load(Runtime(u"Individual Start List.xml"));
    std::optional<uint32_t> listed;
    for (uint32_t i = 0; i < list.GetCount(); ++i)
    {
        const CMNameWithNation parts(list.Get(i));
        if (parts.GetName() + u"-" + parts.GetNation() == oldId)
            listed = i;
    }
    ASSERT_TRUE(listed.has_value());
    const std::u16string oldKey = list.Get(*listed);
    const std::u16string newKey = u"Dov Testdal-" + nation;
    const std::u16string newId = newKey;

    const fs::path runtime = Hovarin() / "Runtime";
    SetMember(runtime, nation, false, oldKey);
    SetMember(runtime, nation, true, oldKey);
    fs::create_directories(Hovarin() / "Players");
    CMPlayer player;
    player.SetName(u"Pat");
    player.SaveAs(GetDocumentsPath(u"Hovarin\\Players", true) + u"Pat.plr");
    m_frontEnd->GetPlayerFiles()->Rescan();
    CMPlayerMap map;
    map.Set(oldKey, u"Pat");
    map.Save(Runtime(u"Player Map.xml"));
    SettleWatchers();

    m_frontEnd->PushScreen(ScreenId::Participants);
    Pump();
    ASSERT_EQ(Participants().GetParticipantIds().at(*listed), oldKey);

    const CMLanguageTable& texts = *WindowManager()->GetLanguageTable();
    const auto told = [&](const char16_t* key, const std::u16string& what)
    { return ReplaceAll(texts.GetText(key), u"%1", ShownSeasonFile(texts, what)); };
    const std::u16string team = DescribeSeasonFile(texts, SeasonFile::kTeam, nation);
    const fs::path teamFile = runtime / "Teams" / (WideToUtf8(nation) + ".xml");
    enum class Block
    {
        kReadOnly,
        kFolder,
        kRefusedAtWrite,
        kNameTaken,
        kTeamUnread,
    };
    const struct
    {
        const char* name;
        Block block;
        fs::path blocked;
        std::u16string message;
    } cases[] = {
        {"the standings read-only", Block::kReadOnly, runtime / "Standings.xml",
         told(u"EDALSONOWRITE", texts.GetText(u"SFSTAND"))},
        {"the results read-only", Block::kReadOnly, runtime / "Individual Results.xml",
         told(u"EDALSONOWRITE", texts.GetText(u"SFRESI"))},
        {"the start list read-only", Block::kReadOnly, runtime / "Individual Start List.xml",
         told(u"EDALSONOWRITE", texts.GetText(u"SFLISTI"))},
        {"the team read-only", Block::kReadOnly, teamFile, told(u"EDALSONOWRITE", team)},
        {"a folder in the results' place", Block::kFolder, runtime / "Individual Results.xml",
         told(u"EDALSODIR", texts.GetText(u"SFRESI"))},
        {"the standings refused after the others are written",
         Block::kRefusedAtWrite,
         {},
         told(u"EDALSONOWRITE", texts.GetText(u"SFSTAND"))},
        {"another jumper of the season under the new name",
         Block::kNameTaken,
         {},
         ReplaceAll(texts.GetText(u"WCJRENTAKEN"), u"%1", newId)},
        {"his team damaged, on the team start list", Block::kTeamUnread, teamFile,
         texts.GetText(u"WCJRENFAIL") + u"\n" +
             DescribeSeasonError(
                 texts, CMSeasonFileError(SeasonFile::kTeam, nation, SeasonFileFault::kDamaged, u"")) +
             u"\n" + texts.GetText(u"WCJRENAGAIN")},
    };
    const bool bind = PermissionsBind(runtime / "Standings.xml");
    const fs::path teamList = runtime / "Team Start List.xml";
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        if (c.block == Block::kReadOnly && !bind)
            continue;
        const auto before = SnapshotFiles(runtime);
        const fs::perms perms = c.blocked.empty() ? fs::perms::none : fs::status(c.blocked).permissions();
        const std::string bytes = c.blocked.empty() ? std::string() : fetest::ReadBytes(c.blocked);
        const std::string teamListBytes = fetest::ReadBytes(teamList);
        switch (c.block)
        {
        case Block::kReadOnly:
            fs::permissions(c.blocked,
                            fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                            fs::perm_options::remove);
            break;
        case Block::kFolder:
            fs::remove(c.blocked);
            fs::create_directories(c.blocked / "kept");
            break;
        case Block::kRefusedAtWrite:
            break;
        case Block::kNameTaken:
            // A jumper whose file is gone, with a place in the results.
            state.GetIndividualHistory().AddRanking(1, newId, 40);
            break;
        case Block::kTeamUnread:
        {
            CMTeamStartList teams;
            teams.Add(nation);
            teams.Save(Runtime(u"Team Start List.xml"));
            fetest::WriteBytes(c.blocked, "<team version=");
            break;
        }
        }
        {
            fetest::RefusingPlainWriter refusing(u"Standings.xml");
            std::optional<fetest::PlainWriterSwap> swap;
            if (c.block == Block::kRefusedAtWrite)
                swap.emplace(&refusing);
            Rename(*listed, u"Dov Testdal");
        }
        switch (c.block)
        {
        case Block::kReadOnly:
            fs::permissions(c.blocked, perms);
            break;
        case Block::kFolder:
            fs::remove_all(c.blocked);
            fetest::WriteBytes(c.blocked, bytes);
            break;
        case Block::kRefusedAtWrite:
            break;
        case Block::kNameTaken:
            state.LoadRuntimeState();
            break;
        case Block::kTeamUnread:
            fetest::WriteBytes(c.blocked, bytes);
            fetest::WriteBytes(teamList, teamListBytes);
            break;
        }
        EXPECT_EQ(WideToUtf8(MessageText()), WideToUtf8(c.message));
        EXPECT_EQ(MessageText().find(u"Runtime"), std::u16string::npos);
        m_frontEnd->CloseMessage();
        EXPECT_EQ(SnapshotFiles(runtime), before);
        ASSERT_NE(worldCup.FindEntrant(oldId), nullptr);
        EXPECT_EQ(worldCup.FindEntrant(oldId)->GetCupPoints(), points);
        EXPECT_EQ(worldCup.FindEntrant(newId), nullptr);
        EXPECT_EQ(state.GetIndividualHistory().GetRank(1, newId), -1);
        EXPECT_EQ(Participants().GetParticipantIds().at(*listed), oldKey);
    }

    // The player adds a jumper, then renames another.
    const std::u16string added = Participants().GetAvailableIds().at(0);
    Participants().OnAddClicked(0);
    ASSERT_EQ(Participants().GetParticipantIds().back(), added);
    Rename(*listed, u"Dov Testdal");
    EXPECT_EQ(WideToUtf8(MessageText()), "");
    EXPECT_FALSE(fs::exists(runtime / "Ski Jumpers" / (WideToUtf8(oldKey) + ".xml")));
    EXPECT_TRUE(fs::exists(runtime / "Ski Jumpers" / (WideToUtf8(newKey) + ".xml")));
    CMPlayerMap renamedMap;
    renamedMap.Load(Runtime(u"Player Map.xml"));
    EXPECT_EQ(renamedMap.GetPlayer(newKey), u"Pat");
    EXPECT_EQ(renamedMap.GetPlayer(oldKey), u"");
    list.Load(Runtime(u"Individual Start List.xml"));
    EXPECT_EQ(list.Get(*listed), newKey);
    const auto named = [](const std::vector<std::u16string>& members, const std::u16string& key)
    { return std::count(members.begin(), members.end(), key); };
    EXPECT_EQ(named(Members(nation, false), newKey), 1);
    EXPECT_EQ(named(Members(nation, false), oldKey), 0);
    EXPECT_EQ(named(Members(nation, true), newKey), 1);
    for (const char* file : {"Standings.xml", "Individual Results.xml"})
    {
        const std::string text = fetest::ReadBytes(runtime / file);
        EXPECT_EQ(text.find(WideToUtf8(u"name=\"" + oldName + u"\"")), std::string::npos) << file;
        EXPECT_NE(text.find("name=\"Dov Testdal\""), std::string::npos) << file;
    }
    EXPECT_EQ(worldCup.FindEntrant(oldId), nullptr);
    ASSERT_NE(worldCup.FindEntrant(newId), nullptr);
    EXPECT_EQ(worldCup.FindEntrant(newId)->GetCupPoints(), points);
    EXPECT_EQ(worldCup.GetEntrantCount(), entrantCount);
    EXPECT_EQ(Participants().GetParticipantIds().at(*listed), newKey);
    EXPECT_EQ(Participants().GetParticipantIds().back(), added);
    // A jumper the player added meanwhile stays when the season's start
    // list, renamed on disk, is told changed, and is written when he leaves.
    const std::vector<std::u16string> expected = Participants().GetParticipantIds();
    ASSERT_EQ(list.GetCount() + 1, expected.size());
    SettleWatchers();
    Pump();
    EXPECT_EQ(Participants().GetParticipantIds(), expected);
    m_frontEnd->PopScreen(kPopDone);
    Pump();
    EXPECT_EQ(WideToUtf8(MessageText()), "");
    list.Load(Runtime(u"Individual Start List.xml"));
    std::vector<std::u16string> written;
    for (uint32_t i = 0; i < list.GetCount(); ++i)
        written.push_back(list.Get(i));
    EXPECT_EQ(written, expected);

    // The computer jumps for him in the next competition.
    CMPlayerMap().Save(Runtime(u"Player Map.xml"));
    SeasonScreen().RequestNextCompetition(0);
    Pump();
    ASSERT_TRUE(m_season->IsCompetitionRunning())
        << WideToUtf8(SeasonScreen().GetMessageBox()->GetMessage()->GetText());
    PlayCompetition();
    EXPECT_EQ(state.GetCompetedCount(), 2u);
    EXPECT_EQ(worldCup.GetHeldCount(), 2u);
    EXPECT_EQ(worldCup.FindEntrant(oldId), nullptr);
    ASSERT_NE(worldCup.FindEntrant(newId), nullptr);
    EXPECT_GE(worldCup.FindEntrant(newId)->GetCupPoints(), points);
    EXPECT_EQ(state.GetIndividualHistory().GetRank(1, newId), place);
    EXPECT_EQ(state.GetIndividualHistory().GetRank(1, oldId), -1);
    EXPECT_NE(state.GetIndividualHistory().GetRank(2, newId), -1);
}

} // namespace
