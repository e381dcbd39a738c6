#pragma once

#include <array>
#include <cstdint>
#include <string>

// What the result entries of individual and team runs share: their place in
// the season's shuffled entry list, the ranks, the ordering key of the first
// round, the leader bib, the start numbers and who goes on after each round.
class CMCompetitionEntry
{
public:
    // A rank or key not given yet. Compared as unsigned it is the largest, so
    // orders that start the highest first put such entries first.
    static constexpr uint32_t kNoRank = 0xFFFFFFFFu;
    static constexpr uint32_t kRounds = 5;         // round 0 (qualification or trial) to 4
    static constexpr uint32_t kAdvanceRounds = 4;  // nothing follows round 4

    enum LeaderBibKind : int32_t
    {
        kNoLeaderBib = 0,
        kWorldCupLeader = 1,
        kSkiFlyingLeader = 2,
        kUnder23Leader = 3,
        kNationsLeader = 4,
        kCustomCupLeader = 5,
    };

    CMCompetitionEntry(uint32_t entryNumber, uint32_t startKey, int32_t leaderBibKind);
    CMCompetitionEntry(const CMCompetitionEntry&) = delete;
    CMCompetitionEntry& operator=(const CMCompetitionEntry&) = delete;
    virtual ~CMCompetitionEntry() = default;

    uint32_t GetEntryNumber() const { return m_entryNumber; }
    uint32_t GetRank() const { return m_rank; }
    void SetRank(uint32_t rank) { m_rank = rank; }
    // The qualification rank of an individual entry, the trial rank of a team.
    uint32_t GetQualificationRank() const { return m_qualificationRank; }
    void SetQualificationRank(uint32_t rank) { m_qualificationRank = rank; }
    uint32_t GetPreviousRank() const { return m_previousRank; }
    void SetPreviousRank(uint32_t rank) { m_previousRank = rank; }
    uint32_t GetStartKey() const { return m_startKey; }
    int32_t GetLeaderBibKind() const { return m_leaderBibKind; }
    const std::u16string& GetLeaderBibName() const { return m_leaderBibName; }
    const std::u16string& GetLeaderBibCup() const { return m_leaderBibCup; }
    void SetLeaderBib(const std::u16string& name, const std::u16string& cup);
    uint32_t GetStartNumber() const { return m_startNumber; }
    void SetStartNumber(uint32_t number) { m_startNumber = number; }
    // The qualification start number, the trial start number of a team.
    uint32_t GetQualificationStartNumber() const { return m_qualificationStartNumber; }
    void SetQualificationStartNumber(uint32_t number) { m_qualificationStartNumber = number; }
    // Rounds 0 to 3; later rounds never advance anybody.
    bool HasAdvanced(uint32_t round) const { return round < kAdvanceRounds && m_advanced[round]; }
    void SetAdvanced(uint32_t round, bool on);

private:
    uint32_t m_entryNumber;
    uint32_t m_rank = kNoRank;
    uint32_t m_qualificationRank = kNoRank;
    uint32_t m_previousRank = kNoRank;
    uint32_t m_startKey;
    int32_t m_leaderBibKind;
    std::u16string m_leaderBibName;
    std::u16string m_leaderBibCup;
    uint32_t m_startNumber = 0;
    uint32_t m_qualificationStartNumber = 0;
    std::array<bool, kAdvanceRounds> m_advanced = {};
};
