/*
 * Runs an individual competition round by round. AddJumper fills m_entrants, which owns the
 * entries, and Begin lists them in m_startOrder, which shrinks to those still competing. Each jump
 * goes through RecordJump, which stores it, settles a knockout pair and ranks everybody again,
 * marking those already sure to go on. After the last jump FinishRound adds the marks that need a
 * complete round, and only then may NextRound run, because preparing a round drops whoever has no
 * mark.
 */
#include "competition/individual_competition.h"

#include <algorithm>
#include <cmath>

#include "competition/cpu_ai.h"
#include "competition/entry_order.h"
#include "core/random.h"
#include "core/text_conversion.h"
#include "hill/hill.h"
#include "jump/screen/jump_screen.h"
#include "jump/wind.h"
#include "jumpers/ski_jumper.h"

namespace
{

constexpr uint32_t kNoRank = CMCompetitionEntry::kNoRank;

// The round's entrant count as the unsigned limit the rankings compare with
// (-1 admits everybody).
uint32_t Limit(const CMCompetitionSettings& settings, uint32_t round)
{
    // The count at index `round` limits who goes on after that round, so index 0 limits the field
    // of round 1. A round beyond the settings gives 0 and admits nobody.
    return round < CMCompetitionSettings::kMaxRounds ? static_cast<uint32_t>(settings.GetRoundEntrants(round))
                                                     : 0;
}

using entry_order::FirstRoundOrder;
using entry_order::kHighest;
using entry_order::kTolerance;
using entry_order::SortEntries;

} // namespace

CMIndividualStartOrder::CMIndividualStartOrder(uint32_t round, bool hasQualification, bool qualificationStartOrder)
    : m_round(round), m_hasQualification(hasQualification), m_qualificationStartOrder(qualificationStartOrder)
{
}

bool CMIndividualStartOrder::operator()(const CMIndividualResult* a, const CMIndividualResult* b) const
{
    // Before the first jumps there are no ranks to go by, so the start keys decide.
    if (m_round == 0 || (m_round == 1 && !m_hasQualification))
        return FirstRoundOrder(a, b);
    uint32_t rankA = a->GetRank();
    uint32_t rankB = b->GetRank();
    // The overall rank is first given in round 1. Without this option both ranks are therefore
    // still kNoRank when round 1 is sorted, and the start key decides further down.
    if (m_round == 1 && m_qualificationStartOrder)
    {
        rankA = a->GetQualificationRank();
        rankB = b->GetQualificationRank();
    }
    // The worst rank starts first and the leader last: ranks 1, 2, 3 start as 3, 2, 1.
    if (rankA != rankB)
        return rankA > rankB;
    // Among equal ranks those who go on come first, so that PrepareRound has already counted them
    // when it reaches the ones who are out.
    const bool advancedA = a->HasAdvanced(m_round - 1);
    const bool advancedB = b->HasAdvanced(m_round - 1);
    if (advancedA != advancedB)
        return advancedA;
    return FirstRoundOrder(a, b);
}

bool CMIndividualRoundOrder::operator()(const CMIndividualResult* a, const CMIndividualResult* b) const
{
    const bool jumpedA = a->HasJumped(m_round);
    const bool jumpedB = b->HasJumped(m_round);
    if (jumpedA != jumpedB)
        return jumpedA;
    const uint32_t numberA = m_round == 0 ? a->GetQualificationStartNumber() : a->GetStartNumber();
    const uint32_t numberB = m_round == 0 ? b->GetQualificationStartNumber() : b->GetStartNumber();
    // Both are still waiting here, so they stay in the order in which they will start.
    if (!jumpedA)
        return numberA < numberB;
    // A jump that never left the gate comes after every jump that did,
    // whatever its points.
    const bool startedA = a->HasStarted(m_round);
    if (startedA != b->HasStarted(m_round))
        return startedA;
    const int order = FloatCompare(a->GetPoints(m_round), b->GetPoints(m_round), kTolerance);
    if (order != 0)
        return order > 0;
    // On equal points the later starter is listed first; the ranking still gives both the same
    // rank unless exact places are needed.
    return numberA > numberB;
}

CMIndividualCompetition::CMIndividualCompetition(const std::u16string& hillFile, bool custom,
                                                 const CMCompetitionSettings* settings)
    : CMCompetitionRun(hillFile, custom, settings), m_hasQualification(GetSettings().HasQualificationRound())
{
}

