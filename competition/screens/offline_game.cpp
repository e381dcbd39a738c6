/*
 * Runs the offline season as a 1280 by 960 element that swaps its children between the front end's
 * screens, a running competition and modal boxes. Season screen events enter through handlers
 * here, which ask the season state for the work; the state answers through the view methods near
 * the end, which start controllers, fill screens and show standings. A controller counts as
 * running while it is a child of this element, so closing and pausing must come before children
 * are removed. Errors in most season steps lead back to the season screen with a message, but a
 * finished competition whose files could not be written is held and its saving tried again.
 */
#include "competition/screens/offline_game.h"

#include "competition/screens/calendar_screen.h"
#include "competition/screens/cup_editor_screen.h"
#include "competition/screens/cup_standings_screen.h"
#include "competition/screens/edited_season_file.h"
#include "competition/screens/individual_competition_controller.h"
#include "competition/screens/offline_game_screen.h"
#include "competition/screens/season_screen_checks.h"
#include "competition/screens/team_competition_controller.h"
#include "competition/season_state.h"
#include "competition/team_competition.h"
#include "core/exception.h"
#include "core/file_list.h"
#include "core/file_system.h"
#include "core/language_table.h"
#include "core/shown_path.h"
#include "core/text_conversion.h"
#include "core/user_folders.h"
#include "engine/app/window_manager.h"
#include "frontend/front_end.h"
#include "frontend/loading_screen.h"
#include "frontend/screen_log.h"
#include "frontend/ski_jumper_edit_screen.h"
#include "gui/cursor_visibility.h"
#include "gui/modal_box.h"
#include "hill/global_hill_records.h"
#include "jump/jumper_input.h"
#include "jumpers/season/cup.h"
#include "jumpers/season/cup_standings.h"
#include "platform/input_messages.h"

namespace
{

} // namespace

// Builds the state, both competition controllers and the boxes once, and connects the handlers.
// Nothing is shown and no season is read here; that waits for Show. Several boxes start with an
// empty text because the text depends on the moment they are opened.
CMOfflineGame::CMOfflineGame(CMFrontEnd* frontEnd)
    : CMUiElement(frontEnd->GetWindowManager(), 0.0f, 0.0f, 1280.0f, 960.0f), m_frontEnd(frontEnd)
{
    CMWindowManager* windowManager = GetWindowManager();
    const CMLanguageTable& texts = *windowManager->GetLanguageTable();
    m_state = std::make_unique<CMSeasonState>(texts.GetText(u"CUP-WC"), texts.GetText(u"CUP-SFWC"),
                                              texts.GetText(u"CUP-NC"), texts.GetText(u"CUP-U23"));
    // From here on the state can call back into this object; the destructor takes the pointer away
    // again.
    m_state->SetView(this);
    m_controller.Reset(new CMIndividualCompetitionController(windowManager));
    m_controller->Connect(CMCompetitionController::kFinishedEvent, this,
                          &CMOfflineGame::OnIndividualCompetitionFinished, 0);
    m_teamController.Reset(new CMTeamCompetitionController(windowManager));
    m_teamController->Connect(CMCompetitionController::kFinishedEvent, this,
                              &CMOfflineGame::OnTeamCompetitionFinished, 0);
    m_loadingScreen.Reset(new CMLoadingScreen(windowManager));
    if (CMOfflineGameScreen* screen = GetSeasonScreen())
    {
        screen->Connect(CMOfflineGameScreen::kNextCompetitionEvent, this, &CMOfflineGame::OnNextCompetition,
                        0);
        screen->Connect(CMOfflineGameScreen::kStandingsEvent, this, &CMOfflineGame::OnShowStandings, 0);
        screen->Connect(CMOfflineGameScreen::kLoadEvent, this, &CMOfflineGame::OnLoadGame, 0);
        screen->Connect(CMOfflineGameScreen::kSaveEvent, this, &CMOfflineGame::OnSaveGame, 0);
        screen->Connect(CMOfflineGameScreen::kAbortEvent, this, &CMOfflineGame::AskAbort, 0);
    }
    m_frontEnd->Connect(CMFrontEnd::kCupsChangedEvent, this, &CMOfflineGame::OnCupsChanged, 0);
    if (auto* editor = dynamic_cast<CMCupEditorScreen*>(m_frontEnd->GetScreen(ScreenId::CupEditor)))
        editor->Connect(CMCupEditorScreen::kCupRenamedEvent, this, &CMOfflineGame::OnCupRenamed, 0);
    if (auto* editor = dynamic_cast<CMSkiJumperEditScreen*>(m_frontEnd->GetScreen(ScreenId::SkiJumperEdit)))
        editor->Connect(CMSkiJumperEditScreen::kSkiJumperRenamedEvent, this,
                        &CMOfflineGame::OnSkiJumperRenamed, 0);
    const std::u16string yes = texts.GetText(u"YES");
    const std::u16string no = texts.GetText(u"NO");
    // Buttons are numbered from 0 in the order given: yes is 0 and no is 1. The answer handlers
    // compare against these numbers, so swapping the texts here would swap what the answers do.
    // AskAbort sets the text again each time it opens the box.
    m_abortBox.Reset(new CMMessageBox(windowManager, texts.GetText(u"WCABORT"), this, &CMOfflineGame::OnAbortAnswer,
                                      yes.c_str(), no.c_str()));
    // One button: whatever answers it (Enter, Escape) tries again, and
    // nothing throws the held competition away.
    const std::u16string retry = texts.GetText(u"RETRY");
    m_saveAgainBox.Reset(new CMMessageBox(windowManager, std::u16string(), this, &CMOfflineGame::OnSaveAgainAnswer,
                                          retry.c_str()));
    // Escape leaves the game running, back at the box that tries again:
    // only the button says to quit.
    const std::u16string quit = texts.GetText(u"QUIT");
    m_quitBox.Reset(new CMMessageBox(windowManager, std::u16string(), this, &CMOfflineGame::OnQuitAnswer,
                                     retry.c_str(), quit.c_str()));
    // Index 2 belongs to neither button (0 tries again, 1 quits), so Escape falls into the last
    // branch of OnQuitAnswer, which opens the box for saving again.
    m_quitBox->SetEscapeIndex(2);
    // Escape saves: only the button throws the competition away.
    const std::u16string save = texts.GetText(u"KEPTSAVE");
    const std::u16string discard = texts.GetText(u"KEPTDROP");
    m_keptBox.Reset(new CMMessageBox(windowManager, std::u16string(), this, &CMOfflineGame::OnKeptAnswer,
                                     save.c_str(), discard.c_str()));
    // The same answer as the first button; OnKeptAnswer discards only on 1.
    m_keptBox->SetEscapeIndex(0);
    m_loadBox.Reset(new CMMessageBox(windowManager, std::u16string(), this, &CMOfflineGame::OnLoadAnswer,
                                     yes.c_str(), no.c_str()));
}

