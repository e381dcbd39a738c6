#include <algorithm>
#include <filesystem>

#include <gtest/gtest.h>

#include "competition/screens/offline_cup_menu.h"
#include "competition/screens/season_screen_checks.h"
#include "competition/screens/team_pool_row.h"
#include "core/file_list.h"
#include "core/language_table.h"
#include "core/shown_path.h"
#include "core/text_conversion.h"
#include "engine/app/window_manager.h"
#include "frontend/unwritten_file.h"
#include "gui/edit_box.h"
#include "gui/folder_dialogs.h"
#include "gui/grid_viewport.h"
#include "gui/label.h"
#include "gui/list_buttons.h"
#include "gui/scroll_bars.h"
#include "gui/selection_dialog.h"
#include "gui/team_rows.h"
#include "jumpers/season/start_lists.h"
#include "platform/input_messages.h"
#include "tests/competition/screens/jumper_colours.h"
#include "tests/competition/screens/season_screens_test_support.h"
#include "tests/competition/screens/team_selection_test_support.h"
#include "tests/support/spoiled_file.h"

namespace
{

using Ids = std::vector<std::u16string>;
constexpr uint32_t kRed = 0xFF0000u;
using screenstest::kCpu;
using screenstest::kPerson;

class TeamSelection : public teamseltest::TeamSelectionTest
{
protected:
    // Four teams; FIN has a player's jumper, GER a member without a file
    // and an empty slot.
    void MakeFourTeams()
    {
        AddSkiJumpers({u"Aho-FIN", u"Berg-FIN", u"Cain-FIN", u"Dahl-FIN", u"Eck-GER", u"Funk-GER",
                       u"Gold-NOR", u"Hall-AUT"});
        AddTeam(u"FIN", {u"Aho-FIN", u"Berg-FIN", u"Cain-FIN", u"Dahl-FIN"});
        AddTeam(u"GER", {u"Eck-GER", u"Gone-GER", u"", u"Funk-GER"});
        AddTeam(u"NOR", {u"Gold-NOR"});
        AddTeam(u"AUT", {u"Hall-AUT"});
        AddPlayer(u"Pat");
        SavePlayerMap({{u"Berg-FIN", u"Pat"}});
    }

    static std::vector<uint32_t> Cells(const CMItemList& list)
    {
        std::vector<uint32_t> cells;
        for (uint32_t i = 0; i < list.GetMemberCount(); ++i)
            cells.push_back(list.GetItemState(i));
        return cells;
    }

    CMTeamRow& StartEntry(uint32_t index) { return *Selection().GetStartListRows().at(index); }

    // Thirty teams without members, more than the start list shows at once,
    // on the team selection.
    CMTeamSelectionScreen& ShowThirtyTeams()
    {
        const Ids& codes = CMTeamSelectionScreen::GetNationCodes();
        for (uint32_t i = 0; i < 30; ++i)
            AddTeam(codes[i], {});
        Start();
        PushSelection();
        return Selection();
    }

    // Mouse input through the window manager, at 1280 x 960 one pixel a unit.
    void Mouse(uint32_t message, uint32_t state, float x, float y)
    {
        m_screen->root->AssignLayers(0xFFFFFFFFu);
        const uint32_t position = (static_cast<uint32_t>(y) << 16) | static_cast<uint32_t>(x);
        WindowManager()->QueueMessage(CMInputRecord{message, state, position, 0});
        WindowManager()->DispatchQueuedMessages();
        WindowManager()->RunDeferredCalls();
    }

