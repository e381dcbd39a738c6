#include "frontend/ski_jumper_edit_screen.h"

#include "core/exception.h"
#include "core/file_changes.h"
#include "core/file_system.h"
#include "core/language_table.h"
#include "core/text_conversion.h"
#include "core/user_folders.h"
#include "engine/app/window_manager.h"
#include "frontend/front_end.h"
#include "frontend/kept_file.h"
#include "frontend/listed_ski_jumper.h"
#include "frontend/nation_codes.h"
#include "frontend/player_map_file.h"
#include "frontend/screen_controls.h"
#include "frontend/unwritten_file.h"
#include "gui/buttons.h"
#include "gui/drop_down_list.h"
#include "gui/edit_box.h"
#include "gui/label.h"
#include "gui/modal_box.h"
#include "gui/selection_dialog.h"
#include "gui/sliders.h"
#include "jumpers/jumper_preview.h"
#include "jumpers/outfit_editor.h"
#include "jumpers/player_map.h"
#include "jumpers/season/offline_game_settings.h"
#include "jumpers/ski_jumper.h"
#include "platform/input_messages.h"

namespace
{

const char16_t* const kSkillKeys[] = {LanguageKey(u"HIC2"), LanguageKey(u"HIC3"), LanguageKey(u"HIC4")};
const char16_t* const kNameMissing = LanguageKey(u"WCJ008");
const char16_t* const kMapUnread = LanguageKey(u"WCJMAPX");

} // namespace

CMSkiJumperEditScreen::CMSkiJumperEditScreen(CMFrontEnd* frontEnd) : CMMenuScreen(frontEnd), m_owner(frontEnd)
{
    CMWindowManager* windowManager = GetWindowManager();
    const CMLanguageTable& texts = *windowManager->GetLanguageTable();
    using S = CMSkiJumperEditScreen;
    SetTitle(texts.GetText(u"WCJTIT"));
    m_nameLabel = AddScreenLabel(this, 50.0f, 160.0f, texts.GetText(u"WCJ001"));
    m_nameBox.Reset(new CMEditBox(windowManager, 30, 200.0f, 160.0f, 300.0f, 30.0f));
    AddChild(m_nameBox.Get());
    m_nationLabel = AddScreenLabel(this, 50.0f, 200.0f, texts.GetText(u"WCJ002"));
    m_nation.Reset(new CMSelectionListItem(windowManager, std::u16string(), std::u16string(), 200.0f, 200.0f,
                                           300.0f, 30.0f));
    m_nation->Connect(CMUiEvent::kClick, this, &S::OnNationClicked, 0);
    AddChild(m_nation.Get());
    m_yearLabel = AddScreenLabel(this, 50.0f, 240.0f, texts.GetText(u"WCJ007"));
    m_yearBox.Reset(new CMEditBox(windowManager, 4, 200.0f, 240.0f, 300.0f, 30.0f, u"-"));
    m_yearBox->SetAllowedCharacters(u"0123456789");
    m_yearBox->Connect(CMUiEvent::kChange, this, &S::OnYearChanged, 0);
    AddChild(m_yearBox.Get());
    m_playerLabel = AddScreenLabel(this, 50.0f, 280.0f, texts.GetText(u"WCJ003"));
    m_playerList.Reset(new CMDropDownList(windowManager, 200.0f, 280.0f, 300.0f, 5, false, 30.0f, 25.0f));
    m_playerList->Connect(CMUiEvent::kChange, this, &S::UpdateSkillVisibility, 0);
    AddChild(m_playerList.Get());
    m_skillHeading = AddScreenLabel(this, 50.0f, 320.0f, texts.GetText(u"WCJ003a"));
    for (uint32_t k = 0; k < 3; ++k)
    {
        const float y = 350.0f + 30.0f * static_cast<float>(k);
        m_skillLabels[k] = AddScreenLabel(this, 65.0f, y, texts.GetText(kSkillKeys[k]));
        m_skillValues[k] = AddScreenLabel(this, 288.0f, y, std::u16string(), 0xFFFF77u, 2);
        m_skillSliders[k].Reset(new CMSlider(windowManager, 298.0f, y + 5.0f, 202.0f, 600.0f, 1600.0f, 101));
        m_skillSliders[k]->Connect(CMUiEvent::kChanging, this, &S::OnSkillChanged, static_cast<int32_t>(k));
        AddChild(m_skillSliders[k].Get());
    }
    m_preview.Reset(new CMJumperPreview(windowManager, 550.0f, 130.0f, 500.0f, 700.0f));
    m_outfitEditor.Reset(new CMOutfitEditor(frontEnd, 50.0f, 450.0f, m_preview.Get()));
    AddChild(m_outfitEditor.Get());
    AddChild(m_preview.Get());
    m_delete.Reset(new CMTextButton(windowManager, texts.GetText(u"WCJ005"), 1040.0f, 892.0f, 190.0f, 35.0f));
    m_delete->Connect(CMUiEvent::kClick, this, &S::OnDeleteClicked, 0);
    AddChild(m_delete.Get());
    m_back.Reset(new CMTextButton(windowManager, texts.GetText(u"BACK"), 50.0f, 892.0f, 280.0f, 35.0f));
    m_back->Connect(CMUiEvent::kClick, this, &S::OnBack, 0);
    AddChild(m_back.Get());
    m_deleteQuestion.Reset(new CMMessageBox(windowManager, texts.GetText(u"WCJ006"), this, &S::OnDeleteAnswered,
                                            texts.GetText(u"YES").c_str(), texts.GetText(u"NO").c_str()));
    m_nationDialog.Reset(new CMSelectionDialog(windowManager, texts.GetText(u"SELNAT"), 350.0f, 10, this,
                                               &S::OnNationChosen));
    for (const CMCountedPtr<CMSlider>& slider : m_skillSliders)
        slider->SetValue(1000.0f);
    m_nationDialog->SetAllowEmpty(true);
}