// The front end and its editors are disconnected by hand, as they can still fire after this object
// is gone. The event and handler named here must match those connected in the constructor.
CMOfflineGame::~CMOfflineGame()
{
    // Must precede RemoveAllChildren: the running controller is recognised by its parent, and
    // without one it would be passed over.
    CloseRunningController();
    RemoveAllChildren();
    m_frontEnd->Disconnect(CMFrontEnd::kCupsChangedEvent, this, &CMOfflineGame::OnCupsChanged);
    if (auto* editor = dynamic_cast<CMCupEditorScreen*>(m_frontEnd->GetScreen(ScreenId::CupEditor)))
        editor->Disconnect(CMCupEditorScreen::kCupRenamedEvent, this, &CMOfflineGame::OnCupRenamed);
    if (auto* editor = dynamic_cast<CMSkiJumperEditScreen*>(m_frontEnd->GetScreen(ScreenId::SkiJumperEdit)))
        editor->Disconnect(CMSkiJumperEditScreen::kSkiJumperRenamedEvent, this,
                           &CMOfflineGame::OnSkiJumperRenamed);
    m_state->SetView(nullptr);
}

// There is no separate flag for a running competition: being a child of this element is the mark.
// The finish handlers, the pause and the closing test the same thing.
bool CMOfflineGame::IsCompetitionRunning() const
{
    return m_controller->GetParent() == this || m_teamController->GetParent() == this;
}

// Closes whichever controller is still a child and does nothing when neither is, so it can be
// called on error paths without knowing how far a start got.
void CMOfflineGame::CloseRunningController()
{
    if (m_controller->GetParent() == this)
        m_controller->Close();
    if (m_teamController->GetParent() == this)
        m_teamController->Close();
}

// Null when the front end has no screen of this type under that id; the callers test for it and
// leave out the screen's part of their work.
CMOfflineGameScreen* CMOfflineGame::GetSeasonScreen() const
{
    return dynamic_cast<CMOfflineGameScreen*>(m_frontEnd->GetScreen(ScreenId::OfflineGame));
}

CMCupStandingsScreen* CMOfflineGame::GetStandingsScreen() const
{
    return dynamic_cast<CMCupStandingsScreen*>(m_frontEnd->GetScreen(ScreenId::CupStandings));
}

// Runs the step at once, before returning, so a lambda may capture the caller's locals by
// reference. A CMException ends in Recover and the call then returns normally: the caller is not
// told that the step failed, so whatever depends on its success belongs inside the step. Other
// exception types pass through.
template <typename Step> void CMOfflineGame::Guarded(const Step& step)
{
    try
    {
        step();
    }
    catch (const CMException& error)
    {
        Recover(error);
    }
}

// Brings the game from any half-done step back to the season screen with the error told. The text
// is made first, and the display is cleared before the state is read again, so the message names
// the original error even if that reading fails too.
void CMOfflineGame::Recover(const CMException& error)
{
    const std::u16string told =
        DescribeSeasonError(*GetWindowManager()->GetLanguageTable(), error);
    LogScreen("season error " + WideToUtf8(told));
    // The failed step may have hidden the cursor (OnNextCompetition does) or left input frozen by
    // the abort question; without these two calls the player could not use the screen he returns
    // to.
    ShowCursor(GetWindowManager(), true);
    SetInputFrozen(false);
    // Done while the controller is still a child, since CloseRunningController finds it by its
    // parent.
    CloseRunningController();
    // The modal state is ended first; RemoveAllChildren on its own only takes the box out of the
    // tree.
    if (m_abortBox->GetParent() != nullptr)
        CloseModalBox(m_abortBox.Get());
    RemoveAllChildren();
    // A step that failed half-way (a competition's scoring) leaves a state
    // that is not the Runtime folder's, which has the last whole step: it is
    // read again. When it cannot be read either, the state stays as it was
    // and the next step reads it first: a season is never reset because a
    // file could not be read. A finished competition that waits for its
    // files is never read over.
    if (!m_state->HoldsRuntimeState() && !m_state->HasUnsavedCompetition())
    {
        // A second failure is just logged. It must not leave this method, or the front end would
        // not come back and the first error would stay untold.
        try
        {
            m_state->LoadRuntimeState();
        }
        catch (const CMException& again)
        {
            LogScreen("season not read " + WideToUtf8(again.GetMessage()));
        }
    }
    // With the stack emptied, ShowFrontEnd finds depth 0 and pushes the season screen, so the
    // message below appears on the screen the player sees.
    m_frontEnd->PopAllScreens();
    ShowFrontEnd();
    if (CMOfflineGameScreen* screen = GetSeasonScreen())
        screen->ShowMessage(told);
}