    void Click(float x, float y)
    {
        Mouse(kInputMouseMove, 0, x, y);
        Mouse(kInputLeftButtonDown, kMouseStateLeft, x, y);
        Mouse(kInputLeftButtonUp, 0, x, y);
        Pump();
    }
};

TEST_F(TeamSelection, TheStartListKeepsEachTeamOnceShowsMissingOnesAndSavesOnlyAChange)
{
    MakeFourTeams();
    CMTeamStartList list;
    for (const char16_t* id : {u"FIN", u"GER", u"FIN", u"XYZ"})
        list.Add(id);
    const std::u16string path = OfflineGame(u"Team Start List.xml");
    list.Save(path);
    Start();
    PushSelection();
    CMTeamSelectionScreen& screen = Selection();
    // A team without a file keeps its place, red, until the player removes it.
    EXPECT_EQ(screen.GetStartListIds(), (Ids{u"FIN", u"GER", u"XYZ"}));
    EXPECT_FALSE(StartEntry(0).IsMissing());
    EXPECT_TRUE(StartEntry(2).IsMissing());
    EXPECT_EQ(StartEntry(2).GetMainButton()->GetBaseColour(), kRed);
    EXPECT_EQ(Cells(*StartEntry(2).GetItemList()), (std::vector<uint32_t>{kRed, kRed, kRed, kRed}));
    // No country is called XYZ: the entry shows its id.
    EXPECT_EQ(StartEntry(2).GetMainButton()->GetName(), u"XYZ");
    // Sorted by the country names: Austria, Norway.
    EXPECT_EQ(screen.GetPoolIds(), (Ids{u"AUT", u"NOR"}));
    EXPECT_EQ(screen.GetStartListCount()->GetText(), u"3");
    EXPECT_EQ(screen.GetPoolCount()->GetText(), u"2");
    EXPECT_EQ(StartEntry(0).GetMainButton()->GetName(), u"Finland");
    EXPECT_EQ(screen.GetStartListTeamId(1), u"GER");
    // Its name opens no editor: there is no team to edit.
    screen.OnStartListNameClick(2);
    Pump();
    EXPECT_EQ(m_frontEnd->GetCurrentScreen(), &screen);
    // Back writes the start list as shown: the repeat is gone, the missing
    // team kept.
    m_frontEnd->PopScreen(kPopDone);
    Pump();
    const auto saved = [&path]
    {
        CMTeamStartList file;
        file.Load(path);
        Ids ids;
        for (uint32_t i = 0; i < file.GetCount(); ++i)
            ids.push_back(file.Get(i));
        return ids;
    };
    EXPECT_EQ(saved(), (Ids{u"FIN", u"GER", u"XYZ"}));
    // Left without a change, a file that holds the start list as shown is
    // not written (a write would drop the blank line the test adds).
    const std::string bytes = fetest::ReadBytes(Native(path)) + "\n";
    fetest::WriteBytes(Native(path), bytes);
    PushSelection();
    m_frontEnd->PopScreen(kPopDone);
    Pump();
    EXPECT_EQ(fetest::ReadBytes(Native(path)), bytes);

    // Removed, the missing team goes nowhere; the change is saved.
    PushSelection();
    ASSERT_EQ(Selection().GetStartListIds(), (Ids{u"FIN", u"GER", u"XYZ"}));
    Selection().OnRemoveClicked(2);
    EXPECT_EQ(Selection().GetPoolIds(), (Ids{u"AUT", u"NOR"}));
    m_frontEnd->PopScreen(kPopDone);
    Pump();
    EXPECT_EQ(saved(), (Ids{u"FIN", u"GER"}));
}

// A start list changed and left while it cannot be written stays as it was
// and is told by the file as the player knows it: the set-up's by its path
// below his documents folder, the running season's (team or super team) as
// the season's start list; never by the machine's path.
TEST_F(TeamSelection, AStartListThatCannotBeWrittenIsToldAsThePlayerKnowsIt)
{
    MakeFourTeams();
    CMTeamStartList list;
    list.Add(u"FIN");
    list.Save(OfflineGame(u"Team Start List.xml"));
    const std::u16string runtime = WriteRuntimeFinland(list);
    Start();
    const UnwrittenFile cases[] = {
        {false, false, OfflineGame(u"Team Start List.xml"), u"\"Hovarin/Offline Game/Team Start List.xml\""},
        {true, false, runtime + u"Team Start List.xml", u"the team start list of the running season"},
        {true, true, runtime + u"Super Team Start List.xml",
         u"the super team start list of the running season"},
    };
    for (const UnwrittenFile& c : cases)
    {
        SCOPED_TRACE(WideToUtf8(c.shown));
        m_frontEnd->SetRuntimeMode(c.runtime);
        PushSelection(c.superTeam);
        ASSERT_EQ(Selection(c.superTeam).GetStartListIds(), (Ids{u"FIN"}));
        const std::string before = fetest::ReadBytes(Native(c.path));
        Selection(c.superTeam).OnRemoveClicked(0);
        PopWhileWritesFail();
        ExpectToldUnwritten(c, before);
    }
    m_frontEnd->SetRuntimeMode(false);
}

TEST_F(TeamSelection, StartListFilesNameTeamsByTheirFileNames)
{
    AddSkiJumpers({u"Aho-FIN"});
    const std::u16string file = EncodeFileName(u"a:b");
    ASSERT_NE(file, u"a:b");
    AddTeam(file, {u"Aho-FIN"});
    CMTeamStartList list;
    list.Add(file);
    list.Save(OfflineGame(u"Team Start List.xml"));
    Start();
    PushSelection();
    CMTeamSelectionScreen& screen = Selection();
    EXPECT_EQ(screen.GetStartListIds(), (Ids{u"a:b"}));
    // Its members are found through the file.
    EXPECT_EQ(StartEntry(0).GetItemList()->GetItemState(0), kCpu);
    m_frontEnd->PopScreen(kPopDone);
    Pump();
    // Written as the season reads it: the file name, which it can load.
    CMTeamStartList saved;
    saved.Load(OfflineGame(u"Team Start List.xml"));
    ASSERT_EQ(saved.GetCount(), 1u);
    EXPECT_EQ(saved.Get(0), file);
}

TEST_F(TeamSelection, MemberCellsTellKnownJumpersAndPlayers)
{
    MakeFourTeams();
    Start();
    PushSelection();
    CMTeamSelectionScreen& screen = Selection();
    struct Case
    {
        const char16_t* team;
        std::vector<uint32_t> cells;
        uint32_t base;
    };
    const Case cases[] = {
        {u"FIN", {kCpu, kPerson, kCpu, kCpu}, kPerson},
        {u"GER", {kCpu, kRed, kRed, kCpu}, kCpu},
        {u"NOR", {kCpu, kRed, kRed, kRed}, kCpu},
    };
    for (const Case& c : cases)
    {
        const auto& pool = screen.GetPoolRows();
        const auto found =
            std::find_if(pool.begin(), pool.end(),
                         [&c](const auto& entry) { return entry->GetListButton()->GetKey() == c.team; });
        ASSERT_NE(found, pool.end()) << WideToUtf8(c.team);
        EXPECT_EQ(Cells(*(*found)->GetListButton()), c.cells) << WideToUtf8(c.team);
        EXPECT_EQ((*found)->GetListButton()->GetBaseColour(), c.base) << WideToUtf8(c.team);
    }
    std::u16string player;
    EXPECT_TRUE(screen.GetMemberPlayer(u"FIN", 1, player));
    EXPECT_EQ(player, u"Pat");
    EXPECT_FALSE(screen.GetMemberPlayer(u"XYZ", 0, player));
    // The colours go along to the start list.
    screen.OnAddAll(0);
    EXPECT_EQ(screen.GetStartListTeamId(1), u"FIN");
    EXPECT_EQ(Cells(*StartEntry(1).GetItemList()), (std::vector<uint32_t>{kCpu, kPerson, kCpu, kCpu}));
    EXPECT_EQ(StartEntry(1).GetMainButton()->GetBaseColour(), kPerson);
}

TEST_F(TeamSelection, AddingAppendsAndRemovingReturnsToTheSortedPlace)
{
    MakeFourTeams();
    Start();
    PushSelection();
    CMTeamSelectionScreen& screen = Selection();
    EXPECT_EQ(screen.GetPoolIds(), (Ids{u"AUT", u"FIN", u"GER", u"NOR"}));
    screen.OnAddClicked(3);
    screen.OnAddClicked(0);
    EXPECT_EQ(screen.GetStartListIds(), (Ids{u"NOR", u"AUT"}));
    EXPECT_EQ(screen.GetStartListBar()->GetPosition(), 0u);
    EXPECT_EQ(StartEntry(1).GetY(), 30.0f);
    screen.OnRemoveClicked(0);
    EXPECT_EQ(screen.GetPoolIds(), (Ids{u"FIN", u"GER", u"NOR"}));
    EXPECT_EQ(screen.GetPoolRows()[2]->GetY(), 60.0f);
    EXPECT_EQ(screen.GetStartListIds(), (Ids{u"AUT"}));
    // Out-of-range clicks (stale handlers) do nothing.
    screen.OnAddClicked(9);
    screen.OnRemoveClicked(-1);
    EXPECT_EQ(screen.GetStartListIds(), (Ids{u"AUT"}));
    screen.OnRemoveAll(0);
    EXPECT_TRUE(screen.GetStartListIds().empty());
    EXPECT_EQ(screen.GetPoolCount()->GetText(), u"4");
}

TEST_F(TeamSelection, AddAllMovesTeamsTheFilterHides)
{
    MakeFourTeams();
    Start();
    PushSelection();
    CMTeamSelectionScreen& screen = Selection();
    struct Case
    {
        const char16_t* filter;
        const char16_t* shown;
    };
    // A word of the country name or the nation code.
    for (const Case& c : {Case{u"nor", u"1"}, Case{u"GER", u"1"}, Case{u"land", u"0"}, Case{u"fin", u"1"}})
    {
        screen.GetFilterBox()->SetText(c.filter, true);
        Pump();
        EXPECT_EQ(screen.GetPoolCount()->GetText(), c.shown) << WideToUtf8(c.filter);
    }
    screen.OnAddAll(0);
    EXPECT_EQ(screen.GetStartListIds(), (Ids{u"AUT", u"FIN", u"GER", u"NOR"}));
    EXPECT_EQ(screen.GetPoolCount()->GetText(), u"0");
    EXPECT_EQ(screen.GetStartListCount()->GetText(), u"4");
}

TEST_F(TeamSelection, DropsPastEitherEndLandAtTheEnds)
{
    MakeFourTeams();
    Start();
    PushSelection();
    CMTeamSelectionScreen& screen = Selection();
    screen.OnAddAll(0);
    const float top = screen.GetStartListView()->GetY() + screen.GetStartListView()->GetParentOriginY();
    struct Case
    {
        uint32_t from;
        float y;
        Ids order;
    };
    const Case cases[] = {
        {0, top + 2000.0f, {u"FIN", u"GER", u"NOR", u"AUT"}},
        {3, top - 500.0f, {u"AUT", u"FIN", u"GER", u"NOR"}},
        {0, top + 45.0f, {u"FIN", u"AUT", u"GER", u"NOR"}},
    };
    for (const Case& c : cases)
    {
        CMTeamRow& dragged = StartEntry(c.from);
        EXPECT_TRUE(screen.OnDragBegin(&dragged, nullptr, 0.0f, c.y));
        EXPECT_TRUE(dragged.GetBand()->IsVisible());
        EXPECT_TRUE(screen.OnDragOver(&dragged, screen.GetStartListView(), 0.0f, c.y));
        EXPECT_EQ(dragged.GetX(), 5.0f);
        EXPECT_TRUE(screen.OnDragEnd(&dragged, nullptr, 0.0f, c.y));
        EXPECT_FALSE(dragged.GetBand()->IsVisible());
        EXPECT_EQ(screen.GetStartListIds(), c.order);
        for (uint32_t i = 0; i < 4; ++i)
            EXPECT_EQ(StartEntry(i).GetY(), 30.0f * static_cast<float>(i));
    }
}

TEST_F(TeamSelection, FolderAndMapChangesRecolourAndStartListTeamsWithoutAFileShowMissing)
{
    MakeFourTeams();
    Start();
    PushSelection();
    CMTeamSelectionScreen& screen = Selection();
    screen.OnAddClicked(1);
    ASSERT_EQ(screen.GetStartListIds(), (Ids{u"FIN"}));
    // A member's file goes: his cell turns red.
    const std::filesystem::path aside = Native(GetDocumentsPath(u"Hovarin", true) + u"aside.xml");
    std::filesystem::rename(Native(JumperPath(u"Aho-FIN")), aside);
    m_frontEnd->RefreshSkiJumpers();
    PumpPastPoll();
    EXPECT_EQ(StartEntry(0).GetItemList()->GetItemState(0), kRed);
    // His team opened and left meanwhile; his file comes back: so does his
    // cell's colour.
    screen.OnStartListNameClick(0);
    Pump();
    EXPECT_EQ(m_frontEnd->GetCurrentScreen(), &Editor());
    m_frontEnd->PopScreen(kPopDone);
    Pump();
    std::filesystem::rename(aside, Native(JumperPath(u"Aho-FIN")));
    m_frontEnd->RefreshSkiJumpers();
    PumpPastPoll();
    EXPECT_EQ(Cells(*StartEntry(0).GetItemList()), (std::vector<uint32_t>{kCpu, kPerson, kCpu, kCpu}));
    // A player takes a member: cell and entry turn 0xCCFFFF.
    SavePlayerMap({{u"Eck-GER", u"Pat"}});
    screen.OnPlayerMapChanged(0);
    const auto& pool = screen.GetPoolRows();
    ASSERT_EQ(screen.GetPoolIds(), (Ids{u"AUT", u"GER", u"NOR"}));
    EXPECT_EQ(pool[1]->GetListButton()->GetItemState(0), kPerson);
    EXPECT_EQ(pool[1]->GetListButton()->GetBaseColour(), kPerson);
    EXPECT_EQ(StartEntry(0).GetMainButton()->GetBaseColour(), kCpu);
    // Team files go: the pool's team leaves the pool, the start list's
    // stays, shown missing.
    const std::filesystem::path finland = Native(GetDocumentsPath(u"Hovarin", true) + u"FIN.xml");
    std::filesystem::rename(Native(TeamPath(u"FIN", false)), finland);
    std::filesystem::remove(Native(TeamPath(u"NOR", false)));
    m_frontEnd->RefreshTeams();
    PumpPastPoll();
    EXPECT_EQ(screen.GetStartListIds(), (Ids{u"FIN"}));
    EXPECT_TRUE(StartEntry(0).IsMissing());
    EXPECT_EQ(StartEntry(0).GetMainButton()->GetBaseColour(), kRed);
    EXPECT_EQ(screen.GetPoolIds(), (Ids{u"AUT", u"GER"}));
    // Back, it is shown as it is now: its members are the computer's since
    // the player took Eck.
    std::filesystem::rename(finland, Native(TeamPath(u"FIN", false)));
    m_frontEnd->RefreshTeams();
    PumpPastPoll();
    EXPECT_EQ(screen.GetStartListIds(), (Ids{u"FIN"}));
    EXPECT_FALSE(StartEntry(0).IsMissing());
    EXPECT_EQ(StartEntry(0).GetMainButton()->GetBaseColour(), kCpu);
    EXPECT_EQ(Cells(*StartEntry(0).GetItemList()), (std::vector<uint32_t>{kCpu, kCpu, kCpu, kCpu}));
    EXPECT_EQ(screen.GetPoolIds(), (Ids{u"AUT", u"GER"}));
}

TEST_F(TeamSelection, NewTeamOffersTheNationsWithoutATeam)
{
    MakeFourTeams();
    Start();
    PushSelection();
    CMTeamSelectionScreen& screen = Selection();
    screen.OnNewTeamClick(0);
    Pump();
    CMSelectionDialog& dialog = *screen.GetNationDialog();
    ASSERT_NE(dialog.GetParent(), nullptr);
    Ids expected;
    for (const std::u16string& code : CMTeamSelectionScreen::GetNationCodes())
    {
        if (code != u"AUT" && code != u"FIN" && code != u"GER" && code != u"NOR")
            expected.push_back(code);
    }
    EXPECT_EQ(CMTeamSelectionScreen::GetNationCodes().size(), 196u);
    EXPECT_EQ(expected.size(), 192u);
    EXPECT_EQ(expected.front(), u"AFG");
    EXPECT_EQ(expected.back(), u"ZIM");
    Ids offered;
    for (size_t i = 0; i < dialog.GetRowCount(); ++i)
        offered.push_back(dialog.GetRow(i)->GetKey());
    EXPECT_EQ(offered.size(), expected.size());
    std::sort(expected.begin(), expected.end());
    std::sort(offered.begin(), offered.end());
    EXPECT_EQ(offered, expected);
    // Choosing Sweden opens the editor of a new team SWE.
    dialog.GetEditBox()->SetText(u"Sweden", true);
    dialog.Accept();
    Pump();
    EXPECT_EQ(m_frontEnd->GetCurrentScreen(), &Editor());
    EXPECT_EQ(Editor().GetTeamName(), u"SWE");
    EXPECT_EQ(Editor().GetTeamId(), u"SWE");
    EXPECT_EQ(Editor().GetCountryLabel()->GetText(), u"Sweden (SWE)");
    m_frontEnd->PopScreen(kPopDone);
    Pump();
    EXPECT_TRUE(FileExists(TeamPath(u"SWE", false)));
    PumpPastPoll();
    EXPECT_EQ(Selection().GetPoolIds(), (Ids{u"AUT", u"FIN", u"GER", u"NOR", u"SWE"}));
}

// "nor.xml" beside "NOR.xml" is one team twice over. The team is "NOR", the
// first in the folder's order, and the player is told which file is not
// used, once a visit; a start list naming "nor" and "NOR" names Norway
// once, as the season plays it, and is written so. Without "NOR.xml" "nor"
// is the team, the entry stays Norway, and NEW TEAM offers no second
// Norway.
TEST_F(TeamSelection, FilesOfOneTeamInOtherLettersAreOneTeamAndTheOtherIsTold)
{
    MakeFourTeams();
    AddTeam(u"nor", {u"Aho-FIN", u"Berg-FIN"});
    CMTeamStartList list;
    list.Add(u"nor");
    list.Add(u"NOR");
    const std::u16string path = OfflineGame(u"Team Start List.xml");
    list.Save(path);
    Start();
    PushSelection();
    CMTeamSelectionScreen& screen = Selection();
    const std::u16string told =
        ReplaceAll(ReplaceAll(WindowManager()->GetLanguageTable()->GetText(u"TEAMCASE"), u"%1", u"nor.xml"),
                   u"%2", u"NOR.xml") +
        u"\nHovarin/Teams/";
    EXPECT_EQ(WideToUtf8(MessageText()), WideToUtf8(told));
    EXPECT_EQ(screen.GetStartListIds(), (Ids{u"NOR"}));
    EXPECT_FALSE(StartEntry(0).IsMissing());
    EXPECT_EQ(Cells(*StartEntry(0).GetItemList()), (std::vector<uint32_t>{kCpu, kRed, kRed, kRed}));
    EXPECT_EQ(screen.GetPoolIds(), (Ids{u"AUT", u"FIN", u"GER"}));
    // Told once a visit, not at every change of the folder.
    m_frontEnd->CloseMessage();
    m_frontEnd->RefreshTeams();
    PumpPastPoll();
    EXPECT_EQ(MessageText(), u"");
    m_frontEnd->PopScreen(kPopDone);
    Pump();
    CMTeamStartList written;
    written.Load(path);
    ASSERT_EQ(written.GetCount(), 1u) << fetest::ReadBytes(Native(path));
    EXPECT_EQ(written.Get(0), u"NOR");
    PushSelection();
    EXPECT_EQ(WideToUtf8(MessageText()), WideToUtf8(told));
    m_frontEnd->CloseMessage();

    // Alone, "nor" is the team.
    std::filesystem::remove(Native(TeamPath(u"NOR", false)));
    m_frontEnd->RefreshTeams();
    PumpPastPoll();
    ASSERT_EQ(screen.GetStartListRows().size(), 1u);
    EXPECT_FALSE(StartEntry(0).IsMissing());
    EXPECT_EQ(Cells(*StartEntry(0).GetItemList()), (std::vector<uint32_t>{kCpu, kPerson, kRed, kRed}));
    EXPECT_EQ(MessageText(), u"");
    screen.OnNewTeamClick(0);
    Pump();
    const CMSelectionDialog& dialog = *screen.GetNationDialog();
    EXPECT_EQ(dialog.GetRowCount(), 192u);
    for (size_t i = 0; i < dialog.GetRowCount(); ++i)
        EXPECT_NE(dialog.GetRow(i)->GetKey(), u"NOR");
}

// In a running season the team selection reads the season's copies, kept in
// no folder the player chose: the message names the team, the file it plays
// and the file it leaves unused, not the season's folder.
TEST_F(TeamSelection, InARunningSeasonFilesOfOneTeamInOtherLettersAreToldByTheTeam)
{
    const std::u16string teams = GetDocumentsPath(u"Hovarin\\Runtime\\Teams", true);
    // A season holds its start lists.
    CMTeamStartList().Save(GetDocumentsPath(u"Hovarin\\Runtime", true) + u"Team Start List.xml");
    for (const char16_t* id : {u"NOR", u"nor", u"FIN"})
    {
        CMTeam team(false);
        team.SetName(id);
        team.Save(teams + id + u".xml");
    }
    Start();
    m_frontEnd->SetRuntimeMode(true);
    PushSelection();
    const std::u16string told = ReplaceAll(
        ReplaceAll(ReplaceAll(WindowManager()->GetLanguageTable()->GetText(u"TEAMCASER"), u"%1", u"NOR"),
                   u"%2", u"NOR.xml"),
        u"%3", u"nor.xml");
    EXPECT_EQ(WideToUtf8(MessageText()), WideToUtf8(told));
    EXPECT_EQ(MessageText().find(u"Runtime"), std::u16string::npos);
    EXPECT_NE(MessageText().find(u"leaves \"nor.xml\" unused"), std::u16string::npos);
    EXPECT_EQ(Selection().GetPoolIds(), (Ids{u"FIN", u"NOR"}));
    m_frontEnd->CloseMessage();
}

TEST_F(TeamSelection, TheSuperTeamScreenUsesItsOwnFilesAndEditor)
{
    AddSkiJumpers({u"Aho-FIN", u"Berg-FIN", u"Eck-GER"});
    AddTeam(u"FIN", {u"Aho-FIN", u"Berg-FIN"}, true);
    AddTeam(u"GER", {u"Eck-GER"}, true);
    AddTeam(u"AUT", {}, false);
    CMTeamStartList list;
    list.Add(u"GER");
    list.Add(u"AUT");
    list.Save(OfflineGame(u"Super Team Start List.xml"));
    Start();
    PushSelection(true);
    CMTeamSelectionScreen& screen = Selection(true);
    EXPECT_TRUE(screen.IsSuperTeam());
    // AUT is a team, no super team: missing here.
    EXPECT_EQ(screen.GetStartListIds(), (Ids{u"GER", u"AUT"}));
    EXPECT_TRUE(screen.GetStartListRows()[1]->IsMissing());
    screen.OnRemoveClicked(1);
    EXPECT_EQ(screen.GetPoolIds(), (Ids{u"FIN"}));
    EXPECT_EQ(screen.GetStartListRows()[0]->GetItemList()->GetMemberCount(), 2u);
    EXPECT_EQ(screen.GetPoolRows()[0]->GetListButton()->GetMemberCount(), 2u);
    screen.OnTeamNameClick(0);
    Pump();
    EXPECT_EQ(m_frontEnd->GetCurrentScreen(), m_frontEnd->GetScreen(ScreenId::SuperTeamEditor));
    EXPECT_EQ(Editor(true).GetMemberId(1), u"Berg-FIN");
    m_frontEnd->PopScreen(kPopDone);
    m_frontEnd->PopScreen(kPopDone);
    Pump();
    EXPECT_FALSE(FileExists(OfflineGame(u"Team Start List.xml")));
    CMTeamStartList saved;
    saved.Load(OfflineGame(u"Super Team Start List.xml"));
    ASSERT_EQ(saved.GetCount(), 1u);
    EXPECT_EQ(saved.Get(0), u"GER");
}

TEST_F(TeamSelection, ADamagedStartListIsToldAndKeptBeforeThePopWrites)
{
    MakeFourTeams();
    fetest::WriteBytes(Native(OfflineGame(u"Team Start List.xml")), "<startlist-team broken");
    Start();
    PushSelection();
    EXPECT_NE(MessageText(), u"");
    EXPECT_TRUE(Selection().GetStartListIds().empty());
    EXPECT_EQ(Selection().GetPoolIds().size(), 4u);
    auto kept = Native(OfflineGame(u"Team Start List-1.xml"));
    if (!std::filesystem::exists(kept))
        kept = Native(OfflineGame(u"Team Start List-2.xml"));
    ASSERT_TRUE(std::filesystem::exists(kept));
    EXPECT_EQ(fetest::ReadBytes(kept), "<startlist-team broken");
    m_frontEnd->CloseMessage();
    m_frontEnd->PopScreen(kPopDone);
    Pump();
    CMTeamStartList saved;
    saved.Load(OfflineGame(u"Team Start List.xml"));
    EXPECT_EQ(saved.GetCount(), 0u);
}

// The watcher tells the screen of its own move of a damaged list aside, as
// late as a busy machine runs it: the teams chosen since stay, and the pop
// writes them.
TEST_F(TeamSelection, TheNoticeOfItsOwnMoveOfADamagedListKeepsTheTeamsChosenSince)
{
    MakeFourTeams();
    fetest::WriteBytes(Native(OfflineGame(u"Team Start List.xml")), "<startlist-team broken");
    Start();
    PushSelection();
    m_frontEnd->CloseMessage();
    Selection().OnAddClicked(1);
    ASSERT_EQ(Selection().GetStartListIds(), (Ids{u"FIN"}));
    Selection().OnStartListFileChanged(0);
    EXPECT_EQ(Selection().GetStartListIds(), (Ids{u"FIN"}));
    // A list that arrives at the path afterwards is read as ever.
    CMTeamStartList arrived;
    arrived.Add(u"GER");
    arrived.Save(OfflineGame(u"Team Start List.xml"));
    Selection().OnStartListFileChanged(0);
    EXPECT_EQ(Selection().GetStartListIds(), (Ids{u"GER"}));
    Selection().OnAddClicked(0);
    m_frontEnd->PopScreen(kPopDone);
    Pump();
    CMTeamStartList saved;
    saved.Load(OfflineGame(u"Team Start List.xml"));
    ASSERT_EQ(saved.GetCount(), 2u);
    EXPECT_EQ(saved.Get(0), u"GER");
}

TEST_F(TeamSelection, ADamagedPlayerMapIsToldAndLeftAsItIs)
{
    MakeFourTeams();
    fetest::WriteBytes(Native(OfflineGame(u"Player Map.xml")), "<playermap");
    Start();
    PushSelection();
    EXPECT_NE(MessageText(), u"");
    EXPECT_TRUE(Selection().GetPlayerMap().GetEntries().empty());
    const auto& fin = *Selection().GetPoolRows()[1];
    EXPECT_EQ(fin.GetListButton()->GetKey(), u"FIN");
    EXPECT_EQ(fin.GetListButton()->GetItemState(1), kCpu);
    EXPECT_EQ(fin.GetListButton()->GetBaseColour(), kCpu);
    EXPECT_EQ(fetest::ReadBytes(Native(OfflineGame(u"Player Map.xml"))), "<playermap");
}

TEST_F(TeamSelection, ADamagedTeamFileIsToldAndItsEditorNotShown)
{
    MakeFourTeams();
    fetest::WriteBytes(Native(TeamPath(u"NOR", false)), "<team broken");
    Start();
    PushSelection();
    CMTeamSelectionScreen& screen = Selection();
    ASSERT_EQ(screen.GetPoolIds().back(), u"NOR");
    screen.OnTeamNameClick(3);
    Pump();
    EXPECT_NE(MessageText(), u"");
    EXPECT_EQ(m_frontEnd->GetCurrentScreen(), &screen);
    EXPECT_EQ(fetest::ReadBytes(Native(TeamPath(u"NOR", false))), "<team broken");
}

// A running season's copy of a team that cannot be read is named by the
// team and the way on that keeps the season; the editor writes nothing.
TEST_F(TeamSelection, ARunningSeasonsDamagedTeamIsToldByItsNameAndLeftAsItIs)
{
    const std::u16string teams = GetDocumentsPath(u"Hovarin\\Runtime\\Teams", true);
    CMTeamStartList().Save(GetDocumentsPath(u"Hovarin\\Runtime", true) + u"Team Start List.xml");
    CMTeam finland(false);
    finland.SetName(u"FIN");
    finland.Save(teams + u"FIN.xml");
    fetest::WriteBytes(Native(teams + u"NOR.xml"), "<team broken");
    Start();
    m_frontEnd->SetRuntimeMode(true);
    PushSelection();
    CMTeamSelectionScreen& screen = Selection();
    ASSERT_EQ(screen.GetPoolIds(), (Ids{u"FIN", u"NOR"}));
    m_frontEnd->CloseMessage();
    screen.OnTeamNameClick(1);
    Pump();
    const std::u16string message = MessageText();
    // Named by its nation, as the player knows it.
    const CMLanguageTable& texts = *WindowManager()->GetLanguageTable();
    // No saved season: the way on is the start list.
    EXPECT_EQ(message,
              ReplaceAll(seasonscreenstest::WithoutSave(texts.GetText(u"SFTEAM"), texts.GetText(u"SFWTEAMN")),
                         u"%1", texts.GetText(u"CC-NOR") + u" (NOR)"))
        << WideToUtf8(message);
    EXPECT_EQ(message.find(u"Runtime"), std::u16string::npos);
    EXPECT_EQ(m_frontEnd->GetCurrentScreen(), &screen);
    m_frontEnd->CloseMessage();
    m_frontEnd->PopScreen(kPopDone);
    Pump();
    EXPECT_EQ(fetest::ReadBytes(Native(teams + u"NOR.xml")), "<team broken");
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(Native(teams)))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"FIN.xml", "NOR.xml"}));
}

