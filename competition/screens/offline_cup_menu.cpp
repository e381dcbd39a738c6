/*
 * Runs the offline season's hub as a set of buttons, two yes/no questions, a save chooser and an
 * error box. A button either opens a screen by its index or goes to a handler picked by its
 * language key. Starting and loading first ask for a question text; an empty one means that
 * nothing needs confirming, and the answer handler is called as if the player had said yes. The
 * menu does not touch the season when it starts, continues or loads one: it fires an event, and
 * for a load the listener fetches the folder from GetSaveGamePath. Deleting a save is done here
 * directly.
 */
#include "competition/screens/offline_cup_menu.h"

#include "competition/screens/season_screen_checks.h"
#include "competition/season_state.h"
#include "core/exception.h"
#include "core/file_list.h"
#include "core/file_system.h"
#include "core/language_table.h"
#include "core/shown_path.h"
#include "core/text_conversion.h"
#include "engine/app/window_manager.h"
#include "frontend/front_end.h"
#include "frontend/screen_log.h"
#include "gui/buttons.h"
#include "gui/folder_dialogs.h"
#include "gui/modal_box.h"

namespace
{

// The continue button comes after the load button among the members.
constexpr CMScreenButtons::Place kLayout[] = {
    {LanguageKey(u"WC001"), 160.0f, kNoScreen},
    {LanguageKey(u"WC003"), 200.0f, ScreenId::Calendar},
    {LanguageKey(u"OG-CUPS"), 240.0f, ScreenId::CupList},
    {LanguageKey(u"WC002"), 280.0f, ScreenId::Participants},
    {LanguageKey(u"TC002"), 320.0f, ScreenId::TeamSelection},
    {LanguageKey(u"STC002"), 360.0f, ScreenId::SuperTeamSelection},
    {LanguageKey(u"WC004"), 400.0f, ScreenId::OfflineCupSettings},
    {LanguageKey(u"WC005"), 480.0f, kNoScreen},
    {LanguageKey(u"WC016"), 440.0f, kNoScreen},
    {LanguageKey(u"BACK"), 892.0f, kNoScreen},
};

} // namespace

CMOfflineCupMenu::CMOfflineCupMenu(CMFrontEnd* frontEnd) : CMMenuScreen(frontEnd), m_owner(frontEnd)
{
    CMWindowManager* windowManager = GetWindowManager();
    const CMLanguageTable& texts = *windowManager->GetLanguageTable();
    SetTitle(texts.GetText(u"WCTIT"));
    m_buttons.Make(*this, kLayout);
    const std::vector<CMScreenButtons::Entry>& entries = m_buttons.GetEntries();
    // The index is handed over as the event's argument and is later used by OnScreenButton to open
    // the entry, so it has to match the order of m_buttons. Buttons without a screen are told
    // apart by key, and the last branch takes whatever is left: a new key without a screen would
    // act as BACK until it gets a branch of its own.
    for (size_t i = 0; i < entries.size(); ++i)
    {
        const CMScreenButtons::Entry& entry = entries[i];
        if (entry.screen)
            entry.button->Connect(CMUiEvent::kClick, this, &CMOfflineCupMenu::OnScreenButton,
                                  static_cast<int32_t>(i));
        else if (entry.key == u"WC001")
            entry.button->Connect(CMUiEvent::kClick, this, &CMOfflineCupMenu::OnNewSeason, 0);
        else if (entry.key == u"WC016")
            entry.button->Connect(CMUiEvent::kClick, this, &CMOfflineCupMenu::OnContinueSeason, 0);
        else if (entry.key == u"WC005")
            entry.button->Connect(CMUiEvent::kClick, this, &CMOfflineCupMenu::OnLoadClicked, 0);
        else
            entry.button->Connect(CMUiEvent::kClick, this, &CMOfflineCupMenu::OnBack, 0);
    }
    const std::u16string ok = texts.GetText(u"OK");
    // The boxes and the chooser are made once here but stay out of the tree until they are first
    // shown.
    m_errorBox.Reset(new CMTwoLineMessageBox(windowManager, std::u16string(), CMResultHandler(), ok.c_str(),
                                             nullptr, nullptr));
    const std::u16string yes = texts.GetText(u"YES");
    const std::u16string no = texts.GetText(u"NO");
    m_newSeasonBox.Reset(new CMMessageBox(windowManager, std::u16string(), this,
                                          &CMOfflineCupMenu::OnNewSeasonAnswer, yes.c_str(), no.c_str()));
    m_loadBox.Reset(new CMMessageBox(windowManager, std::u16string(), this, &CMOfflineCupMenu::OnLoadAnswer,
                                     yes.c_str(), no.c_str()));
    m_saveChooser.Reset(new CMFileNameDialog(windowManager, texts.GetText(u"WC010"), 500.0f, 10, 40,
                                             frontEnd->GetSaveGameFiles(), this,
                                             &CMOfflineCupMenu::OnSaveChosen));
    m_saveChooser->SetDeleteHandler(this, &CMOfflineCupMenu::OnDeleteSave);
    m_saveChooser->SetDeletePrompt(texts.GetText(u"WC011"));
}

