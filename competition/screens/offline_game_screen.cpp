#include "competition/screens/offline_game_screen.h"

#include "competition/screens/season_screen_checks.h"
#include "competition/screens/sync_dialog.h"
#include "competition/season_file_error.h"
#include "competition/season_state.h"
#include "core/display_settings.h"
#include "core/exception.h"
#include "core/file_list.h"
#include "core/file_system.h"
#include "core/language_table.h"
#include "core/shown_path.h"
#include "core/text_conversion.h"
#include "core/user_folders.h"
#include "engine/app/clock.h"
#include "engine/app/window_manager.h"
#include "frontend/file_watcher.h"
#include "frontend/front_end.h"
#include "frontend/screen_log.h"
#include "gui/buttons.h"
#include "gui/folder_dialogs.h"
#include "gui/label.h"
#include "gui/modal_box.h"
#include "gui/text_colour.h"
#include "gui/widget_sheet.h"
#include "hill/custom_hill_factors.h"
#include "hill/hill.h"
#include "hill/hill_name.h"
#include "jump/screen/hill_panels.h"
#include "jumpers/season/calendar.h"
#include "jumpers/season/competition_settings.h"
#include "jumpers/season/offline_game_settings.h"

namespace
{

constexpr CMScreenButtons::Place kGameMenuLayout[] = {
    {LanguageKey(u"CONT"), 160.0f, kNoScreen},
    {LanguageKey(u"WC002"), 210.0f, ScreenId::Participants},
    {LanguageKey(u"TC002"), 210.0f, ScreenId::TeamSelection},
    {LanguageKey(u"STC002"), 210.0f, ScreenId::SuperTeamSelection},
    {LanguageKey(u"WC014"), 250.0f, kNoScreen},
    {LanguageKey(u"WC003"), 300.0f, ScreenId::Calendar},
    {LanguageKey(u"OG-CUPS"), 340.0f, ScreenId::CupList},
    {LanguageKey(u"WC004"), 380.0f, ScreenId::OfflineCupSettings},
    {LanguageKey(u"SYNC"), 430.0f, kNoScreen},
    {LanguageKey(u"WC005"), 470.0f, kNoScreen},
    {LanguageKey(u"WC015"), 510.0f, kNoScreen},
    {LanguageKey(u"ABORT"), 892.0f, kNoScreen},
};

constexpr const char16_t* kEntrantButtons[] = {u"WC002", u"TC002", u"STC002"};

} // namespace

CMOfflineGameScreen::CMOfflineGameScreen(CMFrontEnd* frontEnd) : CMMenuScreen(frontEnd), m_owner(frontEnd)
{
    CMWindowManager* windowManager = GetWindowManager();
    m_buttons.Make(*this, kGameMenuLayout);
    const std::vector<CMScreenButtons::Entry>& entries = m_buttons.GetEntries();
    for (size_t i = 0; i < entries.size(); ++i)
    {
        const CMScreenButtons::Entry& entry = entries[i];
        CMTextButton& button = *entry.button;
        if (entry.screen)
            button.Connect(CMUiEvent::kClick, this, &CMOfflineGameScreen::OnScreenButton,
                           static_cast<int32_t>(i));
        else if (entry.key == u"CONT")
            button.Connect(CMUiEvent::kClick, this, &CMOfflineGameScreen::RequestNextCompetition, 0);
        else if (entry.key == u"WC014")
            button.Connect(CMUiEvent::kClick, this, &CMOfflineGameScreen::OnStandings, 0);
        else if (entry.key == u"SYNC")
            button.Connect(CMUiEvent::kClick, this, &CMOfflineGameScreen::ShowSyncDialog, 0);
        else if (entry.key == u"WC005")
            button.Connect(CMUiEvent::kClick, this, &CMOfflineGameScreen::ShowLoadDialog, 0);
        else if (entry.key == u"WC015")
            button.Connect(CMUiEvent::kClick, this, &CMOfflineGameScreen::ShowSaveDialog, 0);
        else
            button.Connect(CMUiEvent::kClick, this, &CMOfflineGameScreen::OnAbort, 0);
    }
    const std::u16string ok = Text(u"OK");
    m_messageBox.Reset(
        new CMMessageBox(windowManager, std::u16string(), CMResultHandler(), ok.c_str(), nullptr, nullptr));
    m_failureBox.Reset(new CMTwoLineMessageBox(windowManager, std::u16string(), CMResultHandler(), ok.c_str(),
                                               nullptr, nullptr));
    m_loadDialog.Reset(new CMFileNameDialog(windowManager, Text(u"WC010"), 500.0f, 10, 40,
                                            frontEnd->GetSaveGameFiles(), this,
                                            &CMOfflineGameScreen::OnLoadDialogClosed));
    m_loadDialog->SetDeletePrompt(Text(u"WC011"));
    m_loadDialog->SetDeleteHandler(this, &CMOfflineGameScreen::DeleteLoadEntry);
    m_saveDialog.Reset(new CMNameListDialog(windowManager, Text(u"WC012"), 500.0f, 10, 40,
                                            frontEnd->GetSaveGameFiles(), this,
                                            &CMOfflineGameScreen::OnSaveDialogClosed));
    m_saveDialog->SetDeletePrompt(Text(u"WC011"));
    m_saveDialog->SetOverwritePrompt(Text(u"WC013"));
    m_saveDialog->SetDeleteHandler(this, &CMOfflineGameScreen::DeleteSaveEntry);
    m_saveDialog->Connect(CMNameListDialog::kNameRefusedEvent, this, &CMOfflineGameScreen::OnSaveNameRefused,
                          0);
    m_hillPanel.Reset(new CMCompetitionHillPanel(windowManager));
    m_hillPanel->SetPosition(430.0f, 160.0f);
    AddChild(m_hillPanel.Get());
    // A sentence of its own in the hill panel's place, broken into lines
    // before the screen's right margin: in the title, after "not
    // available", the longer reasons ran past the screen's edge.
    m_reason.Reset(new CMLabel(windowManager, 430.0f, 160.0f, std::u16string(), kDefaultFont, 24.0f,
                               kTextColour, 1.0f, 1.0f, 0, 0, -1.0f, -1.0f));
    m_reason->SetWrapWidth(1280.0f - 430.0f - 30.0f);
    m_reason->SetVisible(false);
    AddChild(m_reason.Get());
}