CMIndividualCompetition::CMIndividualCompetition(const CMCountedPtr<CMHill>& hill,
                                                 const CMCountedPtr<CMCpuAi>& cpuAi,
                                                 const CMCompetitionSettings* settings)
    : CMCompetitionRun(hill, cpuAi, settings), m_hasQualification(GetSettings().HasQualificationRound())
{
}

CMIndividualCompetition::~CMIndividualCompetition() = default;

CMIndividualResult* CMIndividualCompetition::AddJumper(CMSkiJumper* jumper, uint32_t startKey, int32_t leaderBibKind,
                                                       bool prequalified, uint32_t entryNumber)
{
    m_entrants.emplace_back(new CMIndividualResult(jumper, startKey, leaderBibKind, prequalified, entryNumber));
    // The list keeps ownership of the entry. An entry added after Begin takes no part until Begin
    // runs again.
    return m_entrants.back().Get();
}

void CMIndividualCompetition::SetRoundGate(uint32_t round, int32_t gate)
{
    if (round < m_roundGates.size())
        m_roundGates[round] = gate;
}

int32_t CMIndividualCompetition::GetRoundGate(uint32_t round) const
{
    return round < m_roundGates.size() ? m_roundGates[round] : 0;
}

bool CMIndividualCompetition::CompareQualification(const CMIndividualResult* a, const CMIndividualResult* b)
{
    return CMIndividualRoundOrder(0)(a, b);
}

bool CMIndividualCompetition::CompareTotal(const CMIndividualResult* a, const CMIndividualResult* b)
{
    // Round 1 is tested whatever the current round is, so somebody waiting for a second jump still
    // ranks by the points so far.
    const bool jumpedA = a->HasJumped(1);
    const bool jumpedB = b->HasJumped(1);
    if (jumpedA != jumpedB)
        return jumpedA;
    if (!jumpedA)
        return a->GetStartNumber() < b->GetStartNumber();
    const bool startedA = a->HasStartedInRounds();
    if (startedA != b->HasStartedInRounds())
        return startedA;
    const int order = FloatCompare(a->GetTotalPoints(), b->GetTotalPoints(), kTolerance);
    if (order != 0)
        return order > 0;
    return a->GetStartNumber() > b->GetStartNumber();
}

// Lowest key first, the exact reverse of FirstRoundOrder: places are given out from the best key
// down, whereas the best key starts last.
bool CMIndividualCompetition::CompareStartKey(const CMIndividualResult* a, const CMIndividualResult* b)
{
    if (a->GetStartKey() != b->GetStartKey())
        return a->GetStartKey() < b->GetStartKey();
    return a->GetEntryNumber() < b->GetEntryNumber();
}

std::vector<CMIndividualResult*> CMIndividualCompetition::SortedCopy(
    bool (*order)(const CMIndividualResult*, const CMIndividualResult*)) const
{
    // Only the pointers are copied: the ranks are written to the shared entries while m_startOrder
    // keeps the order of starting.
    std::vector<CMIndividualResult*> copy = m_startOrder;
    SortEntries(copy, order);
    return copy;
}

uint32_t CMIndividualCompetition::BibFor(uint32_t number, uint32_t count) const
{
    // With 50 starters and descending bibs, start number 1 wears bib 50 and start number 50 wears
    // bib 1.
    return m_descendingBibs ? count - number + 1 : number;
}

void CMIndividualCompetition::Begin()
{
    m_startOrder.clear();
    for (const CMCountedPtr<CMIndividualResult>& entry : m_entrants)
        m_startOrder.push_back(entry.Get());
    // Without a qualification nobody has earned the round 0 mark that PrepareRound(1) asks for, so
    // it is given here.
    if (!m_hasQualification)
        AdmitByStartKey();
    PrepareRound(GetRound());
}

void CMIndividualCompetition::AdmitByStartKey()
{
    const std::vector<CMIndividualResult*> copy = SortedCopy(CompareStartKey);
    const uint32_t limit = Limit(GetSettings(), 0);
    const bool knockoutFirst = GetSettings().IsKnockoutRound(1);
    uint32_t admitted = 0;
    for (CMIndividualResult* entry : copy)
    {
        // Once the limit is reached, an entry whose key is still below the limit gets in as well:
        // with limit 50, a further key 49 is admitted and key 50 is not. A knockout first round
        // takes no such extras, as its field has to keep its exact size.
        if (admitted >= limit && (knockoutFirst || entry->GetStartKey() >= limit))
            continue;
        entry->SetAdvanced(0, true);
        ++admitted;
    }
}