CMSkiJumperEditScreen::~CMSkiJumperEditScreen() = default;

void CMSkiJumperEditScreen::SetNation(const std::u16string& code)
{
    const CMLanguageTable& texts = *GetWindowManager()->GetLanguageTable();
    const std::u16string key = u"CC-" + code;
    m_nationCode = code;
    m_nation->SetTexts(code, texts.HasText(key) ? texts.GetText(key) : std::u16string(u"-"));
}

void CMSkiJumperEditScreen::Edit(const std::u16string& key)
{
    if (!key.empty())
    {
        // Read first: a damaged file leaves the screen as it was.
        CMSkiJumper jumper;
        jumper.Load(m_owner->GetSkiJumperFiles()->GetPath(key));
        FillPlayerList();
        m_key = key;
        m_nameBox->SetText(jumper.GetName(), true);
        SetNation(jumper.GetNation());
        const uint32_t year = jumper.GetYearOfBirth();
        m_yearBox->SetText(year != 0 ? UnsignedToText(year) : std::u16string(), true);
        m_outfitEditor->GetOutfit().CopyFrom(jumper.GetOutfit());
        // A map that cannot be read shows no player rather than the
        // computer, which it may not say: the player is told, and the
        // jumper's player stays as the file has it.
        CMPlayerMap map;
        std::u16string problem;
        m_mapUnread = player_map_file::Load(*m_owner, map, &problem) == player_map_file::Outcome::kUnread;
        m_playerList->SetEnabled(!m_mapUnread);
        if (m_mapUnread)
        {
            ShowPlayerUnread();
            m_owner->QueueMessage(problem + u"\n\n" + GetWindowManager()->GetLanguageTable()->GetText(kMapUnread));
        }
        else
        {
            const std::u16string player = map.GetPlayer(key);
            if (player.empty() || !m_playerList->SelectByKey(player))
                m_playerList->Select(0);
        }
        for (uint32_t k = 0; k < 3; ++k)
            m_skillSliders[k]->SetValue(jumper.GetSkill(k));
    }
    else
    {
        m_mapUnread = false;
        m_playerList->SetEnabled(true);
        FillPlayerList();
        m_key.clear();
        m_nameBox->SetText(std::u16string(), true);
        m_yearBox->SetText(std::u16string(), true);
        m_nationCode.clear();
        m_nation->SetTexts(std::u16string(), std::u16string());
        m_outfitEditor->GetOutfit().SetDefaults();
        if (!m_playerList->SelectByText(GetWindowManager()->GetLanguageTable()->GetText(u"PLDFLT")))
            m_playerList->Select(1);
        for (const CMCountedPtr<CMSlider>& slider : m_skillSliders)
            slider->SetValue(1000.0f);
    }
    UpdateSkillVisibility();
}

