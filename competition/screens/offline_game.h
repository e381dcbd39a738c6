#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "competition/season_view.h"
#include "core/counted_ptr.h"
#include "engine/app/ui_element.h"

class CMCupStandingsScreen;
class CMException;
class CMFrontEnd;
class CMIndividualCompetitionController;
class CMTeamCompetitionController;
class CMLoadingScreen;
class CMMessageBox;
class CMOfflineGameScreen;
class CMSeasonState;

// The offline season on screen. Its child is the front end (the season
// screen or a screen reached from it) or the controller of the running
// competition; the abort question and, for one frame, the loading screen
// come beside them. It answers the season screen's requests, holds the
// season's state (which keeps everything in "Hovarin\Runtime") and hands
// over between the front end and the controllers.
//
// kLeftEvent: the season was left; the main game object then resets and
// detaches it.
//
// An error in any of its steps never leaves the player stranded: the
// controller closes, the cursor and jump input come back, the season screen
// shows the message, and the state is read again from Runtime.
class CMOfflineGame : public CMUiElement, public CMSeasonView
{
public:
    enum Event : uint32_t
    {
        kLeftEvent = 15
    };

    explicit CMOfflineGame(CMFrontEnd* frontEnd);
    ~CMOfflineGame() override;

    // Brings the season up: background, global hill records, the state from
    // Runtime, the season screen.
    void Show();

    // The state's operations the main game object uses.
    void ResetSeason();
    // A new season that cannot start throws with what the player reads
    // (DescribeRefusedNewSeason); so does a refused load
    // (DescribeRefusedLoad).
    void PrepareNewSeason();
    void LoadFromFolder(const std::u16string& folder);

    // Handlers.
    void OnNextCompetition(int32_t);
    void OnShowStandings(int32_t);
    // The season screen's load: at once, or, where it would lose what the
    // running season has played, after the player said yes (OnLoadAnswer).
    void OnLoadGame(int32_t);
    void OnLoadAnswer(int32_t button);
    void OnSaveGame(int32_t);
    void AskAbort(int32_t = 0);
    void OnAbortAnswer(int32_t button);
    void OnCupsChanged(int32_t);
    // The cup editor's kCupRenamedEvent: a cup got a new file title.
    void OnCupRenamed(int32_t);
    // The ski jumper editor's kSkiJumperRenamedEvent: a ski jumper is to get
    // a new file name. In a running season the files that name him join the
    // rename's; what stops it throws what the player reads.
    void OnSkiJumperRenamed(int32_t);
    void OnIndividualCompetitionFinished(int32_t);
    void OnTeamCompetitionFinished(int32_t);
    // The answer of the box that holds a competition whose files could not
    // be written: they are tried again.
    void OnSaveAgainAnswer(int32_t);
    // The player asked from outside the game to end it (the window closed,
    // or a stop signal): true when the game may end now. A finished
    // competition whose files could not be written is tried once more on a
    // signal, and when that fails it stays kept aside on disk for the next
    // start; a closed window asks first (retry, or quit).
    bool OnCloseRequest(bool bySignal);
    // The answer of the question before the game ends with a finished
    // competition unsaved: 0 tries its files again and ends the game once
    // they are written, 1 ends it as it is, Escape goes back.
    void OnQuitAnswer(int32_t button);
    // The answer of the offer of a competition an earlier game kept aside:
    // 0 saves it into the season, 1 throws it away.
    void OnKeptAnswer(int32_t button);
    bool OnKeyDown(uint32_t key, uint16_t repeatCount, uint16_t keyFlags, uint8_t modifiers) override;
    void LeaveSeason();

    // CMSeasonView.
    void ClearLockedEvents() override;
    void SetLockedEventCount(uint32_t count) override;
    void SetCompetitionIndex(uint32_t index) override;
    void SetSeasonUnread(bool unread) override;
    void SetCompetitionUnsaved(bool unsaved) override;
    void RefreshSeasonScreen() override;
    void ShowSeasonScreen() override;
    void ShowLoadingScreen(const std::u16string& hillName) override;
    void StartIndividualCompetition(const CMCountedPtr<CMIndividualCompetition>& competition,
                                    uint32_t cpuDelay) override;
    void StartTeamCompetition(const CMCountedPtr<CMTeamCompetition>& competition, uint32_t cpuDelay) override;
    void CloseCompetition(bool team) override;
    CMCupStandings* GetShownStandingsPage() override;
    bool IsStandingsScreenShown() override;
    void FillStandingsScreen(const std::vector<CMCupStandings*>& pages, CMCupStandings* page) override;
    void ShowStandings(const std::vector<CMCupStandings*>& pages, CMCupStandings* firstPage,
                       bool continueButton) override;

    CMSeasonState& GetState() const { return *m_state; }
    CMIndividualCompetitionController* GetController() const { return m_controller.Get(); }
    CMTeamCompetitionController* GetTeamController() const { return m_teamController.Get(); }
    CMMessageBox* GetAbortBox() const { return m_abortBox.Get(); }
    CMMessageBox* GetSaveAgainBox() const { return m_saveAgainBox.Get(); }
    CMMessageBox* GetQuitBox() const { return m_quitBox.Get(); }
    CMMessageBox* GetKeptBox() const { return m_keptBox.Get(); }
    CMMessageBox* GetLoadBox() const { return m_loadBox.Get(); }
    CMOfflineGameScreen* GetSeasonScreen() const;
    CMCupStandingsScreen* GetStandingsScreen() const;
    bool IsCompetitionRunning() const;
    void CloseRunningController();

private:
    // The front end reads the season's folders again.
    void RefreshRuntimeLists();
    // Runs a step; an error brings the season screen back with its message.
    template <typename Step> void Guarded(const Step& step);
    void Recover(const CMException& error);
    // Scores a finished competition; when its files cannot be written, the
    // competition is kept and the player asked to try again.
    template <typename Step> void FinishCompetition(const Step& step);
    void AskToSaveAgain(const CMException& error);
    // A finished competition an earlier game kept aside, looked for once the
    // season was read: offered when it goes on from this season, told and
    // removed when it belongs to another, told when it cannot be read and
    // `tellUnreadable`. True when the season is held up for the player (the
    // offer, the message about another season's).
    bool OfferKeptCompetition(bool tellUnreadable);
    // The cups the next competition counts for whose file is away (none
    // holds what was played) are told once before it starts: true when
    // they are told now, and the next CONTINUE plays without them.
    bool TellCupsLeftOut();
    // Loads the save `folder` over the running season.
    void LoadSave(const std::u16string& folder);
    // The running competition plays no CPU jump while a question is open.
    void SetCompetitionPaused(bool paused);
    void ShowModal(CMMessageBox& box);
    void ShowFrontEnd();

    CMFrontEnd* m_frontEnd;
    std::unique_ptr<CMSeasonState> m_state;
    CMCountedPtr<CMIndividualCompetitionController> m_controller;
    CMCountedPtr<CMTeamCompetitionController> m_teamController;
    CMCountedPtr<CMLoadingScreen> m_loadingScreen;
    CMCountedPtr<CMMessageBox> m_abortBox;
    CMCountedPtr<CMMessageBox> m_saveAgainBox;
    CMCountedPtr<CMMessageBox> m_quitBox;
    CMCountedPtr<CMMessageBox> m_keptBox;
    // The competition (by the competed count before it) and its cups left
    // out last told.
    std::pair<uint32_t, std::vector<std::u16string>> m_cupsLeftOutTold;
    CMCountedPtr<CMMessageBox> m_loadBox;
    // The save the load question is about.
    std::u16string m_loadFolder;
};
