/*
 * Edits the member list of one nation's team through a column of rows, where each row's key is the
 * ski jumper id and an empty key is a free slot. The rows are the working copy: EditTeam fills
 * them from the file, choosing, dragging and renames change them, and OnPopped compares them with
 * the ids noted at opening to decide whether to save. EditTeam has to succeed before the screen is
 * pushed, since OnPushed only adds the player map, the listeners and the chooser's file list. The
 * order of m_rows is the order of the members in the file, so whatever reorders it must also place
 * the rows and connect their buttons anew.
 */
#include "competition/screens/team_editor_screen.h"

#include <algorithm>
#include <cmath>

#include "competition/screens/edited_season_file.h"
#include "competition/screens/list_screens.h"
#include "competition/screens/row_drag.h"
#include "competition/screens/season_player_map.h"
#include "competition/screens/season_screen_checks.h"
#include "competition/screens/unread_entry.h"
#include "core/exception.h"
#include "core/file_system.h"
#include "core/language_table.h"
#include "core/name_with_nation.h"
#include "core/text_conversion.h"
#include "engine/app/window_manager.h"
#include "frontend/file_watcher.h"
#include "frontend/listed_ski_jumper.h"
#include "gui/buttons.h"
#include "gui/flag_sprite.h"
#include "gui/folder_dialogs.h"
#include "gui/label.h"
#include "gui/list_buttons.h"
#include "gui/modal_box.h"
#include "gui/team_rows.h"
#include "gui/widget_sheet.h"
#include "jumpers/season/team.h"

namespace
{

// Only what a free slot shows. Whether a slot is free is decided by its empty key, never by this
// text.
constexpr const char16_t* kEmptyName = u"-";

// Whether the team file at `path` reads and holds these members.
bool HoldsMembers(const std::u16string& path, bool superTeam, const std::vector<std::u16string>& members)
{
    CMTeam team(superTeam);
    try
    {
        team.Load(path);
    }
    catch (const CMException&)
    {
        // An unreadable file counts as not holding the members, so OnPopped goes on to write it.
        return false;
    }
    // Order matters: the same jumpers in other slots are a different team.
    for (uint32_t i = 0; i < members.size(); ++i)
        if (team.GetMember(i) != members[i])
            return false;
    return true;
}

CMLabel* AlignedYellowLabel(CMWindowManager* windowManager, float x, float y, const std::u16string& text,
                            uint32_t verticalAlignment)
{
    return new CMLabel(windowManager, x, y, text, kDefaultFont, 24.0f, 0xFFFF77u, 1.0f, 1.0f, 0u,
                       verticalAlignment, -1.0f, -1.0f);
}

} // namespace

