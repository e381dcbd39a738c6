#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "core/counted_ptr.h"
#include "hill/global_hill_records.h"
#include "hill/online_hill_records.h"
#include "online/rooms/online_competition.h"
#include "online/rooms/online_player_roster.h"

// What the team and the individual cup of a room share: the hills and their
// order, the settings, the replays of the running competition and the three
// online record sets. The server decides everything; the cup stores what the
// room's messages deliver and derives the rest by the same rules on every
// client.
class CMOnlineCupBase
{
public:
    // The most player slots a cup keeps, present or not.
    static constexpr size_t kMaxPlayers = kMaxKeptPlayers;
    // What the standings rank by, as the server names it ("0" or "1").
    enum Scoring : int32_t
    {
        kByCupPoints = 0,
        kByJumpPoints = 1,
    };

    virtual ~CMOnlineCupBase() = default;

    // Missing "Global Hill Records.ghr": an empty table, no error.
    void LoadGlobalHillRecords();

    void SetCupName(const std::u16string& name) { m_cupName = name; }
    const std::u16string& GetCupName() const { return m_cupName; }
    void SetCupLabel(const std::u16string& label) { m_cupLabel = label; }
    const std::u16string& GetCupLabel() const { return m_cupLabel; }
    void SetSubmitHillRecords(bool flag) { m_submitHillRecords = flag; }
    bool IsSubmitHillRecords() const { return m_submitHillRecords; }
    void SetSharedWind(bool flag) { m_sharedWind = flag; }
    bool IsSharedWind() const { return m_sharedWind; }
    void SetStartTimeLimit(uint32_t seconds) { m_startTimeLimit = seconds; }
    uint32_t GetStartTimeLimit() const { return m_startTimeLimit; }
    void SetScoring(Scoring scoring) { m_scoring = scoring; }
    Scoring GetScoring() const { return m_scoring; }
    void SetRoomPlayerCount(uint32_t count) { m_roomPlayerCount = count; }
    uint32_t GetRoomPlayerCount() const { return m_roomPlayerCount; }
    void SetDay(uint32_t day) { m_day = day; }
    uint32_t GetDay() const { return m_day; }

    void AddHill(const std::u16string& name, const std::u16string& fileName, const std::u16string& identity);
    size_t GetHillCount() const { return m_hills.size(); }
    const CMOnlineCupHill& GetHill(size_t index) const { return m_hills[index]; }
    void ClearHillOrder();
    uint32_t GetHillOrderCount() const { return m_hillOrderCount; }
    uint32_t GetCurrentCompetition() const { return m_currentCompetition; }
    // The hill of the competition after the current one; throws
    // CMExceptionInvalidData when the order has none or names no hill.
    const CMOnlineCupHill& GetNextHill() const;

    void StoreReplay(uint32_t competition, uint32_t round, const void* bytes, uint32_t length);
    const std::u16string* FindReplay(uint32_t competition, uint32_t round) const;
    void ClearReplays() { m_replays.clear(); }

    const CMGlobalHillRecords& GetGlobalHillRecords() const { return m_globalHillRecords; }
    const CMCountedPtr<CMOnlineHillRecords>& GetWorldRecords() const { return m_worldRecords; }
    const CMCountedPtr<CMOnlineHillRecords>& GetNationalRecords() const { return m_nationalRecords; }
    const CMCountedPtr<CMOnlineHillRecords>& GetPersonalRecords() const { return m_personalRecords; }

    // How a competition's hill is loaded: from its file, fully or (partial)
    // as far as the standings need it. A test or fuzz harness that plays many
    // cups on a few hills keeps them loaded instead; no reset drops the loader.
    using CMHillLoader =
        std::function<CMCountedPtr<CMHill>(const std::u16string& path, bool custom, bool partial)>;
    void SetHillLoader(CMHillLoader loader) { m_hillLoader = std::move(loader); }
    // The hill of the last competition is kept for the next one on the same
    // hill: a server that starts competition after competition there costs
    // one load, not one for every start. (A fully loaded hill also serves a
    // partial load.) Reset lets it go, so a new visit reads the file again.
    CMCountedPtr<CMHill> LoadCompetitionHill(const CMOnlineCupHill& hill, bool partial);
    // Whether LoadCompetitionHill would take the hill without reading it.
    bool KeepsHill(const CMOnlineCupHill& hill, bool partial) const;

protected:
    CMOnlineCupBase();

    void ResetBase();
    // Checks the number and the order entry (a protocol error otherwise),
    // empties the replays and makes it current. Null when beyond the order.
    const CMOnlineCupHill* PrepareCompetition(uint32_t number, uint32_t hillIndex);
    // The time of day from seed + 2 and the draw from seed + 1 for n players.
    static float DrawTimeOfDay(const CMHill& hill, uint32_t seed);
    static std::vector<uint32_t> DrawNumbers(uint32_t seed, uint32_t count);
    void CountHillOrder() { ++m_hillOrderCount; }
    virtual uint32_t GetOrderHillIndex(uint32_t entry) const = 0;

