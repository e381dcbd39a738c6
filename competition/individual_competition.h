#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "competition/competition_run.h"
#include "competition/individual_result.h"

class CMSkiJumper;

// Whether entry a jumps before entry b in round R. The first round (R = 0,
// or R = 1 without a qualification) starts the largest start key first; round
// 1 after a qualification with the qualification start order follows the
// reverse qualification result; later rounds start the worst rank first, so
// the leader jumps last. Unranked entries (all bits set) start first.
class CMIndividualStartOrder
{
public:
    CMIndividualStartOrder(uint32_t round, bool hasQualification, bool qualificationStartOrder);
    bool operator()(const CMIndividualResult* a, const CMIndividualResult* b) const;

private:
    uint32_t m_round;
    bool m_hasQualification;
    bool m_qualificationStartOrder;
};

// The best first of round R's points: jumped before not jumped, then the
// points within 0.1, then the later starter.
class CMIndividualRoundOrder
{
public:
    explicit CMIndividualRoundOrder(uint32_t round) : m_round(round) {}
    bool operator()(const CMIndividualResult* a, const CMIndividualResult* b) const;

private:
    uint32_t m_round;
};

// The run of one individual competition: the qualification (when the
// settings have one) and up to four rounds, knockout pairs where the settings
// ask for them, CPU jumps, bib numbers, the ranking after every jump and who
// goes on. The controller calls Begin, a jump for every start order position
// (RecordJump or SimulateCpuJump), FinishRound after the last and NextRound
// while rounds remain.
class CMIndividualCompetition : public CMCompetitionRun
{
public:
    // Loads the hill and its CPU table; null settings give the defaults.
    CMIndividualCompetition(const std::u16string& hillFile, bool custom, const CMCompetitionSettings* settings);
    // On a hill already loaded (see CMCompetitionRun).
    CMIndividualCompetition(const CMCountedPtr<CMHill>& hill, const CMCountedPtr<CMCpuAi>& cpuAi,
                            const CMCompetitionSettings* settings);
    ~CMIndividualCompetition() override;

    CMIndividualResult* AddJumper(CMSkiJumper* jumper, uint32_t startKey, int32_t leaderBibKind, bool prequalified,
                                  uint32_t entryNumber);

    void SetDescendingBibNumbering(bool on) { m_descendingBibs = on; }
    bool HasDescendingBibNumbering() const { return m_descendingBibs; }
    void SetQualificationStartOrder(bool on) { m_qualificationStartOrder = on; }
    bool HasQualificationStartOrder() const { return m_qualificationStartOrder; }
    // Rounds 0 to 4; others are ignored and read 0.
    void SetRoundGate(uint32_t round, int32_t gate);
    int32_t GetRoundGate(uint32_t round) const;

    uint32_t GetEntrantCount() const override { return static_cast<uint32_t>(m_entrants.size()); }
    CMIndividualResult* GetEntrant(uint32_t index) const { return m_entrants.at(index).Get(); }
    uint32_t GetStartOrderCount() const override { return static_cast<uint32_t>(m_startOrder.size()); }
    CMIndividualResult* GetStartOrderEntry(uint32_t index) const { return m_startOrder.at(index); }

    void Begin();
    void RecordJump(CMIndividualResult* entry, float distance, float points, float windPoints, float gatePoints,
                    bool fallen);
    void SimulateCpuJump(CMIndividualResult* entry);
    void FinishRound();
    void NextRound();

    // The points of the jump screen's target lines for the entry: behind
    // the leader, and to advance; CMJumpScreen::kNoTarget (no line) when
    // nobody is there to compare with.
    float GetPointsBehindLeader(const CMIndividualResult* entry) const;
    float GetPointsToAdvance(const CMIndividualResult* entry) const;

    // Best first.
    static bool CompareQualification(const CMIndividualResult* a, const CMIndividualResult* b);
    static bool CompareTotal(const CMIndividualResult* a, const CMIndividualResult* b);
    // Start key ascending, then entry number ascending.
    static bool CompareStartKey(const CMIndividualResult* a, const CMIndividualResult* b);

private:
    void AdmitByStartKey();
    void PrepareRound(uint32_t round);
    void FormPairs(uint32_t round);
    void RankQualification();
    void RankRound(uint32_t round);
    void UpdateLuckyLosers(uint32_t round);
    void ApplyFallRule(uint32_t round);
    std::vector<CMIndividualResult*> SortedCopy(bool (*order)(const CMIndividualResult*,
                                                              const CMIndividualResult*)) const;
    uint32_t BibFor(uint32_t number, uint32_t count) const;

    std::vector<CMCountedPtr<CMIndividualResult>> m_entrants;
    std::vector<CMIndividualResult*> m_startOrder;
    bool m_hasQualification;
    bool m_descendingBibs = true;
    bool m_qualificationStartOrder = true;
    std::array<int32_t, CMCompetitionEntry::kRounds> m_roundGates = {};
};