void CMIndividualCompetition::PrepareRound(uint32_t round)
{
    SetRoundNumber(round);
    GetWind()->NextJumper(GetClockSeed());
    // This runs before anybody is dropped, so those who are out also lose their pair data from the
    // last round.
    for (CMIndividualResult* entry : m_startOrder)
    {
        entry->SetLuckyLoser(false);
        entry->SetPairWon(false);
        entry->SetOpponent(nullptr);
        entry->SetPairPosition(0);
    }
    const uint32_t count = static_cast<uint32_t>(m_startOrder.size());
    if (round == 0)
    {
        SortEntries(m_startOrder, FirstRoundOrder);
        for (uint32_t c = 1; c <= count; ++c)
        {
            m_startOrder[c - 1]->SetQualificationStartNumber(c);
            m_startOrder[c - 1]->SetQualificationBibNumber(BibFor(c, count));
        }
        // Ranking before the first jump gives every entry a qualification rank, and marks those
        // who are already sure because the field is small enough.
        RankQualification();
        return;
    }
    SortEntries(m_startOrder, CMIndividualStartOrder(round, m_hasQualification, m_qualificationStartOrder));
    if (round >= 2)
    {
        // Everybody who is out moves behind all who go on.
        uint32_t goingOn = 0;
        // The list runs from the worst rank to the best, so goingOn counts those who go on from a
        // worse or equal rank. If rank 3 is out and rank 4 goes on, rank 3 becomes 4, and
        // RankRound then gives the three remaining ranks 1 to 3.
        for (CMIndividualResult* entry : m_startOrder)
        {
            if (!entry->HasAdvanced(round - 1))
            {
                if (entry->GetRank() != kNoRank)
                    entry->SetRank(entry->GetRank() + goingOn);
            }
            else
                ++goingOn;
        }
    }
    // Those who are out leave only the start order; m_entrants still holds them with their
    // results.
    m_startOrder.erase(std::remove_if(m_startOrder.begin(), m_startOrder.end(),
                                      [round](const CMIndividualResult* e) { return !e->HasAdvanced(round - 1); }),
                       m_startOrder.end());
    if (GetSettings().IsKnockoutRound(round))
        FormPairs(round);
    else if (round == 1)
    {
        // Start numbers and bibs are given in round 1 only and are kept in later rounds, where
        // they still break ties.
        const uint32_t n = static_cast<uint32_t>(m_startOrder.size());
        for (uint32_t c = 1; c <= n; ++c)
        {
            m_startOrder[c - 1]->SetStartNumber(c);
            m_startOrder[c - 1]->SetBibNumber(BibFor(c, n));
        }
    }
    RankRound(round);
    // The rank kept here is the standing among the remaining field before the first jump of this
    // round.
    if (round >= 2)
        for (CMIndividualResult* entry : m_startOrder)
            entry->SetPreviousRank(entry->GetRank());
}

// Pairs the seeds from the middle outwards. With 50 jumpers the first pair is seed 26 (blue)
// against 25 (red) and the last is 50 against 1, with blue starting before red in each pair. In
// round 1 the start numbers equal the seeds.
void CMIndividualCompetition::FormPairs(uint32_t round)
{
    const uint32_t n = static_cast<uint32_t>(m_startOrder.size());
    // The seeds need a list of their own because the loop overwrites m_startOrder while still
    // reading them.
    std::vector<CMIndividualResult*> seeds = m_startOrder;
    SortEntries(seeds, round == 1 ? CompareQualification : CompareTotal);
    const uint32_t half = n / 2;
    for (uint32_t i = 0; i < half; ++i)
    {
        CMIndividualResult* blue = seeds[half + i];
        CMIndividualResult* red = seeds[half - 1 - i];
        m_startOrder[2 * i] = blue;
        m_startOrder[2 * i + 1] = red;
        blue->SetOpponent(red);
        red->SetOpponent(blue);
        blue->SetPairPosition(2 * i);
        red->SetPairPosition(2 * i + 1);
        blue->SetKnockoutSide(CMIndividualResult::kBlueSide);
        red->SetKnockoutSide(CMIndividualResult::kRedSide);
        if (round == 1)
        {
            blue->SetStartNumber(half + i + 1);
            red->SetStartNumber(half - i);
            blue->SetBibNumber(BibFor(half + i + 1, n));
            red->SetBibNumber(BibFor(half - i, n));
        }
    }
    // With an odd count the last seed jumps alone at the end. It has no opponent, so it cannot win
    // a pair and has to get through as a lucky loser.
    if (n % 2 == 1)
    {
        CMIndividualResult* alone = seeds[n - 1];
        m_startOrder[n - 1] = alone;
        alone->SetPairPosition(n - 1);
        alone->SetKnockoutSide(CMIndividualResult::kRedSide);
        if (round == 1)
        {
            alone->SetStartNumber(n);
            alone->SetBibNumber(BibFor(n, n));
        }
    }
}