// Can be called in any state: it takes the front end from another parent, adds it if it has none,
// and pushes the season screen only onto an empty stack. With a screen already open, that screen
// stays on top and nothing is pushed twice.
void CMOfflineGame::ShowFrontEnd()
{
    if (m_frontEnd->GetParent() != nullptr && m_frontEnd->GetParent() != this)
        m_frontEnd->GetParent()->RemoveChild(m_frontEnd);
    if (m_frontEnd->GetParent() == nullptr)
        AddChild(m_frontEnd);
    if (m_frontEnd->GetDepth() == 0 && m_frontEnd->HasScreen(ScreenId::OfflineGame))
        m_frontEnd->PushScreen(ScreenId::OfflineGame);
}

// Entry into the season: reads the hill records and the running season, shows the season screen,
// then offers a competition that was kept aside. The offer comes last because its box or message
// needs the season screen beneath it.
void CMOfflineGame::Show()
{
    m_frontEnd->SetBackground(u"Sprites\\statsbg.jpg");
    // Another season, or this one again: what it leaves out is told anew.
    m_cupsLeftOutTold = {};
    LogScreen("season show");
    try
    {
        // A missing records file means that there are no records yet, so the list is cleared and
        // the season is read all the same. This inner try must stay apart from the outer one,
        // where the failure would go to Recover. A records file that exists but cannot be read
        // does go there.
        try
        {
            m_state->GetGlobalHillRecords().Load(
                GetUserFilePath(kHillRecordsFolder, u"Global Hill Records.ghr"));
        }
        catch (const CMExceptionFileNotFound&)
        {
            m_state->GetGlobalHillRecords().Clear();
        }
        m_state->LoadRuntimeState();
    }
    catch (const CMException& error)
    {
        Recover(error);
        return;
    }
    m_frontEnd->PopAllScreens();
    m_frontEnd->PushScreen(ScreenId::OfflineGame);
    if (m_frontEnd->GetParent() == nullptr)
        AddChild(m_frontEnd);
    OfferKeptCompetition(true);
}

void CMOfflineGame::ResetSeason()
{
    m_state->ResetSeason();
}

// The raw message goes to the log, and the caller gets a new exception whose text is worded for
// the player. The error is passed on, not shown here, so the caller must catch it.
void CMOfflineGame::PrepareNewSeason()
{
    try
    {
        m_state->PrepareNewSeason();
    }
    catch (const CMException& error)
    {
        LogScreen("season new refused " + WideToUtf8(error.GetMessage()));
        throw CMExceptionFile(DescribeRefusedNewSeason(*GetWindowManager()->GetLanguageTable(), error));
    }
}

void CMOfflineGame::LoadFromFolder(const std::u16string& folder)
{
    // Forgotten before the load, so a refused load also makes the next CONTINUE tell the left out
    // cups again.
    m_cupsLeftOutTold = {};
    try
    {
        m_state->LoadFromFolder(folder);
    }
    catch (const CMException& error)
    {
        // Told in the player's words: the save and its file as he knows
        // them, how it failed, and that the running season stays.
        LogScreen("season load refused " + WideToUtf8(error.GetMessage()));
        throw CMExceptionFile(DescribeRefusedLoad(*GetWindowManager()->GetLanguageTable(), error, folder));
    }
    // Reached only after a successful load, when the runtime folder has new contents that the
    // front end's lists must follow.
    RefreshRuntimeLists();
}

void CMOfflineGame::RefreshRuntimeLists()
{
    m_frontEnd->FollowNewRuntimeFolder();
}

// Each check in the step can end it before anything is played: a kept competition on offer, or
// cups to tell about. The cups are read before the competitions are recounted, and the left out
// cups are looked for after both.
void CMOfflineGame::OnNextCompetition(int32_t)
{
    // A finished competition waits for its files (its box is open): the
    // season is not read again over it, and nothing comes after it yet.
    if (m_state->HasUnsavedCompetition())
        return;
    LogScreen("season next competition");
    Guarded(
        [this]
        {
            // Comes first because an earlier Recover may have failed to read the season; the
            // following calls work on that state.
            m_state->EnsureRuntimeState();
            // Nothing is played over a competition kept aside for this season.
            if (OfferKeptCompetition(false))
                return;
            m_state->LoadCups();
            m_state->RecountCompetitions();
            if (TellCupsLeftOut())
                return;
            // The front end makes room for the competition and the cursor is hidden while it is
            // started. If StartCompetition throws, the line that shows the cursor again is
            // skipped, and Recover restores both cursor and front end.
            RemoveChild(m_frontEnd);
            ShowCursor(GetWindowManager(), false);
            m_state->StartCompetition();
            ShowCursor(GetWindowManager(), true);
        });
}