CMOfflineGameScreen::~CMOfflineGameScreen()
{
    if (m_listening)
        OnPopped(kPopDone);
    RemoveAllChildren();
}

const std::u16string& CMOfflineGameScreen::Text(const std::u16string& key) const
{
    return GetWindowManager()->GetLanguageTable()->GetText(key);
}

CMTextButton* CMOfflineGameScreen::GetButton(const std::u16string& key) const
{
    return m_buttons.Find(key);
}

void CMOfflineGameScreen::SetCompetitionIndex(uint32_t index)
{
    // A refresh already asked for (a file changed) stays asked for: the same
    // index told again must not swallow it.
    if (index != m_competitionIndex)
    {
        m_refresh = true;
        m_mapAwayTold = false;
    }
    m_competitionIndex = index;
}

void CMOfflineGameScreen::SetSeasonUnread(bool unread)
{
    m_refresh = m_refresh || unread != m_seasonUnread;
    m_seasonUnread = unread;
}

void CMOfflineGameScreen::SetCompetitionUnsaved(bool unsaved)
{
    m_refresh = m_refresh || unsaved != m_competitionUnsaved;
    m_competitionUnsaved = unsaved;
}

bool CMOfflineGameScreen::OnKeyDown(uint32_t, uint16_t, uint16_t, uint8_t)
{
    // Escape belongs to the season object, which asks before leaving.
    return false;
}

void CMOfflineGameScreen::Update()
{
    CMMenuScreen::Update();
    if (m_refresh)
        Refresh();
}

void CMOfflineGameScreen::OnPushed()
{
    if (!m_listening)
    {
        // The watcher itself: the front end's changes with runtime mode, which
        // the game leaves before it pops this screen.
        m_watcher = m_owner->GetFileWatcher();
        m_watcher->AddListener(u"Calendar.xml", this, &CMOfflineGameScreen::OnCalendarChanged);
        m_watcher->AddListener(u"Settings.xml", this, &CMOfflineGameScreen::OnCalendarChanged);
        m_owner->GetCustomHillFiles()->AddListener(this);
        m_listening = true;
    }
    // Screens that are not there show their buttons inactive.
    m_buttons.DimMissingScreens(*m_owner);
    Refresh();
}

void CMOfflineGameScreen::OnPopped(PopArgument)
{
    if (!m_listening)
        return;
    m_watcher->RemoveListener(u"Calendar.xml", this, &CMOfflineGameScreen::OnCalendarChanged);
    m_watcher->RemoveListener(u"Settings.xml", this, &CMOfflineGameScreen::OnCalendarChanged);
    m_watcher = nullptr;
    m_owner->GetCustomHillFiles()->RemoveListener(this);
    m_listening = false;
}

