#include "competition/screens/participants_screen.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "competition/screens/list_screens.h"
#include "competition/screens/season_player_map.h"
#include "core/exception.h"
#include "core/file_system.h"
#include "core/language_table.h"
#include "core/name_with_nation.h"
#include "core/search_filter.h"
#include "core/text_conversion.h"
#include "engine/app/window_manager.h"
#include "frontend/file_watcher.h"
#include "frontend/kept_file.h"
#include "frontend/ski_jumper_edit_screen.h"
#include "gui/buttons.h"
#include "gui/edit_box.h"
#include "gui/folder_dialogs.h"
#include "gui/grid_viewport.h"
#include "gui/label.h"
#include "gui/list_buttons.h"
#include "gui/scroll_bars.h"
#include "gui/team_rows.h"
#include "gui/widget_sheet.h"
#include "jumpers/season/start_lists.h"

namespace
{

constexpr const char16_t* kStartListFile = u"Individual Start List.xml";

// Name first, then the nation code, both by character code.
bool LessByNameAndNation(const CMCountedPtr<CMListRowWidget>& a, const CMCountedPtr<CMListRowWidget>& b)
{
    const CMFlagListButton& x = *a->GetMainButton();
    const CMFlagListButton& y = *b->GetMainButton();
    if (x.GetName() != y.GetName())
        return x.GetName() < y.GetName();
    return x.GetNationCode() < y.GetNationCode();
}

} // namespace