CMOfflineCupMenu::~CMOfflineCupMenu()
{
    // The children are members of this menu, so they are taken out of the tree before those
    // members are destroyed.
    RemoveAllChildren();
}

CMTextButton* CMOfflineCupMenu::GetButton(const std::u16string& key) const
{
    return m_buttons.Find(key);
}

void CMOfflineCupMenu::OnPushed()
{
    m_buttons.DimMissingScreens(*m_owner);
}

void CMOfflineCupMenu::OnNewSeason(int32_t)
{
    // The text depends on whether there are any saved games, which is why their count is passed
    // along.
    const std::u16string question = DescribeNewSeasonQuestion(*GetWindowManager()->GetLanguageTable(),
                                                              m_owner->GetSaveGameFiles()->GetCount() > 0);
    if (question.empty())
    {
        OnNewSeasonAnswer(0);
        return;
    }
    // The box stays a child after its first use, so it is added only when it has no parent; the
    // text is set anew for each question.
    m_newSeasonBox->SetText(question);
    if (m_newSeasonBox->GetParent() == nullptr)
        AddChild(m_newSeasonBox.Get());
    ShowModalBox(m_newSeasonBox.Get());
    LogScreen("offline cup new season question " + WideToUtf8(question));
}

void CMOfflineCupMenu::OnNewSeasonAnswer(int32_t button)
{
    // Button 0 is the first caption given to the box, YES. OnNewSeason passes the same 0 when
    // there was nothing to ask.
    if (button != 0)
    {
        LogScreen("offline cup new season not started");
        return;
    }
    LogScreen("offline cup new season");
    FireEvent(kNewSeasonEvent);
}

void CMOfflineCupMenu::OnContinueSeason(int32_t)
{
    LogScreen("offline cup continue");
    FireEvent(kContinueSeasonEvent);
}

void CMOfflineCupMenu::OnScreenButton(int32_t index)
{
    m_buttons.Open(*m_owner, index);
}

void CMOfflineCupMenu::OnBack(int32_t)
{
    m_owner->PopScreen(kPopDone);
}

void CMOfflineCupMenu::OnLoadClicked(int32_t)
{
    if (m_saveChooser->GetParent() == nullptr)
        AddChild(m_saveChooser.Get());
    m_saveChooser->Show();
}

void CMOfflineCupMenu::OnSaveChosen(bool cancelled)
{
    if (cancelled)
        return;
    // The entry chosen in the list names the folder; typed text is only its
    // display name.
    m_savePath = m_owner->GetSaveGameFiles()->GetPath(m_saveChooser->GetSelectedName());
    LogScreen("offline cup load " + WideToUtf8(m_saveChooser->GetSelectedName()));
    const std::u16string question = DescribeLoadQuestion(*GetWindowManager()->GetLanguageTable(), m_savePath);
    if (question.empty())
    {
        // An empty question means the load needs no consent, so it goes on as if YES had been
        // pressed.
        OnLoadAnswer(0);
        return;
    }
    m_loadBox->SetText(question);
    if (m_loadBox->GetParent() == nullptr)
        AddChild(m_loadBox.Get());
    ShowModalBox(m_loadBox.Get());
    LogScreen("offline cup load question " + WideToUtf8(question));
}

void CMOfflineCupMenu::OnLoadAnswer(int32_t button)
{
    if (button != 0)
    {
        LogScreen("offline cup load not started");
        return;
    }
    // m_savePath has to be set by now: the listener reads it through GetSaveGamePath while it
    // handles this event.
    FireEvent(kLoadSeasonEvent);
}

void CMOfflineCupMenu::OnDeleteSave(bool)
{
    const std::u16string path = m_saveChooser->GetDeletePath();
    try
    {
        CMSeasonState::DeleteSave(path);
    }
    catch (const CMExceptionFile& error)
    {
        const CMLanguageTable& texts = *GetWindowManager()->GetLanguageTable();
        m_errorBox->SetText(texts.GetText(u"DELSAVEFAIL"));
        // The second line carries the file error's own message, with the documents folder taken
        // out of the paths in it.
        m_errorBox->SetSecondText(WithoutDocumentsFolder(error.GetMessage()));
        if (m_errorBox->GetParent() == nullptr)
            AddChild(m_errorBox.Get());
        ShowModalBox(m_errorBox.Get());
    }
    // Reached after a failed delete as well as a successful one, so the list is read again in both
    // cases.
    m_owner->RefreshSaveGames();
}