// Works in two passes over the same order. The first gives the ranks and counts the prequalified
// and the others still to jump; the second needs both totals to decide who can no longer be pushed
// out.
void CMIndividualCompetition::RankQualification()
{
    const std::vector<CMIndividualResult*> order = SortedCopy(CompareQualification);
    const bool knockoutFirst = GetSettings().IsKnockoutRound(1);
    float best = kHighest;
    uint32_t rank = 0;
    uint32_t open = 0;
    uint32_t prequalified = 0;
    uint32_t p = 0;
    bool startedBefore = true;
    for (CMIndividualResult* entry : order)
    {
        ++p;
        const float points = entry->GetPoints(0);
        // The first jump that never started shares no place with one that did.
        const bool firstUnstarted = startedBefore && entry->HasJumped(0) && !entry->HasStarted(0);
        startedBefore = startedBefore && !firstUnstarted;
        // A knockout round 1 needs an exact seed for everybody who jumped.
        if ((knockoutFirst && entry->HasJumped(0)) || FloatCompare(points, best, kTolerance) < 0 || p == 1 ||
            firstUnstarted)
        {
            // Points are compared with the first of the tied group, not with the neighbour, so
            // ties do not chain: 120.0, 119.95 and 119.85 get ranks 1, 1 and 3.
            rank = p;
            best = points;
        }
        entry->SetQualificationRank(rank);
        if (!entry->HasJumped(0) && !entry->IsPrequalified())
            ++open;
        if (entry->IsPrequalified())
            ++prequalified;
    }
    const uint32_t limit = Limit(GetSettings(), 0);
    // The prequalified not yet passed in the walk hold places further down, so they are counted
    // against the limit and taken off as the ranks go by.
    uint32_t rest = prequalified;
    uint32_t group = 0;
    uint32_t last = 1;
    for (CMIndividualResult* entry : order)
    {
        if (entry->IsPrequalified())
            ++group;
        if (entry->GetQualificationRank() > last)
        {
            rest -= group;
            group = 0;
            last = entry->GetQualificationRank();
        }
        // No code here takes a mark back, so it must be certain. With limit 50, rank 30, 10
        // prequalified to come and 12 jumpers open make 52, not yet enough; with 10 open it is 50
        // and the place is sure.
        if (entry->GetQualificationRank() + rest + open <= limit)
            entry->SetAdvanced(0, true);
    }
}

void CMIndividualCompetition::RankRound(uint32_t round)
{
    const std::vector<CMIndividualResult*> order = SortedCopy(CompareTotal);
    uint32_t open = 0;
    // Everybody still to jump could pass any entry ranked now, so each of them is held against the
    // limit below.
    for (const CMIndividualResult* entry : order)
        if (!entry->HasJumped(round))
            ++open;
    const bool knockoutNext = GetSettings().IsKnockoutRound(round + 1);
    // A knockout round gives its marks through pair wins and lucky losers, so here it only gets
    // ranks. After round 4 there is nothing to go on to.
    const bool marks = !GetSettings().IsKnockoutRound(round) && round <= 3;
    const uint32_t limit = Limit(GetSettings(), round);
    float best = kHighest;
    uint32_t rank = 0;
    uint32_t p = 0;
    bool startedBefore = true;
    for (CMIndividualResult* entry : order)
    {
        ++p;
        const float total = entry->GetTotalPoints();
        // The first entrant none of whose jumps started shares no place with
        // one whose jump did.
        const bool firstUnstarted = startedBefore && entry->HasJumped(1) && !entry->HasStartedInRounds();
        startedBefore = startedBefore && !firstUnstarted;
        if (FloatCompare(total, best, kTolerance) < 0 || p == 1 || firstUnstarted)
        {
            rank = p;
            best = total;
        }
        entry->SetRank(rank);
        if (!marks)
            continue;
        // A knockout round needs an exact field, so the position decides. Otherwise ties share the
        // last place: with limit 30 and two tied on rank 30 both go on, while by position the
        // second would be 31st and out.
        const uint32_t place = knockoutNext ? p : rank;
        if (place + open <= limit)
            entry->SetAdvanced(round, true);
    }
}

