/*
 * Checks how individual and nations cup standings are filled, ranked, stored and read back. Some
 * tests set an entrant's totals by hand and call Sort; others play out a one-round competition
 * through FinishedRun and pass it to the standings, which turn its ranks into cup points and
 * medals. The XML tests go from text through the parser into ReadXml. Where ranks matter the cup
 * is set first, because its scoring selects the total that entrants are compared by.
 */
#include <gtest/gtest.h>

#include "competition/individual_competition.h"
#include "competition/individual_cup_standings.h"
#include "competition/nations_cup_standings.h"
#include "core/exception.h"
#include "core/xml_parser.h"
#include "tests/competition/competition_test_support.h"
#include "tests/support/expect_message.h"

using namespace competitiontest;

namespace
{

CMCup CupScoredBy(uint32_t scoring, uint32_t type = CMCup::kIndividualCup)
{
    CMCup cup;
    cup.SetScoring(scoring);
    cup.SetType(type);
    return cup;
}

// The caller owns the tree. Tests that pass *Parse(...) straight to ReadXml rely on the temporary
// living until the end of that statement, so the element must not be used afterwards.
std::unique_ptr<CMXmlElement> Parse(const std::u16string& text)
{
    return ParseXmlText(text.c_str(), 1);
}

// A finished one-round run: jumper i gets points[i] (equal points share a rank).
class FinishedRun
{
public:
    // nations needs an entry for each jumper, as nations[i] is read unchecked. years may be
    // shorter or left out: a jumper past its end is born in 1990.
    FinishedRun(const std::vector<float>& points, const std::vector<std::u16string>& nations,
                const std::vector<uint32_t>& years = {})
    {
        CMCompetitionSettings settings(false);
        settings.SetQualificationRound(false);
        settings.SetRoundCount(1);
        settings.SetRoundEntrants(0, -1);
        run = std::make_unique<CMIndividualCompetition>(SmallHill(), CMCountedPtr<CMCpuAi>(), &settings);
        for (uint32_t i = 0; i < points.size(); ++i)
        {
            auto jumper = std::make_unique<CMSkiJumper>();
            jumper->SetName(u"J" + UnsignedToText(i));
            jumper->SetNation(nations[i]);
            jumper->SetYearOfBirth(i < years.size() ? years[i] : 1990);
            // The run gets the raw pointer before the unique_ptr moves into the vector; the move
            // leaves the jumper at the same address.
            run->AddJumper(jumper.get(), i, 0, false, i);
            jumpers.push_back(std::move(jumper));
        }
        run->Begin();
        for (uint32_t i = 0; i < points.size(); ++i)
            run->RecordJump(run->GetEntrant(i), 100.0f, points[i], 0.0f, 0.0f, false);
    }