void CMSkiJumperEditScreen::OnPushed()
{
    m_listenedPlayers = m_owner->GetPlayerFiles();
    m_listenedPlayers->AddListener(this);
    m_outfitEditor->Activate();
    CMOfflineGameSettings settings;
    try
    {
        settings.Load(GetUserFilePath(GetSeasonUserFolder(m_owner->IsRuntimeMode()), u"Settings.xml"));
    }
    catch (const CMExceptionFileNotFound&)
    {
        // The season's defaults.
    }
    catch (const CMException&)
    {
        // The preview wears the default bib; the season reports its own file.
        settings.SetDefaults();
    }
    const std::u16string problem = m_preview->WearBib(settings.GetBibName(), settings.IsBibCustom());
    if (!problem.empty())
        m_owner->QueueMessage(problem);
    m_outfitEditor->Refresh();
    m_preview->ResetView();
    m_pushedJumper = DescribeJumper();
    m_pushedPlayer = SelectedPlayer();
    m_pushedName = m_nameBox->GetText();
    m_pushedNation = m_nationCode;
}

void CMSkiJumperEditScreen::OnPopped(PopArgument argument)
{
    if (m_listenedPlayers != nullptr)
        m_listenedPlayers->RemoveListener(this);
    m_listenedPlayers = nullptr;
    m_outfitEditor->Deactivate();
    if (argument != kPopDiscard)
        m_owner->RunTellingErrors([this] { Save(); });
}

void CMSkiJumperEditScreen::FillJumper(CMSkiJumper& jumper) const
{
    jumper.SetName(m_nameBox->GetText());
    jumper.SetNation(m_nationCode);
    const std::u16string year = m_yearBox->GetText();
    if (!year.empty())
        jumper.SetYearOfBirth(TextToUnsignedDecimal(year));
    jumper.GetOutfit().CopyFrom(m_outfitEditor->GetOutfit());
    for (uint32_t k = 0; k < 3; ++k)
        jumper.SetSkill(k, m_skillSliders[k]->GetValue());
}

std::u16string CMSkiJumperEditScreen::DescribeJumper() const
{
    CMSkiJumper jumper;
    FillJumper(jumper);
    std::u16string state;
    jumper.Write()->Write(state, 0);
    const std::u16string name = m_nameBox->GetText();
    // Lengths first: no text can pass for another's end.
    for (const std::u16string* text : {&name, &m_nationCode})
        state += u"\n" + UnsignedToText(static_cast<uint32_t>(text->size())) + u":" + *text;
    return state;
}

std::u16string CMSkiJumperEditScreen::SelectedPlayer() const
{
    return m_playerList->GetSelectedIndex() > 0 ? m_playerList->GetSelectedKey() : std::u16string();
}

bool CMSkiJumperEditScreen::IsChanged() const
{
    return DescribeJumper() != m_pushedJumper || SelectedPlayer() != m_pushedPlayer;
}

void CMSkiJumperEditScreen::ShowPlayerUnread()
{
    m_playerList->SetCustomText(u"?", std::u16string());
    UpdateSkillVisibility();
}

std::u16string CMSkiJumperEditScreen::ShownJumper(const std::u16string& key, const std::u16string& path) const
{
    return ShownSkiJumperFile(*m_owner, key, path);
}

bool CMSkiJumperEditScreen::NeedsName() const
{
    // A stored jumper that had no name to begin with keeps its file's.
    const std::u16string name = m_nameBox->GetText();
    return name.empty() && (m_key.empty() || !m_pushedName.empty()) && IsChanged();
}

bool CMSkiJumperEditScreen::OnKeyDown(uint32_t key, uint16_t, uint16_t, uint8_t)
{
    if (key != kKeyEscape)
        return false;
    OnBack(0);
    return true;
}

