#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "online/rooms/online_competition.h"
#include "online/screens/competition_rows.h"
#include "online/screens/online_standings_screen_base.h"

class CMOnlineCompetitionBase;
class CMOnlineCupBase;
class CMOnlineIndividualCompetition;
class CMOnlineIndividualResult;
class CMOnlineRoundResults;
class CMOnlineTeam;
class CMOnlineTeamCompetition;
class CMShadeBox;
struct CMStandingsExport;

// The standings of rounds 1 and 2 of a room's competition: the start list,
// the jumps as they come and the results, with the hill's online records
// below; INFO shows the hill instead, STATS the standings; a jump's replay
// asked for fires kReplayRequestedEvent (at once).
class CMOnlineCompetitionScreenBase : public CMOnlineStandingsScreenBase
{
public:
    ~CMOnlineCompetitionScreenBase() override;

    void Show(CMOnlineCompetitionBase* competition, bool buttonsOn, const std::u16string& localName,
              const std::u16string& localNation) override;
    // Which of a status key's texts an entry shows.
    const std::u16string& StatusText(const CMOnlineRoundResults& entry, const CMOnlinePlayer& player) const;

protected:
    CMOnlineCompetitionScreenBase(CMWindowManager* windowManager, bool individual);

    void Refresh() override;
    void OnResultClicked(CMOnlineCompetitionJumperRow& row, uint32_t round);
    // The twin's parts.
    virtual void RefreshRows() = 0;
    uint32_t RecordOrderRow() const;
    // A jumper line's texts, colours, marks and status from its entry.
    void FillJumperLine(CMOnlineCompetitionJumperRow& row, const CMOnlineRoundResults& entry,
                        const CMOnlinePlayer& player, uint32_t colour);
    // Whether a round's cell shows "-" for a jump never made.
    bool ShowsDash(const CMOnlineRoundResults& entry, uint32_t round) const;
    // The round cells' colours: brighter for the round's longest jump.
    void ColourRoundCells(CMOnlineCompetitionJumperRow& row, const CMOnlineRoundResults& entry,
                          uint32_t colour, const float longest[2], bool brighten) const;
};

class CMOnlineTeamCompetitionScreen : public CMOnlineCompetitionScreenBase
{
public:
    using Rows = CMKeyedRows<CMOnlineTeamCompetitionRow>;

    explicit CMOnlineTeamCompetitionScreen(CMWindowManager* windowManager);
    ~CMOnlineTeamCompetitionScreen() override;

    void ClearRows() override;
    // Place (unsigned), then teams with a result, then the smaller bib.
    static bool CompareTeamStandings(const CMOnlineTeam* a, const CMOnlineTeam* b);

    const Rows::Map& GetRows() const { return m_rows.Get(); }

protected:
    void RefreshRows() override;
    CMStandingsExport MakeExport() const override;

private:
    CMOnlineTeamCompetition* Competition() const
    {
        return static_cast<CMOnlineTeamCompetition*>(m_competition);
    }

    Rows m_rows;
};

class CMOnlineIndividualCompetitionScreen : public CMOnlineCompetitionScreenBase
{
public:
    using Rows = CMKeyedRows<CMOnlineIndividualCompetitionRow>;

    explicit CMOnlineIndividualCompetitionScreen(CMWindowManager* windowManager);
    ~CMOnlineIndividualCompetitionScreen() override;

    void ClearRows() override;
    // Place (unsigned), then jumped in round 1, then the round-1 position.
    static bool CompareIndividualStandings(const CMOnlineIndividualResult* a, const CMOnlineIndividualResult* b);
    // Round 1 of a knock-out: as above, but pairs still to jump by their pair
    // position.
    static bool CompareKnockOutStandings(const CMOnlineIndividualResult* a, const CMOnlineIndividualResult* b);
    // The colour of an entry's row: knocked-out jumpers are dimmed.
    static uint32_t EntryColour(const CMOnlineIndividualResult& entry, bool knockOut);

    const Rows::Map& GetRows() const { return m_rows.Get(); }
    CMListView* GetDuelList() const { return m_duelList.Get(); }
    CMOnlineIndividualCompetitionRow* GetDuelRow(uint32_t index) const { return m_duelRows[index].Get(); }
    CMShadeBox* GetSeparator() const { return m_separator.Get(); }

protected:
    std::u16string TitleSuffix() const override;
    void RefreshRows() override;
    void SetStandingsPartsVisible(bool visible) override;
    CMStandingsExport MakeExport() const override;

private:
    CMOnlineIndividualCompetition* Competition() const
    {
        return static_cast<CMOnlineIndividualCompetition*>(m_competition);
    }
    std::u16string PlaceText(const CMOnlineIndividualResult& entry) const;
    void FillDuelRow(CMOnlineIndividualCompetitionRow& row, const CMOnlineIndividualResult* entry);
    void SetListHeight(float height);

    Rows m_rows;
    CMCountedPtr<CMShadeBox> m_separator;
    CMCountedPtr<CMListView> m_duelList;
    std::array<CMCountedPtr<CMOnlineIndividualCompetitionRow>, 2> m_duelRows;
    bool m_duelShown = false;
};
