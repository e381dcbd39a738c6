/*
 * Runs a team competition from its start order to its rankings. m_entrants holds the counted
 * results, while m_startOrder holds plain pointers to the teams still taking part. PrepareRound
 * sorts that order, drops the teams that did not advance and ranks the rest. Each jump, simulated
 * or not, goes through RecordJump, which stores it and ranks members and teams anew. FinishGroup
 * then keeps the ranks as previous ranks before the next group or round.
 */
#include "competition/team_competition.h"

#include <algorithm>

#include "competition/cpu_ai.h"
#include "competition/entry_order.h"
#include "core/random.h"
#include "core/text_conversion.h"
#include "jump/screen/jump_screen.h"
#include "jump/wind.h"
#include "jumpers/season/team.h"
#include "jumpers/ski_jumper.h"

namespace
{

using entry_order::FirstRoundOrder;
using entry_order::kHighest;
using entry_order::kTolerance;
using entry_order::SortEntries;

// A team's place in an order by points: the teams that jumped first, the
// others by start number; among those that jumped the higher points, a tie
// going to the later starter.
struct PointsPlace
{
    // Whether the team's first member has jumped, in round 1 for totals and in round 0 for the
    // trial.
    bool jumped;
    float points;
    uint32_t startNumber;
};

bool IsAhead(const PointsPlace& a, const PointsPlace& b)
{
    if (a.jumped != b.jumped)
        return a.jumped;
    // Both flags are equal from here on; two teams still waiting are not compared by points.
    if (!a.jumped)
        return a.startNumber < b.startNumber;
    const int order = FloatCompare(a.points, b.points, kTolerance);
    if (order != 0)
        return order > 0;
    // With equal points, start number 8 is placed ahead of start number 3.
    return a.startNumber > b.startNumber;
}

// Looks at round 1 in later rounds too, so a team keeps counting as jumped once its first member
// has opened the competition.
PointsPlace TotalPlace(const CMTeamResult& entry)
{
    return PointsPlace{entry.HasJumped(1, 0), entry.GetTotalPoints(), entry.GetStartNumber()};
}

PointsPlace TrialPlace(const CMTeamResult& entry)
{
    return PointsPlace{entry.HasJumped(0, 0), entry.GetTrialPoints(), entry.GetQualificationStartNumber()};
}

} // namespace

CMTeamCompetition::CMTeamCompetition(const std::u16string& hillFile, bool custom,
                                     const CMCompetitionSettings* settings)
    : CMCompetitionRun(hillFile, custom, settings)
{
}

CMTeamCompetition::CMTeamCompetition(const CMCountedPtr<CMHill>& hill, const CMCountedPtr<CMCpuAi>& cpuAi,
                                     const CMCompetitionSettings* settings)
    : CMCompetitionRun(hill, cpuAi, settings)
{
}

CMTeamCompetition::~CMTeamCompetition() = default;

// Teams must be added before Begin, which copies the list into the start order; one added later
// would not jump. The returned pointer is borrowed from m_entrants.
CMTeamResult* CMTeamCompetition::AddTeam(CMTeam* team, uint32_t startKey, int32_t leaderBibKind,
                                         uint32_t entryNumber)
{
    m_entrants.emplace_back(new CMTeamResult(team, startKey, leaderBibKind, entryNumber));
    return m_entrants.back().Get();
}

void CMTeamCompetition::SetGroupGate(uint32_t round, uint32_t member, int32_t gate)
{
    if (round < m_groupGates.size() && member < CMTeamResult::kMembers)
        m_groupGates[round][member] = gate;
}

int32_t CMTeamCompetition::GetGroupGate(uint32_t round, uint32_t member) const
{
    if (round < m_groupGates.size() && member < CMTeamResult::kMembers)
        return m_groupGates[round][member];
    return 0;
}

uint32_t CMTeamCompetition::GetMemberCount() const
{
    // Every type other than kTeam counts as a super team here, as it does for lastMember in
    // RankRound.
    return CMTeam::MemberCount(GetSettings().GetType() != CMCompetitionSettings::kTeam);
}

bool CMTeamCompetition::CompareTotal(const CMTeamResult* a, const CMTeamResult* b)
{
    return IsAhead(TotalPlace(*a), TotalPlace(*b));
}

bool CMTeamCompetition::CompareTrial(const CMTeamResult* a, const CMTeamResult* b)
{
    return IsAhead(TrialPlace(*a), TrialPlace(*b));
}

// Ranks 1, 2 and 3 start as 3, 2, 1; teams sharing a rank fall back to the first round's order.
bool CMTeamCompetition::CompareFinalOrder(const CMTeamResult* a, const CMTeamResult* b)
{
    if (a->GetRank() != b->GetRank())
        return a->GetRank() > b->GetRank();
    return FirstRoundOrder(a, b);
}

