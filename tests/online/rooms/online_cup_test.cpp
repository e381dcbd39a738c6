/*
 * Drives individual and team cups through competitions by writing points, distances and falls
 * straight into the result entries, so no jump is simulated. The usual path is to add players and
 * a hill, append a hill order, start a competition, write a round's results, then call FinishRound
 * and NextRound, with AwardCupPoints at the end. Round 0 is the qualification, rounds 1 and 2 are
 * the competition proper. FinishRound settles places and who goes on, and NextRound turns that
 * into the next start list, so their order matters. The remaining tests check seeded draws, hill
 * reuse, standings, the player bound and stored replays on the cup itself.
 */
#include "online/rooms/online_cup.h"

#include <gtest/gtest.h>

#include <memory>
#include <tuple>
#include <vector>

#include "core/exception.h"
#include "core/text_conversion.h"
#include "hill/hill.h"
#include "tests/online/rooms/online_rooms_test_support.h"

namespace
{

using roomstest::kHill;
constexpr const char16_t* kFlyingHill = u"Gorazdna-HS232-SLO";

// Pads to two digits, so 7 gives P07 and 12 gives P12, and text order equals number order up to
// 99.
std::u16string Name(uint32_t k)
{
    return (k < 10 ? u"P0" : u"P") + UnsignedToText(k);
}

// An individual cup on one hill with players P01.. (P01 best), all taking part.
class IndividualCupTest : public roomstest::ProgramFilesTest
{
protected:
    // Equal ratings and, by default, one nation leave the number in the name as the difference
    // between players, so the points a test writes decide the ranking.
    void AddPlayers(uint32_t count, const char16_t* nation = u"AUT")
    {
        for (uint32_t k = 1; k <= count; ++k)
            m_cup.AddPlayer(Name(k), nation, u"1000")->SetInCompetition(true);
    }
    // Hill order 0 names the first hill of the cup, so a test that calls this more than once has
    // to reset the cup before each call. Otherwise index 0 would still mean the hill of the
    // earlier call.
    CMOnlineIndividualCompetition& Start(const char16_t* hill, bool knockOut, uint32_t seed = 7)
    {
        m_cup.AddHill(hill, hill, u"");
        m_cup.AddHillOrder(0, knockOut);
        try
        {
            m_competition.reset(m_cup.StartCompetition(1, seed, 3, true));
        }
        catch (const CMException& e)
        {
            // The message is reported here because it is wide text that the test output would not
            // show by itself. Rethrowing ends the test before anything dereferences a competition
            // that was never created.
            ADD_FAILURE() << WideToUtf8(e.GetMessage());
            throw;
        }
        m_competition->Start();
        return *m_competition;
    }
    // Fills an entry as if the jump had been made. The ASSERT leaves only this helper when the
    // name is unknown, and the calling test runs on with a recorded failure.
    void Jump(uint32_t k, uint32_t round, float points, float distance = 100.0f, bool fell = false)
    {
        CMOnlineIndividualResult* entry = m_competition->FindParticipant(Name(k));
        ASSERT_NE(entry, nullptr);
        entry->SetJumped(round, true);
        entry->SetPoints(round, points);
        entry->SetDistance(round, distance);
        entry->SetFell(round, fell);
    }
    // Dereferences without a check, so it may be used only for players who take part in the
    // current competition.
    CMOnlineIndividualResult& Entry(uint32_t k) { return *m_competition->FindParticipant(Name(k)); }
    // Qualification with P01 best, then the knock-out round.
    void PlayKnockOutQualification(uint32_t count)
    {
        AddPlayers(count);
        Start(kHill, true);
        // Player k gets 200 - k points, so the qualification place, and with it the knock-out
        // seed, equals the number in the name.
        for (uint32_t k = 1; k <= count; ++k)
            Jump(k, 0, 200.0f - static_cast<float>(k));
        m_competition->FinishRound();
        m_competition->NextRound();
    }