void CMOfflineGameScreen::OnResumed()
{
    m_refresh = true;
}

void CMOfflineGameScreen::OnListChanged(CMFileList& list)
{
    if (&list == m_owner->GetCustomHillFiles())
        m_refresh = true;
}

void CMOfflineGameScreen::OnCalendarChanged(uint32_t changeTime)
{
    // The clock counts whole milliseconds: a change taken in within the
    // millisecond the last refresh began may have come after its reading,
    // so only a change from before that millisecond is known to be seen.
    if (static_cast<int32_t>(changeTime - m_refreshTime) >= 0)
        m_refresh = true;
}

void CMOfflineGameScreen::ShowEntrantButton(uint32_t type)
{
    for (uint32_t i = 0; i < 3; ++i)
        GetButton(kEntrantButtons[i])->SetVisible(i == type);
}

void CMOfflineGameScreen::SetScreenTitle(const std::u16string& title)
{
    m_titleText = title;
    SetTitle(title);
}

void CMOfflineGameScreen::ShowNoCompetition(const std::u16string& title, const std::u16string& reason)
{
    m_hillPanel->SetVisible(false);
    SetScreenTitle(title);
    m_reason->SetText(reason);
    m_reason->SetVisible(!reason.empty());
    ShowEntrantButton(3);
    GetButton(u"CONT")->SetEmphasis(true);
}

void CMOfflineGameScreen::ShowUnavailable(const char16_t* reason)
{
    ShowNoCompetition(Text(u"NEXTCOMP") + u" " + Text(u"NEXTNA"), Text(reason));
}

void CMOfflineGameScreen::Refresh()
{
    m_refreshTime = PreciseTime();
    m_refresh = false;
    m_fileUnread = false;
    m_seasonOver = false;
    m_continueRefusal.clear();
    try
    {
        RefreshFromFiles();
    }
    catch (const CMException& error)
    {
        // A damaged season file: the player is told, and nothing can start
        // until it is mended.
        ShowUnavailable(LanguageKey(u"NEXTNOHILL"));
        m_fileUnread = true;
        ShowError(error);
    }
    LogScreen("season screen " + WideToUtf8(m_titleText));
    if (m_reason->IsVisible())
        LogScreen("season screen reason " + WideToUtf8(m_reason->GetText()));
}