// True means a message has just been shown and the caller should stop so that it can be read. The
// same news is told once: with 5 competitions held and cup A left out, the first CONTINUE tells it
// and stops, the second finds the same pair and plays on. At 6 held, or with another list, it is
// told again.
bool CMOfflineGame::TellCupsLeftOut()
{
    const std::vector<std::u16string> cups = m_state->FindCupsLeftOut();
    const uint32_t next = m_state->GetCompetedCount();
    // The remembered pair starts out as 0 and an empty list. It cannot match by accident, because
    // an empty list has already returned by then.
    if (cups.empty() || (next == m_cupsLeftOutTold.first && cups == m_cupsLeftOutTold.second))
        return false;
    m_cupsLeftOutTold = {next, cups};
    std::u16string named;
    // Builds a quoted list with commas between the names: ids A and B give "A", "B". The ids are
    // file names, so they are decoded for display and shortened to fit the message.
    for (const std::u16string& id : cups)
        named += (named.empty() ? u"\"" : u", \"") + ShortenForMessage(DecodeFileName(id)) + u"\"";
    const CMLanguageTable& texts = *GetWindowManager()->GetLanguageTable();
    const std::u16string told = ReplaceAll(
        texts.GetText(cups.size() == 1 ? LanguageKey(u"CUPOUT") : LanguageKey(u"CUPSOUT")), u"%1", named);
    LogScreen("season cups left out " + WideToUtf8(told));
    if (CMOfflineGameScreen* screen = GetSeasonScreen())
        screen->ShowMessage(told);
    return true;
}

// Recounts before collecting the pages, so they reflect the state as it is now. No first page is
// named and the continue button is off, as the player is only looking.
void CMOfflineGame::OnShowStandings(int32_t)
{
    Guarded(
        [this]
        {
            m_state->EnsureRuntimeState();
            m_state->RecountCompetitions();
            std::vector<CMCupStandings*> pages;
            m_state->GetStandingsPages(pages);
            ShowStandings(pages, nullptr, false);
        });
}

// Loads at once when DescribeLoadQuestion returns an empty text; otherwise its question is put in
// the box and the load waits for OnLoadAnswer.
void CMOfflineGame::OnLoadGame(int32_t)
{
    CMOfflineGameScreen* screen = GetSeasonScreen();
    if (screen == nullptr)
        return;
    // The entry chosen in the list names the folder; the typed text is only
    // its display name (they differ where the name needed encoding).
    const std::u16string folder = m_frontEnd->GetSaveGameFiles()->GetPath(screen->GetLoadFileName());
    LogScreen("season load " + WideToUtf8(screen->GetLoadFileName()));
    const std::u16string question = DescribeLoadQuestion(*GetWindowManager()->GetLanguageTable(), folder);
    if (question.empty())
    {
        LoadSave(folder);
        return;
    }
    // The answer brings only a button number, so the folder must be held here until then.
    m_loadFolder = folder;
    m_loadBox->SetText(question);
    ShowModal(*m_loadBox);
    LogScreen("season load question " + WideToUtf8(question));
}

// Yes is button 0; any other answer leaves the running season as it is.
void CMOfflineGame::OnLoadAnswer(int32_t button)
{
    if (button != 0)
    {
        LogScreen("season load not started");
        return;
    }
    LoadSave(m_loadFolder);
}

// First the save is taken over by LoadFromFolder, then the state is read from the runtime folder,
// then the screen is refreshed from that state. If one step throws, the later ones are skipped and
// Recover tells the error.
void CMOfflineGame::LoadSave(const std::u16string& folder)
{
    CMOfflineGameScreen* screen = GetSeasonScreen();
    if (screen == nullptr)
        return;
    Guarded(
        [this, &folder, screen]
        {
            LoadFromFolder(folder);
            m_state->LoadRuntimeState();
            screen->Refresh();
            LogScreen("season loaded competed " + std::to_string(m_state->GetCompetedCount()));
        });
}

// Not run through Guarded: an error goes back to the caller, and the running season and its open
// screens are not torn down because a save failed.
void CMOfflineGame::OnSaveGame(int32_t)
{
    CMOfflineGameScreen* screen = GetSeasonScreen();
    if (screen == nullptr)
        return;
    // The typed name is encoded into a usable file name; the error below quotes the name as it was
    // typed.
    const std::u16string name = EncodeFileName(screen->GetSaveName());
    CMFileList& saves = *m_frontEnd->GetSaveGameFiles();
    // "." and ".." would name the save folder itself or its parent, and a
    // save the list leaves out (".hidden") could be neither loaded nor
    // deleted; the save dialog refuses them before, this is the last guard.
    if (name.empty() || !saves.WouldList(name))
        throw CMExceptionInvalidFile(ShortenForMessage(screen->GetSaveName()));
    m_state->SaveToFolder(saves.GetPath(name));
    // After the write, so that the list shows the new save.
    m_frontEnd->RefreshSaveGames();
    LogScreen("season saved " + WideToUtf8(name));
}