    uint32_t m_currentCompetition = 0;

private:
    std::vector<CMOnlineCupHill> m_hills;
    bool m_sharedWind = false;
    uint32_t m_startTimeLimit = 10;
    Scoring m_scoring = kByCupPoints;
    uint32_t m_hillOrderCount = 0;
    std::u16string m_cupName;
    std::u16string m_cupLabel;
    CMGlobalHillRecords m_globalHillRecords;
    uint32_t m_roomPlayerCount = 0;
    uint32_t m_day = 1;
    std::map<uint32_t, std::u16string> m_replays;
    CMCountedPtr<CMOnlineHillRecords> m_worldRecords;
    CMCountedPtr<CMOnlineHillRecords> m_nationalRecords;
    CMCountedPtr<CMOnlineHillRecords> m_personalRecords;
    bool m_submitHillRecords = true;
    CMHillLoader m_hillLoader;
    // The hill LoadCompetitionHill gave last, with its path and kind.
    CMCountedPtr<CMHill> m_keptHill;
    std::u16string m_keptHillPath;
    bool m_keptHillCustom = false;
    bool m_keptHillPartial = false;
};

// The cup of a team room: standings per team.
class CMOnlineTeamCup : public CMOnlineCupBase, public CMOnlinePlayerRoster<CMOnlineTeamPlayerSlot>
{
public:
    using CMTeamStandings = std::map<std::u16string, CMCountedPtr<CMOnlineTeamStanding>>;

    CMOnlineTeamCup();

    void Reset();
    void SetBib(const std::u16string& name, int32_t custom)
    {
        m_bibName = name;
        m_customBib = custom;
    }
    const std::u16string& GetBibName() const { return m_bibName; }
    bool IsCustomBib() const { return m_customBib != 0; }

    void AddHillOrder(uint32_t hillIndex);
    CMOnlineTeamCompetition* StartCompetition(uint32_t number, uint32_t seed, uint32_t weatherSeed,
                                              bool fromSnapshot);
    CMOnlineTeamCompetition* StartNextCompetition(uint32_t seed, uint32_t weatherSeed);
    void ResetForNewCup();


    CMOnlineTeamStanding* AddTeamStanding(const std::u16string& name);
    CMOnlineTeamStanding* FindTeamStanding(const std::u16string& name) const;
    const CMTeamStandings& GetTeamStandings() const { return m_teamStandings; }

    void AwardCupPoints(const CMOnlineTeamCompetition& competition);
    void RankStandings();

private:
    uint32_t GetOrderHillIndex(uint32_t entry) const override { return m_hillOrder[entry]; }

    std::vector<uint32_t> m_hillOrder;
    CMTeamStandings m_teamStandings;
    std::u16string m_bibName;
    int32_t m_customBib = 0;
};

// The cup of an individual room: the player slots carry the standings.
class CMOnlineIndividualCup : public CMOnlineCupBase, public CMOnlinePlayerRoster<CMOnlineIndividualPlayerSlot>
{
public:

    CMOnlineIndividualCup();

    void Reset();
    void SetBib(const std::u16string& name, bool custom)
    {
        m_bibName = name;
        m_customBib = custom;
    }
    const std::u16string& GetBibName() const { return m_bibName; }
    bool IsCustomBib() const { return m_customBib; }

    void SetQualification(bool flag) { m_qualification = flag; }
    void SetFallExemptions(uint32_t count) { m_fallExemptions = count; }
    uint32_t GetFallExemptions() const { return m_fallExemptions; }
    void SetPrequalifiedCount(uint32_t count) { m_prequalifiedCount = count; }
    void SetReversedBibs(bool flag) { m_reversedBibs = flag; }
    void SetOrderByQualification(bool flag) { m_orderByQualification = flag; }

    void AddHillOrder(uint32_t hillIndex, bool knockOut);
    CMOnlineIndividualCompetition* StartCompetition(uint32_t number, uint32_t seed, uint32_t weatherSeed,
                                                    bool fromSnapshot);
    CMOnlineIndividualCompetition* StartNextCompetition(uint32_t seed, uint32_t weatherSeed);
    void ResetForNewCup();


    void AwardCupPoints(const CMOnlineIndividualCompetition& competition);
    void RankStandings();

private:
    struct CMOrderEntry
    {
        uint32_t hillIndex;
        bool knockOut;
    };
    uint32_t GetOrderHillIndex(uint32_t entry) const override { return m_hillOrder[entry].hillIndex; }

    bool m_qualification = false;
    uint32_t m_fallExemptions = 5;
    uint32_t m_prequalifiedCount = 0;
    std::vector<CMOrderEntry> m_hillOrder;
    std::u16string m_bibName;
    bool m_customBib = false;
    bool m_reversedBibs = true;
    bool m_orderByQualification = true;
};