// Builds the widgets once; EditTeam later refills them for each team. The number of rows is fixed
// here by superTeam and does not change afterwards.
CMTeamEditorScreen::CMTeamEditorScreen(CMFrontEnd* frontEnd, bool superTeam)
    : CMMenuScreen(frontEnd), m_owner(frontEnd), m_superTeam(superTeam)
{
    CMWindowManager* windowManager = GetWindowManager();
    const CMLanguageTable& texts = *windowManager->GetLanguageTable();
    SetTitle(texts.GetText(superTeam ? u"STETIT" : u"TETIT"));
    m_country.Reset(AlignedYellowLabel(windowManager, 50.0f, 160.0f, texts.GetText(u"TE002"), 0));
    m_flag.Reset(new CMFlagSprite(windowManager, 320.0f, 165.0f, 16.0f));
    m_membersCaption.Reset(AlignedYellowLabel(windowManager, 50.0f, 210.0f, texts.GetText(u"TE003"), 0));
    AddChild(m_country.Get());
    AddChild(m_flag.Get());
    AddChild(m_membersCaption.Get());
    const uint32_t slots = GetSlotCount();
    for (uint32_t i = 0; i < slots; ++i)
    {
        // The numbers are children of the screen, not of the rows, so they stay in place while
        // rows are dragged past them. Their y is the middle of a row: area top 245 plus half the
        // row height of 25 gives 257.5.
        m_slotLabels.emplace_back(AlignedYellowLabel(windowManager, 50.0f,
                                                     257.5f + kRowStep * static_cast<float>(i),
                                                     UnsignedToText(i + 1) + u":", 1));
        AddChild(m_slotLabels.back().Get());
    }
    // The rows are children of this area, so their positions count from its top left corner, and
    // the drag handlers must take its origin off y before looking for a slot.
    m_area.Reset(new CMUiElement(windowManager, 70.0f, 245.0f, 398.0f, 365.0f));
    m_area->SetDragEnterHandler(this, &CMTeamEditorScreen::OnDragAccept);
    m_area->SetDragLeaveHandler(this, &CMTeamEditorScreen::OnDragAccept);
    m_area->SetDragOverHandler(this, &CMTeamEditorScreen::OnDragOver);
    AddChild(m_area.Get());
    for (uint32_t i = 0; i < slots; ++i)
    {
        CMCountedPtr<CMTeamMemberRow> row(new CMTeamMemberRow(windowManager, kEmptyName, std::u16string(),
                                                              std::u16string(), 0.0f,
                                                              kRowStep * static_cast<float>(i), 393.0f, 25.0f));
        row->GetActionButton()->SetVisible(false);
        row->SetDragBeginHandler(this, &CMTeamEditorScreen::OnDragBegin);
        row->SetDragEndHandler(this, &CMTeamEditorScreen::OnDragEnd);
        m_area->AddChild(row.Get());
        m_rows.push_back(row);
    }
    ConnectSlots();

    m_skiJumpers.Reset(new CMTextButton(windowManager, texts.GetText(u"TE010"), 840.0f, 892.0f, 190.0f, 35.0f));
    m_delete.Reset(new CMTextButton(windowManager, texts.GetText(u"TE007"), 1040.0f, 892.0f, 190.0f, 35.0f));
    m_back.Reset(new CMTextButton(windowManager, texts.GetText(u"BACK"), 50.0f, 892.0f, 280.0f, 35.0f));
    AddChild(m_skiJumpers.Get());
    AddChild(m_delete.Get());
    AddChild(m_back.Get());
    m_skiJumpers->Connect(CMUiEvent::kClick, this, &CMTeamEditorScreen::OnSkiJumpersClicked, 0);
    m_delete->Connect(CMUiEvent::kClick, this, &CMTeamEditorScreen::OnDeleteClicked, 0);
    m_back->Connect(CMUiEvent::kClick, this, &CMTeamEditorScreen::OnBack, 0);

    // The question and the chooser are made once and reused. They become children of the screen
    // only when they are first needed, which is why their parent is tested before they are added.
    m_deleteQuestion.Reset(new CMMessageBox(windowManager, texts.GetText(u"TE008"), this,
                                            &CMTeamEditorScreen::OnDeleteAnswered, texts.GetText(u"YES").c_str(),
                                            texts.GetText(u"NO").c_str()));
    m_chooser.Reset(new CMNameSetDialog(windowManager, std::u16string(), 500.0f, 10, 40,
                                        frontEnd->GetSkiJumperFiles(), this,
                                        &CMTeamEditorScreen::OnJumperChosen));
    // An empty name clears the slot.
    m_chooser->SetAllowEmpty(true);
    // Stays registered for the screen's whole life, unlike the listeners of Register, so a rename
    // also reaches the rows while the screen is not pushed. The destructor takes it off.
    frontEnd->AddSkiJumperKeyListener(this);
}

// Takes the screen off everything that could still call it before the widgets go. Register(false)
// does nothing if the screen was popped properly.
CMTeamEditorScreen::~CMTeamEditorScreen()
{
    Register(false);
    m_owner->RemoveSkiJumperKeyListener(this);
    if (m_chooser->GetParent() != nullptr)
        m_chooser->Close();
    m_area->RemoveAllChildren();
    RemoveAllChildren();
}

CMFileList* CMTeamEditorScreen::TeamList() const
{
    return m_superTeam ? m_owner->GetSuperTeamFiles() : m_owner->GetTeamFiles();
}

std::u16string CMTeamEditorScreen::GetMemberId(uint32_t slot) const
{
    return slot < m_rows.size() ? m_rows[slot]->GetKey() : std::u16string();
}

// Free slots are included as empty strings, so the index in the result is the slot and two results
// can be compared directly.
std::vector<std::u16string> CMTeamEditorScreen::GetMemberIds() const
{
    std::vector<std::u16string> ids;
    for (const auto& row : m_rows)
        ids.push_back(row->GetKey());
    return ids;
}

// The id holds both name and nation. The parts are for display, while the whole id becomes the
// row's key, from which all other methods read the member.
void CMTeamEditorScreen::SetSlot(CMTeamMemberRow& row, const std::u16string& id)
{
    const CMNameWithNation parts(id);
    row.SetData(parts.GetName(), parts.GetNation(), id, std::u16string());
    ShowMember(row);
}