// Works out the lucky losers afresh after each jump of a knockout round. Somebody may lose the
// status when a better loser comes along, which is why the mark to go on waits for FinishRound.
void CMIndividualCompetition::UpdateLuckyLosers(uint32_t round)
{
    std::vector<CMIndividualResult*> order = m_startOrder;
    SortEntries(order, CMIndividualRoundOrder(round));
    const uint32_t n = static_cast<uint32_t>(order.size());
    const uint32_t pairs = n / 2;
    const uint32_t limit = Limit(GetSettings(), round);
    // The places left after the pair winners go to the best losers: 50 jumpers in 25 pairs with
    // limit 30 leave 5. The cap at n - pairs also covers an unlimited round.
    uint32_t lucky = limit > pairs ? limit - pairs : 0;
    lucky = std::min(lucky, n - pairs);
    const bool knockoutNext = GetSettings().IsKnockoutRound(round + 1);
    uint32_t count = 0;
    float last = 0.0f;
    for (CMIndividualResult* entry : order)
    {
        const CMIndividualResult* opponent = entry->GetOpponent();
        // A jumper counts as a loser only when the pair is decided; one without an opponent counts
        // as soon as the jump is made.
        if (!entry->HasJumped(round) || (opponent != nullptr && !opponent->HasJumped(round)) || entry->HasWonPair())
        {
            entry->SetLuckyLoser(false);
            continue;
        }
        const float points = entry->GetPoints(round);
        // A tie needs a lucky loser to tie with.
        const bool tie = !knockoutNext && count > 0 && FloatCompare(last, points, kTolerance) == 0;
        if (count < lucky || tie)
        {
            entry->SetLuckyLoser(true);
            ++count;
            last = points;
        }
        else
            entry->SetLuckyLoser(false);
    }
}

void CMIndividualCompetition::RecordJump(CMIndividualResult* entry, float distance, float points, float windPoints,
                                         float gatePoints, bool fallen)
{
    const uint32_t round = GetRound();
    // Compensation points are turned into metres: at 1.8 points per metre, 5.4 for wind and -1.8
    // for the gate make 2.0 m, so a jump of 125.3 m counts as 125.0 + 2.0 = 127.0. The points
    // themselves are stored as passed in, so the caller has to include any compensation
    // beforehand.
    const float compensation = RoundToStep((windPoints + gatePoints) / GetHill()->GetMeterValue(), 0.5f);
    const float compensated = Max(0.0f, std::floor((distance + 0.005f) * 2.0f) * 0.5f + compensation);
    entry->SetDistance(round, distance);
    entry->SetCompensatedDistance(round, compensated);
    entry->SetPoints(round, points);
    entry->SetFallen(round, fallen);

    const bool knockout = GetSettings().IsKnockoutRound(round);
    CMIndividualResult* opponent = entry->GetOpponent();
    // The pair is settled by whichever of the two jumps second; after the first jump nothing is
    // decided.
    if (knockout && opponent != nullptr && opponent->HasJumped(round))
    {
        const int order = FloatCompare(entry->GetPoints(round), opponent->GetPoints(round), kTolerance);
        CMIndividualResult* winner = nullptr;
        if (order > 0)
            winner = entry;
        else if (order < 0)
            winner = opponent;
        else
            winner = entry->GetStartNumber() < opponent->GetStartNumber() ? entry : opponent;
        winner->SetPairWon(true);
        winner->SetAdvanced(round, true);
    }
    // The ranking follows the pair decision because UpdateLuckyLosers has to leave out the winner
    // just found.
    if (round >= 1)
    {
        RankRound(round);
        if (knockout)
            UpdateLuckyLosers(round);
    }
    else
        RankQualification();
}

void CMIndividualCompetition::SimulateCpuJump(CMIndividualResult* entry)
{
    // The skill is brought into range before the cast, since converting a negative float to
    // unsigned is undefined; ComputeJump then narrows it to 600 to 1600.
    const float skill = Clamp(0.0f, 100000.0f, entry->GetSkiJumper()->GetSkill(GetSkillIndex()));
    const CMVector3 gust = GetWind()->GetGustWind();
    const CpuJumpResult jump = GetCpuAi()->ComputeJump(static_cast<uint32_t>(skill), gust.x);
    const float windPoints = EstimateWindPoints();
    float points = jump.points;
    // A jump's points never go below 0, a CPU jump's no more than others.
    if (HasWindCompensation() && GetCpuAi()->IsLoaded())
        points = Max(0.0f, points + windPoints);
    RecordJump(entry, jump.distance, points, windPoints, 0.0f, jump.fallen);
}

