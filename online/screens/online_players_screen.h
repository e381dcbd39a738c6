#pragma once

#include <vector>

#include "online/screens/online_player_row.h"
#include "online/screens/room_screen_frame.h"

class CMOnlineCupBase;
class CMOnlineIndividualCup;
class CMOnlineTeamCup;

// The players screen of a room waiting for players: everyone the cup knows,
// also those who left, with nation, rating and readiness.
class CMOnlinePlayersScreenBase : public CMRoomScreenFrame
{
public:
    ~CMOnlinePlayersScreenBase() override;

    void ShowForRoom(bool buttonsOn) override;
    const CMKeyedRows<CMOnlineTeamPlayerRow>::Map& GetRows() const { return m_rows.Get(); }

protected:
    explicit CMOnlinePlayersScreenBase(CMWindowManager* windowManager);

    void ShowCup();
    void Refresh() override;
    virtual const CMOnlineCupBase* GetCupBase() const = 0;
    // The players in display order.
    virtual std::vector<CMOnlinePlayer*> CollectPlayers() const = 0;

private:
    CMKeyedRows<CMOnlineTeamPlayerRow> m_rows;
};

// Team room: by nation, then rating (higher first), then name.
class CMOnlineTeamPlayersScreen : public CMOnlinePlayersScreenBase
{
public:
    explicit CMOnlineTeamPlayersScreen(CMWindowManager* windowManager);
    ~CMOnlineTeamPlayersScreen() override;

    void SetCup(const CMOnlineTeamCup* cup) { m_cup = cup; }
    void Show(const CMOnlineTeamCup* cup);
    static bool ComparePlayers(const CMOnlinePlayer* a, const CMOnlinePlayer* b);

protected:
    const CMOnlineCupBase* GetCupBase() const override;
    std::vector<CMOnlinePlayer*> CollectPlayers() const override;

private:
    const CMOnlineTeamCup* m_cup = nullptr;
};

// Individual room: by name.
class CMOnlineIndividualPlayersScreen : public CMOnlinePlayersScreenBase
{
public:
    explicit CMOnlineIndividualPlayersScreen(CMWindowManager* windowManager);
    ~CMOnlineIndividualPlayersScreen() override;

    void SetCup(const CMOnlineIndividualCup* cup) { m_cup = cup; }
    void Show(const CMOnlineIndividualCup* cup);

protected:
    const CMOnlineCupBase* GetCupBase() const override;
    std::vector<CMOnlinePlayer*> CollectPlayers() const override;

private:
    const CMOnlineIndividualCup* m_cup = nullptr;
};