void CMTeamEditorScreen::ClearSlot(CMTeamMemberRow& row)
{
    row.SetData(kEmptyName, std::u16string(), std::u16string(), std::u16string());
    ShowMember(row);
}

void CMTeamEditorScreen::ShowMember(CMTeamMemberRow& row)
{
    const std::u16string& id = row.GetKey();
    // A member whose file is gone (moved away, or not there yet after a
    // rename) stays in the team: the file may come back, and only the player
    // takes him out. He cannot be edited without his file.
    const bool known = !id.empty() && m_owner->GetSkiJumperFiles()->Contains(id);
    const std::u16string player = known ? m_playerMap.GetPlayer(id) : std::u16string();
    // Null is passed only for a named member whose file is missing. A free slot passes an empty
    // player text instead, so it is not shown as missing.
    row.SetMemberState(known || id.empty() ? &player : nullptr);
    row.GetActionButton()->SetVisible(known);
}

void CMTeamEditorScreen::ShowMembers()
{
    for (const auto& row : m_rows)
        ShowMember(*row);
}

bool CMTeamEditorScreen::EditTeam(const std::u16string& nationCode)
{
    // The list is searched by the file name form of the nation code, while the code itself stays
    // the team's name. Both are kept, as OnPopped needs the one for the path and the other for the
    // content.
    const std::u16string teamId = EncodeFileName(nationCode);
    CMTeam team(m_superTeam);
    const CMFileList& list = *TeamList();
    if (list.Contains(teamId))
    {
        try
        {
            team.Load(list.GetPath(teamId));
        }
        catch (const CMException&)
        {
            // Saving over it on the way back would lose what the file held.
            // A running season's copy is named by the team it is.
            m_owner->ShowMessage(
                DescribeUnopenedEntry(*m_owner, m_superTeam ? SeasonFile::kSuperTeam : SeasonFile::kTeam,
                                      teamId, list.GetPath(teamId)));
            // Leaves before any field or row is touched, so the team opened earlier stays
            // complete.
            return false;
        }
    }
    else
        team.SetName(nationCode);
    m_teamName = nationCode;
    m_teamId = teamId;
    m_chooser->SetNation(nationCode);
    const CMLanguageTable& texts = *GetWindowManager()->GetLanguageTable();
    m_country->SetText(texts.GetText(u"CC-" + nationCode) + u" (" + nationCode + u")");
    m_flag->SetNation(nationCode);
    for (uint32_t i = 0; i < m_rows.size(); ++i)
    {
        const std::u16string& id = team.GetMember(i);
        if (!id.empty())
            SetSlot(*m_rows[i], id);
        else
            ClearSlot(*m_rows[i]);
    }
    // Taken from the rows after they are filled, not from the file, because OnPopped makes its
    // comparison with the same GetMemberIds.
    m_openedMembers = GetMemberIds();
    m_newTeam = !list.Contains(teamId);
    LayOutRows();
    ConnectSlots();
    return true;
}

// Each click handler carries its slot number, so the connections go stale when m_rows is
// reordered. A row dragged from slot 3 to slot 0 would still report 3. The old connections are
// dropped first, or one click would call the handler several times.
void CMTeamEditorScreen::ConnectSlots()
{
    for (size_t i = 0; i < m_rows.size(); ++i)
    {
        CMTeamMemberRow& row = *m_rows[i];
        row.GetMainButton()->DisconnectAll(CMUiEvent::kClick);
        row.GetActionButton()->DisconnectAll(CMUiEvent::kClick);
        row.GetMainButton()->Connect(CMUiEvent::kClick, this, &CMTeamEditorScreen::OnChooseClicked,
                                     static_cast<int32_t>(i));
        row.GetActionButton()->Connect(CMUiEvent::kClick, this, &CMTeamEditorScreen::OnEditClicked,
                                       static_cast<int32_t>(i));
    }
}

void CMTeamEditorScreen::LayOutRows()
{
    for (size_t i = 0; i < m_rows.size(); ++i)
        m_rows[i]->SetPosition(0.0f, kRowStep * static_cast<float>(i));
}

