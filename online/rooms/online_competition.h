#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "core/counted_ptr.h"
#include "online/rooms/online_results.h"

class CMGlobalHillRecord;
class CMHill;
class CMHillRecords;
class CMOnlineCupBase;
class CMOnlineIndividualCup;
class CMOnlineTeamCup;
class CMWind;

// A hill of an online cup: display name, file name and identity (empty for a
// built-in hill).
struct CMOnlineCupHill
{
    std::u16string name;
    std::u16string fileName;
    std::u16string identity;
};

// What both competitions share: their cup, the hill with its records and
// wind, the seeds and the day. The constructor has the cup load the hill; a
// custom hill whose identity differs from the announced one throws
// CMExceptionInvalidData.
class CMOnlineCompetitionBase
{
public:
    virtual ~CMOnlineCompetitionBase();

    // Places the entries by the scores of the round so far.
    virtual void Rank() = 0;

    CMOnlineCupBase& GetCupBase() const { return *m_cup; }
    uint32_t GetRound() const { return m_round; }
    const CMCountedPtr<CMHill>& GetHill() const { return m_hill; }
    const CMCountedPtr<CMHillRecords>& GetHillRecords() const { return m_hillRecords; }
    const CMCountedPtr<CMWind>& GetWind() const { return m_wind; }
    const CMGlobalHillRecord* GetGlobalRecord() const { return m_globalRecord.Get(); }
    void SetGlobalRecord(const CMCountedPtr<CMGlobalHillRecord>& record) { m_globalRecord = record; }
    uint32_t GetSeed() const { return m_seed; }
    void SetSeed(uint32_t seed) { m_seed = seed; }
    uint32_t GetWeatherSeed() const { return m_weatherSeed; }
    void SetWeatherSeed(uint32_t seed) { m_weatherSeed = seed; }
    uint32_t GetDay() const { return m_day; }
    void SetDay(uint32_t day) { m_day = day; }
    float GetTimeOfDay() const { return m_timeOfDay; }
    void SetTimeOfDay(float hours) { m_timeOfDay = hours; }
    bool IsSharedWind() const { return m_sharedWind; }

protected:
    // The hill as the cup loaded it (CMOnlineCupBase::LoadCompetitionHill).
    CMOnlineCompetitionBase(CMOnlineCupBase* cup, const CMCountedPtr<CMHill>& loaded,
                            const CMOnlineCupHill& hill, bool sharedWind, uint32_t firstRound);

    uint32_t m_round;

private:
    CMOnlineCupBase* m_cup;
    CMCountedPtr<CMHill> m_hill;
    CMCountedPtr<CMHillRecords> m_hillRecords;
    CMCountedPtr<CMWind> m_wind;
    uint32_t m_seed = 0;
    uint32_t m_weatherSeed = 0;
    uint32_t m_day = 0;
    float m_timeOfDay = 0.0f;
    bool m_sharedWind;
    CMCountedPtr<CMGlobalHillRecord> m_globalRecord;
};

// What both kinds of competition keep alike over their own kinds of cup and
// result entry: the entries by player name, the start list of the round and
// the cup. Starting and each next round make the start list the kind's way.
template <class Cup, class Result> class CMOnlineEntryCompetition : public CMOnlineCompetitionBase
{
public:
    Result* FindParticipant(const std::u16string& name) const
    {
        auto found = m_participants.find(name);
        return found == m_participants.end() ? nullptr : found->second.Get();
    }

    void Start()
    {
        m_startList.clear();
        for (const auto& [name, entry] : m_participants)
            m_startList.push_back(entry.Get());
        StartRound();
    }

    // After the final round a further call changes nothing.
    void NextRound()
    {
        if (m_round >= kFinalRound)
            return;
        ++m_round;
        StartRound();
    }

    size_t GetStartListCount() const { return m_startList.size(); }
    Result* GetStartListEntry(size_t index) const { return m_startList[index]; }
    const std::map<std::u16string, CMCountedPtr<Result>>& GetParticipants() const { return m_participants; }
    Cup* GetCup() const { return static_cast<Cup*>(&GetCupBase()); }

protected:
    CMOnlineEntryCompetition(Cup* cup, const CMCountedPtr<CMHill>& loaded, const CMOnlineCupHill& hill,
                             bool sharedWind, uint32_t firstRound)
        : CMOnlineCompetitionBase(cup, loaded, hill, sharedWind, firstRound)
    {
    }

    // Orders the start list of the round begun.
    virtual void StartRound() = 0;

    std::map<std::u16string, CMCountedPtr<Result>> m_participants;
    std::vector<Result*> m_startList;
};

