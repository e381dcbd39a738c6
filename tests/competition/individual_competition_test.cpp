/*
 * Drives an individual competition round by round and checks start order, ranks, knockout pairs
 * and who goes on. Make builds a run from settings and new jumpers, Begin opens the qualification
 * or round 1, and JumpRound records a jump for each start position. FinishRound must come before
 * NextRound: the first settles who advances, the second sets up the next start order from that.
 * Round 0 is the qualification. Index turns an entry back into its jumper's number, so
 * expectations can be written by jumper rather than by start place.
 */
#include "competition/individual_competition.h"

#include <algorithm>
#include <set>

#include <gtest/gtest.h>

#include "jump/screen/jump_screen.h"
#include "jump/wind.h"
#include "tests/competition/competition_test_support.h"

using namespace competitiontest;

namespace
{

constexpr uint32_t kNoRank = CMCompetitionEntry::kNoRank;

class IndividualCompetitionTest : public ::testing::Test
{
protected:
    // Builds a run with count new jumpers. Without keys jumper i gets the key count - i, so jumper
    // 0 has the largest and starts first. prequalified holds jumper indexes. The call replaces
    // m_jumpers, so a run from an earlier call must be gone by then, as its entries point at the
    // old jumpers.
    std::unique_ptr<CMIndividualCompetition> Make(const CMCompetitionSettings& settings, uint32_t count,
                                                  const std::vector<uint32_t>& keys = {},
                                                  const std::set<uint32_t>& prequalified = {})
    {
        m_jumpers = MakeJumpers(count);
        auto run = std::make_unique<CMIndividualCompetition>(SmallHill(), CMCountedPtr<CMCpuAi>(), &settings);
        run->SetDescendingBibNumbering(false);
        for (uint32_t i = 0; i < count; ++i)
            run->AddJumper(m_jumpers[i].get(), i < keys.size() ? keys[i] : count - i, 0, prequalified.count(i) != 0,
                           i);
        return run;
    }

    // Records every jumper of the round with the points `points(jumper index)`.
    template <typename Points> void JumpRound(CMIndividualCompetition& run, const Points& points)
    {
        // Goes by start position, so entrants who did not reach this round are left out. The
        // distance is the same for all, leaving the points to decide the ranks.
        for (uint32_t p = 0; p < run.GetStartOrderCount(); ++p)
        {
            CMIndividualResult* entry = run.GetStartOrderEntry(p);
            run.RecordJump(entry, 100.0f, points(Index(entry)), 0.0f, 0.0f, false);
        }
    }

    // Matches by address. 9999 marks an entry whose jumper is not in m_jumpers; some tests use the
    // result as a vector index, so that case must not arise there.
    uint32_t Index(const CMIndividualResult* entry) const
    {
        for (uint32_t i = 0; i < m_jumpers.size(); ++i)
            if (m_jumpers[i].get() == entry->GetSkiJumper())
                return i;
        return 9999;
    }

    std::vector<uint32_t> StartOrder(const CMIndividualCompetition& run) const
    {
        std::vector<uint32_t> order;
        for (uint32_t p = 0; p < run.GetStartOrderCount(); ++p)
            order.push_back(Index(run.GetStartOrderEntry(p)));
        return order;
    }

    static uint32_t AdvancedCount(const CMIndividualCompetition& run, uint32_t round)
    {
        uint32_t count = 0;
        for (uint32_t i = 0; i < run.GetEntrantCount(); ++i)
            count += run.GetEntrant(i)->HasAdvanced(round) ? 1 : 0;
        return count;
    }