void CMSkiJumperEditScreen::Save()
{
    if (!IsChanged())
        return;
    CMSkiJumper jumper;
    FillJumper(jumper);
    std::u16string name = m_nameBox->GetText();
    const std::u16string& nation = m_nationCode;
    if (name.empty())
    {
        // Left by other means than BACK, with no name to store: a new
        // jumper is not made, a stored one keeps its name.
        if (m_key.empty())
            return;
        name = m_pushedName;
    }

    CMFileList& jumpers = *m_owner->GetSkiJumperFiles();
    const std::u16string oldPath = m_key.empty() ? std::u16string() : jumpers.GetPath(m_key);
    std::u16string newKey = m_key;
    std::u16string newPath = oldPath;
    // The file of his name and nation when a folder takes it, so that he is
    // saved under another: the player is told which.
    std::u16string besideFolder;
    // A stored jumper whose name and nation stay keeps its file name, even
    // one that its name and nation would not spell again.
    if (m_key.empty() || name != m_pushedName || nation != m_pushedNation)
    {
        CMSkiJumper named;
        named.SetName(name);
        named.SetNation(nation);
        newKey = EncodeFileName(named.GetId());
        newPath = jumpers.GetPath(newKey);
        if (newKey != m_key)
        {
            if (IsDirectory(newPath))
                besideFolder = newPath;
            newPath = MakeUniqueFileName(jumpers.GetFolder(), name, u"-" + EncodeFileName(nation) + u".xml", 30);
            newKey = GetFileName(newPath, false);
        }
    }

    // Only the files the change reaches are written: the jumper's when it
    // changed, the map when the jumper's player or its key did. The new
    // file, the map and the old file's going are made whole or not at all,
    // so the jumper the map names always has his file. A failure is told by
    // the file as the player knows it.
    const bool jumperChanged = DescribeJumper() != m_pushedJumper;
    const std::u16string mapPath = player_map_file::GetPath(m_owner->IsRuntimeMode());
    const std::u16string shownMap = player_map_file::GetShownName(*m_owner);
    CMPlayerMap map;
    const bool mapRead = player_map_file::Load(*m_owner, map, nullptr) != player_map_file::Outcome::kUnread;
    // The chosen player; where the screen could not show one, the map's own
    // (none while it cannot be read).
    const std::u16string player = m_mapUnread ? map.GetPlayer(m_key) : SelectedPlayer();
    // A map that can be read tells whether it would change; one that cannot
    // is judged by what the screen showed of it.
    bool mapChanges = false;
    if (mapRead)
        mapChanges = map.GetPlayer(newKey) != player || (newKey != m_key && !map.GetPlayer(m_key).empty());
    else
        mapChanges = (!m_mapUnread && player != m_pushedPlayer) ||
                     (newKey != m_key && (!player.empty() || !m_pushedPlayer.empty() || m_mapUnread));
    if (mapChanges)
    {
        switch (player_map_file::LoadForWriting(*m_owner, map, mapPath, shownMap))
        {
        case player_map_file::WriteStart::kRead:
            map.RemoveMissingPlayers(*m_owner->GetPlayerFiles());
            map.RemoveMissingSkiJumpers(jumpers);
            break;
        case player_map_file::WriteStart::kEmpty:
            break;
        case player_map_file::WriteStart::kLeft:
            // Not written over, and nothing else is written without it.
            m_owner->QueueMessage(
                DescribeLeftFile(*GetWindowManager()->GetLanguageTable(), shownMap, mapPath, jumperChanged));
            return;
        }
        map.Set(m_key, std::u16string());
        map.Set(newKey, player);
    }

    CMFileChanges changes;
    if (jumperChanged)
        changes.Write(newPath, [&jumper, &newPath] { jumper.Save(newPath); });
    if (mapChanges)
        changes.Write(mapPath, [&map, &mapPath] { map.Save(mapPath); });
    CMSkiJumperRename rename{m_key, newKey, &changes, {}};
    if (!m_key.empty() && newKey != m_key)
    {
        // Told before anything is written: a running season adds the files
        // that hold him under his old name. One that it cannot carry along
        // stops the rename here.
        m_rename = &rename;
        try
        {
            FireEventNow(kSkiJumperRenamedEvent);
        }
        catch (const CMException& error)
        {
            m_rename = nullptr;
            m_owner->QueueMessage(error.GetMessage());
            return;
        }
        m_rename = nullptr;
    }
    if (!m_key.empty() && newPath != oldPath)
        changes.Delete(oldPath);
    try
    {
        changes.Commit();
    }
    catch (const CMException&)
    {
        const std::u16string& failed = changes.GetFailedPath();
        std::u16string shown;
        if (failed == newPath)
            shown = ShownJumper(newKey, newPath);
        else if (failed == mapPath)
            shown = shownMap;
        else if (failed != oldPath && rename.showFile)
            shown = rename.showFile(failed);
        if (shown.empty())
            shown = ShownJumper(m_key, oldPath);
        // A map that alone changed is the file the player edited; beside
        // the jumper's file it is one his change also rewrites.
        m_owner->QueueMessage(DescribeUnwrittenFile(*GetWindowManager()->GetLanguageTable(), shown, failed,
                                                    jumperChanged && failed != newPath));
        return;
    }
    if (jumperChanged)
        m_owner->RefreshSkiJumpers();
    if (!m_key.empty())
        m_owner->NotifySkiJumperKeyChanged(m_key, newKey);
    if (!besideFolder.empty())
        m_owner->QueueMessage(
            ReplaceAll(ReplaceAll(GetWindowManager()->GetLanguageTable()->GetText(u"SAVEDBESIDE"), u"%1",
                                  ShownJumper(GetFileName(besideFolder, false), besideFolder)),
                       u"%2", ShownJumper(newKey, newPath)));
}