// Starts or stops listening to the files. Calling it twice with the same value is harmless, which
// lets both OnPopped and the destructor call it with false.
void CMTeamEditorScreen::Register(bool on)
{
    if (on == m_registered)
        return;
    m_registered = on;
    if (on)
    {
        // The pointers are kept so that the listener is later removed from the very objects it was
        // added to, whatever the owner returns by then. The watcher may be null.
        m_watcher = m_owner->GetFileWatcher();
        m_skiJumperList = m_owner->GetSkiJumperFiles();
        m_playerList = m_owner->GetPlayerFiles();
        if (m_watcher != nullptr)
            m_watcher->AddListener(kPlayerMapFile, this, &CMTeamEditorScreen::OnPlayerMapChanged);
        m_skiJumperList->AddListener(this);
        m_playerList->AddListener(this);
        return;
    }
    if (m_watcher != nullptr)
        m_watcher->RemoveListener(kPlayerMapFile, this, &CMTeamEditorScreen::OnPlayerMapChanged);
    m_skiJumperList->RemoveListener(this);
    m_playerList->RemoveListener(this);
    m_watcher = nullptr;
    m_skiJumperList = nullptr;
    m_playerList = nullptr;
}

// EditTeam ran before this, and the player map is emptied at each pop, so the rows must be shown
// again once the map is read.
void CMTeamEditorScreen::OnPushed()
{
    Register(true);
    ReadSeasonPlayerMap(*m_owner, m_playerMap);
    ShowMembers();
    m_chooser->SetFileList(m_owner->GetSkiJumperFiles());
}

// Saves on leaving if there is something to save. For example, swapping two members and leaving
// writes the file, while swapping them back first writes nothing, because the ids equal
// m_openedMembers again. A new team is written even with all its slots free.
void CMTeamEditorScreen::OnPopped(PopArgument argument)
{
    Register(false);
    // Nothing was opened (or the team was deleted): no file to write. A team
    // left as it was opened keeps its file untouched; a new one is made.
    const std::vector<std::u16string> members = GetMemberIds();
    const std::u16string path = m_teamId.empty() ? std::u16string() : TeamList()->GetPath(m_teamId);
    // Nor is a file that holds the team as it stands already: a running
    // season carries its team files along with a member's rename.
    if (argument != kPopDiscard && !m_teamId.empty() && (m_newTeam || members != m_openedMembers) &&
        (m_newTeam || !HoldsMembers(path, m_superTeam, members)))
    {
        CMTeam team(m_superTeam);
        team.SetName(m_teamName);
        for (uint32_t i = 0; i < members.size(); ++i)
            team.SetMember(i, members[i]);
        // The lambda holds references to the local team and path, so it must not outlive this
        // call.
        WriteEditedSeasonFile(*m_owner, m_superTeam ? SeasonFile::kSuperTeam : SeasonFile::kTeam, m_teamId, path,
                              [&team, &path] { team.Save(path); });
        if (m_superTeam)
            m_owner->RefreshSuperTeams();
        else
            m_owner->RefreshTeams();
    }
    m_playerMap.Clear();
}

void CMTeamEditorScreen::OnPlayerMapChanged(uint32_t)
{
    ReadSeasonPlayerMap(*m_owner, m_playerMap);
    ShowMembers();
}

void CMTeamEditorScreen::OnListChanged(CMFileList& list)
{
    // A member's file that goes or comes back changes only how he is shown.
    if (&list == m_owner->GetSkiJumperFiles() || &list == m_owner->GetPlayerFiles())
        ShowMembers();
}

// Follows a rename into the rows. m_openedMembers keeps the old id, so the team counts as changed
// when the screen is left, and HoldsMembers then decides whether the file still needs writing. One
// row at most can match, since OnJumperChosen clears duplicates, so the search ends there.
void CMTeamEditorScreen::UpdateSkiJumper(const std::u16string& oldId, const std::u16string& newId)
{
    for (const auto& row : m_rows)
    {
        if (row->GetKey() != oldId)
            continue;
        // A jumper who changed his nation has left the team.
        if (CMNameWithNation(newId).GetNation() != m_teamName)
            ClearSlot(*row);
        else
            SetSlot(*row, newId);
        return;
    }
}

// Remembers the slot for OnJumperChosen, which is told only whether the dialog was cancelled. The
// title counts slots from 1.
void CMTeamEditorScreen::OnChooseClicked(int32_t slot)
{
    if (slot < 0 || static_cast<size_t>(slot) >= m_rows.size())
        return;
    m_chosenSlot = static_cast<uint32_t>(slot);
    const CMLanguageTable& texts = *GetWindowManager()->GetLanguageTable();
    m_chooser->SetTitle(ReplaceAll(texts.GetText(u"TE009"), u"%1", UnsignedToText(m_chosenSlot + 1)));
    m_chooser->ClearNames();
    for (const auto& row : m_rows)
    {
        if (!row->GetKey().empty())
            m_chooser->AddName(row->GetKey());
    }
    if (m_chooser->GetParent() == nullptr)
        AddChild(m_chooser.Get());
    m_chooser->Show();
}

