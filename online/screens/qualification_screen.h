/*
 * Declares the qualification screens of the team and individual rooms. The shared base owns the
 * keyed rows and the refresh, and calls on the variant to collect sorted entries, make rows, fill
 * the last cells and export. Entries are built afresh at each refresh and carry pointers into the
 * competition, while rows outlive a refresh and are dropped by ClearRows or a new showing.
 */
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "online/rooms/online_competition.h"
#include "online/screens/online_standings_screen_base.h"
#include "online/screens/qualification_rows.h"

class CMOnlineCompetitionBase;
class CMOnlineCupBase;
class CMOnlineIndividualCompetition;
class CMOnlineRoundResults;
class CMOnlineTeamCompetition;
struct CMStandingsExport;

// One participant of the qualification as the screen lists it.
struct CMQualificationEntry
{
    // Borrowed from the competition, like the player below, so an entry must not be kept beyond
    // the refresh or sort that uses it. CollectSorted sets both before the entry is used.
    const CMOnlineRoundResults* results = nullptr;
    const CMOnlinePlayer* player = nullptr;
    // Read from the results when the entry is made, so a later ranking does not change it.
    uint32_t place = 0;
    uint32_t bib = 0;
    uint32_t startOrder = 0;
    // Set for a non-local jumper with a local player in the team. This and the two team texts are
    // filled by the team variant, the two fields after them by the individual one.
    bool teamMate = false;
    std::u16string teamNation;
    std::u16string teamNumeral;
    std::u16string qualification;
    bool fallExemption = false;
};

// The qualification standings of a room's competition: the start list, the
// jumps as they come and the result, with the hill's online records below;
// INFO shows the hill instead, STATS the standings again; a jump's replay
// asked for fires kReplayRequestedEvent (at once).
class CMOnlineQualificationScreenBase : public CMOnlineStandingsScreenBase
{
public:
    ~CMOnlineQualificationScreenBase() override;

    void Show(CMOnlineCompetitionBase* competition, bool buttonsOn, const std::u16string& localName,
              const std::u16string& localNation) override;
    void ClearRows() override;

    // Gives the live map: the next ClearRows or refresh may change it, so pointers taken from it
    // should not be held.
    const CMKeyedRows<CMOnlineQualificationRow>::Map& GetRows() const { return m_rows.Get(); }

protected:
    CMOnlineQualificationScreenBase(CMWindowManager* windowManager, bool individual);

    void Refresh() override;
    // The variant's parts.
    virtual std::vector<CMQualificationEntry> CollectEntries() const = 0;
    // Returns a new row at height `y`; its handler has to lead to RequestReplay for the jump cell
    // to work.
    virtual CMOnlineQualificationRow* MakeRow(float y, uint32_t colour) = 0;
    // Runs for reused rows too, so an override must also write empty values to clear old ones.
    virtual void SetVariantCells(CMOnlineQualificationRow& row, const CMQualificationEntry& entry) = 0;
    void RequestReplay(CMOnlineQualificationRow& row);

private:
    // Keyed by player name, so that a refresh can find a player's row again after the order has
    // changed.
    CMKeyedRows<CMOnlineQualificationRow> m_rows;
};

class CMOnlineTeamQualificationScreen : public CMOnlineQualificationScreenBase
{
public:
    explicit CMOnlineTeamQualificationScreen(CMWindowManager* windowManager);
    ~CMOnlineTeamQualificationScreen() override;

    // Static, so it fits the plain function pointer that the sort takes.
    static bool CompareEntries(const CMQualificationEntry& a, const CMQualificationEntry& b);

protected:
    std::vector<CMQualificationEntry> CollectEntries() const override;
    CMOnlineQualificationRow* MakeRow(float y, uint32_t colour) override;
    void SetVariantCells(CMOnlineQualificationRow& row, const CMQualificationEntry& entry) override;
    CMStandingsExport MakeExport() const override;

private:
    CMOnlineTeamCompetition* Competition() const
    {
        // The cast is unchecked: Show has to be given a team competition here. A null one stays
        // null, and Refresh returns before using it.
        return static_cast<CMOnlineTeamCompetition*>(m_competition);
    }
};

class CMOnlineIndividualQualificationScreen : public CMOnlineQualificationScreenBase
{
public:
    explicit CMOnlineIndividualQualificationScreen(CMWindowManager* windowManager);
    ~CMOnlineIndividualQualificationScreen() override;

    static bool CompareEntries(const CMQualificationEntry& a, const CMQualificationEntry& b);

protected:
    std::u16string TitleSuffix() const override;
    std::vector<CMQualificationEntry> CollectEntries() const override;
    CMOnlineQualificationRow* MakeRow(float y, uint32_t colour) override;
    void SetVariantCells(CMOnlineQualificationRow& row, const CMQualificationEntry& entry) override;
    CMStandingsExport MakeExport() const override;

private:
    CMOnlineIndividualCompetition* Competition() const
    {
        // Relies on Show being given an individual competition, as the cast does not test the
        // type.
        return static_cast<CMOnlineIndividualCompetition*>(m_competition);
    }
};