// Serves two situations. With the front end shown, it asks only when the season screen is the
// current one; with the front end away, a competition is on, and it is paused with input frozen
// until OnAbortAnswer undoes both. The condition on the depth comes before GetCurrentScreen,
// because the stack may be empty.
void CMOfflineGame::AskAbort(int32_t)
{
    const bool frontEndShown = m_frontEnd->GetParent() != nullptr;
    if (frontEndShown && (m_frontEnd->GetDepth() == 0 || m_frontEnd->GetCurrentScreen() != GetSeasonScreen()))
        return;
    // A second request while the question is open would add the same box again.
    if (m_abortBox->GetParent() != nullptr)
        return;
    // Once every competition is held there is nothing left to continue.
    const CMOfflineGameScreen* screen = GetSeasonScreen();
    const bool over = frontEndShown && screen != nullptr && screen->IsSeasonOver();
    m_abortBox->SetText(GetWindowManager()->GetLanguageTable()->GetText(over ? LanguageKey(u"WCABORTEND")
                                                                             : LanguageKey(u"WCABORT")));
    if (!frontEndShown)
    {
        SetInputFrozen(true);
        SetCompetitionPaused(true);
    }
    AddChild(m_abortBox.Get());
    ShowModalBox(m_abortBox.Get());
    LogScreen(over ? "season abort question (season over)" : "season abort question");
}

// Releases input and pause for both answers, before the season is possibly left. If the question
// came from the season screen, SetCompetitionPaused finds no running controller and does nothing.
void CMOfflineGame::OnAbortAnswer(int32_t button)
{
    SetInputFrozen(false);
    SetCompetitionPaused(false);
    if (button == 0)
        LeaveSeason();
}

void CMOfflineGame::SetCompetitionPaused(bool paused)
{
    if (m_controller->GetParent() == this)
        m_controller->SetPaused(paused);
    if (m_teamController->GetParent() == this)
        m_teamController->SetPaused(paused);
}

// Returns true only when Escape was used for the abort question. An open box gets the key itself,
// and on other screens it is left to them. The front end test repeats the one in AskAbort, so a
// key is not reported as used where AskAbort would do nothing.
bool CMOfflineGame::OnKeyDown(uint32_t key, uint16_t, uint16_t, uint8_t)
{
    if (key != kKeyEscape || m_abortBox->GetParent() != nullptr || m_saveAgainBox->GetParent() != nullptr ||
        m_quitBox->GetParent() != nullptr || m_keptBox->GetParent() != nullptr ||
        m_loadBox->GetParent() != nullptr)
        return false;
    const bool frontEndShown = m_frontEnd->GetParent() != nullptr;
    if (frontEndShown && (m_frontEnd->GetDepth() == 0 || m_frontEnd->GetCurrentScreen() != GetSeasonScreen()))
        return false;
    AskAbort();
    return true;
}

// Clears the display, closes both controllers and sets the season screen back to index 0. The
// event is fired last, so its listeners find the season already taken down.
void CMOfflineGame::LeaveSeason()
{
    LogScreen("season left");
    RemoveAllChildren();
    // Closed directly and not through CloseRunningController: the children are already removed, so
    // its parent test would match neither controller.
    m_controller->Close();
    m_teamController->Close();
    if (CMOfflineGameScreen* screen = GetSeasonScreen())
        screen->SetCompetitionIndex(0);
    m_frontEnd->SetBackground(u"Sprites\\menubg.jpg");
    FireEvent(kLeftEvent);
}

// Does not use Guarded, since Recover would pop the screen on which the player is editing cups.
// The message is queued instead, and the screens stay as they are.
void CMOfflineGame::OnCupsChanged(int32_t)
{
    // A cup file that cannot be read changes no standings (LoadCups reads
    // every cup first); the player is told where he is, and CONTINUE, which
    // reads the cups again, stops until the file is mended.
    try
    {
        m_state->LoadCups();
        LogScreen("season cups read");
    }
    catch (const CMException& error)
    {
        const std::u16string told =
            DescribeSeasonError(*GetWindowManager()->GetLanguageTable(), error);
        LogScreen("season cups not read " + WideToUtf8(told));
        m_frontEnd->QueueMessage(told);
    }
}

void CMOfflineGame::OnIndividualCompetitionFinished(int32_t)
{
    // A late notice after an abort finds no competition.
    if (m_controller->GetParent() != this)
        return;
    LogScreen("season competition finished");
    FinishCompetition([this] { m_state->OnIndividualCompetitionFinished(); });
}

// The team counterpart of the handler above, with the same parent test against a late notice.
void CMOfflineGame::OnTeamCompetitionFinished(int32_t)
{
    if (m_teamController->GetParent() != this)
        return;
    LogScreen("season competition finished (team)");
    FinishCompetition([this] { m_state->OnTeamCompetitionFinished(); });
}

// Differs from Guarded in one case: if the state still holds the competition unsaved after the
// error, the player is asked to save again. Going through Recover would drop that box along with
// the other children. An error that leaves no such competition is handled by Recover.
template <typename Step> void CMOfflineGame::FinishCompetition(const Step& step)
{
    try
    {
        step();
    }
    catch (const CMException& error)
    {
        if (!m_state->HasUnsavedCompetition())
        {
            Recover(error);
            return;
        }
        AskToSaveAgain(error);
    }
}