// Puts the chosen jumper into m_chosenSlot; cancelling changes nothing.
void CMTeamEditorScreen::OnJumperChosen(bool cancelled)
{
    if (cancelled || m_chosenSlot >= m_rows.size())
        return;
    const std::u16string id = m_chooser->GetSelectedName();
    CMTeamMemberRow& chosen = *m_rows[m_chosenSlot];
    if (id.empty())
    {
        ClearSlot(chosen);
        return;
    }
    // Choosing a jumper who already has a slot moves him: with A in slot 0 and B in slot 2,
    // picking B for slot 0 leaves B in slot 0 and slot 2 free. The loop must skip the chosen row,
    // which holds the same id by now.
    SetSlot(chosen, id);
    // A jumper is never twice in a team.
    for (const auto& row : m_rows)
    {
        if (row.Get() != &chosen && row->GetKey() == id)
            ClearSlot(*row);
    }
}

void CMTeamEditorScreen::OnEditClicked(int32_t slot)
{
    if (slot < 0 || static_cast<size_t>(slot) >= m_rows.size() || m_rows[static_cast<size_t>(slot)]->GetKey().empty())
        return;
    EditListedSkiJumper(*m_owner, m_rows[static_cast<size_t>(slot)]->GetKey());
}

void CMTeamEditorScreen::OnSkiJumpersClicked(int32_t)
{
    m_owner->PushScreen(ScreenId::SkiJumperList);
}

void CMTeamEditorScreen::OnBack(int32_t)
{
    m_owner->PopScreen(kPopDone);
}

void CMTeamEditorScreen::OnDeleteClicked(int32_t)
{
    if (m_deleteQuestion->GetParent() != nullptr)
        return;
    AddChild(m_deleteQuestion.Get());
    ShowModalBox(m_deleteQuestion.Get());
}

// Any answer but 0 leaves the team as it is. A new team has no file to delete, so for it only the
// pop remains.
void CMTeamEditorScreen::OnDeleteAnswered(int32_t answer)
{
    if (answer != 0)
        return;
    const CMFileList& list = *TeamList();
    if (list.Contains(m_teamId))
    {
        const std::u16string path = list.GetPath(m_teamId);
        // A file that stays must not look deleted: the screen stays and
        // saves as usual when left.
        if (!m_owner->RunTellingErrors([&path] { FileDelete(path); }))
            return;
        if (m_superTeam)
            m_owner->RefreshSuperTeams();
        else
            m_owner->RefreshTeams();
    }
    // With kPopDiscard, OnPopped does not write the rows, which still hold the members, back into
    // the deleted file.
    m_owner->PopScreen(kPopDiscard);
}

uint32_t CMTeamEditorScreen::SlotAt(float r) const
{
    const float slot = std::floor(r / kRowStep);
    // Negative values must be caught before the conversion to unsigned, where they have no defined
    // result. Written with a negation, the test also sends a NaN to slot 0.
    if (!(slot > 0.0f))
        return 0;
    return static_cast<uint32_t>(std::min(slot, static_cast<float>(m_rows.size() - 1)));
}

// The cast holds because this handler is set on member rows only.
bool CMTeamEditorScreen::OnDragBegin(CMUiElement* row, CMUiElement*, float, float)
{
    static_cast<CMListRowBase*>(row)->ShowBackground(true);
    return true;
}

bool CMTeamEditorScreen::OnDragOver(CMUiElement* dragged, CMUiElement*, float, float y)
{
    ShowRowDrag(*dragged, SlotAt(y - (m_area->GetY() + m_area->GetParentOriginY())), m_rows.size(),
                [this](size_t i) -> CMUiElement* { return m_rows[i].Get(); });
    return true;
}

// MoveDraggedRow changes the order of m_rows first; placing and connecting the rows then read the
// new order.
bool CMTeamEditorScreen::OnDragEnd(CMUiElement* dragged, CMUiElement*, float, float y)
{
    EndRowDrag(*dragged);
    MoveDraggedRow(m_rows, dragged, SlotAt(y - (m_area->GetY() + m_area->GetParentOriginY())));
    // Each row at its slot also when the drop came without a drag-over.
    LayOutRows();
    ConnectSlots();
    return true;
}