TEST_F(TeamSelection, NamedStartListsSaveLoadAndFailWithoutLoss)
{
    MakeFourTeams();
    Start();
    PushSelection();
    CMTeamSelectionScreen& screen = Selection();
    screen.OnAddClicked(2);
    screen.OnAddClicked(0);
    screen.OnSaveClicked(0);
    screen.GetSaveDialog()->GetNameBox()->SetText(u"Mine: best", false);
    screen.OnSaveChosen(false);
    const std::u16string named =
        GetDocumentsPath(u"Hovarin\\Start Lists\\Team", true) + EncodeFileName(u"Mine: best") + u".xml";
    ASSERT_TRUE(FileExists(named));
    const std::string before = fetest::ReadBytes(Native(named));
    screen.GetSaveDialog()->Close();
    // A writer that fails: the message, the file as it was.
    screen.OnRemoveAll(0);
    {
        fetest::FailingPlainWriter failing;
        fetest::PlainWriterSwap swap(&failing);
        screen.OnSaveChosen(false);
        Pump();
    }
    EXPECT_NE(MessageText(), u"");
    EXPECT_EQ(fetest::ReadBytes(Native(named)), before);
    m_frontEnd->CloseMessage();
    screen.LoadStartList(named);
    EXPECT_EQ(screen.GetStartListIds(), (Ids{u"GER", u"AUT"}));
    // A damaged named list leaves the start list alone.
    const std::u16string broken = GetDocumentsPath(u"Hovarin\\Start Lists\\Team", true) + u"Broken.xml";
    fetest::WriteBytes(Native(broken), "<nonsense/>");
    m_frontEnd->RefreshTeamStartLists();
    Pump();
    screen.OnLoadClicked(0);
    screen.GetLoadDialog()->GetNameBox()->SetText(u"Broken", true);
    screen.GetLoadDialog()->Accept();
    Pump();
    EXPECT_NE(MessageText(), u"");
    EXPECT_EQ(screen.GetStartListIds(), (Ids{u"GER", u"AUT"}));
}