    // Members are destroyed in reverse order: the run goes first, then the jumpers it was given
    // pointers to, and the pinned seed last. Keep this order.
    PinnedClockSeed seed;
    std::vector<std::unique_ptr<CMSkiJumper>> jumpers;
    std::unique_ptr<CMIndividualCompetition> run;
};

TEST(CupStandings, PointsTablesEndWhereTheirTablesEnd)
{
    struct Case
    {
        uint32_t (*table)(uint32_t);
        uint32_t rank;
        uint32_t points;
    };
    // Each table is probed at its last paying rank and one past it. Ranks 0 and 0xFFFFFFFF must
    // give 0 as well: with unsigned numbers, rank - 1 wraps for the first and lies far off the
    // table for both.
    const Case cases[] = {{GetIndividualCupPoints, 1, 100},    {GetIndividualCupPoints, 30, 1},
                          {GetIndividualCupPoints, 31, 0},     {GetIndividualCupPoints, 0xFFFFFFFF, 0},
                          {GetTeamCupPoints, 8, 50},           {GetTeamCupPoints, 9, 0},
                          {GetSuperTeamCupPoints, 12, 10},     {GetSuperTeamCupPoints, 13, 0},
                          {GetIndividualCupPoints, 0, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(c.table(c.rank), c.points) << c.rank;
}

TEST(CupStandings, RanksFollowEachScoringWithSharedPlaces)
{
    struct Entrant
    {
        const char16_t* name;
        uint32_t cup;
        float jump;
        uint32_t gold, silver, bronze;
    };
    struct Case
    {
        uint32_t scoring;
        std::vector<Entrant> entrants;
        std::vector<uint32_t> ranks;
    };
    // Equal totals share a place and the next one is skipped, hence 1, 1, 3. Jump points 0.04
    // apart count as equal. One gold outranks five silvers, so B leads the medals.
    const Case cases[] = {
        {CMCup::kCupPoints, {{u"A", 100, 0, 0, 0, 0}, {u"B", 100, 0, 0, 0, 0}, {u"C", 80, 0, 0, 0, 0}}, {1, 1, 3}},
        {CMCup::kJumpPoints, {{u"A", 0, 250.0f, 0, 0, 0}, {u"B", 0, 250.04f, 0, 0, 0}, {u"C", 0, 10, 0, 0, 0}},
         {1, 1, 3}},
        {CMCup::kMedals, {{u"A", 0, 0, 0, 5, 0}, {u"B", 0, 0, 1, 0, 0}, {u"C", 0, 0, 0, 5, 0}}, {2, 1, 2}},
        // The first ranks 1 even with every point a 32-bit count can hold.
        {CMCup::kCupPoints, {{u"A", 0xFFFFFFFF, 0, 0, 0, 0}, {u"B", 0, 0, 0, 0, 0}}, {1, 2}},
        {CMCup::kJumpPoints, {{u"A", 0, 3.4028235e38f, 0, 0, 0}}, {1}},
    };
    for (const Case& c : cases)
    {
        CMIndividualCupStandings standings;
        standings.SetCup(CupScoredBy(c.scoring));
        for (const Entrant& e : c.entrants)
        {
            CMIndividualCupEntrant* entrant = standings.AddEntrant(e.name, u"NOR");
            entrant->SetCupPoints(e.cup);
            entrant->SetJumpPoints(e.jump);
            entrant->SetGold(e.gold);
            entrant->SetSilver(e.silver);
            entrant->SetBronze(e.bronze);
        }
        standings.Sort();
        for (uint32_t i = 0; i < c.entrants.size(); ++i)
            EXPECT_EQ(standings.FindEntrant(std::u16string(c.entrants[i].name) + u"-NOR")->GetRank(), c.ranks[i])
                << c.scoring << " " << i;
    }
}

TEST(CupStandings, AnAgeLimitLeavesOutTheOlderAndTheUnknown)
{
    // The limit itself is included: 1985 stays, 1984 is a year too old, and a birth year of 0
    // counts as unknown.
    FinishedRun finished({100, 90, 80}, {u"NOR", u"NOR", u"NOR"}, {1985, 1984, 0});
    CMIndividualCupStandings standings;
    standings.SetCup(CupScoredBy(CMCup::kCupPoints));
    standings.SetMinimumBirthYear(1985);
    standings.AddCompetition(*finished.run);
    EXPECT_EQ(standings.GetEntrantCount(), 1u);
    ASSERT_NE(standings.FindEntrant(u"J0-NOR"), nullptr);
    EXPECT_EQ(standings.FindEntrant(u"J0-NOR")->GetCupPoints(), 100u);
    EXPECT_EQ(standings.FindEntrant(u"J0-NOR")->GetGold(), 1u);
}

TEST(CupStandings, QualificationPointsCountOnlyWhereTheCupSaysSo)
{
    FinishedRun finished({100}, {u"NOR"});
    // Round 0 holds qualification points. The run had no qualification, so 40 points are planted
    // here: 100 + 40 = 140 when the cup counts them, 100 when not.
    finished.run->GetEntrant(0)->SetPoints(0, 40.0f);
    for (const bool counted : {false, true})
    {
        CMIndividualCupStandings standings;
        CMCup cup = CupScoredBy(CMCup::kJumpPoints);
        cup.SetScoreQualification(counted);
        standings.SetCup(cup);
        standings.AddCompetition(*finished.run);
        EXPECT_FLOAT_EQ(standings.FindEntrant(u"J0-NOR")->GetJumpPoints(), counted ? 140.0f : 100.0f);
    }
}

TEST(CupStandings, ANationAddsUpAllItsJumpers)
{
    // Ranks 1 and 3 are Norwegian: 100 + 60 = 160 cup points, a gold and a bronze, and 100 + 80 =
    // 180 jump points.
    FinishedRun finished({100, 90, 80, 70}, {u"NOR", u"FIN", u"NOR", u""});
    CMNationsCupStandings standings;
    standings.SetCup(CupScoredBy(CMCup::kCupPoints, CMCup::kNationsCup));
    standings.AddIndividualCompetition(*finished.run);
    EXPECT_EQ(standings.GetEntrantCount(), 2u);
    const CMNationsCupEntrant* norway = standings.FindEntrant(u"NOR");
    EXPECT_EQ(norway->GetCupPoints(), 160u);
    EXPECT_EQ(norway->GetGold(), 1u);
    EXPECT_EQ(norway->GetBronze(), 1u);
    EXPECT_FLOAT_EQ(norway->GetJumpPoints(), 180.0f);
    EXPECT_EQ(norway->GetRank(), 1u);
}

TEST(CupStandings, AnElementOfTheOtherKindLeavesTheStandingsEmpty)
{
    CMIndividualCupStandings standings;
    // An entrant from before the call shows that ReadXml drops the old content even when the cup
    // type does not match.
    standings.AddEntrant(u"Old", u"NOR");
    standings.ReadXml(*Parse(u"<cup type=\"nations\"><entrant nation=\"NOR\" cup-points=\"5\" jump-points=\"1.0\" "
                             u"gold=\"0\" silver=\"0\" bronze=\"0\"/></cup>"));
    EXPECT_EQ(standings.GetEntrantCount(), 0u);
}

TEST(CupStandings, WrittenStandingsReadBackTheSame)
{
    FinishedRun finished({100, 90}, {u"NOR", u"FIN"});
    CMIndividualCupStandings standings;
    standings.SetCup(CupScoredBy(CMCup::kCupPoints));
    standings.AddCompetition(*finished.run);
    std::u16string first;
    standings.WriteXml()->Write(first, 0);
    EXPECT_NE(first.find(u"<entrant name=\"J1\" nation=\"FIN\" cup-points=\"80\" jump-points=\"90.0\" gold=\"0\" "
                         u"silver=\"1\" bronze=\"0\"/>"),
              std::u16string::npos);
    CMIndividualCupStandings back;
    back.SetCup(CupScoredBy(CMCup::kCupPoints));
    // The entrant element carries no rank, so the rank 2 expected below has to be worked out again
    // from the totals while reading.
    back.ReadXml(*Parse(first));
    std::u16string second;
    back.WriteXml()->Write(second, 0);
    EXPECT_EQ(first, second);
    EXPECT_EQ(back.FindEntrant(u"J1-FIN")->GetRank(), 2u);
}

TEST(CupStandings, HostileEntrantsAreRefused)
{
    struct Case
    {
        const char16_t* xml;
        const char16_t* message;
    };
    // 4294967296000 is 1000 times 2^32, so cutting it to 32 bits would give a plausible 0. The
    // range has to be checked before the value is narrowed.
    const Case cases[] = {
        {u"<cup type=\"individual\"><x/></cup>", u"Invalid file: "},
        {u"<cups type=\"individual\"/>", u"Invalid file: "},
        {u"<cup type=\"individual\"><entrant name=\"A\" nation=\"N\" cup-points=\"-1\" jump-points=\"0\" gold=\"0\" "
         u"silver=\"0\" bronze=\"0\"/></cup>",
         u"Invalid cup points value: \"-1\""},
        {u"<cup type=\"individual\"><entrant name=\"A\" nation=\"N\" cup-points=\"4294967296000\" jump-points=\"0\" "
         u"gold=\"0\" silver=\"0\" bronze=\"0\"/></cup>",
         u"Invalid cup points value: \"4294967296000\""},
    };
    for (const Case& c : cases)
    {
        CMIndividualCupStandings standings;
        hvr4test::ExpectThrowWithMessage<CMException>([&] { standings.ReadXml(*Parse(c.xml)); }, c.message);
    }
}

TEST(CupStandings, MoreThanAHundredThousandEntrantsAreRefused)
{
    std::u16string xml = u"<cup type=\"nations\">";
    // The loop bound is inclusive and makes 100001 entrants, one above the limit. Each has its own
    // nation name, so none can be merged with another and lower the count.
    for (uint32_t i = 0; i <= 100000; ++i)
        xml += u"<entrant nation=\"N" + UnsignedToText(i) +
               u"\" cup-points=\"0\" jump-points=\"0\" gold=\"0\" silver=\"0\" bronze=\"0\"/>";
    xml += u"</cup>";
    CMNationsCupStandings standings;
    EXPECT_THROW(standings.ReadXml(*Parse(xml)), CMExceptionInvalidData);
}

} // namespace
