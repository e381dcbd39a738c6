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

    // The room's cup, of the screen's kind.
    void SetCup(const CMOnlineCupBase* cup) { m_cup = cup; }
    void Show(const CMOnlineCupBase* cup);
    void ShowForRoom(bool buttonsOn) override;
    const CMKeyedRows<CMOnlineRoomPlayerRow>::Map& GetRows() const { return m_rows.Get(); }

protected:
    explicit CMOnlinePlayersScreenBase(CMWindowManager* windowManager);

    const CMOnlineCupBase* GetCupBase() const { return m_cup; }
    void Refresh() override;
    // The players in display order.
    virtual std::vector<CMOnlinePlayer*> CollectPlayers() const = 0;

private:
    const CMOnlineCupBase* m_cup = nullptr;
    CMKeyedRows<CMOnlineRoomPlayerRow> m_rows;
};

// Team room: by nation, then rating (higher first), then name.
class CMOnlineTeamPlayersScreen : public CMOnlinePlayersScreenBase
{
public:
    explicit CMOnlineTeamPlayersScreen(CMWindowManager* windowManager);
    ~CMOnlineTeamPlayersScreen() override;

    static bool ComparePlayers(const CMOnlinePlayer* a, const CMOnlinePlayer* b);

protected:
    std::vector<CMOnlinePlayer*> CollectPlayers() const override;
};

// Individual room: by name.
class CMOnlineIndividualPlayersScreen : public CMOnlinePlayersScreenBase
{
public:
    explicit CMOnlineIndividualPlayersScreen(CMWindowManager* windowManager);
    ~CMOnlineIndividualPlayersScreen() override;

protected:
    std::vector<CMOnlinePlayer*> CollectPlayers() const override;
};