TEST_F(TeamSelection, TheCupMenuOpensBothScreens)
{
    MakeFourTeams();
    Start();
    m_frontEnd->PushScreen(ScreenId::OfflineCupMenu);
    Pump();
    auto& menu = *static_cast<CMOfflineCupMenu*>(m_frontEnd->GetScreen(ScreenId::OfflineCupMenu));
    for (ScreenId id : {ScreenId::TeamSelection, ScreenId::SuperTeamSelection})
    {
        menu.GetButton(id == ScreenId::TeamSelection ? u"TC002" : u"STC002")->FireEventNow(CMUiEvent::kClick);
        Pump();
        EXPECT_EQ(m_frontEnd->GetCurrentScreen(), m_frontEnd->GetScreen(id));
        const bool superTeam = id == ScreenId::SuperTeamSelection;
        EXPECT_EQ(Selection(superTeam).GetPoolIds().size(), superTeam ? 0u : 4u);
        m_frontEnd->PopScreen(kPopDone);
        Pump();
    }
}

// A team added shows the start list from its top; ADD ALL leaves it where
// it stands.
TEST_F(TeamSelection, AnAddedTeamShowsTheTopOfTheStartListAndAddAllStays)
{
    CMTeamSelectionScreen& screen = ShowThirtyTeams();
    CMVerticalScrollBar& bar = *screen.GetStartListBar();
    for (int i = 0; i < 25; ++i)
        screen.OnAddClicked(0);
    EXPECT_EQ(bar.GetPosition(), 0u);
    bar.ScrollToEnd();
    const uint32_t end = bar.GetPosition();
    ASSERT_GT(end, 0u);
    screen.OnAddClicked(0);
    EXPECT_EQ(bar.GetPosition(), 0u);
    bar.ScrollToEnd();
    screen.OnAddClicked(-1);
    EXPECT_GE(bar.GetPosition(), end);
    const uint32_t before = bar.GetPosition();
    screen.OnAddAll(0);
    EXPECT_TRUE(screen.GetPoolIds().empty());
    EXPECT_EQ(bar.GetPosition(), before);
}