    CMOnlineIndividualCup m_cup;
    // Declared after the cup, so it is destroyed first and never outlives the cup that started it.
    std::unique_ptr<CMOnlineIndividualCompetition> m_competition;
};

TEST_F(IndividualCupTest, DrawsAndTimesOfDayFollowTheSeed)
{
    // The table that tools/online_draws.py computes on its own.
    struct Case
    {
        uint32_t seed;
        // draws[k] belongs to player k + 1. Each row is a permutation of 0 to 6, so with seed 0
        // P01 has draw 2 and P06 has draw 1.
        uint32_t draws[7];
        float hours;
    };
    const Case cases[] = {
        {0, {2, 5, 4, 6, 0, 1, 3}, 17.202592849731445f},
        {1, {5, 6, 3, 4, 0, 1, 2}, 14.587121963500977f},
        {12345, {0, 1, 6, 2, 5, 4, 3}, 18.992023468017578f},
        {4294967295u, {3, 4, 5, 1, 2, 0, 6}, 14.7440767288208f},
    };
    AddPlayers(7);
    m_cup.AddHill(kHill, kHill, u"");
    m_cup.AddHillOrder(0, false);
    for (const Case& c : cases)
    {
        std::unique_ptr<CMOnlineIndividualCompetition> competition(m_cup.StartCompetition(1, c.seed, 0, true));
        // The expected hours lie inside the hill's range of 9 to 21. If the hill file had other
        // limits, this stops the test here instead of reporting a wrong random sequence.
        ASSERT_EQ(competition->GetHill()->GetMinHour(), 9.0f);
        ASSERT_EQ(competition->GetHill()->GetMaxHour(), 21.0f);
        // Compared exactly and not within a tolerance: the same seed has to give the same float as
        // the table.
        EXPECT_EQ(competition->GetTimeOfDay(), c.hours) << c.seed;
        for (uint32_t k = 0; k < 7; ++k)
            EXPECT_EQ(competition->FindParticipant(Name(k + 1))->GetDraw(), c.draws[k]) << c.seed;
    }
}

TEST_F(IndividualCupTest, CompetitionNumbersAndHillIndicesAreChecked)
{
    AddPlayers(2);
    m_cup.AddHill(kHill, kHill, u"");
    m_cup.AddHillOrder(0, false);
    // Index 99 names no hill. The cup accepts it here and objects only when this second order is
    // put to use.
    m_cup.AddHillOrder(99, false);
    // Competition numbers start at 1. A number past the two orders is simply the end of the cup
    // and gives null, while 0 and an order with an unknown hill throw.
    EXPECT_EQ(m_cup.StartCompetition(3, 1, 1, true), nullptr);
    EXPECT_EQ(m_cup.GetCurrentCompetition(), 0u);
    EXPECT_THROW(m_cup.StartCompetition(0, 1, 1, true), CMExceptionInvalidData);
    EXPECT_THROW(m_cup.StartCompetition(2, 1, 1, true), CMExceptionInvalidData);
    // The refused starts above did not move the cup forward, so the next competition is still the
    // first.
    std::unique_ptr<CMOnlineIndividualCompetition> first(m_cup.StartNextCompetition(1, 1));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(m_cup.GetCurrentCompetition(), 1u);
    // After competition 1 the next hill would come from the second order, whose index 99 is out of
    // range.
    EXPECT_THROW(m_cup.GetNextHill(), CMExceptionInvalidData);
}

// A competition on the hill of the one before takes the hill loaded then:
// a server that starts competition after competition on one hill costs one
// load. Another hill loads, a full load serves a partial one but not the
// other way round, and a reset lets the kept hill go.
TEST_F(IndividualCupTest, TheHillOfTheLastCompetitionIsKeptForTheNext)
{
    std::vector<std::tuple<std::u16string, bool>> loads;
    // Stands in for the cup's own loading and notes each call, so the list shows which starts
    // really loaded a hill and whether in part.
    m_cup.SetHillLoader([&loads](const std::u16string& path, bool custom, bool partial)
                        {
                            loads.emplace_back(path, partial);
                            CMCountedPtr<CMHill> hill(new CMHill);
                            hill->Load(path, custom, 1000.0f, partial);
                            return hill;
                        });
    AddPlayers(2);
    m_cup.AddHill(kHill, kHill, u"");
    m_cup.AddHill(kFlyingHill, kFlyingHill, u"");
    // Five competitions, four loads: the first is partial, the second loads the same hill in full,
    // the third reuses it, the fourth loads the flying hill. The fifth loads the first hill again,
    // because only the last hill is kept.
    for (uint32_t hill : {0u, 0u, 0u, 1u, 0u})
        m_cup.AddHillOrder(hill, false);
    const CMOnlineCupHill& lindvika = m_cup.GetHill(0);
    EXPECT_FALSE(m_cup.KeepsHill(lindvika, true));
    // The snapshot's competition loads in part; the next competition needs
    // the whole hill.
    std::unique_ptr<CMOnlineIndividualCompetition> competition(m_cup.StartCompetition(1, 1, 1, true));
    EXPECT_TRUE(m_cup.KeepsHill(lindvika, true));
    EXPECT_FALSE(m_cup.KeepsHill(lindvika, false));
    const CMHill* partial = competition->GetHill().Get();
    // The argument is evaluated before the old competition is deleted, so the old hill is still
    // held while the new one loads. The new hill therefore cannot get the old address, and
    // comparing the pointers is reliable.
    competition.reset(m_cup.StartNextCompetition(2, 2));
    EXPECT_NE(competition->GetHill().Get(), partial);
    const CMHill* whole = competition->GetHill().Get();
    competition.reset(m_cup.StartNextCompetition(3, 3));
    EXPECT_EQ(competition->GetHill().Get(), whole);
    EXPECT_TRUE(m_cup.KeepsHill(lindvika, true));
    competition.reset(m_cup.StartNextCompetition(4, 4));
    EXPECT_EQ(competition->GetHill()->GetPath(), CMHill::GetHillFilePath(kFlyingHill, false));
    competition.reset(m_cup.StartNextCompetition(5, 5));
    const std::u16string path = CMHill::GetHillFilePath(kHill, false);
    const std::u16string flying = CMHill::GetHillFilePath(kFlyingHill, false);
    const std::vector<std::tuple<std::u16string, bool>> expected = {
        {path, true}, {path, false}, {flying, false}, {path, false}};
    EXPECT_EQ(loads, expected);
    // The competition goes first, so that what is checked next is the cup's own hold on the hill.
    competition.reset();
    m_cup.Reset();
    EXPECT_FALSE(m_cup.KeepsHill(lindvika, true));
}

TEST_F(IndividualCupTest, StandingsPlaces)
{
    struct Case
    {
        CMOnlineCupBase::Scoring scoring;
        std::vector<std::pair<int32_t, float>> values; // cup points, jump points
        std::vector<int32_t> places;
    };
    // A place is one more than the number of players strictly ahead: 100, 100, 80 gives 1, 1, 3,
    // and one player behind three equal ones is 4th. Jump points that differ by less than a tenth
    // as shown count as equal, so 250.04 and 250.0 share first place while 250.1 stays ahead.
    const Case cases[] = {
        {CMOnlineCupBase::kByCupPoints, {{100, 0.0f}, {100, 0.0f}, {80, 0.0f}}, {1, 1, 3}},
        {CMOnlineCupBase::kByJumpPoints, {{0, 250.04f}, {0, 250.0f}}, {1, 1}},
        {CMOnlineCupBase::kByJumpPoints, {{0, 250.1f}, {0, 250.0f}}, {1, 2}},
        {CMOnlineCupBase::kByCupPoints, {{0, 0.0f}, {50, 0.0f}, {50, 0.0f}, {50, 0.0f}}, {4, 1, 1, 1}},
    };
    for (const Case& c : cases)
    {
        // The cases have different numbers of players, and one left over from a longer case would
        // be ranked along with the others.
        m_cup.Reset();
        m_cup.SetScoring(c.scoring);
        for (uint32_t k = 0; k < c.values.size(); ++k)
        {
            CMOnlineIndividualPlayerSlot* slot = m_cup.AddPlayer(Name(k + 1), u"AUT", u"1");
            slot->SetCupPoints(c.values[k].first);
            slot->SetJumpPoints(c.values[k].second);
        }
        m_cup.RankStandings();
        for (uint32_t k = 0; k < c.places.size(); ++k)
            EXPECT_EQ(m_cup.FindPlayer(Name(k + 1))->GetPlace(), c.places[k]) << c.scoring << " " << k;
    }
}

TEST_F(IndividualCupTest, KnockOutPairsOfFifty)
{
    PlayKnockOutQualification(50);
    ASSERT_EQ(m_competition->GetStartListCount(), 50u);
    // The seeds of a pair add up to 51: pair 0 is 26 against 25 and pair 24 is 50 against 1. The
    // worse seed jumps first in each pair, and the best seed jumps last of the whole round.
    for (uint32_t i = 0; i < 25; ++i)
    {
        const CMOnlineIndividualResult* first = m_competition->GetStartListEntry(2 * i);
        const CMOnlineIndividualResult* second = m_competition->GetStartListEntry(2 * i + 1);
        EXPECT_EQ(first->GetRound1Position(), 26 + i);
        EXPECT_EQ(second->GetRound1Position(), 25 - i);
        EXPECT_EQ(first->GetOpponent(), second);
        EXPECT_EQ(second->GetOpponent(), first);
        EXPECT_EQ(second->GetPairPosition(), 2 * i + 1);
    }
    EXPECT_EQ(Entry(1).GetRound1Bib(), 50u); // reversed bibs: seed 1 wears 50
    EXPECT_EQ(Entry(50).GetRound1Bib(), 1u);
}

TEST_F(IndividualCupTest, KnockOutPairsOfSeven)
{
    PlayKnockOutQualification(7);
    // Seven jumpers make three pairs around the middle: 4-3, 5-2 and 6-1. The odd one out is the
    // worst seed, who comes at the end of the list without an opponent and still wears bib 1.
    const uint32_t seeds[7] = {4, 3, 5, 2, 6, 1, 7};
    ASSERT_EQ(m_competition->GetStartListCount(), 7u);
    for (uint32_t i = 0; i < 7; ++i)
        EXPECT_EQ(m_competition->GetStartListEntry(i)->GetRound1Position(), seeds[i]);
    EXPECT_EQ(Entry(7).GetOpponent(), nullptr);
    EXPECT_EQ(Entry(7).GetRound1Bib(), 1u);
}

TEST_F(IndividualCupTest, LuckyLosers)
{
    struct Case
    {
        uint32_t jumpers;
        uint32_t lastLuckySeed;
    };
    // Lucky losers fill the field up to 30. Of 40 jumpers 20 win their pairs and seeds 21 to 30
    // follow. Of 50 there are 25 winners and 5 lucky losers. Of 20 all ten losers go on, as the
    // field stays below 30.
    for (const Case& c : {Case{40, 30}, Case{20, 20}, Case{50, 30}})
    {
        m_cup.Reset();
        PlayKnockOutQualification(c.jumpers);
        for (uint32_t k = 1; k <= c.jumpers; ++k)
            Jump(k, 1, 300.0f - static_cast<float>(k)); // the better seed wins its pair
        m_competition->FinishRound();
        const uint32_t pairs = c.jumpers / 2;
        for (uint32_t k = 1; k <= c.jumpers; ++k)
        {
            EXPECT_EQ(Entry(k).IsPairWinner(), k <= pairs) << c.jumpers << " " << k;
            EXPECT_EQ(Entry(k).IsLuckyLoser(), k > pairs && k <= c.lastLuckySeed) << c.jumpers << " " << k;
        }
        m_competition->NextRound();
        EXPECT_EQ(m_competition->GetStartListCount(), std::min(c.jumpers, 30u));
    }
}

TEST_F(IndividualCupTest, FallExemptionsLetLongFallsGoOn)
{
    AddPlayers(40);
    Start(kHill, false);
    ASSERT_EQ(m_competition->GetRound(), 1u);
    // P01 sets the longest distance with 100 m, P31 to P40 fall at 95 m and the rest stand at 90
    // m. The points still rank everyone by number, so the fallers are exactly those outside the
    // best 30.
    for (uint32_t k = 1; k <= 40; ++k)
        Jump(k, 1, 300.0f - static_cast<float>(k), k == 1 ? 100.0f : k > 30 ? 95.0f : 90.0f, k > 30);
    m_competition->FinishRound();
    // Ten equally long falls compete for the exemption, and only the five with the most points get
    // it. With the 30 regular places this makes 35 starters in round 2.
    for (uint32_t k = 1; k <= 40; ++k)
        EXPECT_EQ(Entry(k).HasFallExemption(1), k > 30 && k <= 35) << k;
    m_competition->NextRound();
    EXPECT_EQ(m_competition->GetStartListCount(), 35u);
    EXPECT_EQ(Entry(36).GetCompetitionPlace(), 36u);
    EXPECT_EQ(Entry(40).GetCompetitionPlace(), 40u);
}

TEST_F(IndividualCupTest, SharedThirtiethPlacesBothGoOn)
{
    AddPlayers(32);
    Start(kHill, false);
    for (uint32_t k = 1; k <= 32; ++k)
        Jump(k, 1, k == 31 ? 270.0f : 300.0f - static_cast<float>(k));
    m_competition->FinishRound();
    EXPECT_EQ(Entry(30).GetCompetitionPlace(), 30u);
    EXPECT_EQ(Entry(31).GetCompetitionPlace(), 30u);
    EXPECT_EQ(Entry(32).GetCompetitionPlace(), 32u);
    EXPECT_TRUE(m_competition->GoesOnToRound2(Entry(31)));
    EXPECT_FALSE(m_competition->GoesOnToRound2(Entry(32)));
    m_competition->NextRound();
    EXPECT_EQ(m_competition->GetStartListCount(), 31u);
    // The leader jumps last.
    EXPECT_EQ(m_competition->GetStartListEntry(30)->GetSlot()->GetPlayer()->GetName(), Name(1));
    m_competition->NextRound(); // beyond round 2: nothing
    EXPECT_EQ(m_competition->GetRound(), 2u);
}

TEST_F(IndividualCupTest, QualificationTiesShareExceptInKnockOut)
{
    // The two scores show the same tenth, so they normally share first place. The knock-out round
    // needs distinct places, because its pairs are built from them, so there P02 becomes second.
    for (bool knockOut : {false, true})
    {
        m_cup.Reset();
        // Set before the competition is started, so that it begins with round 0 instead of round
        // 1.
        m_cup.SetQualification(true);
        AddPlayers(2);
        Start(kHill, knockOut);
        Jump(1, 0, 120.04f);
        Jump(2, 0, 120.0f);
        m_competition->FinishRound();
        EXPECT_EQ(Entry(1).GetQualificationPlace(), 1u);
        EXPECT_EQ(Entry(2).GetQualificationPlace(), knockOut ? 2u : 1u);
    }
}

TEST_F(IndividualCupTest, QualificationLimitOnAFlyingHill)
{
    for (bool knockOut : {false, true})
    {
        m_cup.Reset();
        m_cup.SetQualification(true);
        AddPlayers(60);
        Start(kFlyingHill, knockOut);
        for (uint32_t k = 1; k <= 60; ++k)
            Jump(k, 0, 300.0f - static_cast<float>(k));
        m_competition->FinishRound();
        // A flying hill lets 40 jumpers through. The knock-out format needs its 25 pairs and keeps
        // 50 even there.
        const uint32_t limit = knockOut ? 50 : 40;
        for (uint32_t k = 1; k <= 60; ++k)
            EXPECT_EQ(Entry(k).IsQualified(), k <= limit) << knockOut << " " << k;
    }
}

TEST_F(IndividualCupTest, CupPointsAfterACompetition)
{
    m_cup.SetQualification(true);
    AddPlayers(55);
    Start(kHill, false);
    for (uint32_t k = 1; k <= 55; ++k)
        Jump(k, 0, 300.0f - static_cast<float>(k));
    m_competition->FinishRound();
    m_competition->NextRound();
    ASSERT_EQ(m_competition->GetStartListCount(), 50u);
    for (uint32_t k = 1; k <= 50; ++k)
        Jump(k, 1, 300.0f - static_cast<float>(k));
    m_competition->FinishRound();
    m_competition->NextRound();
    // Equal points for the whole field leave the round-1 order unchanged, so P01 wins and P30
    // takes the last place that earns a cup point.
    for (uint32_t k = 1; k <= 30; ++k)
        Jump(k, 2, 100.0f);
    m_competition->FinishRound();
    m_cup.AwardCupPoints(*m_competition);
    const CMOnlineIndividualPlayerSlot& winner = *m_cup.FindPlayer(Name(1));
    EXPECT_EQ(winner.GetCupPoints(), 100);
    EXPECT_EQ(winner.GetWins(), 1);
    // AwardCupPoints has ranked the standings as well, since no separate RankStandings call comes
    // before this.
    EXPECT_EQ(winner.GetPlace(), 1);
    // 299 from round 1 plus 100 from round 2. The 299 points of the qualification do not count.
    EXPECT_FLOAT_EQ(winner.GetJumpPoints(), 399.0f);
    EXPECT_EQ(m_cup.FindPlayer(Name(30))->GetCupPoints(), 1);
    // Out after the qualification: no place, no points, one competition.
    const CMOnlineIndividualPlayerSlot& failed = *m_cup.FindPlayer(Name(55));
    EXPECT_EQ(Entry(55).GetCompetitionPlace(), kNoOnlinePlace);
    EXPECT_EQ(failed.GetCupPoints(), 0);
    EXPECT_EQ(failed.GetCompetitions(), 1);
    // Out after round 1: no cup points, its round-1 points count.
    EXPECT_EQ(m_cup.FindPlayer(Name(31))->GetCupPoints(), 0);
    EXPECT_FLOAT_EQ(m_cup.FindPlayer(Name(31))->GetJumpPoints(), 269.0f);
}

TEST_F(IndividualCupTest, AHostileFloodOfPlayersIsRefused)
{
    // Nobody is marked absent here, so no slot can be given up for a newcomer.
    for (uint32_t k = 0; k < CMOnlineCupBase::kMaxPlayers; ++k)
        m_cup.AddPlayer(u"X" + UnsignedToText(k), u"AUT", u"1");
    EXPECT_THROW(m_cup.AddPlayer(u"one more", u"AUT", u"1"), CMExceptionInvalidData);
    // X5 already has a slot, so adding the name again needs no room and is accepted at the bound.
    EXPECT_NO_THROW(m_cup.AddPlayer(u"X5", u"GER", u"2"));
}

// Whether a room is full is counted by those present (the room's matter);
// the cup keeps those who left as well, up to its bound, where the ones who
// left with nothing to show (no place in the cup, no result in the running
// competition) make room first. Those with something to show stay.
TEST_F(IndividualCupTest, PlayersWhoLeftWithNothingToShowMakeRoomAtTheBound)
{
    for (uint32_t k = 0; k < CMOnlineCupBase::kMaxPlayers; ++k)
    {
        const std::u16string name = u"X" + UnsignedToText(k);
        CMOnlineIndividualPlayerSlot* slot = m_cup.AddPlayer(name, u"AUT", u"1");
        // By k modulo 8: odd numbers stay present, 0 and 4 left but are in the cup, 2 left but is
        // in the competition, and 6 left with neither flag.
        if (k % 2 == 0)
            m_cup.MarkPlayerAbsent(name);
        if (k % 4 == 0)
            slot->SetInCup(true);
        if (k % 8 == 2)
            slot->SetInCompetition(true);
    }
    EXPECT_EQ(m_cup.GetPlayers().size(), CMOnlineCupBase::kMaxPlayers);
    ASSERT_NO_THROW(m_cup.AddPlayer(u"one more", u"AUT", u"1"));
    // Of every eight: four present, two in the cup and one in the
    // competition kept, one who left with nothing gone.
    EXPECT_EQ(m_cup.GetPlayers().size(), CMOnlineCupBase::kMaxPlayers / 8 * 7 + 1);
    EXPECT_NE(m_cup.FindPlayer(u"X0"), nullptr);
    EXPECT_NE(m_cup.FindPlayer(u"X1"), nullptr);
    EXPECT_NE(m_cup.FindPlayer(u"X2"), nullptr);
    EXPECT_EQ(m_cup.FindPlayer(u"X6"), nullptr);
    // One who left comes back into his slot at the bound.
    m_cup.MarkPlayerAbsent(u"X4");
    EXPECT_TRUE(m_cup.MakeRoomFor(u"X4"));
    m_cup.AddPlayer(u"X4", u"AUT", u"1");
    EXPECT_TRUE(m_cup.FindPlayer(u"X4")->GetPlayer()->IsPresent());
}

TEST(OnlineCupTest, ReplaysAreKeptPerCompetitionAndRound)
{
    CMOnlineTeamCup cup;
    const uint8_t first[] = {1, 2, 3};
    const uint8_t second[] = {4, 5};
    cup.StoreReplay(2, 1, first, 3);
    // A second replay for the same competition and round replaces the first. The text is the
    // Base64 form of the two bytes 4 and 5, padded with one equals sign.
    cup.StoreReplay(2, 1, second, 2);
    ASSERT_NE(cup.FindReplay(2, 1), nullptr);
    EXPECT_EQ(*cup.FindReplay(2, 1), u"BAU=");
    EXPECT_EQ(cup.FindReplay(2, 0), nullptr);
}

class TeamCupTest : public roomstest::ProgramFilesTest
{
protected:
    CMOnlineTeamCup m_cup;
    // Comes after the cup for the same reason as in the individual fixture: it has to be destroyed
    // first.
    std::unique_ptr<CMOnlineTeamCompetition> m_competition;
};

TEST_F(TeamCupTest, NineAustriansAndThreeNorwegians)
{
    // Qualification order: A1..A8, N1, A9, N2, N3.
    const char16_t* order[12] = {u"A1", u"A2", u"A3", u"A4", u"A5", u"A6", u"A7", u"A8", u"N1", u"A9", u"N2", u"N3"};
    for (const char16_t* name : order)
        m_cup.AddPlayer(name, name[0] == u'A' ? u"AUT" : u"NOR", u"1000")->SetInCompetition(true);
    m_cup.AddHill(kHill, kHill, u"");
    m_cup.AddHillOrder(0);
    m_competition.reset(m_cup.StartCompetition(1, 5, 5, true));
    m_competition->Start();
    // Round 0 start: by nation, then rating, then name.
    EXPECT_EQ(m_competition->GetStartListEntry(0)->GetSlot()->GetPlayer()->GetName(), u"A1");
    EXPECT_EQ(m_competition->GetStartListEntry(11)->GetSlot()->GetPlayer()->GetName(), u"N3");
    for (uint32_t i = 0; i < 12; ++i)
    {
        CMOnlineTeamResult* entry = m_competition->FindParticipant(order[i]);
        entry->SetJumped(0, true);
        // Points fall with the index in the list, so the array is also the qualification result
        // from which the teams are formed.
        entry->SetPoints(0, 200.0f - static_cast<float>(i));
    }
    m_competition->FinishRound();
    struct Expected
    {
        const char16_t* team;
        const char16_t* members[4]; // indices 3, 2, 1, 0
    };
    // Teams of four are cut per nation in qualification order. A9 is left over as the ninth
    // Austrian and three Norwegians cannot fill a team, so these four make the mixed one, again in
    // qualification order. The best of a team sits at index 3.
    const Expected teams[] = {
        {u"AUT-1", {u"A1", u"A2", u"A3", u"A4"}},
        {u"AUT-2", {u"A5", u"A6", u"A7", u"A8"}},
        {u"MIX-1", {u"N1", u"A9", u"N2", u"N3"}},
    };
    ASSERT_EQ(m_competition->GetTeamCount(), 3u);
    for (const Expected& expected : teams)
    {
        CMOnlineTeamStanding* standing = m_cup.FindTeamStanding(expected.team);
        ASSERT_NE(standing, nullptr);
        const CMOnlineTeam* team = m_competition->GetTeams().at(expected.team).Get();
        for (uint32_t i = 0; i < 4; ++i)
        {
            EXPECT_EQ(team->GetMember(3 - i)->GetSlot()->GetPlayer()->GetName(), expected.members[i]);
            // The competition's team holds the results and the cup's standing holds the player
            // slots, so both have to list the same members.
            EXPECT_EQ(standing->GetMember(3 - i)->GetPlayer()->GetName(), expected.members[i]);
            EXPECT_EQ(team->GetMember(3 - i)->GetMemberIndex(), 3 - i);
        }
    }
    // A repeated close of the qualification forms the same teams again.
    m_competition->FinishRound();
    EXPECT_EQ(m_competition->GetTeamCount(), 3u);

    m_competition->NextRound();
    for (uint32_t i = 0; i < 12; ++i)
    {
        CMOnlineTeamResult* entry = m_competition->FindParticipant(order[i]);
        entry->SetJumped(1, true);
        // The team sums are 394, 378 and 362 points. Round 2 is closed without a jump, so this
        // order stands: AUT-1 wins with 400 cup points and MIX-1 gets 300 for third place.
        entry->SetPoints(1, 100.0f - static_cast<float>(i));
    }
    m_competition->FinishRound();
    m_competition->NextRound();
    m_competition->FinishRound();
    m_cup.AwardCupPoints(*m_competition);
    const CMOnlineTeamStanding& first = *m_cup.FindTeamStanding(u"AUT-1");
    EXPECT_EQ(first.GetCupPoints(), 400u);
    EXPECT_EQ(first.GetWins(), 1u);
    EXPECT_EQ(first.GetPlace(), 1u);
    EXPECT_EQ(m_cup.FindTeamStanding(u"MIX-1")->GetCupPoints(), 300u);
    EXPECT_EQ(m_cup.FindTeamStanding(u"MIX-1")->GetCompetitions(), 1u);
}

TEST_F(TeamCupTest, TwoLeftOverJumpersMakeASmallMixedTeam)
{
    const char16_t* names[6] = {u"A1", u"A2", u"A3", u"A4", u"B1", u"C1"};
    // The nation is made from the first letter, so the A players fill one team while B1 and C1 are
    // alone in theirs.
    for (const char16_t* name : names)
        m_cup.AddPlayer(name, std::u16string(1, name[0]) + u"XX", u"1000")->SetInCompetition(true);
    m_cup.AddHill(kHill, kHill, u"");
    m_cup.AddHillOrder(0);
    m_competition.reset(m_cup.StartCompetition(1, 5, 5, true));
    m_competition->Start();
    for (uint32_t i = 0; i < 6; ++i)
    {
        CMOnlineTeamResult* entry = m_competition->FindParticipant(names[i]);
        entry->SetJumped(0, true);
        entry->SetPoints(0, 200.0f - static_cast<float>(i));
    }
    m_competition->FinishRound();
    const CMOnlineTeam* mixed = m_competition->GetTeams().at(u"MIX-1").Get();
    // Two members take indices 1 and 0, again with the better one at the higher index. The places
    // above stay null, so code that walks through a team has to expect gaps.
    EXPECT_EQ(mixed->GetMember(1)->GetSlot()->GetPlayer()->GetName(), u"B1");
    EXPECT_EQ(mixed->GetMember(0)->GetSlot()->GetPlayer()->GetName(), u"C1");
    EXPECT_EQ(mixed->GetMember(2), nullptr);
}

} // namespace
