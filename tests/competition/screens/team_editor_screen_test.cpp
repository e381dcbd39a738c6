#include <filesystem>

#include <gtest/gtest.h>

#include "core/file_list.h"
#include "gui/edit_box.h"
#include "gui/flag_sprite.h"
#include "gui/folder_dialogs.h"
#include "gui/label.h"
#include "gui/list_buttons.h"
#include "gui/modal_box.h"
#include "gui/team_rows.h"
#include "tests/competition/screens/team_selection_test_support.h"

namespace
{

using Ids = std::vector<std::u16string>;

class TeamEditor : public teamseltest::TeamSelectionTest
{
protected:
    void SetUp() override
    {
        TeamSelectionTest::SetUp();
        if (IsSkipped())
            return;
        AddSkiJumpers({u"Aho-FIN", u"Berg-FIN", u"Cain-FIN", u"Dahl-FIN", u"Eck-GER"});
        AddTeam(u"FIN", {u"Aho-FIN", u"Berg-FIN", u"", u"Gone-FIN"});
        AddTeam(u"FIN", {u"Cain-FIN", u"Dahl-FIN"}, true);
        AddPlayer(u"Pat");
        SavePlayerMap({{u"Dahl-FIN", u"Pat"}});
        Start();
    }

    // Opens a team from its selection screen as the player does.
    CMTeamEditorScreen& Open(const std::u16string& code, bool superTeam = false)
    {
        PushSelection(superTeam);
        EXPECT_TRUE(Editor(superTeam).EditTeam(code));
        m_frontEnd->PushScreen(superTeam ? ScreenId::SuperTeamEditor : ScreenId::TeamEditor);
        Pump();
        return Editor(superTeam);
    }

    static Ids Members(const CMTeamEditorScreen& editor)
    {
        Ids ids;
        for (uint32_t i = 0; i < editor.GetSlotCount(); ++i)
            ids.push_back(editor.GetMemberId(i));
        return ids;
    }

    static Ids Saved(const std::u16string& id, bool superTeam)
    {
        CMTeam team(superTeam);
        team.Load(TeamPath(id, superTeam));
        Ids ids;
        for (uint32_t i = 0; i < team.GetMemberCount(); ++i)
            ids.push_back(team.GetMember(i));
        return ids;
    }