void CMSkiJumperEditScreen::OnListChanged(CMFileList& list)
{
    if (&list == m_owner->GetPlayerFiles())
        FillPlayerList();
}

void CMSkiJumperEditScreen::FillPlayerList()
{
    const std::u16string selected = m_playerList->GetSelectedKey();
    m_playerList->Clear();
    m_playerList->AddItem(GetWindowManager()->GetLanguageTable()->GetText(u"PLCPU"), std::u16string());
    const CMFileList& players = *m_owner->GetPlayerFiles();
    for (uint32_t i = 0; i < players.GetCount(); ++i)
        m_playerList->AddItem(DecodeFileName(players.GetName(i)), players.GetName(i));
    if (m_mapUnread)
        ShowPlayerUnread();
    else if (selected.empty() || !m_playerList->SelectByKey(selected))
        m_playerList->Select(0);
}

void CMSkiJumperEditScreen::UpdateSkillVisibility(int32_t)
{
    // A jumper whose player is not known may be the computer's.
    const bool shown = m_playerList->GetSelectedIndex() == 0 || m_mapUnread;
    m_skillHeading->SetVisible(shown);
    for (uint32_t k = 0; k < 3; ++k)
    {
        m_skillLabels[k]->SetVisible(shown);
        m_skillValues[k]->SetVisible(shown);
        m_skillSliders[k]->SetVisible(shown);
    }
}

void CMSkiJumperEditScreen::OnSkillChanged(int32_t skill)
{
    if (skill < 0 || skill > 2)
        return;
    m_skillValues[skill]->SetText(FloatToText(m_skillSliders[skill]->GetValue(), 0));
}

void CMSkiJumperEditScreen::OnYearChanged(int32_t)
{
    const std::u16string text = m_yearBox->GetText();
    if (text.empty())
        return;
    const uint32_t year = TextToUnsignedDecimal(text);
    m_yearBox->SetText(year != 0 ? UnsignedToText(year) : std::u16string(), false);
}

void CMSkiJumperEditScreen::OnNationClicked(int32_t)
{
    const CMLanguageTable& texts = *GetWindowManager()->GetLanguageTable();
    m_nationDialog->ClearItems();
    for (const char16_t* code : kNationCodes)
        m_nationDialog->AddItem(code, texts.GetText(u"CC-" + std::u16string(code)));
    if (m_nationDialog->GetParent() == nullptr)
        AddChild(m_nationDialog.Get());
    m_nationDialog->Show();
}

void CMSkiJumperEditScreen::OnNationChosen(bool cancelled)
{
    if (cancelled)
        return;
    const std::u16string code = m_nationDialog->GetSelectedKey();
    SetNation(code);
    m_preview->SetBibNation(code);
}

void CMSkiJumperEditScreen::OnDeleteClicked(int32_t)
{
    if (m_deleteQuestion->GetParent() != nullptr)
        return;
    AddChild(m_deleteQuestion.Get());
    ShowModalBox(m_deleteQuestion.Get());
}

void CMSkiJumperEditScreen::OnDeleteAnswered(int32_t answer)
{
    if (answer != 0)
        return;
    if (!m_key.empty())
    {
        // A jumper that could not be deleted stays open with its changes.
        const std::u16string path = m_owner->GetSkiJumperFiles()->GetPath(m_key);
        if (!DeleteTellingTheFile(*m_owner, ShownJumper(m_key, path), path))
            return;
        m_owner->RefreshSkiJumpers();
    }
    m_owner->PopScreen(kPopDiscard);
}

void CMSkiJumperEditScreen::OnBack(int32_t)
{
    if (NeedsName())
    {
        // Asked for again, with the screen and its changes still there.
        m_owner->ShowMessage(GetWindowManager()->GetLanguageTable()->GetText(kNameMissing));
        return;
    }
    m_owner->PopScreen(kPopDone);
}