// Opened after a failed save and again after each failed retry, with the text made anew because
// the cause may have changed. The front end is brought back first, as the competition may still
// fill the display.
void CMOfflineGame::AskToSaveAgain(const CMException& error)
{
    // The competition stays counted and scored in the state (and kept aside
    // on disk where it can be); the player mends what the box names and
    // tries again.
    const std::u16string told = DescribeUnsavedCompetition(*GetWindowManager()->GetLanguageTable(), error,
                                                           m_state->IsUnsavedCompetitionKept());
    LogScreen("season results not saved " + WideToUtf8(told));
    ShowCursor(GetWindowManager(), true);
    SetInputFrozen(false);
    // These boxes may be open when the save fails; they are closed so that their answers cannot
    // come in behind the new question.
    for (CMMessageBox* box : {m_abortBox.Get(), m_quitBox.Get(), m_keptBox.Get()})
        if (box->GetParent() != nullptr)
            CloseModalBox(box);
    ShowFrontEnd();
    m_saveAgainBox->SetText(told);
    ShowModal(*m_saveAgainBox);
}

// The box joins the tree before it becomes modal. One that is still a child, for instance when
// shown again from its own answer, is not added twice.
void CMOfflineGame::ShowModal(CMMessageBox& box)
{
    if (box.GetParent() == nullptr)
        AddChild(&box);
    ShowModalBox(&box);
}

// The button number does not matter, which is why OnKeptAnswer can call this too. A failure opens
// the box again, so the player stays in this loop until the files are written or he quits the
// game.
void CMOfflineGame::OnSaveAgainAnswer(int32_t)
{
    try
    {
        m_state->SaveUnsavedCompetition();
        LogScreen("season results saved");
    }
    catch (const CMException& error)
    {
        AskToSaveAgain(error);
    }
}

// Returns whether the game may close now. With nothing unsaved it may at once. A signal gets one
// last try at saving and then true whatever came of it; a request by the player gets false and the
// quit question, whose answer later asks for the quit itself.
bool CMOfflineGame::OnCloseRequest(bool bySignal)
{
    // A competition an earlier game kept aside and not yet answered for
    // stays kept aside as it is, to be offered again.
    if (!m_state->HasUnsavedCompetition() || m_keptBox->GetParent() != nullptr)
        return true;
    if (bySignal)
    {
        // Nobody may be there to answer: the files are tried once more,
        // and what cannot be written stays kept aside for the next start.
        try
        {
            m_state->SaveUnsavedCompetition();
            LogScreen("season results saved");
        }
        catch (const CMException&)
        {
            LogScreen(m_state->IsUnsavedCompetitionKept() ? "season results kept for the next start"
                                                          : "season results lost");
        }
        return true;
    }
    // The question is already open: keep holding the close without stacking a second box.
    if (m_quitBox->GetParent() != nullptr)
        return false;
    const CMLanguageTable& texts = *GetWindowManager()->GetLanguageTable();
    for (CMMessageBox* box : {m_saveAgainBox.Get(), m_keptBox.Get()})
        if (box->GetParent() != nullptr)
            CloseModalBox(box);
    // The text tells whether quitting loses the results or whether they are kept on disk for the
    // next start.
    m_quitBox->SetText(texts.GetText(m_state->IsUnsavedCompetitionKept() ? LanguageKey(u"QUITKEPT")
                                                                         : LanguageKey(u"QUITLOST")));
    ShowModal(*m_quitBox);
    LogScreen("season quit question");
    return false;
}

// Button 0 saves and quits if that works, button 1 quits without another try, and anything else,
// which includes Escape, returns to the box for saving again. The branches that keep the game
// running return early and so miss the quit at the end.
void CMOfflineGame::OnQuitAnswer(int32_t button)
{
    if (button == 0)
    {
        try
        {
            m_state->SaveUnsavedCompetition();
            LogScreen("season results saved");
        }
        catch (const CMException& error)
        {
            // Still not written: the game goes on, and the player may close
            // it again.
            AskToSaveAgain(error);
            return;
        }
    }
    else if (button == 1)
    {
        LogScreen(m_state->IsUnsavedCompetitionKept() ? "season results kept for the next start"
                                                      : "season results lost");
    }
    else
    {
        LogScreen("season quit question closed");
        ShowModal(*m_saveAgainBox);
        return;
    }
    LogScreen("quit");
    GetWindowManager()->RequestQuit();
}