void CMTeamCompetition::Begin()
{
    m_startOrder.clear();
    for (const CMCountedPtr<CMTeamResult>& entry : m_entrants)
        m_startOrder.push_back(entry.Get());
    // Starts in the round already set: 0 opens with the trial, 1 goes straight to the competition.
    PrepareRound(GetRound());
}

void CMTeamCompetition::PrepareRound(uint32_t round)
{
    SetRoundNumber(round);
    GetWind()->NextJumper(GetClockSeed());
    if (round == 0)
    {
        SortEntries(m_startOrder, FirstRoundOrder);
        for (uint32_t c = 1; c <= m_startOrder.size(); ++c)
            m_startOrder[c - 1]->SetQualificationStartNumber(c);
        RankTrial();
        return;
    }
    // The last round's order reads the ranks left by the round before, so this sort must come
    // before RankRound overwrites them.
    if (IsLastRound())
        SortEntries(m_startOrder, CompareFinalOrder);
    else
        SortEntries(m_startOrder, FirstRoundOrder);
    // Nothing in this class sets the advanced flag for round 0, so in round 1 a team must already
    // carry it to stay in.
    m_startOrder.erase(std::remove_if(m_startOrder.begin(), m_startOrder.end(),
                                      [round](const CMTeamResult* e) { return !e->HasAdvanced(round - 1); }),
                       m_startOrder.end());
    // Numbers are given once, after the removal, so they run from 1 without gaps and stay the same
    // in later rounds. RankRound breaks ties by them and must come after.
    if (round == 1)
        for (uint32_t c = 1; c <= m_startOrder.size(); ++c)
            m_startOrder[c - 1]->SetStartNumber(c);
    RankRound(round);
}

void CMTeamCompetition::RankRound(uint32_t round)
{
    std::vector<CMTeamResult*> order = m_startOrder;
    SortEntries(order, CompareTotal);
    // Index of the member whose jump completes a team's round.
    const uint32_t lastMember = GetSettings().GetType() == CMCompetitionSettings::kTeam ? 3 : 1;
    // Teams with a jump still to come in this round; each of them might yet pass a team ranked
    // now.
    uint32_t open = 0;
    for (const CMTeamResult* entry : order)
        if (!entry->HasJumped(round, lastMember))
            ++open;
    // A round beyond the settings' range gets the limit 0, and as ranks start at 1 nobody advances
    // from it.
    const uint32_t limit = round < CMCompetitionSettings::kMaxRounds
                               ? static_cast<uint32_t>(GetSettings().GetRoundEntrants(round))
                               : 0;
    // Holds the total of the first team of a tie, so the tolerance is measured from there and a
    // tie cannot stretch step by step.
    float best = kHighest;
    uint32_t rank = 0;
    uint32_t p = 0;
    for (CMTeamResult* entry : order)
    {
        ++p;
        const float total = entry->GetTotalPoints();
        if (FloatCompare(total, best, kTolerance) < 0 || p == 1)
        {
            rank = p;
            best = total;
        }
        entry->SetRank(rank);
        // A team is through once even all open teams passing it would leave it within the limit.
        // With limit 8 and 3 teams open, rank 5 advances (5 + 3 = 8) and rank 6 must wait. Teams
        // tied on the last place all advance.
        if (round <= 3 && rank + open <= limit)
            entry->SetAdvanced(round, true);
    }
}

// The same walk as in RankRound on trial points, but it touches no advanced flag.
void CMTeamCompetition::RankTrial()
{
    std::vector<CMTeamResult*> order = m_startOrder;
    SortEntries(order, CompareTrial);
    float best = kHighest;
    uint32_t rank = 0;
    uint32_t p = 0;
    for (CMTeamResult* entry : order)
    {
        ++p;
        const float points = entry->GetTrialPoints();
        if (FloatCompare(points, best, kTolerance) < 0 || p == 1)
        {
            rank = p;
            best = points;
        }
        entry->SetQualificationRank(rank);
    }
}

// Ranks the members of all teams in one list as if they jumped alone. All kMembers places are
// listed, also for a super team, and those without a started jump go to the end.
void CMTeamCompetition::RankMembers()
{
    struct Member
    {
        CMTeamResult* team;
        uint32_t member;
        float value;
        bool started;
    };
    std::vector<Member> members;
    const bool trial = GetRound() == 0;
    for (CMTeamResult* team : m_startOrder)
    {
        for (uint32_t m = 0; m < CMTeamResult::kMembers; ++m)
        {
            // A jump with a distance left the gate; one the start light ended did not.
            bool started = false;
            for (uint32_t r = trial ? 0 : 1; r <= (trial ? 0u : 4u); ++r)
                started = started || (team->HasJumped(r, m) && team->GetDistance(r, m) > 0.0f);
            members.push_back(
                {team, m, trial ? team->GetMemberTrialPoints(m) : team->GetMemberTotal(m), started});
        }
    }
    std::stable_sort(members.begin(), members.end(), [](const Member& a, const Member& b) {
        // Members without a jump that started come after every one with one.
        if (a.started != b.started)
            return a.started;
        const int order = FloatCompare(a.value, b.value, kTolerance);
        if (order != 0)
            return order > 0;
        // Members of one team that tie here keep their member order, because the sort is stable.
        return a.team->GetEntryNumber() < b.team->GetEntryNumber();
    });
    float best = kHighest;
    uint32_t rank = 0;
    uint32_t p = 0;
    bool startedBefore = true;
    for (const Member& m : members)
    {
        ++p;
        // Forces a new rank at the first member without a started jump, even on equal points: if
        // the third and last starter has 0 points, the next member with 0 gets rank 4, and others
        // like it share that 4.
        const bool firstUnstarted = startedBefore && !m.started;
        startedBefore = startedBefore && m.started;
        if (FloatCompare(m.value, best, kTolerance) < 0 || p == 1 || firstUnstarted)
        {
            rank = p;
            best = m.value;
        }
        m.team->SetMemberRank(m.member, rank);
    }
}