// A team competition: the qualification (round 0) forms teams of four by
// nation and mixed teams of the rest; rounds 1 and 2 are team rounds, the
// best 8 teams reaching round 2.
class CMOnlineTeamCompetition : public CMOnlineEntryCompetition<CMOnlineTeamCup, CMOnlineTeamResult>
{
public:
    CMOnlineTeamCompetition(CMOnlineTeamCup* cup, const CMOnlineCupHill& hill, bool sharedWind, bool fromSnapshot);

    CMOnlineTeamResult* AddParticipant(const CMCountedPtr<CMOnlineTeamPlayerSlot>& slot, uint32_t draw);
    CMOnlineTeam* AddTeam(CMOnlineTeamStanding* standing);

    void FinishRound();
    void Rank() override;
    void FormTeams();

    const std::map<std::u16string, CMCountedPtr<CMOnlineTeam>>& GetTeams() const { return m_teams; }
    size_t GetTeamCount() const { return m_teamList.size(); }
    CMOnlineTeam* GetTeam(size_t index) const { return m_teamList[index]; }

private:
    void StartRound() override;

    std::map<std::u16string, CMCountedPtr<CMOnlineTeam>> m_teams;
    std::vector<CMOnlineTeam*> m_teamList;
};

// An individual competition: an optional qualification, optional knock-out
// pairs in round 1, and the best 30 (plus fall exemptions) in round 2.
class CMOnlineIndividualCompetition
    : public CMOnlineEntryCompetition<CMOnlineIndividualCup, CMOnlineIndividualResult>
{
public:
    CMOnlineIndividualCompetition(CMOnlineIndividualCup* cup, const CMOnlineCupHill& hill, bool cupQualification,
                                  uint32_t prequalifiedCount, bool knockOut, bool sharedWind, bool fromSnapshot);

    CMOnlineIndividualResult* AddParticipant(const CMCountedPtr<CMOnlineIndividualPlayerSlot>& slot,
                                             uint32_t cupPlace, uint32_t draw);

    void FinishRound();
    void Rank() override;

    // The elimination rules the room also applies to the local player.
    bool FailsQualification(const CMOnlineIndividualResult& entry) const;
    bool GoesOnToRound2(const CMOnlineIndividualResult& entry) const;

    bool IsKnockOut() const { return m_knockOut; }
    bool HasQualification() const { return m_hasQualification; }
    void SetReversedBibs(bool flag) { m_reversedBibs = flag; }
    void SetOrderByQualification(bool flag) { m_orderByQualification = flag; }

private:
    void StartRound() override;
    void StartKnockOutRound();
    void StartFinalRound();
    std::vector<CMOnlineIndividualResult*> QualificationOrder() const;
    std::vector<CMOnlineIndividualResult*> Round1Order(bool total) const;
    void RankQualification();
    void DecidePairs();
    void ChooseLuckyLosers(const std::vector<CMOnlineIndividualResult*>& order);
    void GiveFallExemptions(uint32_t round);
    uint32_t Bib(uint32_t position, uint32_t count) const;

    bool m_hasQualification;
    bool m_knockOut;
    uint32_t m_prequalifiedCount;
    bool m_reversedBibs = true;
    bool m_orderByQualification = true;
};