CMParticipantsScreen::CMParticipantsScreen(CMFrontEnd* frontEnd) : CMMenuScreen(frontEnd), m_owner(frontEnd)
{
    CMWindowManager* windowManager = GetWindowManager();
    const CMLanguageTable& texts = *windowManager->GetLanguageTable();
    SetTitle(texts.GetText(u"WCPTIT"));
    m_availableCaption.Reset(YellowLabel(windowManager, 50.0f, 160.0f, texts.GetText(u"WCP004"), false));
    m_availableCount.Reset(YellowLabel(windowManager, 520.0f, 160.0f, u"0", true));
    m_participantCaption.Reset(YellowLabel(windowManager, 710.0f, 160.0f, texts.GetText(u"WCP005"), false));
    m_participantCount.Reset(YellowLabel(windowManager, 1215.0f, 160.0f, u"0", true));
    m_availableBar.Reset(new CMVerticalScrollBar(windowManager, 520.0f, 200.0f, 630.0f));
    m_availableView.Reset(new CMListView(windowManager, 50.0f, 200.0f, 470.0f, 630.0f, 470.0f, kRowStep));
    m_participantBar.Reset(new CMVerticalScrollBar(windowManager, 1215.0f, 200.0f, 630.0f));
    m_participantView.Reset(new CMListView(windowManager, 710.0f, 200.0f, 505.0f, 630.0f, 505.0f, kRowStep));
    m_availableBar->SetTarget(m_availableView.Get());
    m_participantBar->SetTarget(m_participantView.Get());
    m_participantView->SetDragEnterHandler(this, &CMParticipantsScreen::OnDragAccept);
    m_participantView->SetDragLeaveHandler(this, &CMParticipantsScreen::OnDragAccept);
    m_participantView->SetDragOverHandler(this, &CMParticipantsScreen::OnDragOver);

    m_load.Reset(new CMTextButton(windowManager, texts.GetText(u"SSC013"), 840.0f, 842.0f, 190.0f, 30.0f));
    m_save.Reset(new CMTextButton(windowManager, texts.GetText(u"SSC014"), 1040.0f, 842.0f, 190.0f, 30.0f));
    m_addAll.Reset(
        new CMTextButton(windowManager, texts.GetText(u"ADDALLSJ"), 840.0f, 892.0f, 190.0f, 35.0f));
    m_removeAll.Reset(
        new CMTextButton(windowManager, texts.GetText(u"REMALLSJ"), 1040.0f, 892.0f, 190.0f, 35.0f));
    m_newJumper.Reset(
        new CMTextButton(windowManager, texts.GetText(u"WCP001"), 345.0f, 892.0f, 190.0f, 35.0f));
    m_back.Reset(new CMTextButton(windowManager, texts.GetText(u"BACK"), 50.0f, 892.0f, 280.0f, 35.0f));
    m_filter.Reset(
        new CMEditBox(windowManager, 24, 50.0f, 843.0f, 190.0f, 30.0f, texts.GetText(u"FILTER").c_str()));
    m_filter->SetNotifyEachChange(true);
    m_filter->SetTypeAhead(true);
    m_filter->SetClearOnClick(true);

    for (CMUiElement* child :
         {static_cast<CMUiElement*>(m_availableCaption.Get()),
          static_cast<CMUiElement*>(m_availableCount.Get()),
          static_cast<CMUiElement*>(m_participantCaption.Get()),
          static_cast<CMUiElement*>(m_participantCount.Get()),
          static_cast<CMUiElement*>(m_availableBar.Get()), static_cast<CMUiElement*>(m_availableView.Get()),
          static_cast<CMUiElement*>(m_participantBar.Get()),
          static_cast<CMUiElement*>(m_participantView.Get()), static_cast<CMUiElement*>(m_load.Get()),
          static_cast<CMUiElement*>(m_save.Get()), static_cast<CMUiElement*>(m_addAll.Get()),
          static_cast<CMUiElement*>(m_removeAll.Get()), static_cast<CMUiElement*>(m_newJumper.Get()),
          static_cast<CMUiElement*>(m_back.Get()), static_cast<CMUiElement*>(m_filter.Get())})
        AddChild(child);

    m_load->Connect(0, this, &CMParticipantsScreen::OnLoadClicked, 0);
    m_save->Connect(0, this, &CMParticipantsScreen::OnSaveClicked, 0);
    m_addAll->Connect(0, this, &CMParticipantsScreen::OnAddAll, 0);
    m_removeAll->Connect(0, this, &CMParticipantsScreen::OnRemoveAll, 0);
    m_newJumper->Connect(0, this, &CMParticipantsScreen::OnNewSkiJumper, 0);
    m_back->Connect(0, this, &CMParticipantsScreen::OnBack, 0);
    m_filter->Connect(10, this, &CMParticipantsScreen::OnFilterChanged, 0);

    CMFileList* lists = frontEnd->GetIndividualStartListFiles();
    m_loadDialog.Reset(new CMFileNameDialog(windowManager, texts.GetText(u"LOAD-SL"), 500.0f, 10, 40, lists,
                                            this, &CMParticipantsScreen::OnLoadChosen));
    m_loadDialog->SetDeletePrompt(texts.GetText(u"DEL-SL"));
    m_loadDialog->SetDeleteHandler(this, &CMParticipantsScreen::OnDeleteFromLoadDialog);
    m_saveDialog.Reset(new CMNameListDialog(windowManager, texts.GetText(u"SAVE-SL"), 500.0f, 10, 40, lists,
                                            this, &CMParticipantsScreen::OnSaveChosen));
    m_saveDialog->SetDeletePrompt(texts.GetText(u"DEL-SL"));
    m_saveDialog->SetOverwritePrompt(texts.GetText(u"OVW-SL"));
    m_saveDialog->SetDeleteHandler(this, &CMParticipantsScreen::OnDeleteFromSaveDialog);
    frontEnd->AddSkiJumperKeyListener(this);
}

CMParticipantsScreen::~CMParticipantsScreen()
{
    Register(false);
    m_owner->RemoveSkiJumperKeyListener(this);
    m_availableView->RemoveAllChildren();
    m_participantView->RemoveAllChildren();
    RemoveAllChildren();
}

std::u16string CMParticipantsScreen::GetSeasonFolder() const
{
    return ::GetSeasonFolder(*m_owner);
}

CMParticipantsScreen::Identity CMParticipantsScreen::Split(const std::u16string& id)
{
    const CMNameWithNation parts(id);
    return Identity{parts.GetName(), parts.GetNation(), id};
}

const std::u16string& CMParticipantsScreen::RowId(const CMUiElement& row)
{
    return static_cast<const CMListRowBase&>(row).GetMainButton()->GetKey();
}

std::u16string CMParticipantsScreen::PlayerOf(const std::u16string& id) const
{
    return m_playerMap.GetPlayer(id);
}

CMCountedPtr<CMListRowWidget> CMParticipantsScreen::MakeAvailable(const std::u16string& id)
{
    const Identity identity = Split(id);
    return CMCountedPtr<CMListRowWidget>(new CMListRowWidget(
        GetWindowManager(), identity.name, identity.nation, id, PlayerOf(id), 0.0f, 0.0f, 470.0f, 25.0f));
}

