/*
 * Declares the shared base of the cup standings screens and its two kinds, for team cups and
 * individual cups. The base keeps a plain pointer to the cup and guards title and export against a
 * missing one, while the derived screens cast that pointer to their own cup type and fill the
 * rows. The cup given to a screen must therefore be of its kind and must outlive its use there.
 */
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

    // The room's cup, of the screen's kind.
    void SetCup(const CMOnlineCupBase* cup) { m_cup = cup; }
    void Show(const CMOnlineCupBase* cup, bool buttonsOn);
    void ShowForRoom(bool buttonsOn) override;
    // Gives callers outside the class the same export as the button, with the same checks in
    // OnExport.
    void ExportStats(int32_t unused) { OnExport(unused); }

protected:
    explicit CMOnlineCupStandingsScreenBase(CMWindowManager* windowManager);

    const CMOnlineCupBase* GetCupBase() const { return m_cup; }
    // OnExport calls this after checking the cup, so an implementation may use the cup directly.
    virtual CMStandingsExport MakeExport() const = 0;
    void OnExport(int32_t unused) override;
    // Starts filling the list again (the title set, the rows taken away):
    // false without a cup.
    bool BeginList();
    std::u16string PointsText(uint32_t cupPoints, float jumpPoints) const;

private:
    // Not owned, and null until SetCup or Show provides it.
    const CMOnlineCupBase* m_cup = nullptr;
};

class CMOnlineTeamCupStandingsScreen : public CMOnlineCupStandingsScreenBase
{
public:
    using Rows = CMKeyedRows<CMOnlineTeamCupStandingsRow>;

    explicit CMOnlineTeamCupStandingsScreen(CMWindowManager* windowManager);
    ~CMOnlineTeamCupStandingsScreen() override;

    // Static, so std::sort can take it as a plain function.
    static bool CompareStandings(const CMOnlineTeamStanding* a, const CMOnlineTeamStanding* b);

    const Rows::Map& GetRows() const { return m_rows.Get(); }

protected:
    CMStandingsExport MakeExport() const override;
    void Refresh() override;

private:
    // The cast is not checked at run time and the pointer is dereferenced, so a team cup must be
    // set before this is called.
    const CMOnlineTeamCup& Cup() const { return static_cast<const CMOnlineTeamCup&>(*GetCupBase()); }

    // Keyed by team name. Member rows are reached through their team's row.
    Rows m_rows;
};

class CMOnlineIndividualCupStandingsScreen : public CMOnlineCupStandingsScreenBase
{
public:
    using Rows = CMKeyedRows<CMOnlineIndividualCupStandingsRow>;

    explicit CMOnlineIndividualCupStandingsScreen(CMWindowManager* windowManager);
    ~CMOnlineIndividualCupStandingsScreen() override;

    static bool CompareStandings(const CMOnlineIndividualPlayerSlot* a,
                                 const CMOnlineIndividualPlayerSlot* b);

    const Rows::Map& GetRows() const { return m_rows.Get(); }

protected:
    CMStandingsExport MakeExport() const override;
    void Refresh() override;

private:
    // Like the team version, this relies on the cup being set and of the right kind.
    const CMOnlineIndividualCup& Cup() const
    {
        return static_cast<const CMOnlineIndividualCup&>(*GetCupBase());
    }

    Rows m_rows;
};
