#pragma once

#include <memory>

#include "core/language_table.h"
#include "engine/app/window_manager.h"
#include "online/rooms/online_room.h"

// What the individual and the team room do alike over their own kinds of
// model and screens: each builds its screens and hands them to the base, and
// sets its jump screen up for every competition the server starts.
template <class RoomModel, class JumpScreen> class CMOnlineCupRoom : public CMOnlineRoomBase
{
public:
    auto& GetCup() { return Model().GetCup(); }
    auto* GetCompetition() const { return Model().GetCompetition(); }

    void CompetitionStarted() override
    {
        m_typedJumpScreen->SetCompetition(Model().GetCompetition(), Model().GetCup().GetStartTimeLimit());
    }

    void CompetitionDropped() override { m_typedJumpScreen->ClearScene(); }

protected:
    explicit CMOnlineCupRoom(CMWindowManager* windowManager)
        : CMOnlineRoomBase(windowManager, std::make_unique<RoomModel>(*windowManager->GetLanguageTable()))
    {
    }

    // Builds the room's screens of the given kinds over the model and hands
    // them to the base; the derived room's constructor calls it once.
    template <class PlayersScreen, class CupStandingsScreen, class QualificationScreen,
              class CompetitionScreen>
    void InstallScreens(CMWindowManager* windowManager)
    {
        auto* players = new PlayersScreen(windowManager);
        players->SetCup(&Model().GetCup());
        auto* cupStandings = new CupStandingsScreen(windowManager);
        cupStandings->SetCup(&Model().GetCup());
        auto* qualification = new QualificationScreen(windowManager);
        qualification->SetCompetitionSource([this] { return Model().GetCompetition(); });
        InstallListScreens(players, cupStandings, qualification);
        auto* competition = new CompetitionScreen(windowManager);
        competition->SetCompetitionSource([this] { return Model().GetCompetition(); });
        InstallCompetitionScreen(competition);
        m_typedJumpScreen = new JumpScreen(windowManager);
        InstallJumpScreen(m_typedJumpScreen);
    }

private:
    RoomModel& Model() const { return static_cast<RoomModel&>(GetModel()); }

    // Held by the base; the room's own kind of it.
    JumpScreen* m_typedJumpScreen = nullptr;
};
