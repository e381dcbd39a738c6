#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "competition/season_view.h"
#include "core/counted_ptr.h"
#include "engine/app/ui_element.h"

class CMFrontEnd;
class CMIndividualCompetitionController;
class CMSeasonState;

// Plays the offline season's individual competitions from the cup menu's
// three events until the season screens exist: the season's state starts
// the next competition of the calendar, the controller plays it on screen,
// the state scores it and the menus come back. The front end is taken off
// the game's tree while a competition runs and is in runtime mode while the
// season is under way.
//
// A competition of teams has no screen yet: it is played by the CPU when no
// player's jumper takes part, else refused with a message.
class CMIndividualSeasonRunner : public CMUiElement, public CMSeasonView
{
public:
    // `host` is the element the front end and the runner are children of.
    CMIndividualSeasonRunner(CMWindowManager* windowManager, CMFrontEnd* frontEnd, CMUiElement* host);
    ~CMIndividualSeasonRunner() override;

    // The cup menu's events: 15 new season, 17 continue, 16 load.
    void OnNewSeason(int32_t);
    void OnContinueSeason(int32_t);
    void OnLoadSeason(int32_t);
    // The controller's event 15.
    void OnCompetitionOver(int32_t);

    CMSeasonState* GetState() const { return m_state.get(); }
    CMIndividualCompetitionController* GetController() const { return m_controller.Get(); }
    bool IsCompetitionShown() const { return m_running; }

    // CMSeasonView.
    void ClearLockedEvents() override {}
    void SetLockedEventCount(uint32_t) override {}
    void SetCompetitionIndex(uint32_t) override {}
    void RefreshSeasonScreen() override {}
    void ShowSeasonScreen() override;
    void ShowLoadingScreen(const std::u16string& hillName) override;
    void StartIndividualCompetition(const CMCountedPtr<CMIndividualCompetition>& run,
                                    uint32_t cpuDelay) override;
    void StartTeamCompetition(const CMCountedPtr<CMTeamCompetition>& run, uint32_t cpuDelay) override;
    void CloseCompetition(bool team) override;
    CMCupStandings* GetShownStandingsPage() override { return nullptr; }
    bool IsStandingsScreenShown() override { return false; }
    void FillStandingsScreen(const std::vector<CMCupStandings*>&, CMCupStandings*) override {}
    void ShowStandings(const std::vector<CMCupStandings*>& pages, CMCupStandings* firstPage,
                       bool continueButton) override;

private:
    void MakeState();
    void Start(const char* what, const std::function<void()>& prepare);
    void ShowMenus();

    CMFrontEnd* m_frontEnd;
    CMUiElement* m_host;
    std::unique_ptr<CMSeasonState> m_state;
    CMCountedPtr<CMIndividualCompetitionController> m_controller;
    bool m_running = false;
};