TEST_F(TeamSelection, DraggingAtTheTopScrollsAtMostOnceIn51Ms)
{
    CMTeamSelectionScreen& screen = ShowThirtyTeams();
    screen.OnAddAll(0);
    screen.GetStartListBar()->ScrollToEnd();
    const uint32_t bottom = screen.GetStartListBar()->GetPosition();
    ASSERT_GT(bottom, 5u);
    const float top = screen.GetStartListView()->GetY() + screen.GetStartListView()->GetParentOriginY();
    CMTeamRow& dragged = StartEntry(29);
    const std::u16string id = screen.GetStartListTeamId(29);
    screen.OnDragBegin(&dragged, nullptr, 0.0f, top + 300.0f);
    // Not armed yet: the band at the top does nothing.
    Frame(100);
    screen.OnDragOver(&dragged, screen.GetStartListView(), 0.0f, top + 10.0f);
    EXPECT_EQ(screen.GetStartListBar()->GetPosition(), bottom);
    // Armed in the middle.
    screen.OnDragOver(&dragged, screen.GetStartListView(), 0.0f, top + 300.0f);
    struct Step
    {
        uint32_t ms;
        uint32_t rowsUp;
    };
    // One step, then none until 51 ms have passed since it.
    const Step steps[] = {{0, 1}, {20, 1}, {30, 1}, {1, 2}, {50, 2}, {1, 3}, {200, 4}};
    for (const Step& step : steps)
    {
        if (step.ms != 0)
            Frame(step.ms);
        screen.OnDragOver(&dragged, screen.GetStartListView(), 0.0f, top + 10.0f);
        EXPECT_EQ(bottom - screen.GetStartListBar()->GetPosition(), step.rowsUp) << step.ms;
    }
    screen.OnDragEnd(&dragged, nullptr, 0.0f, top + 10.0f);
    // Dropped on the first visible row.
    EXPECT_EQ(screen.GetStartListTeamId(bottom - 4), id);
}