void CMParticipantsScreen::Register(bool on)
{
    if (on == m_registered)
        return;
    m_registered = on;
    if (on)
    {
        m_watcher = m_owner->GetFileWatcher();
        m_skiJumperList = m_owner->GetSkiJumperFiles();
        m_playerList = m_owner->GetPlayerFiles();
        if (m_watcher != nullptr)
        {
            m_watcher->AddListener(kStartListFile, this, &CMParticipantsScreen::OnStartListFileChanged);
            m_watcher->AddListener(kPlayerMapFile, this, &CMParticipantsScreen::OnPlayerMapChanged);
        }
        m_skiJumperList->AddListener(this);
        m_playerList->AddListener(this);
        return;
    }
    if (m_watcher != nullptr)
    {
        m_watcher->RemoveListener(kStartListFile, this, &CMParticipantsScreen::OnStartListFileChanged);
        m_watcher->RemoveListener(kPlayerMapFile, this, &CMParticipantsScreen::OnPlayerMapChanged);
    }
    m_skiJumperList->RemoveListener(this);
    m_playerList->RemoveListener(this);
    m_watcher = nullptr;
    m_skiJumperList = nullptr;
    m_playerList = nullptr;
}

void CMParticipantsScreen::OnPushed()
{
    Register(true);
    ReadPlayerMap();
    LoadSeasonStartList();
    m_filter->SetText(std::u16string(), false);
    ApplyFilter(false);
}

void CMParticipantsScreen::LoadSeasonStartList()
{
    const std::u16string path = GetSeasonFolder() + kStartListFile;
    try
    {
        LoadStartList(path);
    }
    catch (const CMException& error)
    {
        // No participants; the damaged file goes aside before the pop writes.
        std::u16string message = error.GetMessage();
        try
        {
            message =
                DescribeKeptFile(*GetWindowManager()->GetLanguageTable(), message, KeepDamagedFile(path));
        }
        catch (const CMException& keepError)
        {
            message += u"\n\n" + keepError.GetMessage();
        }
        m_owner->QueueMessage(message);
    }
}

void CMParticipantsScreen::OnPopped(int32_t)
{
    Register(false);
    const std::u16string path = GetSeasonFolder() + kStartListFile;
    m_owner->RunTellingErrors([this, &path] { SaveStartList(path); });
    m_playerMap.Clear();
}

void CMParticipantsScreen::ReadPlayerMap()
{
    ReadSeasonPlayerMap(*m_owner, m_playerMap);
}

void CMParticipantsScreen::OnPlayerMapChanged(uint32_t)
{
    ReadPlayerMap();
    RefreshPlayers();
}

void CMParticipantsScreen::RefreshPlayers()
{
    for (const auto& row : m_available)
        row->SetMarker(PlayerOf(RowId(*row)));
    for (const auto& row : m_participants)
        row->SetMarker(PlayerOf(RowId(*row)));
}

void CMParticipantsScreen::OnStartListFileChanged(uint32_t)
{
    LoadSeasonStartList();
}

void CMParticipantsScreen::OnListChanged(CMFileList& list)
{
    if (&list == m_owner->GetSkiJumperFiles())
        RebuildAvailable();
    else if (&list == m_owner->GetPlayerFiles())
        RefreshPlayers();
}

void CMParticipantsScreen::RebuildAvailable()
{
    m_availableView->RemoveAllChildren();
    m_available.clear();
    std::set<std::u16string> chosen;
    for (const auto& row : m_participants)
        chosen.insert(RowId(*row));
    const CMFileList& jumpers = *m_owner->GetSkiJumperFiles();
    for (uint32_t i = 0; i < jumpers.GetCount(); ++i)
    {
        if (chosen.count(jumpers.GetName(i)) == 0)
            m_available.push_back(MakeAvailable(jumpers.GetName(i)));
    }
    RemoveMissingParticipants();
    LayoutAvailable();
    ApplyFilter(true);
}

