/*
 * Runs the team editor against team and jumper files on disk: a test opens a team, changes its
 * slots through the chooser or by dragging, leaves the screen and reads the file back. Popping the
 * editor is what saves, and only when the team differs from the one loaded. The fixture's teams
 * supply the edge cases: an empty slot, a member whose jumper file does not exist, and a jumper
 * who belongs to a player. The front end works through its message loop, so pushes, pops and
 * dialogs are followed by a Pump, and a folder that is read again by PumpPastPoll, before anything
 * is checked.
 */
#include <chrono>
#include <filesystem>

#include <gtest/gtest.h>

#include "core/file_list.h"
#include "core/language_table.h"
#include "engine/app/window_manager.h"
#include "gui/edit_box.h"
#include "gui/flag_sprite.h"
#include "gui/folder_dialogs.h"
#include "gui/label.h"
#include "gui/list_buttons.h"
#include "gui/modal_box.h"
#include "gui/team_rows.h"
#include "platform/input_messages.h"
#include "tests/competition/screens/jumper_colours.h"
#include "tests/competition/screens/team_selection_test_support.h"
#include "tests/support/pixel_colour.h"

namespace
{

using Ids = std::vector<std::u16string>;
// A member without a ski jumper file.
constexpr uint32_t kMissing = 0xFF0000u;
using screenstest::kCpu;

class TeamEditor : public teamseltest::TeamSelectionTest
{
protected:
    void SetUp() override
    {
        // A skip in the base returns only from the base's own SetUp, so IsSkipped is asked before
        // any file is written or the front end started.
        TeamSelectionTest::SetUp();
        if (IsSkipped())
            return;
        // Gone-FIN is left out on purpose although the team below names him. Eck-GER has a file
        // but another nation, so a Finnish team must not be offered him.
        AddSkiJumpers({u"Aho-FIN", u"Berg-FIN", u"Cain-FIN", u"Dahl-FIN", u"Eck-GER"});
        AddTeam(u"FIN", {u"Aho-FIN", u"Berg-FIN", u"", u"Gone-FIN"});
        AddTeam(u"FIN", {u"Cain-FIN", u"Dahl-FIN"}, true);
        AddPlayer(u"Pat");
        SavePlayerMap({{u"Dahl-FIN", u"Pat"}});
        // Comes last, so that the files and the player map are already in place when the front end
        // starts.
        Start();
    }

    // Opens a team from its selection screen as the player does.
    CMTeamEditorScreen& Open(const std::u16string& code, bool superTeam = false)
    {
        // The editor is given its team before its screen is pushed. A team that cannot be opened
        // is recorded as a failure, but the editor is returned all the same.
        PushSelection(superTeam);
        EXPECT_TRUE(Editor(superTeam).EditTeam(code));
        m_frontEnd->PushScreen(superTeam ? ScreenId::SuperTeamEditor : ScreenId::TeamEditor);
        Pump();
        return Editor(superTeam);
    }

    // Empty slots stay in the list as empty strings, so a comparison covers the positions as well
    // as the names.
    static Ids Members(const CMTeamEditorScreen& editor)
    {
        Ids ids;
        for (uint32_t i = 0; i < editor.GetSlotCount(); ++i)
            ids.push_back(editor.GetMemberId(i));
        return ids;
    }

    // Loads the file into a fresh team, past the editor and the front end, so that it tells what
    // was really written.
    static Ids Saved(const std::u16string& id, bool superTeam)
    {
        CMTeam team(superTeam);
        team.Load(TeamPath(id, superTeam));
        Ids ids;
        for (uint32_t i = 0; i < team.GetMemberCount(); ++i)
            ids.push_back(team.GetMember(i));
        return ids;
    }

    // A jumper's file taken away or put back, as the player does it in the
    // folder, once the front end has read the folder again.
    void MoveJumperFile(const std::u16string& id, bool away)
    {
        const std::filesystem::path file = Native(JumperPath(id));
        // There is one fixed name for the file set aside, so a jumper has to be put back before
        // the next one is taken away.
        const std::filesystem::path aside = Native(GetDocumentsPath(u"Hovarin", true) + u"aside.xml");
        std::filesystem::rename(away ? file : aside, away ? aside : file);
        m_frontEnd->RefreshSkiJumpers();
        PumpPastPoll();
    }