    void Choose(CMTeamEditorScreen& editor, int32_t slot, const std::u16string& typed)
    {
        editor.OnChooseClicked(slot);
        Pump();
        editor.GetChooser()->GetNameBox()->SetText(typed, true);
        editor.GetChooser()->Accept();
        Pump();
    }
};

TEST_F(TeamEditor, OpensTheTeamWithItsKnownMembers)
{
    CMTeamEditorScreen& editor = Open(u"FIN");
    EXPECT_EQ(editor.GetCountryLabel()->GetText(), u"Finland (FIN)");
    EXPECT_NE(editor.GetFlag()->GetSprite(), nullptr);
    EXPECT_EQ(Members(editor), (Ids{u"Aho-FIN", u"Berg-FIN", u"", u""}));
    struct Case
    {
        uint32_t slot;
        const char16_t* name;
        bool edit;
    };
    for (const Case& c : {Case{0, u"Aho", true}, Case{2, u"-", false}, Case{3, u"-", false}})
    {
        EXPECT_EQ(editor.GetRow(c.slot)->GetMainButton()->GetName(), c.name) << c.slot;
        EXPECT_EQ(editor.GetRow(c.slot)->GetActionButton()->IsVisible(), c.edit) << c.slot;
    }
    EXPECT_EQ(editor.GetSlotLabel(3)->GetText(), u"4:");
    EXPECT_EQ(editor.GetSlotLabel(4), nullptr);
}

TEST_F(TeamEditor, ChoosingMovesAJumperAndAnEmptyNameClearsTheSlot)
{
    CMTeamEditorScreen& editor = Open(u"FIN");
    Choose(editor, 3, u"Berg");
    EXPECT_EQ(Members(editor), (Ids{u"Aho-FIN", u"", u"", u"Berg-FIN"}));
    EXPECT_FALSE(editor.GetRow(1)->GetActionButton()->IsVisible());
    EXPECT_TRUE(editor.GetRow(3)->GetActionButton()->IsVisible());
    // A player's jumper shows in the player's colour.
    Choose(editor, 2, u"Dahl");
    EXPECT_EQ(editor.GetRow(2)->GetMainButton()->GetBaseColour(), 0xCCFFFFu);
    EXPECT_EQ(editor.GetRow(3)->GetMainButton()->GetBaseColour(), 0xFFFF77u);
    Choose(editor, 0, u"");
    EXPECT_EQ(Members(editor), (Ids{u"", u"", u"Dahl-FIN", u"Berg-FIN"}));
    EXPECT_EQ(editor.GetRow(0)->GetMainButton()->GetName(), u"-");
    EXPECT_FALSE(editor.GetRow(0)->GetActionButton()->IsVisible());
    m_frontEnd->PopScreen(0);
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
    std::sort(shown.begin(), shown.end());
    EXPECT_EQ(shown, (Ids{u"Aho", u"Berg", u"Cain", u"Dahl"}));
    chooser.GetNameBox()->SetText(u"Eck", true);
    chooser.Accept();
    Pump();
    // Not a jumper of the nation: refused, nothing changes.
    EXPECT_NE(chooser.GetParent(), nullptr);
    chooser.Cancel();
    Pump();
    EXPECT_EQ(Members(editor), (Ids{u"Aho-FIN", u"Berg-FIN", u"", u""}));
}

TEST_F(TeamEditor, AJumperWhoChangesNationLeavesTheTeam)
{
    CMTeamEditorScreen& editor = Open(u"FIN");
    editor.UpdateSkiJumper(u"Aho-FIN", u"Aho Renamed-FIN");
    editor.UpdateSkiJumper(u"Berg-FIN", u"Berg-SWE");
    EXPECT_EQ(Members(editor), (Ids{u"Aho Renamed-FIN", u"", u"", u""}));
    EXPECT_EQ(editor.GetRow(0)->GetMainButton()->GetName(), u"Aho Renamed");
}

TEST_F(TeamEditor, DeletingAsksAndLeavesWithoutWriting)
{
    struct Case
    {
        int32_t answer;
        bool exists;
        bool onEditor;
    };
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

TEST_F(TeamEditor, AFailedSaveIsToldAndTheFileStays)
{
    CMTeamEditorScreen& editor = Open(u"FIN");
    const std::string before = fetest::ReadBytes(Native(TeamPath(u"FIN", false)));
    Choose(editor, 2, u"Cain");
    {
        fetest::FailingPlainWriter failing;
        fetest::PlainWriterSwap swap(&failing);
        m_frontEnd->PopScreen(0);
        Pump();
    }
    EXPECT_NE(MessageText(), u"");
    EXPECT_EQ(fetest::ReadBytes(Native(TeamPath(u"FIN", false))), before);
}

TEST_F(TeamEditor, SuperTeamRowsDragWithinTwoSlots)
{
    CMTeamEditorScreen& editor = Open(u"FIN", true);
    EXPECT_EQ(editor.GetSlotCount(), 2u);
    EXPECT_EQ(editor.GetSlotLabel(2), nullptr);
    EXPECT_EQ(editor.GetRow(2), nullptr);
    EXPECT_EQ(Members(editor), (Ids{u"Cain-FIN", u"Dahl-FIN"}));
    const float top = editor.GetMemberArea()->GetY() + editor.GetMemberArea()->GetParentOriginY();
    CMTeamMemberRow* first = editor.GetRow(0);
    EXPECT_TRUE(editor.OnDragBegin(first, nullptr, 0.0f, top));
    EXPECT_TRUE(first->GetBand()->IsVisible());
    // Far below the last slot: clamped to slot 1.
    EXPECT_TRUE(editor.OnDragOver(first, editor.GetMemberArea(), 0.0f, top + 300.0f));
    EXPECT_EQ(first->GetX(), 5.0f);
    EXPECT_EQ(first->GetY(), 30.0f);
    EXPECT_EQ(editor.GetRow(1)->GetY(), 0.0f);
    EXPECT_TRUE(editor.OnDragEnd(first, nullptr, 0.0f, top + 300.0f));
    EXPECT_FALSE(first->GetBand()->IsVisible());
    EXPECT_EQ(first->GetX(), 0.0f);
    EXPECT_EQ(Members(editor), (Ids{u"Dahl-FIN", u"Cain-FIN"}));
    // The handlers follow the slots: choosing on slot 1 retitles for 2.
    editor.OnChooseClicked(1);
    Pump();
    editor.GetChooser()->Cancel();
    m_frontEnd->PopScreen(0);
    Pump();
    EXPECT_EQ(Saved(u"FIN", true), (Ids{u"Dahl-FIN", u"Cain-FIN"}));
}

} // namespace
