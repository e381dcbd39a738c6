// The season screen, the cup standings (an individual and a nations page)
// and the synchronisation dialog as drawn at 1280 x 960 and 1920 x 1080.
#include <gtest/gtest.h>

#include "competition/cup_entrants.h"
#include "competition/individual_cup_standings.h"
#include "competition/nations_cup_standings.h"
#include "competition/screens/sync_dialog.h"
#include "frontend/front_end.h"
#include "jumpers/season/cup.h"
#include "tests/competition/screens/reference_pictures.h"
#include "tests/competition/screens/season_screens_test_support.h"
#include "tests/support/reference_image.h"

using namespace seasonscreenstest;

namespace
{

using screenstest::kPictureTolerance;

// Each test draws a screen and compares it with a stored picture for the size it runs at, so a new
// size in the list below needs its own set of pictures.
class SeasonPictures : public SeasonScreensTest, public ::testing::WithParamInterface<std::pair<uint32_t, uint32_t>>
{
protected:
    // GoogleTest sets the parameter before it constructs the fixture, so the size can already go
    // to the base class here.
    SeasonPictures() : SeasonScreensTest(GetParam().first, GetParam().second) {}

    // The size is part of the name: "sync-dialog" at 1280 x 960 becomes "sync-dialog-1280x960".
    std::string Name(const std::string& what) const
    {
        return what + "-" + std::to_string(GetParam().first) + "x" + std::to_string(GetParam().second);
    }

    ::testing::AssertionResult Matches(const std::string& what)
    {
        return hvr4test::MatchesReferenceImage("tests/competition/screens/references", Name(what),
                                               m_screen->Draw(0xFF000000u), GetParam().first,
                                               GetParam().second, kPictureTolerance);
    }
};

TEST_P(SeasonPictures, SeasonScreenAndSyncDialog)
{
    StartSeason();
    EXPECT_TRUE(Matches("season-screen"));
    SeasonScreen().ShowSyncDialog();
    // The toggles come before Pump(), so the picture shows the dialog with a row and a column
    // already switched.
    SeasonScreen().GetSyncDialog()->ToggleRow(0);
    SeasonScreen().GetSyncDialog()->ToggleColumn(2);
    Pump();
    EXPECT_TRUE(Matches("sync-dialog"));
}

TEST_P(SeasonPictures, CupStandingsPages)
{
    m_screen->root->AddChild(m_frontEnd.Get());
    m_frontEnd->Restart();
    Pump();
    CMIndividualCupStandings individual;
    CMCup cup;
    cup.SetName(u"World Cup");
    individual.SetCup(cup);
    const char16_t* names[] = {u"Lund", u"Moe", u"Berg", u"Aas", u"Ohm", u"Vik"};
    const char16_t* nations[] = {u"NOR", u"FIN", u"AUT", u"SLO", u"GER", u"POL"};
    // Ranks are set by hand, not worked out from the points: the third and fourth entrants share
    // place 3 with 140 and 110 points, and the next is 5.
    const uint32_t ranks[] = {1, 2, 3, 3, 5, 6};
    for (uint32_t i = 0; i < 6; ++i)
    {
        CMIndividualCupEntrant* entrant = individual.AddEntrant(names[i], nations[i]);
        entrant->SetRank(ranks[i]);
        // Gives 200, 170, 140, 110, 80 and 50. The arithmetic is unsigned, so an eighth entrant
        // (200 - 210) would wrap to a huge number.
        entrant->SetCupPoints(200 - 30 * i);
        entrant->SetGold(i == 0 ? 2 : 0);
        entrant->SetSilver(i == 1 ? 1 : 0);
    }
    individual.SetScheduledCount(4);
    // Two of four events are held here, while the nations cup below has held both of its two, so
    // the pictures cover a cup under way and a finished one.
    individual.SetHeldCount(2);
    CMNationsCupStandings nationsCup;
    CMCup nationsDefinition;
    nationsDefinition.SetName(u"Nations Cup");
    nationsDefinition.SetType(1);
    nationsCup.SetCup(nationsDefinition);
    for (uint32_t i = 0; i < 3; ++i)
    {
        CMNationsCupEntrant* nation = nationsCup.AddEntrant(nations[i]);
        nation->SetRank(i + 1);
        nation->SetCupPoints(500 - 100 * i);
    }
    nationsCup.SetScheduledCount(2);
    nationsCup.SetHeldCount(2);
    CMCupStandingsScreen& screen = Standings();
    screen.SetContinueMode(true);
    // Old pages are cleared first, so the screen has just these two. It gets pointers to locals of
    // this test, which must outlive their use on the screen.
    screen.ClearPages();
    screen.AddPage(&individual);
    screen.AddPage(&nationsCup);
    screen.ShowPages(&individual);
    m_frontEnd->PushScreen(ScreenId::CupStandings);
    Pump();
    EXPECT_TRUE(Matches("standings-individual"));
    screen.ShowPages(&nationsCup);
    // The screen is already up this time, so the test reports the page change itself before it
    // pumps and draws.
    screen.OnPageChanged();
    Pump();
    EXPECT_TRUE(Matches("standings-nations"));
    // Takes the screens down while the standings they show still exist.
    m_frontEnd->PopAllScreens();
}

INSTANTIATE_TEST_SUITE_P(Sizes, SeasonPictures,
                         ::testing::Values(std::make_pair(1280u, 960u), std::make_pair(1920u, 1080u)));

} // namespace