void CMOfflineGameScreen::RefreshFromFiles()
{
    if (m_seasonUnread)
    {
        // The index may be another season's: no competition is named, but
        // CONTINUE stays, to read the season again once it is mended.
        ShowUnavailable(LanguageKey(u"NEXTUNREAD"));
        GetButton(u"CONT")->SetEmphasis(false);
        return;
    }
    if (m_competitionUnsaved)
    {
        // The competition counted as held is not in the season's files
        // yet: what comes next depends on whether it ever is.
        ShowUnavailable(LanguageKey(u"NEXTUNSAVED"));
        return;
    }
    CMCalendar calendar;
    try
    {
        ReadSeasonFile(SeasonFile::kCalendar, {},
                       [&] { calendar.Load(CMSeasonState::GetRuntimeFolder() + u"Calendar.xml"); });
    }
    catch (const CMSeasonFileError& error)
    {
        // A season that has held competitions is not over for want of its
        // calendar: it goes on once the file is back, and CONTINUE reads it
        // again and meanwhile says why nothing starts.
        if (error.GetFault() == SeasonFileFault::kAway)
        {
            if (m_competitionIndex > 0)
            {
                ShowUnavailable(LanguageKey(u"NEXTNOCAL"));
                m_fileUnread = true;
                m_continueRefusal = DescribeSeasonError(*GetWindowManager()->GetLanguageTable(), error);
                return;
            }
        }
        else
        {
            // Told as what it is, not as a missing hill; the screen follows
            // the file and names the next competition once it is mended.
            ShowUnavailable(error.GetFault() == SeasonFileFault::kNoAccess ? LanguageKey(u"NEXTNOACCESS")
                                                                           : LanguageKey(u"NEXTCAL"));
            m_fileUnread = true;
            ShowError(error);
            return;
        }
    }
    if (m_competitionIndex >= calendar.GetCount())
    {
        ShowNoCompetition(m_competitionIndex > 0 ? Text(u"SEASONEND")
                                                 : Text(u"NEXTCOMP") + u" " + Text(u"NOTSEL"));
        m_seasonOver = m_competitionIndex > 0;
        if (m_seasonOver)
            LogScreen("season screen SEASONEND");
        return;
    }
    const CMCalendarEntry& entry = *calendar.GetEntry(m_competitionIndex);
    const CMCompetitionSettings& settings = entry.GetSettings();
    // The season's own settings are no part of the hill: one that cannot be
    // read is told as what it is, and the screen follows the file.
    CMOfflineGameSettings season;
    try
    {
        ReadSeasonFile(SeasonFile::kSettings, {},
                       [&] { season.Load(CMSeasonState::GetRuntimeFolder() + u"Settings.xml"); });
    }
    catch (const CMSeasonFileError& error)
    {
        ShowUnavailable(error.GetFault() == SeasonFileFault::kAway       ? LanguageKey(u"NEXTNOSET")
                        : error.GetFault() == SeasonFileFault::kNoAccess ? LanguageKey(u"NEXTNOACCESS")
                                                                         : LanguageKey(u"NEXTSET"));
        m_fileUnread = true;
        ShowError(error);
        return;
    }
    try
    {
        m_hillPanel->SetVisible(true);
        CMHill hill;
        hill.Load(CMHill::GetHillFilePath(entry.GetHillFile(), entry.IsCustom()), entry.IsCustom(),
                  GetVisibilitySetting(), true);
        CMCustomFactors::ApplyToHill(hill);
        m_hillPanel->Fill(hill, settings, *m_owner->GetCupFiles(), season.GetWindCompensation(),
                          season.GetGateCompensation());
        const CMHillName name(entry.GetHillFile(), entry.IsCustom());
        const uint32_t type = settings.GetType();
        const char16_t* const modes[] = {u"MODIND", u"MODTEAM", u"MODSUPER"};
        std::u16string title = Text(u"NEXTCOMP") + u" " + name.GetPlace() + u" " + name.GetSize() + u" / ";
        if (type < 3)
            title += Text(modes[type]);
        SetScreenTitle(title);
        m_reason->SetVisible(false);
        ShowEntrantButton(type);
        GetButton(u"CONT")->SetEmphasis(false);
    }
    catch (const CMExceptionFileNotFound&)
    {
        ShowUnavailable(LanguageKey(u"NEXTNOHILL"));
    }
}

void CMOfflineGameScreen::RequestNextCompetition(int32_t)
{
    // A screen that could not read a season file reads them again: a mended
    // file goes on at once, one still damaged is told again.
    if (m_fileUnread)
        Refresh();
    if (GetButton(u"CONT")->IsEmphasised())
    {
        if (!m_continueRefusal.empty())
        {
            LogScreen("season screen error " + WideToUtf8(m_continueRefusal));
            ShowMessage(m_continueRefusal);
        }
        return;
    }
    if (m_seasonUnread)
    {
        LogScreen("season continue request");
        FireEvent(kNextCompetitionEvent);
        return;
    }
    std::u16string problem;
    std::vector<std::u16string> away;
    try
    {
        problem =
            CheckNextCompetitionEntrants(m_competitionIndex, &away, GetWindowManager()->GetLanguageTable());
    }
    catch (const CMException& error)
    {
        ShowError(error);
        return;
    }
    if (problem == u"-")
        return;
    if (!problem.empty())
    {
        std::string named;
        for (const std::u16string& id : away)
            named += " " + WideToUtf8(id);
        LogScreen("season check " + WideToUtf8(problem) + named);
        ShowMessage(DescribeEntrantsProblem(*GetWindowManager()->GetLanguageTable(), problem, away));
        return;
    }
    try
    {
        CheckSeasonPlayerMap();
    }
    catch (const CMSeasonFileError& error)
    {
        // Without its map the season's players jump as the computer: said
        // before the start, and the next CONTINUE plays so.
        if (error.GetFault() != SeasonFileFault::kAway || !m_mapAwayTold)
        {
            m_mapAwayTold = error.GetFault() == SeasonFileFault::kAway;
            ShowError(error);
            return;
        }
    }
    LogScreen("season continue request");
    FireEvent(kNextCompetitionEvent);
}

void CMOfflineGameScreen::ShowMessage(const std::u16string& text)
{
    m_messageBox->SetText(text);
    if (m_messageBox->GetParent() == nullptr)
        AddChild(m_messageBox.Get());
    ShowModalBox(m_messageBox.Get());
}

void CMOfflineGameScreen::ShowError(const CMException& error)
{
    const std::u16string told = DescribeSeasonError(*GetWindowManager()->GetLanguageTable(), error);
    LogScreen("season screen error " + WideToUtf8(told));
    ShowMessage(told);
}

