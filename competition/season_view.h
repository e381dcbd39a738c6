#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/counted_ptr.h"

class CMCupStandings;
class CMIndividualCompetition;
class CMTeamCompetition;

// The screens a season's state drives: the calendar screen's locked events,
// the season screen, the loading screen, the competition controllers and the
// standings screen. The season object on screen implements it; a season
// played without screens has none, and then these steps do nothing.
class CMSeasonView
{
public:
    virtual ~CMSeasonView() = default;

    // The calendar screen keeps the finished events from being edited.
    virtual void ClearLockedEvents() = 0;
    virtual void SetLockedEventCount(uint32_t count) = 0;
    // The season screen names the competition that comes next.
    virtual void SetCompetitionIndex(uint32_t index) = 0;
    // The season could not be read from its folder: the season screen names
    // no competition (its index may not be this season's) and CONTINUE reads
    // the season again.
    virtual void SetSeasonUnread(bool unread) = 0;
    // A finished competition's files are not written yet: the season screen
    // names no next competition until they are.
    virtual void SetCompetitionUnsaved(bool unsaved) = 0;
    virtual void RefreshSeasonScreen() = 0;
    // The front end back with the season screen on top (nothing to start).
    virtual void ShowSeasonScreen() = 0;
    // One frame of the loading screen with the hill's name.
    virtual void ShowLoadingScreen(const std::u16string& hillName) = 0;
    // The controller of the competition's kind gets the CPU delay and the
    // competition and becomes the season object's child.
    virtual void StartIndividualCompetition(const CMCountedPtr<CMIndividualCompetition>& competition,
                                            uint32_t cpuDelay) = 0;
    virtual void StartTeamCompetition(const CMCountedPtr<CMTeamCompetition>& competition,
                                      uint32_t cpuDelay) = 0;
    // The finished competition's controller closed and removed; the front
    // end back.
    virtual void CloseCompetition(bool team) = 0;
    // The page the standings screen shows while it is on display, else null.
    virtual CMCupStandings* GetShownStandingsPage() = 0;
    // Whether the standings screen is on display.
    virtual bool IsStandingsScreenShown() = 0;
    // Refills the standings screen with these pages, `page` selected when it
    // is among them.
    virtual void FillStandingsScreen(const std::vector<CMCupStandings*>& pages, CMCupStandings* page) = 0;
    // The standings after a competition (continue) or from the season screen
    // (back), on `firstPage` when it is among the pages.
    virtual void ShowStandings(const std::vector<CMCupStandings*>& pages, CMCupStandings* firstPage,
                               bool continueButton) = 0;
};