// Looks for a competition kept aside by an earlier game. True means a box or message now needs the
// player, so the caller must not start anything; false lets the season go on. Show passes true to
// have an unreadable file told, while OnNextCompetition passes false, so that the same message
// does not come back with each CONTINUE.
bool CMOfflineGame::OfferKeptCompetition(bool tellUnreadable)
{
    const CMLanguageTable& texts = *GetWindowManager()->GetLanguageTable();
    CMSeasonState::KeptCompetition found = CMSeasonState::KeptCompetition::kNone;
    try
    {
        found = m_state->TakeKeptCompetition();
    }
    catch (const CMException& error)
    {
        // Left as it is for the player to look at, and told each time the
        // season shows; the season goes on without it.
        if (!tellUnreadable)
            return false;
        const std::u16string told =
            texts.GetText(u"KEPTBAD") + u"\n" +
            WithoutDocumentsFolder(PathForMessage(CMSeasonState::GetKeptCompetitionPath()));
        LogScreen("season kept results unread " + WideToUtf8(error.GetMessage()));
        if (CMOfflineGameScreen* screen = GetSeasonScreen())
            screen->ShowMessage(told);
        return false;
    }
    switch (found)
    {
    case CMSeasonState::KeptCompetition::kNone:
        return false;
    case CMSeasonState::KeptCompetition::kSaved:
        LogScreen("season kept results already saved");
        return false;
    case CMSeasonState::KeptCompetition::kOtherSeason:
    {
        std::u16string told = texts.GetText(u"KEPTOTHER");
        try
        {
            // Results of another season cannot be used here, so the kept file is removed. If that
            // fails, the reason is added to the message and the game carries on.
            CMSeasonState::RemoveKeptCompetition();
        }
        catch (const CMException& error)
        {
            told += u"\n" + WithoutDocumentsFolder(error.GetMessage());
        }
        LogScreen("season kept results of another season");
        ShowFrontEnd();
        if (CMOfflineGameScreen* screen = GetSeasonScreen())
            screen->ShowMessage(told);
        // Read before anything is played.
        return true;
    }
    case CMSeasonState::KeptCompetition::kTaken:
        break;
    }
    // From here the state holds the competition as its unsaved one, which is what OnKeptAnswer
    // then saves or discards. The count fills the %1 of the text.
    m_keptBox->SetText(
        ReplaceAll(texts.GetText(u"KEPTOFFER"), u"%1", UnsignedToText(m_state->GetCompetedCount())));
    ShowFrontEnd();
    ShowModal(*m_keptBox);
    LogScreen("season kept results offered");
    return true;
}

// Only button 1 discards. Any other answer saves, and if the files still cannot be written, the
// box for saving again takes over.
void CMOfflineGame::OnKeptAnswer(int32_t button)
{
    if (button != 1)
    {
        OnSaveAgainAnswer(0);
        return;
    }
    Guarded(
        [this]
        {
            m_state->DiscardUnsavedCompetition();
            LogScreen("season kept results discarded");
        });
}

// CMSeasonView.

void CMOfflineGame::OnCupRenamed(int32_t)
{
    // Fired inside the cup editor's save, before it writes: the files that
    // name the cup join the rename's. Its errors go back to the editor,
    // which shows them, also when no season runs.
    const auto* editor = dynamic_cast<CMCupEditorScreen*>(m_frontEnd->GetScreen(ScreenId::CupEditor));
    // Without a change set there is no rename for the season's files to join. The runtime mode is
    // handed on so that the state knows which cup was renamed, the running season's or the
    // player's own.
    if (editor != nullptr && editor->GetChanges() != nullptr)
        m_state->OnCupRenamed(editor->GetOldName(), editor->GetSavedName(), m_frontEnd->IsRuntimeMode(),
                              *editor->GetChanges());
}

// Lets the season's files join a jumper's rename. A refusal is thrown with a text for the player
// and so goes back to whoever fired the event; a normal return means that the files have joined.
void CMOfflineGame::OnSkiJumperRenamed(int32_t)
{
    // Outside a season his file is the player's own, and no season file
    // names it.
    const auto* editor = dynamic_cast<CMSkiJumperEditScreen*>(m_frontEnd->GetScreen(ScreenId::SkiJumperEdit));
    if (editor == nullptr || editor->GetRename() == nullptr || !m_frontEnd->IsRuntimeMode())
        return;
    CMSkiJumperRename& rename = *editor->GetRename();
    const CMLanguageTable& texts = *GetWindowManager()->GetLanguageTable();
    CMSeasonState::SkiJumperRename outcome = CMSeasonState::SkiJumperRename::kJoined;
    try
    {
        outcome = m_state->OnSkiJumperRenamed(rename.oldKey, rename.newKey, *rename.changes);
    }
    catch (const CMException& error)
    {
        throw CMException(texts.GetText(u"WCJRENFAIL") + u"\n" + DescribeSeasonError(texts, error) + u"\n" +
                          texts.GetText(u"WCJRENAGAIN"));
    }
    // Both refusals throw, so the code after the switch is reached only when the season's files
    // have joined the rename.
    switch (outcome)
    {
    case CMSeasonState::SkiJumperRename::kJoined:
        break;
    case CMSeasonState::SkiJumperRename::kCompetitionUnsaved:
        throw CMException(texts.GetText(u"WCJRENWAIT"));
    case CMSeasonState::SkiJumperRename::kNameTaken:
        throw CMException(ReplaceAll(texts.GetText(u"WCJRENTAKEN"), u"%1",
                                     ShortenForMessage(DecodeFileName(rename.newKey))));
    }
    // Lets the rename describe the season's files in the player's words. The capture refers to the
    // language table itself and not to a local copy, so the function remains valid after this
    // method returns, as long as the table exists.
    rename.showFile = [&texts](const std::u16string& path) { return ShownChangedFile(texts, path); };
}

// This and the next methods pass the state's news on to the screen concerned. A front end without
// that screen is accepted, and the news is then dropped.
void CMOfflineGame::ClearLockedEvents()
{
    if (auto* calendar = dynamic_cast<CMCalendarScreen*>(m_frontEnd->GetScreen(ScreenId::Calendar)))
        calendar->ClearLockedEvents();
}