// Call this after the round's last jump and before NextRound. The last round returns at once,
// because nobody goes on from it.
void CMIndividualCompetition::FinishRound()
{
    const uint32_t round = GetRound();
    if (round >= GetSettings().GetRoundCount())
        return;
    // Before a knockout round the fall rule is left out, as extra jumpers would upset the exact
    // field the pairs are formed from.
    if (!GetSettings().IsKnockoutRound(round + 1))
        ApplyFallRule(round);
    if (GetSettings().IsKnockoutRound(round))
        for (CMIndividualResult* entry : m_startOrder)
            if (entry->IsLuckyLoser())
                entry->SetAdvanced(round, true);
}

void CMIndividualCompetition::ApplyFallRule(uint32_t round)
{
    // The longest jump must be known before anybody is judged, so the field is walked twice.
    float longest = 0.0f;
    for (const CMIndividualResult* entry : m_startOrder)
        longest = std::max(longest, entry->GetCompensatedDistance(round));
    for (CMIndividualResult* entry : m_startOrder)
    {
        if (!entry->HasFallen(round) || entry->HasAdvanced(round))
            continue;
        // A fallen jumper goes on with at least 95 percent of the longest compensated distance:
        // with 130 m the bar is 123.5 m, so 123.5 passes and 123.0 does not. The tolerance is far
        // below the half-metre step and only absorbs rounding.
        if (FloatCompare(entry->GetCompensatedDistance(round), longest * 0.95f, 0.025f) >= 0)
        {
            entry->SetAdvanced(round, true);
            entry->SetAdvancedByFallRule(round, true);
        }
    }
}

void CMIndividualCompetition::NextRound()
{
    // The current round's marks must be complete here, including those FinishRound gives.
    PrepareRound(GetRound() + 1);
}

float CMIndividualCompetition::GetPointsBehindLeader(const CMIndividualResult* entry) const
{
    const uint32_t round = GetRound();
    const CMIndividualResult* leader = nullptr;
    for (const CMIndividualResult* other : m_startOrder)
    {
        // Only jumps already made in this round count, so the first starter has no leader to
        // chase. The entry itself is skipped, which makes the result negative when it is ahead of
        // all the others.
        if (other == entry || !other->HasJumped(round))
            continue;
        const uint32_t rank = round == 0 ? other->GetQualificationRank() : other->GetRank();
        const uint32_t best = leader == nullptr ? 0 : (round == 0 ? leader->GetQualificationRank() : leader->GetRank());
        if (leader == nullptr || rank < best)
            leader = other;
    }
    if (leader == nullptr)
        return CMJumpScreen::kNoTarget;
    if (round == 0)
        return leader->GetPoints(0) - entry->GetPoints(0);
    return leader->GetTotalPoints() - entry->GetTotalPoints();
}

float CMIndividualCompetition::GetPointsToAdvance(const CMIndividualResult* entry) const
{
    const uint32_t round = GetRound();
    if (round >= GetSettings().GetRoundCount() || GetSettings().IsKnockoutRound(round))
        return CMJumpScreen::kNoTarget;
    // Walks from the best downwards to the first entry placed by its own result, then to the next
    // one not yet sure of going on, whose points are the mark to reach. Meeting the asking entry
    // before that means there is no target.
    const std::vector<CMIndividualResult*> order = SortedCopy(round == 0 ? CompareQualification : CompareTotal);
    bool foundSure = false;
    for (const CMIndividualResult* other : order)
    {
        if (other == entry)
            return CMJumpScreen::kNoTarget;
        if (!foundSure)
        {
            // Entries that go on by the fall rule or by prequalification say nothing about the
            // points needed, so they do not start the search.
            foundSure = other->HasAdvanced(round) && !other->IsAdvancedByFallRule(round) &&
                        !(round == 0 && other->IsPrequalified());
            continue;
        }
        // With 120.0 points so far and the first unsure entry at 235.4, the jump needs 115.4. The
        // qualification has a single jump, so its target is the other's full points.
        if (!other->HasAdvanced(round))
            return round == 0 ? other->GetPoints(0) : other->GetTotalPoints() - entry->GetTotalPoints();
    }
    return CMJumpScreen::kNoTarget;
}
