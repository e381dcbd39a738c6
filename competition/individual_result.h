#pragma once

#include <array>
#include <cstdint>

#include "competition/competition_entry.h"

class CMSkiJumper;

// The result entry of one jumper in an individual run: his jumps of every
// round, bib numbers, knockout pair and how he went on.
class CMIndividualResult : public CMCompetitionEntry
{
public:
    // Which bib a knockout pair's starter wears.
    enum KnockoutSide : int32_t
    {
        kNoSide = 0,
        kBlueSide = 1, // the pair's first starter
        kRedSide = 2,  // the second starter, or the unpaired jumper
    };

    // The prequalified flag is also the entry's advanced flag of round 0.
    CMIndividualResult(CMSkiJumper* jumper, uint32_t startKey, int32_t leaderBibKind, bool prequalified,
                       uint32_t entryNumber);

    CMSkiJumper* GetSkiJumper() const { return m_jumper; }
    bool IsPrequalified() const { return m_prequalified; }

    uint32_t GetBibNumber() const { return m_bibNumber; }
    void SetBibNumber(uint32_t number) { m_bibNumber = number; }
    uint32_t GetQualificationBibNumber() const { return m_qualificationBibNumber; }
    void SetQualificationBibNumber(uint32_t number) { m_qualificationBibNumber = number; }

    // Per round 0 to 4; other rounds read 0 or false and are not stored.
    float GetDistance(uint32_t round) const { return round < kRounds ? m_distance[round] : 0.0f; }
    // Also marks the round as jumped.
    void SetDistance(uint32_t round, float distance);
    float GetCompensatedDistance(uint32_t round) const { return round < kRounds ? m_compensated[round] : 0.0f; }
    void SetCompensatedDistance(uint32_t round, float distance)
    {
        SetInRound(m_compensated, round, distance);
    }
    float GetPoints(uint32_t round) const { return round < kRounds ? m_points[round] : 0.0f; }
    void SetPoints(uint32_t round, float points) { SetInRound(m_points, round, points); }
    // Rounds 1 to 4; the qualification never counts.
    float GetTotalPoints() const;
    bool HasJumped(uint32_t round) const { return round < kRounds && m_jumped[round]; }
    // A jump of the round that left the gate: it has a distance. A jump the
    // start light ended is over but never started.
    bool HasStarted(uint32_t round) const { return HasJumped(round) && GetDistance(round) > 0.0f; }
    // Whether any jump of rounds 1 to 4 started.
    bool HasStartedInRounds() const;
    bool HasFallen(uint32_t round) const { return round < kRounds && m_fallen[round]; }
    void SetFallen(uint32_t round, bool fallen) { SetInRound(m_fallen, round, fallen); }
    bool IsAdvancedByFallRule(uint32_t round) const { return round < kAdvanceRounds && m_byFallRule[round]; }
    void SetAdvancedByFallRule(uint32_t round, bool on) { SetInRound(m_byFallRule, round, on); }

    CMIndividualResult* GetOpponent() const { return m_opponent; }
    void SetOpponent(CMIndividualResult* opponent) { m_opponent = opponent; }
    uint32_t GetPairPosition() const { return m_pairPosition; }
    void SetPairPosition(uint32_t position) { m_pairPosition = position; }
    bool IsLuckyLoser() const { return m_luckyLoser; }
    void SetLuckyLoser(bool on) { m_luckyLoser = on; }
    bool HasWonPair() const { return m_wonPair; }
    void SetPairWon(bool on) { m_wonPair = on; }
    int32_t GetKnockoutSide() const { return m_knockoutSide; }
    void SetKnockoutSide(int32_t side) { m_knockoutSide = side; }

    // False once the jumper has jumped in the round, has not gone on from it,
    // is no lucky loser and his opponent (if any) has jumped too.
    bool IsInContention(uint32_t round) const;

private:
    // Rounds past the array are not stored.
    template <typename Value, size_t N>
    static void SetInRound(std::array<Value, N>& values, uint32_t round, Value value)
    {
        if (round < N)
            values[round] = value;
    }

    CMSkiJumper* m_jumper;
    uint32_t m_bibNumber = 0;
    uint32_t m_qualificationBibNumber = 0;
    bool m_prequalified;
    std::array<float, kRounds> m_distance = {};
    std::array<float, kRounds> m_compensated = {};
    std::array<float, kRounds> m_points = {};
    std::array<bool, kRounds> m_jumped = {};
    std::array<bool, kRounds> m_fallen = {};
    std::array<bool, kAdvanceRounds> m_byFallRule = {};
    CMIndividualResult* m_opponent = nullptr;
    uint32_t m_pairPosition = 0;
    bool m_luckyLoser = false;
    bool m_wonPair = false;
    int32_t m_knockoutSide = kNoSide;
};