void CMOfflineGame::SetLockedEventCount(uint32_t count)
{
    if (auto* calendar = dynamic_cast<CMCalendarScreen*>(m_frontEnd->GetScreen(ScreenId::Calendar)))
        calendar->SetLockedEventCount(count);
}

void CMOfflineGame::SetCompetitionIndex(uint32_t index)
{
    if (CMOfflineGameScreen* screen = GetSeasonScreen())
        screen->SetCompetitionIndex(index);
}

void CMOfflineGame::SetSeasonUnread(bool unread)
{
    if (CMOfflineGameScreen* screen = GetSeasonScreen())
        screen->SetSeasonUnread(unread);
}

void CMOfflineGame::SetCompetitionUnsaved(bool unsaved)
{
    if (CMOfflineGameScreen* screen = GetSeasonScreen())
        screen->SetCompetitionUnsaved(unsaved);
}

void CMOfflineGame::RefreshSeasonScreen()
{
    if (CMOfflineGameScreen* screen = GetSeasonScreen())
        screen->Refresh();
}

// Shows the front end, but a screen that is already open stays on top: ShowFrontEnd pushes the
// season screen only when the stack is empty.
void CMOfflineGame::ShowSeasonScreen()
{
    ShowCursor(GetWindowManager(), true);
    ShowFrontEnd();
}

// The screen is a child just for the one Redraw, which draws it immediately instead of waiting for
// the next turn of the main loop. It is removed straight away so that it does not lie over what
// comes next.
void CMOfflineGame::ShowLoadingScreen(const std::u16string& hillName)
{
    LogScreen("loading " + WideToUtf8(hillName));
    m_loadingScreen->SetHillName(hillName);
    AddChild(m_loadingScreen.Get());
    GetWindowManager()->Redraw();
    RemoveChild(m_loadingScreen.Get());
}

// The controller becomes a child before it gets the competition. From then on it counts as
// running, so pausing, closing and the finish notice find it; the finish handler ignores a
// controller that is not a child.
void CMOfflineGame::StartIndividualCompetition(const CMCountedPtr<CMIndividualCompetition>& competition,
                                               uint32_t cpuDelay)
{
    LogScreen("season competition started");
    m_controller->SetCpuJumpDelay(cpuDelay);
    AddChild(m_controller.Get());
    m_controller->SetCompetition(competition.Get());
}

void CMOfflineGame::StartTeamCompetition(const CMCountedPtr<CMTeamCompetition>& competition,
                                         uint32_t cpuDelay)
{
    LogScreen("season competition started (team)");
    m_teamController->SetCpuJumpDelay(cpuDelay);
    AddChild(m_teamController.Get());
    m_teamController->SetCompetition(competition.Get());
}

// Closes the running controller while it is still a child, then removes both. With no competition
// running, only the cursor and the front end are restored.
void CMOfflineGame::CloseCompetition(bool)
{
    if (IsCompetitionRunning())
    {
        CloseRunningController();
        RemoveChild(m_controller.Get());
        RemoveChild(m_teamController.Get());
    }
    ShowCursor(GetWindowManager(), true);
    ShowFrontEnd();
}

// Null when the standings are not the current screen, even if the screen still holds pages from an
// earlier showing.
CMCupStandings* CMOfflineGame::GetShownStandingsPage()
{
    CMCupStandingsScreen* screen = GetStandingsScreen();
    return screen != nullptr && IsStandingsScreenShown() ? screen->GetCurrentPage() : nullptr;
}

bool CMOfflineGame::IsStandingsScreenShown()
{
    CMCupStandingsScreen* screen = GetStandingsScreen();
    // The depth is tested first, so the current screen is not asked for on an empty stack.
    return screen != nullptr && m_frontEnd->GetDepth() > 0 && m_frontEnd->GetCurrentScreen() == screen;
}

// Replaces the pages without opening the screen, unlike ShowStandings. If the player is looking at
// it, OnPageChanged makes it take up the new page; otherwise the pages wait until it is shown.
void CMOfflineGame::FillStandingsScreen(const std::vector<CMCupStandings*>& pages, CMCupStandings* page)
{
    CMCupStandingsScreen* screen = GetStandingsScreen();
    if (screen == nullptr)
        return;
    screen->ClearPages();
    for (CMCupStandings* standings : pages)
        screen->AddPage(standings);
    screen->ShowPages(page);
    if (IsStandingsScreenShown())
        screen->OnPageChanged();
}

// Fills the screen and then opens it. A null first page is allowed, and the log names a cup only
// when the page has one.
void CMOfflineGame::ShowStandings(const std::vector<CMCupStandings*>& pages, CMCupStandings* firstPage,
                                  bool continueButton)
{
    CMCupStandingsScreen* screen = GetStandingsScreen();
    LogScreen("standings pages " + std::to_string(pages.size()) +
              (firstPage != nullptr && firstPage->GetCup() != nullptr
                   ? " first " + WideToUtf8(firstPage->GetCup()->GetName())
                   : std::string()));
    if (screen == nullptr)
        return;
    screen->SetContinueMode(continueButton);
    screen->ClearPages();
    for (CMCupStandings* standings : pages)
        screen->AddPage(standings);
    screen->ShowPages(firstPage);
    // Before the push: on an empty stack this puts the season screen underneath, so that leaving
    // the standings leads back to it.
    ShowFrontEnd();
    m_frontEnd->PushScreen(ScreenId::CupStandings);
}