// The values go into the current round and must be stored before the ranking calls, which read
// them back.
void CMTeamCompetition::RecordJump(CMTeamResult* entry, uint32_t member, float distance, float points, bool fallen)
{
    const uint32_t round = GetRound();
    entry->SetDistance(round, member, distance);
    entry->SetPoints(round, member, points);
    entry->SetFallen(round, member, fallen);
    RankMembers();
    if (round >= 1)
        RankRound(round);
    else
        RankTrial();
}

void CMTeamCompetition::SimulateCpuJump(CMTeamResult* entry, uint32_t member)
{
    const CMSkiJumper* jumper = entry->GetTeam()->GetMemberJumper(member);
    // A missing jumper counts as skill 0, and the clamp keeps the value within what the unsigned
    // cast below can hold.
    const float skill = jumper != nullptr ? Clamp(0.0f, 100000.0f, jumper->GetSkill(GetSkillIndex())) : 0.0f;
    const CMVector3 gust = GetWind()->GetGustWind();
    const CpuJumpResult jump = GetCpuAi()->ComputeJump(static_cast<uint32_t>(skill), gust.x);
    float points = jump.points;
    // Wind points may be negative, but the result stops at 0: 3 points with -5 for wind give 0,
    // not -2.
    if (HasWindCompensation() && GetCpuAi()->IsLoaded())
        points = Max(0.0f, points + EstimateWindPoints());
    RecordJump(entry, member, jump.distance, points, jump.fallen);
}

void CMTeamCompetition::FinishGroup()
{
    const bool trial = GetRound() == 0;
    for (CMTeamResult* entry : m_startOrder)
        entry->SetPreviousRank(trial ? entry->GetQualificationRank() : entry->GetRank());
    // In the last round the order is rebuilt after each group, so the team leading now jumps last
    // in the next one. Calling this within a group would shift the entries under the caller's
    // index.
    if (!trial && IsLastRound())
        SortEntries(m_startOrder, CompareFinalOrder);
}

void CMTeamCompetition::NextRound()
{
    PrepareRound(GetRound() + 1);
}

// The leader is the best ranked other team whose first member has jumped in this round. The entry
// itself is skipped, so a leading entry gets a negative value: 250 against 240.5 gives -9.5.
float CMTeamCompetition::GetPointsBehindLeader(const CMTeamResult* entry) const
{
    const uint32_t round = GetRound();
    const CMTeamResult* leader = nullptr;
    for (const CMTeamResult* other : m_startOrder)
    {
        if (other == entry || !other->HasJumped(round, 0))
            continue;
        const uint32_t rank = round == 0 ? other->GetQualificationRank() : other->GetRank();
        if (leader == nullptr || rank < (round == 0 ? leader->GetQualificationRank() : leader->GetRank()))
            leader = other;
    }
    if (leader == nullptr)
        return CMJumpScreen::kNoTarget;
    if (round == 0)
        return leader->GetTrialPoints() - entry->GetTrialPoints();
    return leader->GetTotalPoints() - entry->GetTotalPoints();
}

// Walks the teams best first and takes the first one not yet through after one that is. With A and
// B through and C not, an entry behind C gets C's total minus its own; an entry reached before C
// gets no line.
float CMTeamCompetition::GetPointsToAdvance(const CMTeamResult* entry) const
{
    if (GetRound() == 0 || IsLastRound())
        return CMJumpScreen::kNoTarget;
    std::vector<CMTeamResult*> order = m_startOrder;
    SortEntries(order, CompareTotal);
    const uint32_t round = GetRound();
    bool foundAdvanced = false;
    for (const CMTeamResult* other : order)
    {
        if (other == entry)
            return CMJumpScreen::kNoTarget;
        if (!foundAdvanced)
        {
            foundAdvanced = other->HasAdvanced(round);
            continue;
        }
        if (!other->HasAdvanced(round))
            return other->GetTotalPoints() - entry->GetTotalPoints();
    }
    return CMJumpScreen::kNoTarget;
}