    PinnedClockSeed m_seed;
    // Entries point at these jumpers, so they have to outlive the run; a run local to a test body
    // is destroyed before the fixture.
    std::vector<std::unique_ptr<CMSkiJumper>> m_jumpers;
};

TEST_F(IndividualCompetitionTest, EveryJumperIsAdmittedWhenTheFirstRoundTakesAll)
{
    auto run = Make(Individual(false, 2, {-1, 30}), 60);
    run->Begin();
    EXPECT_EQ(run->GetRound(), 1u);
    EXPECT_EQ(run->GetStartOrderCount(), 60u);
}

TEST_F(IndividualCompetitionTest, FiftyPlacesAdmitTheSmallestKeysAndOthersBelowFiftyWithoutKnockout)
{
    // Keys 0..49, then ten more jumpers with key 49.
    std::vector<uint32_t> keys;
    // Eleven jumpers end up sharing key 49, so the cut at 50 places falls inside a tie.
    for (uint32_t i = 0; i < 60; ++i)
        keys.push_back(std::min(i, 49u));
    struct Case
    {
        bool knockout;
        uint32_t admitted;
    };
    // With a knockout first, 50 places mean exactly 50 starters, or 25 pairs, despite the tie.
    // Without one each key below 50 gets in, here all 60.
    for (const Case& c : {Case{true, 50}, Case{false, 60}})
    {
        auto run = Make(Individual(false, 2, {50, 30}, c.knockout ? std::vector<uint32_t>{1} : std::vector<uint32_t>{}),
                        60, keys);
        run->Begin();
        EXPECT_EQ(run->GetStartOrderCount(), c.admitted) << c.knockout;
        for (uint32_t p = 0; p < run->GetStartOrderCount(); ++p)
            EXPECT_LE(run->GetStartOrderEntry(p)->GetStartKey(), 49u);
    }
}

TEST_F(IndividualCompetitionTest, TheLargestKeyStartsFirstAndTheUnplacedBeforeAll)
{
    // Keys 9, 5 and 1 start in that order, behind jumper 1, whose kNoRank key means no placing.
    auto run = Make(Individual(false, 1, {-1}), 4, {5, kNoRank, 9, 1});
    run->Begin();
    EXPECT_EQ(StartOrder(*run), (std::vector<uint32_t>{1, 2, 0, 3}));
    EXPECT_EQ(run->GetStartOrderEntry(0)->GetStartNumber(), 1u);
}

TEST_F(IndividualCompetitionTest, RanksAndComparisonsReadTheirSentinelsBeforeAnyJump)
{
    auto run = Make(Individual(true, 2, {-1, -1}), 3);
    const CMIndividualResult* entry = run->GetEntrant(0);
    EXPECT_EQ(entry->GetRank(), kNoRank);
    EXPECT_EQ(entry->GetQualificationRank(), kNoRank);
    EXPECT_EQ(entry->GetPreviousRank(), kNoRank);
    run->Begin();
    // Nobody has jumped yet, so there is no leader to compare with, and both calls must give the
    // sentinel rather than a number that reads as a real gap.
    EXPECT_EQ(run->GetPointsBehindLeader(entry), CMJumpScreen::kNoTarget);
    EXPECT_EQ(run->GetPointsToAdvance(entry), CMJumpScreen::kNoTarget);
}

TEST_F(IndividualCompetitionTest, KnockoutOfSevenPairsTheSeedsFromTheMiddle)
{
    auto run = Make(Individual(true, 2, {-1, 4}, {1}), 7);
    run->Begin();
    // Jumper i scores 70 - 10 i: seed i + 1.
    JumpRound(*run, [](uint32_t i) { return 70.0f - 10.0f * static_cast<float>(i); });
    for (uint32_t i = 0; i < 7; ++i)
        EXPECT_EQ(run->GetEntrant(i)->GetQualificationRank(), i + 1);
    run->FinishRound();
    run->NextRound();
    // Seed 4 v 3, 5 v 2, 6 v 1, then 7 alone.
    EXPECT_EQ(StartOrder(*run), (std::vector<uint32_t>{3, 2, 4, 1, 5, 0, 6}));
    // Side 2 is the better seed of a pair, who jumps second; the jumper without an opponent gets
    // side 2 too. Start and bib numbers follow the seed, not the place in the order: position 0
    // holds seed 4 and has number 4.
    const int32_t sides[] = {1, 2, 1, 2, 1, 2, 2};
    const uint32_t startNumbers[] = {4, 3, 5, 2, 6, 1, 7};
    for (uint32_t p = 0; p < 7; ++p)
    {
        const CMIndividualResult* entry = run->GetStartOrderEntry(p);
        EXPECT_EQ(entry->GetKnockoutSide(), sides[p]) << p;
        EXPECT_EQ(entry->GetPairPosition(), p);
        EXPECT_EQ(entry->GetStartNumber(), startNumbers[p]);
        EXPECT_EQ(entry->GetBibNumber(), startNumbers[p]);
        if (p < 6)
            EXPECT_EQ(entry->GetOpponent()->GetOpponent(), entry);
        else
            EXPECT_EQ(entry->GetOpponent(), nullptr);
    }
}

TEST_F(IndividualCompetitionTest, EveryQualifierOfAKnockoutGetsAPlaceOfHisOwn)
{
    struct Case
    {
        std::vector<uint32_t> knockout;
        std::vector<uint32_t> ranks; // of jumpers 0..2 (0 and 1 tied within 0.05)
    };
    // Without a knockout the tied two share rank 1. Seeding for pairs needs distinct ranks, so one
    // of them must take 2.
    const Case cases[] = {{{}, {1, 1, 3}}, {{1}, {2, 1, 3}}};
    for (const Case& c : cases)
    {
        auto run = Make(Individual(true, 2, {-1, -1}, c.knockout), 3);
        run->Begin();
        // Jumper 0 starts before 1 (larger key): the later starter is first.
        JumpRound(*run, [](uint32_t i) { return i == 0 ? 80.0f : (i == 1 ? 80.04f : 50.0f); });
        for (uint32_t i = 0; i < 3; ++i)
            EXPECT_EQ(run->GetEntrant(i)->GetQualificationRank(), c.ranks[i]) << i;
    }
}

TEST_F(IndividualCompetitionTest, AJumpThatNeverLeftTheGateRanksBelowEveryJumpThatDid)
{
    // Jumper 0 starts first and jumps for no points (a fall in a tail wind),
    // jumper 1's start light runs out (no distance), jumper 2 jumps well; in
    // the qualification and in round 1, before and after the last jump.
    for (const bool qualification : {true, false})
    {
        auto run = Make(Individual(qualification, 2, {-1, -1}), 4);
        run->Begin();
        const auto rank = [&](uint32_t i)
        {
            const CMIndividualResult* entry = run->GetEntrant(i);
            return qualification ? entry->GetQualificationRank() : entry->GetRank();
        };
        // The start positions used below stand for jumper indexes, so the test has to stop here if
        // they differ.
        ASSERT_EQ(StartOrder(*run), (std::vector<uint32_t>{0, 1, 2, 3}));
        // Jumpers 0 and 1 both get 0 points, so it is the distance, 31.5 against 0, that separates
        // them.
        run->RecordJump(run->GetStartOrderEntry(0), 31.5f, 0.0f, -4.0f, 0.0f, true);
        run->RecordJump(run->GetStartOrderEntry(1), 0.0f, 0.0f, 0.0f, 0.0f, false);
        EXPECT_EQ(rank(0), 1u) << qualification;
        EXPECT_EQ(rank(1), 2u) << qualification;
        run->RecordJump(run->GetStartOrderEntry(2), 100.0f, 120.0f, 0.0f, 0.0f, false);
        EXPECT_EQ(rank(2), 1u) << qualification;
        EXPECT_EQ(rank(0), 2u) << qualification;
        EXPECT_EQ(rank(1), 3u) << qualification;
        const auto order = qualification ? CMIndividualCompetition::CompareQualification
                                         : CMIndividualCompetition::CompareTotal;
        EXPECT_TRUE(order(run->GetEntrant(0), run->GetEntrant(1))) << qualification;
        EXPECT_FALSE(order(run->GetEntrant(1), run->GetEntrant(0))) << qualification;
        // The one still to jump stays behind them all.
        EXPECT_TRUE(order(run->GetEntrant(1), run->GetEntrant(3))) << qualification;
    }
}

TEST_F(IndividualCompetitionTest, ATiedPairGoesToTheBetterSeed)
{
    // Both qualify and one place is open after round 1. The winner takes it, which leaves the
    // loser no way on as a lucky loser.
    auto run = Make(Individual(true, 2, {-1, 1}, {1}), 2);
    run->Begin();
    JumpRound(*run, [](uint32_t i) { return i == 0 ? 90.0f : 80.0f; });
    run->FinishRound();
    run->NextRound();
    // Seed 2 (jumper 1) jumps first, then seed 1; 0.04 apart is a tie.
    JumpRound(*run, [](uint32_t i) { return i == 0 ? 100.0f : 100.04f; });
    EXPECT_TRUE(run->GetEntrant(0)->HasWonPair());
    EXPECT_TRUE(run->GetEntrant(0)->HasAdvanced(1));
    EXPECT_FALSE(run->GetEntrant(1)->HasWonPair());
    EXPECT_FALSE(run->GetEntrant(1)->IsInContention(1));
}

TEST_F(IndividualCompetitionTest, FiftyInPairsGiveTwentyFiveWinnersAndFiveLuckyLosers)
{
    struct Case
    {
        bool knockoutNext;
        bool tieWithFifth;
        uint32_t advanced;
    };
    // 25 winners and 5 losers make 30. A tie for the fifth losers' place lets both through, 31,
    // unless the next round is a knockout and the number has to hold.
    const Case cases[] = {{false, false, 30}, {false, true, 31}, {true, true, 30}};
    for (const Case& c : cases)
    {
        auto run = Make(Individual(true, 3, {-1, 30, 10}, c.knockoutNext ? std::vector<uint32_t>{1, 2}
                                                                          : std::vector<uint32_t>{1}),
                        50);
        run->Begin();
        JumpRound(*run, [](uint32_t i) { return 200.0f - static_cast<float>(i); });
        run->FinishRound();
        run->NextRound();
        // Winners score 150 + i; losers 100 - i, the sixth best loser ties
        // the fifth when asked.
        std::vector<float> points(50);
        // p is the first position of a pair. The weaker seed jumps first and wins here, with 150
        // to 198 points; the losers get 100, 98 and so on down to 52.
        for (uint32_t p = 0; p < 50; p += 2)
        {
            const uint32_t first = Index(run->GetStartOrderEntry(p));
            const uint32_t second = Index(run->GetStartOrderEntry(p + 1));
            points[first] = 150.0f + static_cast<float>(p);
            points[second] = 100.0f - static_cast<float>(p);
        }
        std::vector<float> losers;
        for (uint32_t p = 1; p < 50; p += 2)
            losers.push_back(points[Index(run->GetStartOrderEntry(p))]);
        // Reverse iterators sort largest first, so losers[4] is the fifth best with 92 and
        // losers[5] the sixth with 90. In the tie cases the sixth is raised to 91.96, which is
        // 0.04 below the fifth and counts as equal.
        std::sort(losers.rbegin(), losers.rend());
        if (c.tieWithFifth)
            for (uint32_t p = 1; p < 50; p += 2)
                if (points[Index(run->GetStartOrderEntry(p))] == losers[5])
                    points[Index(run->GetStartOrderEntry(p))] = losers[4] - 0.04f;
        JumpRound(*run, [&](uint32_t i) { return points[i]; });
        run->FinishRound();
        EXPECT_EQ(AdvancedCount(*run, 1), c.advanced) << c.knockoutNext << c.tieWithFifth;
        run->NextRound();
        EXPECT_EQ(run->GetStartOrderCount(), c.advanced);
        // The eliminated rank behind everybody who went on.
        for (uint32_t i = 0; i < run->GetEntrantCount(); ++i)
            if (!run->GetEntrant(i)->HasAdvanced(1))
                EXPECT_GT(run->GetEntrant(i)->GetRank(), c.advanced);
    }
}

TEST_F(IndividualCompetitionTest, AFallWithinNinetyFivePercentGoesOnUnlessAKnockoutFollows)
{
    struct Case
    {
        float fallDistance;
        bool knockoutNext;
        bool advances;
    };
    // The longest jump is 100 m, so the bound is 95 m, and 95 m itself still passes. With a
    // knockout next, the rule is off.
    const Case cases[] = {{95.0f, false, true}, {94.5f, false, false}, {95.0f, true, false}};
    for (const Case& c : cases)
    {
        auto run = Make(Individual(false, 3, {-1, 1, -1}, c.knockoutNext ? std::vector<uint32_t>{2}
                                                                           : std::vector<uint32_t>{}),
                        3);
        run->Begin();
        for (uint32_t p = 0; p < 3; ++p)
        {
            CMIndividualResult* entry = run->GetStartOrderEntry(p);
            const uint32_t i = Index(entry);
            // One place is open and jumper 0 takes it with 120 points. Jumper 1 falls and comes
            // second with 49, so the fall rule is his one way on; jumper 2 stands his 60 m jump,
            // gets 48 and stays out.
            run->RecordJump(entry, i == 0 ? 100.0f : (i == 1 ? c.fallDistance : 60.0f), i == 0 ? 120.0f : 50.0f - i,
                            0.0f, 0.0f, i == 1);
        }
        run->FinishRound();
        EXPECT_EQ(run->GetEntrant(1)->HasAdvanced(1), c.advances) << c.fallDistance << c.knockoutNext;
        EXPECT_EQ(run->GetEntrant(1)->IsAdvancedByFallRule(1), c.advances);
        EXPECT_FALSE(run->GetEntrant(2)->HasAdvanced(1));
    }
}

TEST_F(IndividualCompetitionTest, DistancesAreCutToHalfMetresBeforeTheCompensation)
{
    struct Case
    {
        float distance;
        float windPoints;
        float expected;
    };
    auto run = Make(Individual(false, 1, {-1}), 1);
    run->Begin();
    const float metre = SmallHill()->GetMeterValue();
    // 123.47 is cut down to 123.0, not rounded up, while 123.498 is near enough to count as 123.5.
    // Wind points are turned into metres by the hill's metre value: 123.5 + 1 = 124.5. 2 - 10
    // would be negative and stops at 0.
    const Case cases[] = {{123.47f, 0.0f, 123.0f},          {123.498f, 0.0f, 123.5f}, {123.5f, metre, 124.5f},
                          {2.0f, -10.0f * metre, 0.0f}, {0.0f, 0.0f, 0.0f}};
    for (const Case& c : cases)
    {
        // Recording again for the same entrant replaces his jump, so one run serves all cases.
        run->RecordJump(run->GetEntrant(0), c.distance, 50.0f, c.windPoints, 0.0f, false);
        EXPECT_FLOAT_EQ(run->GetEntrant(0)->GetCompensatedDistance(1), c.expected) << c.distance;
        EXPECT_FLOAT_EQ(run->GetEntrant(0)->GetDistance(1), c.distance);
    }
}

TEST_F(IndividualCompetitionTest, APrequalifiedJumperKeepsHisPlaceWhateverHeJumps)
{
    // Three places, jumper 0 prequalified: two others go on.
    auto run = Make(Individual(true, 1, {3}), 5, {}, {0});
    run->Begin();
    // Jumper 0 is last with 1 point but takes one of the three places. The two left go to 99 and
    // 98 points; 97 and 96 miss out.
    JumpRound(*run, [](uint32_t i) { return i == 0 ? 1.0f : 100.0f - static_cast<float>(i); });
    EXPECT_EQ(AdvancedCount(*run, 0), 3u);
    EXPECT_TRUE(run->GetEntrant(0)->HasAdvanced(0));
    EXPECT_TRUE(run->GetEntrant(1)->HasAdvanced(0));
    EXPECT_TRUE(run->GetEntrant(2)->HasAdvanced(0));
}

TEST_F(IndividualCompetitionTest, AJumperIsMarkedOnlyWhenNobodyToComeCanPushHimOut)
{
    auto run = Make(Individual(true, 1, {2}), 4);
    run->Begin();
    CMIndividualResult* first = run->GetStartOrderEntry(0);
    // A mark must hold whatever follows. Rank 1 with three jumpers open could still become rank 4,
    // past the two places, so it has to wait.
    run->RecordJump(first, 100.0f, 100.0f, 0.0f, 0.0f, false);
    EXPECT_FALSE(first->HasAdvanced(0)); // three still to come
    run->RecordJump(run->GetStartOrderEntry(1), 100.0f, 10.0f, 0.0f, 0.0f, false);
    run->RecordJump(run->GetStartOrderEntry(2), 100.0f, 9.0f, 0.0f, 0.0f, false);
    EXPECT_TRUE(first->HasAdvanced(0)); // rank 1 + one open <= 2
    EXPECT_EQ(run->GetPointsBehindLeader(run->GetStartOrderEntry(1)), 90.0f);
}

TEST_F(IndividualCompetitionTest, TheFourthRoundMarksNobody)
{
    auto run = Make(Individual(false, 4, {-1, -1, -1, -1}), 3);
    run->Begin();
    for (uint32_t round = 1; round <= 4; ++round)
    {
        JumpRound(*run, [](uint32_t i) { return 100.0f - static_cast<float>(i); });
        run->FinishRound();
        // No round follows the fourth, so NextRound is not called and FinishRound has nobody to
        // advance.
        if (round < 4)
        {
            EXPECT_EQ(AdvancedCount(*run, round), 3u);
            run->NextRound();
        }
    }
    EXPECT_EQ(run->GetRound(), 4u);
    for (uint32_t i = 0; i < 3; ++i)
    {
        EXPECT_FALSE(run->GetEntrant(i)->HasAdvanced(4));
        EXPECT_EQ(run->GetEntrant(i)->GetRank(), i + 1);
        // The total adds up all four rounds: 400, 396 and 392.
        EXPECT_FLOAT_EQ(run->GetEntrant(i)->GetTotalPoints(), 4.0f * (100.0f - static_cast<float>(i)));
    }
    // Later rounds: the leader jumps last.
    EXPECT_EQ(StartOrder(*run), (std::vector<uint32_t>{2, 1, 0}));
}

TEST_F(IndividualCompetitionTest, CpuPointsNeverGoBelowZeroInATailWind)
{
    for (const float direction : {0.0f, 180.0f})
    {
        CMCompetitionSettings settings = Individual(false, 1, {-1});
        settings.SetWindEnabled(true);
        settings.SetWindSpeed(2.0f);
        settings.SetWindDirection(direction);
        // Set up by hand rather than through Make, which passes no CPU table. The run of the
        // previous pass is already destroyed when its jumpers are replaced.
        m_jumpers = MakeJumpers(20);
        CMIndividualCompetition run(SmallHill(), FlatCpuTable(*SmallHill(), 10.0f, 1.0f), &settings);
        for (uint32_t i = 0; i < 20; ++i)
            run.AddJumper(m_jumpers[i].get(), i, 0, false, i);
        run.Begin();
        for (uint32_t p = 0; p < run.GetStartOrderCount(); ++p)
        {
            // The wind has to be prepared for this jump before the jump is simulated in it.
            run.GetWind()->PrepareJump(GetClockSeed());
            run.SimulateCpuJump(run.GetStartOrderEntry(p));
            EXPECT_GE(run.GetStartOrderEntry(p)->GetPoints(1), 0.0f);
        }
    }
}

} // namespace
