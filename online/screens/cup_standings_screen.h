#pragma once

#include "online/screens/cup_standings_rows.h"
#include "online/screens/room_screen_frame.h"

class CMOnlineCupBase;
class CMOnlineIndividualCup;
class CMOnlineTeamCup;
class CMOnlineTeamStanding;
class CMOnlineIndividualPlayerSlot;
struct CMStandingsExport;

// The cup standings a room shows after each competition.
class CMOnlineCupStandingsScreenBase : public CMRoomScreenFrame
{
public:
    ~CMOnlineCupStandingsScreenBase() override;

    void ShowForRoom(bool buttonsOn) override;

protected:
    explicit CMOnlineCupStandingsScreenBase(CMWindowManager* windowManager);

    void ShowCup(bool buttonsOn);
    virtual const CMOnlineCupBase* GetCupBase() const = 0;
    virtual CMStandingsExport MakeExport() const = 0;
    void OnExport(int32_t unused) override;
    // Title and the place column's repeat rule.
    void SetCupTitle();
    std::u16string PointsText(uint32_t cupPoints, float jumpPoints) const;
};

class CMOnlineTeamCupStandingsScreen : public CMOnlineCupStandingsScreenBase
{
public:
    explicit CMOnlineTeamCupStandingsScreen(CMWindowManager* windowManager);
    ~CMOnlineTeamCupStandingsScreen() override;

    void SetCup(const CMOnlineTeamCup* cup) { m_cup = cup; }
    void Show(const CMOnlineTeamCup* cup, bool buttonsOn);
    void ExportStats(int32_t unused) { OnExport(unused); }
    static bool CompareStandings(const CMOnlineTeamStanding* a, const CMOnlineTeamStanding* b);
    const CMKeyedRows<CMOnlineTeamCupStandingsRow>::Map& GetRows() const { return m_rows.Get(); }

protected:
    const CMOnlineCupBase* GetCupBase() const override;
    CMStandingsExport MakeExport() const override;
    void Refresh() override;

private:
    const CMOnlineTeamCup* m_cup = nullptr;
    CMKeyedRows<CMOnlineTeamCupStandingsRow> m_rows;
};

class CMOnlineIndividualCupStandingsScreen : public CMOnlineCupStandingsScreenBase
{
public:
    explicit CMOnlineIndividualCupStandingsScreen(CMWindowManager* windowManager);
    ~CMOnlineIndividualCupStandingsScreen() override;

    void SetCup(const CMOnlineIndividualCup* cup) { m_cup = cup; }
    void Show(const CMOnlineIndividualCup* cup, bool buttonsOn);
    void ExportStats(int32_t unused) { OnExport(unused); }
    static bool CompareStandings(const CMOnlineIndividualPlayerSlot* a, const CMOnlineIndividualPlayerSlot* b);
    const CMKeyedRows<CMOnlineIndividualCupStandingsRow>::Map& GetRows() const { return m_rows.Get(); }

protected:
    const CMOnlineCupBase* GetCupBase() const override;
    CMStandingsExport MakeExport() const override;
    void Refresh() override;

private:
    const CMOnlineIndividualCup* m_cup = nullptr;
    CMKeyedRows<CMOnlineIndividualCupStandingsRow> m_rows;
};