void CMParticipantsScreen::RemoveMissingParticipants()
{
    const CMFileList& jumpers = *m_owner->GetSkiJumperFiles();
    for (size_t i = m_participants.size(); i-- > 0;)
    {
        if (!jumpers.Contains(RowId(*m_participants[i])))
        {
            m_participantView->RemoveChild(m_participants[i].Get());
            m_participants.erase(m_participants.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
    m_participantBar->SetItemCount(static_cast<uint32_t>(m_participants.size()));
    LayoutParticipants();
}

void CMParticipantsScreen::LayoutAvailable()
{
    std::stable_sort(m_available.begin(), m_available.end(), LessByNameAndNation);
    for (size_t i = 0; i < m_available.size(); ++i)
    {
        CMListRowWidget& row = *m_available[i];
        row.SetPosition(0.0f, kRowStep * static_cast<float>(i));
        row.GetMainButton()->DisconnectAll(0);
        row.GetActionButton()->DisconnectAll(0);
        row.GetMainButton()->Connect(0, this, &CMParticipantsScreen::OnEditAvailable,
                                     static_cast<int32_t>(i));
        row.GetActionButton()->Connect(0, this, &CMParticipantsScreen::OnAddClicked, static_cast<int32_t>(i));
    }
}

void CMParticipantsScreen::LayoutParticipants()
{
    for (size_t i = 0; i < m_participants.size(); ++i)
    {
        CMParticipantRow& row = *m_participants[i];
        row.SetPosition(0.0f, kRowStep * static_cast<float>(i));
        row.GetMainButton()->DisconnectAll(0);
        row.GetActionButton()->DisconnectAll(0);
        row.GetMainButton()->Connect(0, this, &CMParticipantsScreen::OnEditParticipant,
                                     static_cast<int32_t>(i));
        row.GetActionButton()->Connect(0, this, &CMParticipantsScreen::OnRemoveClicked,
                                       static_cast<int32_t>(i));
    }
}

void CMParticipantsScreen::ApplyFilter(bool keepPosition)
{
    const CMSearchFilter filter(m_filter->GetText());
    m_availableView->RemoveAllChildren();
    if (!keepPosition)
        m_availableBar->ScrollToTop();
    const uint32_t shown = PlaceMatchingRows(
        *m_availableView, m_available, kRowStep,
        [&filter](const CMListRowWidget& row) { return row.MatchesFilter(filter); },
        [](const CMListRowWidget&) {});
    m_availableBar->SetItemCount(shown);
    UpdateCounts();
}

void CMParticipantsScreen::UpdateCounts()
{
    m_availableCount->SetText(UnsignedToText(m_availableBar->GetItemCount()));
    m_participantCount->SetText(UnsignedToText(static_cast<uint32_t>(m_participants.size())));
}

void CMParticipantsScreen::UpdateLists()
{
    m_participantBar->SetItemCount(static_cast<uint32_t>(m_participants.size()));
    m_availableBar->SetItemCount(static_cast<uint32_t>(m_available.size()));
    LayoutAvailable();
    LayoutParticipants();
    UpdateCounts();
    ApplyFilter(true);
}

void CMParticipantsScreen::AddParticipant(size_t index)
{
    if (index >= m_available.size())
        return;
    const Identity identity = Split(RowId(*m_available[index]));
    CMCountedPtr<CMParticipantRow> row(new CMParticipantRow(
        GetWindowManager(), identity.name, identity.nation, identity.id, PlayerOf(identity.id), 0.0f,
        kRowStep * static_cast<float>(m_participants.size()), 500.0f, 25.0f));
    row->SetDragBeginHandler(this, &CMParticipantsScreen::OnDragBegin);
    row->SetDragEndHandler(this, &CMParticipantsScreen::OnDragEnd);
    const auto slot = static_cast<int32_t>(m_participants.size());
    row->GetMainButton()->Connect(0, this, &CMParticipantsScreen::OnEditParticipant, slot);
    row->GetActionButton()->Connect(0, this, &CMParticipantsScreen::OnRemoveClicked, slot);
    m_participants.push_back(row);
    m_participantView->AddChild(row.Get());
    m_availableView->RemoveChild(m_available[index].Get());
    m_available.erase(m_available.begin() + static_cast<std::ptrdiff_t>(index));
}

void CMParticipantsScreen::RemoveParticipant(size_t index)
{
    if (index >= m_participants.size())
        return;
    CMCountedPtr<CMListRowWidget> row = MakeAvailable(RowId(*m_participants[index]));
    m_available.push_back(row);
    m_availableView->AddChild(row.Get());
    m_participantView->RemoveChild(m_participants[index].Get());
    m_participants.erase(m_participants.begin() + static_cast<std::ptrdiff_t>(index));
}

void CMParticipantsScreen::ClearParticipants()
{
    m_participantView->RemoveAllChildren();
    m_participants.clear();
}

void CMParticipantsScreen::OnAddClicked(int32_t index)
{
    if (index < 0)
        return;
    AddParticipant(static_cast<size_t>(index));
    UpdateLists();
    m_participantBar->ScrollToEnd();
}

void CMParticipantsScreen::OnRemoveClicked(int32_t index)
{
    if (index < 0)
        return;
    RemoveParticipant(static_cast<size_t>(index));
    UpdateLists();
}

void CMParticipantsScreen::OnAddAll(int32_t)
{
    while (!m_available.empty())
        AddParticipant(0);
    UpdateLists();
    m_participantBar->ScrollToEnd();
}

void CMParticipantsScreen::OnRemoveAll(int32_t)
{
    while (!m_participants.empty())
        RemoveParticipant(0);
    UpdateLists();
}

void CMParticipantsScreen::OnEditAvailable(int32_t index)
{
    if (index < 0 || static_cast<size_t>(index) >= m_available.size())
        return;
    m_owner->GetSkiJumperEditScreen()->Edit(RowId(*m_available[static_cast<size_t>(index)]));
    m_owner->PushScreen(8);
}

void CMParticipantsScreen::OnEditParticipant(int32_t index)
{
    if (index < 0 || static_cast<size_t>(index) >= m_participants.size())
        return;
    m_owner->GetSkiJumperEditScreen()->Edit(RowId(*m_participants[static_cast<size_t>(index)]));
    m_owner->PushScreen(8);
}

void CMParticipantsScreen::OnNewSkiJumper(int32_t)
{
    m_owner->GetSkiJumperEditScreen()->Edit(std::u16string());
    m_owner->PushScreen(8);
}

void CMParticipantsScreen::OpenDialog(CMUiElement& dialog)
{
    if (dialog.GetParent() == nullptr)
        m_owner->AddChild(&dialog);
}

void CMParticipantsScreen::OnLoadClicked(int32_t)
{
    OpenDialog(*m_loadDialog);
    m_loadDialog->Show();
}

void CMParticipantsScreen::OnSaveClicked(int32_t)
{
    OpenDialog(*m_saveDialog);
    m_saveDialog->Show();
}

void CMParticipantsScreen::OnLoadChosen(bool cancelled)
{
    if (cancelled)
        return;
    const std::u16string path =
        m_owner->GetIndividualStartListFiles()->GetPath(m_loadDialog->GetSelectedName());
    // Read apart first: a damaged list leaves the participants as they are.
    CMIndividualStartList list;
    try
    {
        list.Load(path);
    }
    catch (const CMExceptionFileNotFound&)
    {
    }
    catch (const CMException& error)
    {
        m_owner->ShowMessage(error.GetMessage());
        return;
    }
    m_owner->RunTellingErrors([this, &path] { LoadStartList(path); });
}

void CMParticipantsScreen::OnSaveChosen(bool cancelled)
{
    if (cancelled)
        return;
    const std::u16string path =
        m_owner->GetIndividualStartListFiles()->GetPath(EncodeFileName(m_saveDialog->GetText()));
    m_owner->RunTellingErrors([this, &path] { SaveStartList(path); });
    m_owner->RefreshIndividualStartLists();
}

void CMParticipantsScreen::OnDeleteFromLoadDialog(bool)
{
    const std::u16string path = m_loadDialog->GetDeletePath();
    m_owner->RunTellingErrors([&path] { FileDelete(path); });
    m_owner->RefreshIndividualStartLists();
}

void CMParticipantsScreen::OnDeleteFromSaveDialog(bool)
{
    const std::u16string path = m_saveDialog->GetDeletePath();
    m_owner->RunTellingErrors([&path] { FileDelete(path); });
    m_owner->RefreshIndividualStartLists();
}

void CMParticipantsScreen::OnFilterChanged(int32_t)
{
    ApplyFilter(false);
}

void CMParticipantsScreen::OnBack(int32_t)
{
    m_owner->PopScreen(0);
}

void CMParticipantsScreen::LoadStartList(const std::u16string& path)
{
    ClearParticipants();
    RebuildAvailable();
    CMIndividualStartList list;
    try
    {
        list.Load(path);
    }
    catch (const CMExceptionFileNotFound&)
    {
        list.Clear();
    }
    catch (const CMException&)
    {
        UpdateLists();
        throw;
    }
    for (uint32_t i = 0; i < list.GetCount(); ++i)
    {
        // Ids without a ski jumper and repeated ids find no available row.
        const std::u16string& id = list.Get(i);
        const auto found =
            std::find_if(m_available.begin(), m_available.end(),
                         [&id](const CMCountedPtr<CMListRowWidget>& row) { return RowId(*row) == id; });
        if (found != m_available.end())
            AddParticipant(static_cast<size_t>(found - m_available.begin()));
    }
    UpdateLists();
}

void CMParticipantsScreen::SaveStartList(const std::u16string& path) const
{
    CMIndividualStartList list;
    for (const auto& row : m_participants)
        list.Add(RowId(*row));
    list.Save(path);
}

std::vector<std::u16string> CMParticipantsScreen::GetParticipantIds() const
{
    std::vector<std::u16string> ids;
    for (const auto& row : m_participants)
        ids.push_back(RowId(*row));
    return ids;
}

std::vector<std::u16string> CMParticipantsScreen::GetAvailableIds() const
{
    std::vector<std::u16string> ids;
    for (const auto& row : m_available)
        ids.push_back(RowId(*row));
    return ids;
}

void CMParticipantsScreen::UpdateSkiJumper(const std::u16string& oldId, const std::u16string& newId)
{
    for (const auto& row : m_participants)
    {
        if (RowId(*row) == oldId)
        {
            const Identity identity = Split(newId);
            row->SetData(identity.name, identity.nation, newId, PlayerOf(newId));
            return;
        }
    }
}

uint32_t CMParticipantsScreen::SlotAt(float r) const
{
    const float slot =
        std::floor((static_cast<float>(m_participantView->GetFirstRow()) * kRowStep + r) / kRowStep);
    if (m_participants.empty() || !(slot > 0.0f))
        return 0;
    const auto last = static_cast<float>(m_participants.size() - 1);
    return static_cast<uint32_t>(std::min(slot, last));
}

bool CMParticipantsScreen::OnDragBegin(CMUiElement* row, CMUiElement*, float, float)
{
    static_cast<CMListRowBase*>(row)->ShowBackground(true);
    m_autoScroll = false;
    return true;
}

bool CMParticipantsScreen::OnDragOver(CMUiElement* dragged, CMUiElement*, float, float y)
{
    const float r = y - (m_participantView->GetY() + m_participantView->GetParentOriginY());
    if (r < kRowStep)
    {
        if (m_autoScroll)
            m_participantBar->LineUp();
    }
    else if (r > m_participantView->GetHeight() - kRowStep)
    {
        if (m_autoScroll)
            m_participantBar->LineDown();
    }
    else
        m_autoScroll = true;
    const uint32_t k = SlotAt(r);
    uint32_t slot = 0;
    for (const auto& row : m_participants)
    {
        if (row.Get() == dragged)
            continue;
        if (slot == k)
            ++slot;
        row->SetPosition(0.0f, kRowStep * static_cast<float>(slot));
        ++slot;
    }
    dragged->SetPosition(5.0f, kRowStep * static_cast<float>(k));
    return true;
}

bool CMParticipantsScreen::OnDragEnd(CMUiElement* dragged, CMUiElement*, float, float y)
{
    auto* row = static_cast<CMListRowBase*>(dragged);
    row->ShowBackground(false);
    row->SetPosition(0.0f, row->GetY());
    m_autoScroll = false;
    const float r = y - (m_participantView->GetY() + m_participantView->GetParentOriginY());
    const uint32_t k = SlotAt(r);
    const auto found =
        std::find_if(m_participants.begin(), m_participants.end(),
                     [dragged](const CMCountedPtr<CMParticipantRow>& p) { return p.Get() == dragged; });
    if (found != m_participants.end())
    {
        CMCountedPtr<CMParticipantRow> moved = *found;
        m_participants.erase(found);
        m_participants.insert(m_participants.begin() + static_cast<std::ptrdiff_t>(k), moved);
    }
    LayoutParticipants();
    return true;
}