TEST_F(TeamSelection, ClicksAndADragComposeTheStartList)
{
    MakeFourTeams();
    Start();
    PushSelection();
    CMTeamSelectionScreen& screen = Selection();
    // The arrows of the pool's entries 3 (NOR) and then 0 (AUT).
    Click(50.0f + 470.0f - 18.0f, 200.0f + 90.0f + 12.0f);
    Click(50.0f + 470.0f - 18.0f, 200.0f + 12.0f);
    ASSERT_EQ(screen.GetStartListIds(), (Ids{u"NOR", u"AUT"}));
    // AUT's handle dragged above the first entry.
    const float handleX = 710.0f + 435.0f + 10.0f;
    Mouse(kInputMouseMove, 0, handleX, 242.0f);
    Mouse(kInputLeftButtonDown, kMouseStateLeft, handleX, 242.0f);
    Mouse(kInputMouseMove, 0, handleX, 220.0f);
    Mouse(kInputMouseMove, 0, handleX, 205.0f);
    Mouse(kInputLeftButtonUp, 0, handleX, 205.0f);
    Pump();
    EXPECT_EQ(screen.GetStartListIds(), (Ids{u"AUT", u"NOR"}));
    // The remove button of the first entry.
    Click(710.0f + 500.0f - 18.0f, 212.0f);
    EXPECT_EQ(screen.GetStartListIds(), (Ids{u"NOR"}));
    EXPECT_EQ(screen.GetPoolIds(), (Ids{u"AUT", u"FIN", u"GER"}));
}

} // namespace