    // Takes a slot counted from zero and a name without the nation: slot 2 and "Cain" put Cain-FIN
    // there, while an empty name clears the slot. The first Pump lets the dialog open before its
    // box is filled.
    void Choose(CMTeamEditorScreen& editor, int32_t slot, const std::u16string& typed)
    {
        editor.OnChooseClicked(slot);
        Pump();
        editor.GetChooser()->GetNameBox()->SetText(typed, true);
        editor.GetChooser()->Accept();
        Pump();
    }
};

TEST_F(TeamEditor, OpensTheTeamWithItsMembers)
{
    CMTeamEditorScreen& editor = Open(u"FIN");
    EXPECT_EQ(editor.GetCountryLabel()->GetText(), u"Finland (FIN)");
    EXPECT_NE(editor.GetFlag()->GetSprite(), nullptr);
    // A member without a ski jumper file keeps his place, shown missing.
    EXPECT_EQ(Members(editor), (Ids{u"Aho-FIN", u"Berg-FIN", u"", u"Gone-FIN"}));
    struct Case
    {
        uint32_t slot;
        const char16_t* name;
        bool edit;
        uint32_t colour;
    };
    // Only a member with a file gets the action button, and only one whose file is missing turns
    // red. An empty slot shows a dash in the ordinary colour, so it cannot be mistaken for a
    // missing jumper.
    for (const Case& c :
         {Case{0, u"Aho", true, kCpu}, Case{2, u"-", false, kCpu}, Case{3, u"Gone", false, kMissing}})
    {
        EXPECT_EQ(editor.GetRow(c.slot)->GetMainButton()->GetName(), c.name) << c.slot;
        EXPECT_EQ(editor.GetRow(c.slot)->GetActionButton()->IsVisible(), c.edit) << c.slot;
        EXPECT_EQ(editor.GetRow(c.slot)->GetMainButton()->GetBaseColour(), c.colour) << c.slot;
    }
    // Labels count from one while slots count from zero, and there is no label past the last slot.
    EXPECT_EQ(editor.GetSlotLabel(3)->GetText(), u"4:");
    EXPECT_EQ(editor.GetSlotLabel(4), nullptr);
}

// Both bytes and write time are compared, since saving equal content again would leave the bytes
// alike and move only the time. Escape and the back button have to behave the same.
TEST_F(TeamEditor, LeavingWithoutAChangeWritesNothing)
{
    struct Case
    {
        bool superTeam;
        bool escape;
        // A slot changed and changed back before leaving.
        bool undone;
    };
    for (const Case& c : {Case{false, false, false}, Case{false, true, true}, Case{true, true, false},
                          Case{true, false, true}})
    {
        SCOPED_TRACE(testing::Message() << c.superTeam << c.escape << c.undone);
        const std::filesystem::path file = Native(TeamPath(u"FIN", c.superTeam));
        // Two days back, so that a write during the test cannot land on the same time even where
        // the file system keeps coarse stamps.
        const auto stamp = std::filesystem::file_time_type::clock::now() - std::chrono::hours(48);
        std::filesystem::last_write_time(file, stamp);
        const std::string before = fetest::ReadBytes(file);
        CMTeamEditorScreen& editor = Open(u"FIN", c.superTeam);
        if (c.undone)
        {
            // The name is read before the slot is cleared, then typed in again. The team ends up
            // equal to the loaded one, so a mere note that something had changed would fail here.
            const std::u16string first = editor.GetRow(0)->GetMainButton()->GetName();
            Choose(editor, 0, u"");
            Choose(editor, 0, first);
        }
        if (c.escape)
            EXPECT_TRUE(editor.OnKeyDown(kKeyEscape, 1, 0, 0));
        else
            editor.OnBack(0);
        Pump();
        EXPECT_NE(m_frontEnd->GetCurrentScreen(), &editor);
        EXPECT_EQ(fetest::ReadBytes(file), before);
        EXPECT_EQ(std::filesystem::last_write_time(file), stamp);
        m_frontEnd->PopAllScreens();
        Pump();
    }
}

TEST_F(TeamEditor, AMemberWithoutAFileIsDrawnRedAndSavedUntilThePlayerChangesHim)
{
    CMTeamEditorScreen& editor = Open(u"FIN");
    // Row i of the member area: x 70..383, y 245 + 30 i, 25 high.
    const auto red = [](uint32_t p) {
        // The other row colours, 0xCCFFFF and 0xFFFF77, both have 255 in the middle channel, so
        // neither can pass for red.
        return hvr4test::Channel(p, 16) > 200 && hvr4test::Channel(p, 8) < 60 && hvr4test::Channel(p, 0) < 60;
    };
    const guitest::Image image = m_screen->Draw(0xFF000000u);
    // Slot 3 starts at 245 + 3 * 30 = 335 and ends at 360. Slot 0, whose jumper has a file, is the
    // counter-check.
    EXPECT_TRUE(hvr4test::AnyPixel(image, 1280, 70, 335, 383, 360, red));
    EXPECT_FALSE(hvr4test::AnyPixel(image, 1280, 70, 245, 383, 270, red));
    // Another slot changes: he is saved as he was.
    Choose(editor, 2, u"Cain");
    // The change in slot 2 is what makes this pop write the file. Without it the missing member
    // would survive merely because the file was left alone.
    m_frontEnd->PopScreen(kPopDone);
    Pump();
    EXPECT_EQ(Saved(u"FIN", false), (Ids{u"Aho-FIN", u"Berg-FIN", u"Cain-FIN", u"Gone-FIN"}));
    m_frontEnd->PopAllScreens();
    Pump();
    // The player takes him out on purpose.
    CMTeamEditorScreen& again = Open(u"FIN");
    // Read back from the file just saved, so the missing member has come through a full save and
    // load.
    EXPECT_EQ(again.GetMemberId(3), u"Gone-FIN");
    Choose(again, 3, u"");
    m_frontEnd->PopScreen(kPopDone);
    Pump();
    EXPECT_EQ(Saved(u"FIN", false), (Ids{u"Aho-FIN", u"Berg-FIN", u"Cain-FIN", u""}));
}

TEST_F(TeamEditor, AMembersFileThatGoesAndComesBackIsShownAsItIsNow)
{
    for (bool superTeam : {false, true})
    {
        const std::u16string id = superTeam ? u"Cain-FIN" : u"Aho-FIN";
        const std::string before = fetest::ReadBytes(Native(TeamPath(u"FIN", superTeam)));
        CMTeamEditorScreen& editor = Open(u"FIN", superTeam);
        // The reference is held across both folder reads, so the editor has to update this row in
        // place and not replace it.
        CMTeamMemberRow& row = *editor.GetRow(0);
        MoveJumperFile(id, true);
        EXPECT_EQ(editor.GetMemberId(0), id) << superTeam;
        EXPECT_EQ(row.GetMainButton()->GetBaseColour(), kMissing) << superTeam;
        EXPECT_FALSE(row.GetActionButton()->IsVisible()) << superTeam;
        MoveJumperFile(id, false);
        EXPECT_EQ(row.GetMainButton()->GetBaseColour(), kCpu) << superTeam;
        EXPECT_TRUE(row.GetActionButton()->IsVisible()) << superTeam;
        m_frontEnd->PopScreen(kPopDone);
        Pump();
        // Only the look of the row changed, never the team, so leaving must not alter the file.
        EXPECT_EQ(fetest::ReadBytes(Native(TeamPath(u"FIN", superTeam))), before) << superTeam;
        m_frontEnd->PopAllScreens();
        Pump();
    }
}

TEST_F(TeamEditor, ChoosingMovesAJumperAndAnEmptyNameClearsTheSlot)
{
    CMTeamEditorScreen& editor = Open(u"FIN");
    // Berg already sits in slot 1. Choosing him for slot 3 empties slot 1 and displaces Gone-FIN,
    // so no jumper stands in the team twice.
    Choose(editor, 3, u"Berg");
    EXPECT_EQ(Members(editor), (Ids{u"Aho-FIN", u"", u"", u"Berg-FIN"}));
    EXPECT_FALSE(editor.GetRow(1)->GetActionButton()->IsVisible());
    EXPECT_TRUE(editor.GetRow(3)->GetActionButton()->IsVisible());
    // A player's jumper shows in the player's colour.
    Choose(editor, 2, u"Dahl");
    // Dahl is the jumper that SetUp gave to the player Pat; Berg, checked next, has no player.
    EXPECT_EQ(editor.GetRow(2)->GetMainButton()->GetBaseColour(), 0xCCFFFFu);
    EXPECT_EQ(editor.GetRow(3)->GetMainButton()->GetBaseColour(), 0xFFFF77u);
    Choose(editor, 0, u"");
    EXPECT_EQ(Members(editor), (Ids{u"", u"", u"Dahl-FIN", u"Berg-FIN"}));
    EXPECT_EQ(editor.GetRow(0)->GetMainButton()->GetName(), u"-");
    EXPECT_FALSE(editor.GetRow(0)->GetActionButton()->IsVisible());
    m_frontEnd->PopScreen(kPopDone);
    Pump();
    EXPECT_EQ(Saved(u"FIN", false), (Ids{u"", u"", u"Dahl-FIN", u"Berg-FIN"}));
}

TEST_F(TeamEditor, TheChooserListsOnlyTheTeamsNation)
{
    CMTeamEditorScreen& editor = Open(u"FIN");
    editor.OnChooseClicked(1);
    Pump();
    CMNameSetDialog& chooser = *editor.GetChooser();
    Ids shown;
    for (size_t i = 0; i < chooser.GetRowCount(); ++i)
        shown.push_back(chooser.GetRow(i)->GetText());
    // The order of the rows is not under test, only who is listed.
    std::sort(shown.begin(), shown.end());
    EXPECT_EQ(shown, (Ids{u"Aho", u"Berg", u"Cain", u"Dahl"}));
    chooser.GetNameBox()->SetText(u"Eck", true);
    // Eck has a file, so it is his nation that gets him refused. The dialog stays open, as its
    // parent shows, until it is cancelled.
    chooser.Accept();
    Pump();
    // Not a jumper of the nation: refused, nothing changes.
    EXPECT_NE(chooser.GetParent(), nullptr);
    chooser.Cancel();
    Pump();
    EXPECT_EQ(Members(editor), (Ids{u"Aho-FIN", u"Berg-FIN", u"", u"Gone-FIN"}));
}

TEST_F(TeamEditor, AJumperWhoChangesNationLeavesTheTeam)
{
    CMTeamEditorScreen& editor = Open(u"FIN");
    editor.UpdateSkiJumper(u"Aho-FIN", u"Aho Renamed-FIN");
    // The nation is the ending of the id. Aho keeps his and only gets the new name, while Berg
    // goes from FIN to SWE and his slot is emptied. No file is renamed here, so this tests the
    // editor's answer to the news alone.
    editor.UpdateSkiJumper(u"Berg-FIN", u"Berg-SWE");
    EXPECT_EQ(Members(editor), (Ids{u"Aho Renamed-FIN", u"", u"", u"Gone-FIN"}));
    EXPECT_EQ(editor.GetRow(0)->GetMainButton()->GetName(), u"Aho Renamed");
}

TEST_F(TeamEditor, ARenamedJumperFollowsWhicheverNewsComesFirst)
{
    // The ski jumper editor tells the new id before the folder is read
    // again; a folder read in between shows the old id missing meanwhile.
    for (bool listFirst : {true, false})
    {
        // Written anew for each pass, because the pass before saved the new id into it.
        AddTeam(u"FIN", {u"Aho-FIN", u"Berg-FIN", u"", u"Gone-FIN"});
        CMTeamEditorScreen& editor = Open(u"FIN");
        std::filesystem::rename(Native(JumperPath(u"Aho-FIN")), Native(JumperPath(u"Aho Renamed-FIN")));
        if (listFirst)
        {
            m_frontEnd->RefreshSkiJumpers();
            PumpPastPoll();
            // The old id must stay in its slot although its file is gone. Were it dropped here,
            // the rename that follows would find nobody to change.
            EXPECT_EQ(editor.GetMemberId(0), u"Aho-FIN");
        }
        editor.UpdateSkiJumper(u"Aho-FIN", u"Aho Renamed-FIN");
        m_frontEnd->RefreshSkiJumpers();
        PumpPastPoll();
        EXPECT_EQ(editor.GetRow(0)->GetMainButton()->GetName(), u"Aho Renamed") << listFirst;
        EXPECT_EQ(editor.GetRow(0)->GetMainButton()->GetBaseColour(), kCpu) << listFirst;
        EXPECT_TRUE(editor.GetRow(0)->GetActionButton()->IsVisible()) << listFirst;
        m_frontEnd->PopScreen(kPopDone);
        Pump();
        EXPECT_EQ(Saved(u"FIN", false), (Ids{u"Aho Renamed-FIN", u"Berg-FIN", u"", u"Gone-FIN"}))
            << listFirst;
        // Gives the jumper his old file name back, so that the second pass starts from the same
        // folder.
        std::filesystem::rename(Native(JumperPath(u"Aho Renamed-FIN")), Native(JumperPath(u"Aho-FIN")));
        m_frontEnd->PopAllScreens();
        m_frontEnd->RefreshSkiJumpers();
        PumpPastPoll();
    }
}

TEST_F(TeamEditor, DeletingAsksAndLeavesWithoutWriting)
{
    struct Case
    {
        int32_t answer;
        bool exists;
        bool onEditor;
    };
    // Answer 1 keeps the team and answer 0 deletes it. The deleting case has to come last, since
    // the other needs the file to open the team.
    for (const Case& c : {Case{1, true, true}, Case{0, false, false}})
    {
        CMTeamEditorScreen& editor = Open(u"FIN");
        editor.OnDeleteClicked(0);
        Pump();
        ASSERT_NE(editor.GetDeleteQuestion()->GetParent(), nullptr);
        editor.GetDeleteQuestion()->OnButton(c.answer);
        Pump();
        EXPECT_EQ(FileExists(TeamPath(u"FIN", false)), c.exists) << c.answer;
        EXPECT_EQ(m_frontEnd->GetCurrentScreen() == &editor, c.onEditor) << c.answer;
        m_frontEnd->PopAllScreens();
        Pump();
    }
    EXPECT_FALSE(FileExists(TeamPath(u"FIN", false)));
}

// A failed save leaves the file and is told by the file as the player knows
// it: his own team by its path below his documents folder, the running
// season's (and its super team) by the team's nation.
TEST_F(TeamEditor, AFailedSaveIsToldAndTheFileStays)
{
    const std::u16string runtime = WriteRuntimeFinland(CMTeamStartList());
    const UnwrittenFile cases[] = {
        {false, false, TeamPath(u"FIN", false), u"\"Hovarin/Teams/FIN.xml\""},
        {true, false, runtime + u"Teams\\FIN.xml", u"team Finland (FIN) of the running season"},
        {true, true, runtime + u"Super Teams\\FIN.xml", u"super team Finland (FIN) of the running season"},
    };
    for (const UnwrittenFile& c : cases)
    {
        SCOPED_TRACE(WideToUtf8(c.shown));
        // The mode is set before the teams are read again, so that Open finds the team of the
        // wanted folder.
        m_frontEnd->SetRuntimeMode(c.runtime);
        m_frontEnd->RefreshTeams();
        m_frontEnd->RefreshSuperTeams();
        PumpPastPoll();
        CMTeamEditorScreen& editor = Open(u"FIN", c.superTeam);
        const std::string before = fetest::ReadBytes(Native(c.path));
        // Without a change nothing would be written on leaving, and so nothing could fail.
        Choose(editor, 0, u"");
        PopWhileWritesFail();
        ExpectToldUnwritten(c, before);
    }
    m_frontEnd->SetRuntimeMode(false);
}

TEST_F(TeamEditor, SuperTeamRowsDragWithinTwoSlots)
{
    CMTeamEditorScreen& editor = Open(u"FIN", true);
    EXPECT_EQ(editor.GetSlotCount(), 2u);
    EXPECT_EQ(editor.GetSlotLabel(2), nullptr);
    EXPECT_EQ(editor.GetRow(2), nullptr);
    EXPECT_EQ(Members(editor), (Ids{u"Cain-FIN", u"Dahl-FIN"}));
    // Drag positions are given in screen units, so the area's own place and its parent's origin
    // are added to find the top of slot 0.
    const float top = editor.GetMemberArea()->GetY() + editor.GetMemberArea()->GetParentOriginY();
    CMTeamMemberRow* first = editor.GetRow(0);
    EXPECT_TRUE(editor.OnDragBegin(first, nullptr, 0.0f, top));
    EXPECT_TRUE(first->GetBand()->IsVisible());
    // Far below the last slot: clamped to slot 1.
    EXPECT_TRUE(editor.OnDragOver(first, editor.GetMemberArea(), 0.0f, top + 300.0f));
    // 300 units down would be slot 10 at 30 units a slot; the clamp holds the row at slot 1, y =
    // 30. While dragged it stands 5 units to the right, and the other row has already moved up to
    // slot 0.
    EXPECT_EQ(first->GetX(), 5.0f);
    EXPECT_EQ(first->GetY(), 30.0f);
    EXPECT_EQ(editor.GetRow(1)->GetY(), 0.0f);
    // A drop without a target still counts: the row settles back to x = 0 and the two members have
    // changed places.
    EXPECT_TRUE(editor.OnDragEnd(first, nullptr, 0.0f, top + 300.0f));
    EXPECT_FALSE(first->GetBand()->IsVisible());
    EXPECT_EQ(first->GetX(), 0.0f);
    EXPECT_EQ(Members(editor), (Ids{u"Dahl-FIN", u"Cain-FIN"}));
    // The handlers follow the slots: choosing on slot 1 retitles for 2.
    editor.OnChooseClicked(1);
    Pump();
    editor.GetChooser()->Cancel();
    m_frontEnd->PopScreen(kPopDone);
    Pump();
    EXPECT_EQ(Saved(u"FIN", true), (Ids{u"Dahl-FIN", u"Cain-FIN"}));
}

} // namespace