void CMOfflineGameScreen::ShowFailure(const std::u16string& key, const std::u16string& error,
                                      const std::u16string& name)
{
    m_failureBox->SetText(ReplaceAll(Text(key), u"%1", ShortenForMessage(name)));
    m_failureBox->SetSecondText(WithoutDocumentsFolder(error));
    if (m_failureBox->GetParent() == nullptr)
        AddChild(m_failureBox.Get());
    ShowModalBox(m_failureBox.Get());
    LogScreen("season failure " + WideToUtf8(key) + " " + WideToUtf8(m_failureBox->GetMessage()->GetText()));
    LogScreen("season failure text " + WideToUtf8(m_failureBox->GetSecondMessage()->GetText()));
}

void CMOfflineGameScreen::OnScreenButton(int32_t index)
{
    m_buttons.Open(*m_owner, index);
}

void CMOfflineGameScreen::OnStandings(int32_t)
{
    FireEvent(kStandingsEvent);
}

void CMOfflineGameScreen::OnAbort(int32_t)
{
    FireEvent(kAbortEvent);
}

std::u16string CMOfflineGameScreen::GetLoadName() const
{
    return m_loadDialog->GetText();
}

const std::u16string& CMOfflineGameScreen::GetLoadFileName() const
{
    return m_loadDialog->GetSelectedName();
}

std::u16string CMOfflineGameScreen::GetSaveName() const
{
    return m_saveDialog->GetText();
}

void CMOfflineGameScreen::ShowLoadDialog(int32_t)
{
    if (m_loadDialog->GetParent() == nullptr)
        AddChild(m_loadDialog.Get());
    m_loadDialog->Show();
}

void CMOfflineGameScreen::ShowSaveDialog(int32_t)
{
    if (m_saveDialog->GetParent() == nullptr)
        AddChild(m_saveDialog.Get());
    m_saveDialog->Show();
}

void CMOfflineGameScreen::OnLoadDialogClosed(bool cancelled)
{
    if (!cancelled)
        FireEvent(kLoadEvent);
}

void CMOfflineGameScreen::OnSaveDialogClosed(bool cancelled)
{
    if (cancelled)
        return;
    try
    {
        FireEventNow(kSaveEvent);
    }
    catch (const CMException& error)
    {
        // Whatever stopped the save, the season in Runtime is untouched and
        // the player may try another name. The file is named as he knows it.
        LogScreen("season save refused " + WideToUtf8(error.GetMessage()));
        ShowFailure(u"SAVEFAIL", DescribeRefusedSave(*GetWindowManager()->GetLanguageTable(), error),
                    GetSaveName());
    }
}

void CMOfflineGameScreen::OnSaveNameRefused(int32_t)
{
    LogScreen("season save name refused " + WideToUtf8(GetSaveName()));
}

void CMOfflineGameScreen::DeleteEntry(const std::u16string& path)
{
    try
    {
        CMSeasonState::DeleteSave(path);
    }
    catch (const CMExceptionFile& error)
    {
        ShowFailure(u"DELSAVEFAIL", error.GetMessage());
    }
    m_owner->RefreshSaveGames();
}

void CMOfflineGameScreen::DeleteLoadEntry(bool)
{
    DeleteEntry(m_loadDialog->GetDeletePath());
}

void CMOfflineGameScreen::DeleteSaveEntry(bool)
{
    DeleteEntry(m_saveDialog->GetDeletePath());
}

void CMOfflineGameScreen::ShowSyncDialog(int32_t)
{
    if (m_syncDialog)
        RemoveChild(m_syncDialog.Get());
    m_syncDialog.Reset(new CMSyncDialog(GetWindowManager(), this, &CMOfflineGameScreen::OnSync));
    AddChild(m_syncDialog.Get());
    m_syncDialog->Open();
}

void CMOfflineGameScreen::OnSync(bool cancelled)
{
    // The dialog goes once this callback is done; keep it alive till then.
    CMCountedPtr<CMSyncDialog> dialog = m_syncDialog;
    m_syncDialog.Reset();
    if (cancelled || !dialog)
        return;
    try
    {
        dialog->Synchronise(CMSeasonState::GetRuntimeFolder(), GetDocumentsPath(kUserFolder, true));
        LogScreen("season sync");
    }
    catch (const CMException& error)
    {
        // The copies made so far stay; the player sees where it stopped.
        ShowFailure(u"SYNCFAIL", error.GetMessage());
    }
}
