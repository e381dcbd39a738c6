#pragma once

#include "online/rooms/online_cup.h"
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

// The standings screen of one kind of cup (team or individual) with its rows.
template <typename Cup, typename Row> class CMRoomCupStandingsScreen : public CMOnlineCupStandingsScreenBase
{
public:
    void SetCup(const Cup* cup) { m_cup = cup; }
    void Show(const Cup* cup, bool buttonsOn)
    {
        m_cup = cup;
        ShowCup(buttonsOn);
    }
    void ExportStats(int32_t unused) { OnExport(unused); }
    const typename CMKeyedRows<Row>::Map& GetRows() const { return m_rows.Get(); }

protected:
    using CMOnlineCupStandingsScreenBase::CMOnlineCupStandingsScreenBase;

    const CMOnlineCupBase* GetCupBase() const override { return m_cup; }
    // Starts filling the list again: false without a cup.
    bool BeginRows()
    {
        if (m_cup == nullptr)
            return false;
        SetCupTitle();
        this->GetListView()->RemoveAllChildren();
        m_rows.Begin();
        return true;
    }
    void EndRows(uint32_t rowCount)
    {
        this->GetScrollBar()->SetItemCount(rowCount);
        m_rows.End();
    }

    const Cup* m_cup = nullptr;
    CMKeyedRows<Row> m_rows;
};

class CMOnlineTeamCupStandingsScreen
    : public CMRoomCupStandingsScreen<CMOnlineTeamCup, CMOnlineTeamCupStandingsRow>
{
public:
    explicit CMOnlineTeamCupStandingsScreen(CMWindowManager* windowManager);
    ~CMOnlineTeamCupStandingsScreen() override;

    static bool CompareStandings(const CMOnlineTeamStanding* a, const CMOnlineTeamStanding* b);

protected:
    CMStandingsExport MakeExport() const override;
    void Refresh() override;
};

class CMOnlineIndividualCupStandingsScreen
    : public CMRoomCupStandingsScreen<CMOnlineIndividualCup, CMOnlineIndividualCupStandingsRow>
{
public:
    explicit CMOnlineIndividualCupStandingsScreen(CMWindowManager* windowManager);
    ~CMOnlineIndividualCupStandingsScreen() override;

    static bool CompareStandings(const CMOnlineIndividualPlayerSlot* a,
                                 const CMOnlineIndividualPlayerSlot* b);

protected:
    CMStandingsExport MakeExport() const override;
    void Refresh() override;
};