namespace
{

// A team or super team whose file cannot be read (cut in half, a folder or
// a pipe in its place, a file the game may not read), in the player's
// folders and in a running season. A click on its row opens no editor and
// tells why, naming the team as the player knows it (his folders' path
// below his documents folder, the season's team by its nation), never by
// the machine's path; from then on, and whenever the lists are built, the
// row shows why, red. It leaves the start list as any other, and nothing
// on disk changes.
TEST_F(TeamSelection, ATeamWhoseFileCannotBeReadIsToldOnAClickAndShownOnItsRow)
{
    namespace fs = std::filesystem;
    using hvr4test::Spoil;
    Start();
    const CMLanguageTable& texts = *WindowManager()->GetLanguageTable();
    const std::u16string norway = texts.GetText(u"CC-NOR");
    const auto closeMessages = [this]
    {
        for (int i = 0; i < 8 && MessageText() != u""; ++i)
        {
            m_frontEnd->CloseMessage();
            Pump();
        }
    };
    for (const bool runtime : {false, true})
    {
        for (const bool superTeam : {false, true})
        {
            for (const hvr4test::SpoilCase& c : hvr4test::kSpoilCases)
            {
                SCOPED_TRACE(std::string(runtime ? "season, " : "set-up, ") +
                             (superTeam ? "super team, " : "team, ") + c.name);
                const std::u16string top =
                    GetDocumentsPath(runtime ? u"Hovarin\\Runtime" : u"Hovarin\\Offline Game", true);
                const std::u16string folder =
                    GetDocumentsPath(std::u16string(runtime ? u"Hovarin\\Runtime\\" : u"Hovarin\\") +
                                         (superTeam ? u"Super Teams" : u"Teams"),
                                     true);
                const std::u16string path = folder + u"NOR.xml";
                const fs::path nor = Native(path);
                CMTeam team(superTeam);
                team.SetName(u"NOR");
                team.SetMember(0, u"Gold-NOR");
                team.Save(path);
                const std::string good = fetest::ReadBytes(nor);
                CMTeamStartList listed;
                listed.Add(u"NOR");
                listed.Save(top + (superTeam ? u"Super Team Start List.xml" : u"Team Start List.xml"));
                CMPlayerMap().Save(top + u"Player Map.xml");
                m_frontEnd->SetRuntimeMode(runtime);
                m_frontEnd->RefreshTeams();
                m_frontEnd->RefreshSuperTeams();
                Pump();
                PushSelection(superTeam);
                CMTeamSelectionScreen& screen = Selection(superTeam);
                ASSERT_EQ(screen.GetStartListIds(), Ids{u"NOR"});
                EXPECT_EQ(screen.GetStartListRows()[0]->GetUnreadCause(), u"");
                closeMessages();

                if (!hvr4test::SpoilFile(nor, c.spoil))
                {
                    hvr4test::MendFile(nor, good);
                    m_frontEnd->PopAllScreens();
                    Pump();
                    continue;
                }
                const auto before = hvr4test::SnapshotFolder(Native(folder));
                const SeasonFile kind = superTeam ? SeasonFile::kSuperTeam : SeasonFile::kTeam;
                const std::u16string seasonTeam = DescribeSeasonFile(texts, kind, u"NOR");
                std::u16string expected = ReplaceAll(texts.GetText(c.key), u"%1", ShownUserFile(path));
                if (runtime && c.spoil == Spoil::kCutInHalf)
                    expected = ReplaceAll(
                        seasonscreenstest::WithoutSave(texts.GetText(superTeam ? u"SFSTEAM" : u"SFTEAM"),
                                                       texts.GetText(superTeam ? u"SFWSTEAMN" : u"SFWTEAMN")),
                        u"%1", norway + u" (NOR)");
                else if (runtime && c.spoil == Spoil::kNoAccess)
                    expected = ReplaceAll(texts.GetText(c.key), u"%1", ShownSeasonFile(texts, seasonTeam));
                const std::u16string seasonLine =
                    c.spoil == Spoil::kFolder ? ReplaceAll(texts.GetText(u"SFDIR"), u"%1", seasonTeam)
                                              : ReplaceAll(texts.GetText(u"SFNOFILE"), u"%1", seasonTeam);
                const std::u16string cause = texts.GetText(c.rowKey);
                const auto expectTold = [&]
                {
                    const std::u16string message = MessageText();
                    if (runtime && (c.spoil == Spoil::kFolder || c.spoil == Spoil::kPipe))
                        EXPECT_EQ(message.substr(0, message.find(u'\n')), seasonLine) << WideToUtf8(message);
                    else
                        EXPECT_EQ(message, expected) << WideToUtf8(message);
                    EXPECT_EQ(message.find(u"Runtime"), std::u16string::npos);
                    EXPECT_EQ(message.find(PathForMessage(GetDocumentsPath())), std::u16string::npos);
                    EXPECT_EQ(m_frontEnd->GetCurrentScreen(), &screen);
                    m_frontEnd->CloseMessage();
                    Pump();
                };
                const auto expectRow = [&](const CMFlagListButton& button, const std::u16string& shownCause)
                {
                    EXPECT_EQ(button.GetName(), norway + u" (" + shownCause + u")");
                    EXPECT_EQ(button.GetBaseColour(), kRed);
                };

                // Found on a click: told, and the row shows why.
                screen.OnStartListNameClick(0);
                Pump();
                expectTold();
                EXPECT_EQ(screen.GetStartListRows()[0]->GetUnreadCause(), cause);
                expectRow(*screen.GetStartListRows()[0]->GetMainButton(), cause);

                // The lists built anew show it at once; a folder is no team
                // file, and its team stays missing on the start list.
                m_frontEnd->PopAllScreens();
                m_frontEnd->RefreshTeams();
                m_frontEnd->RefreshSuperTeams();
                Pump();
                PushSelection(superTeam);
                closeMessages();
                ASSERT_EQ(screen.GetStartListIds(), Ids{u"NOR"});
                CMTeamRow& row = *screen.GetStartListRows()[0];
                EXPECT_EQ(row.IsMissing(), c.spoil == Spoil::kFolder);
                EXPECT_EQ(row.GetUnreadCause(), cause);
                expectRow(*row.GetMainButton(), cause);
                screen.OnStartListNameClick(0);
                Pump();
                expectTold();

                // Removed, it goes to the pool as it is shown, and is told
                // from there too.
                screen.OnRemoveClicked(0);
                Pump();
                EXPECT_TRUE(screen.GetStartListIds().empty());
                if (c.spoil == Spoil::kFolder)
                    EXPECT_TRUE(screen.GetPoolIds().empty());
                else
                {
                    ASSERT_EQ(screen.GetPoolIds(), Ids{u"NOR"});
                    EXPECT_EQ(screen.GetPoolRows()[0]->GetUnreadCause(), cause);
                    expectRow(*screen.GetPoolRows()[0]->GetListButton(), cause);
                    screen.OnTeamNameClick(0);
                    Pump();
                    expectTold();
                }
                m_frontEnd->PopAllScreens();
                Pump();
                EXPECT_EQ(hvr4test::SnapshotFolder(Native(folder)), before);
                hvr4test::MendFile(nor, good);
            }
        }
    }
    m_frontEnd->SetRuntimeMode(false);
}

} // namespace
