// The team and super team selection screens and their editors as drawn at
// 1280 x 960 and 1920 x 1080.
#include <gtest/gtest.h>

#include "tests/competition/screens/reference_pictures.h"
#include "tests/competition/screens/team_selection_test_support.h"
#include "tests/support/reference_image.h"

namespace
{

using screenstest::kPictureTolerance;

// Draws the selection screens and editors at the size given by the test parameter. The same pair
// sizes the base fixture, names the reference picture and gives the size for the comparison, so
// these cannot drift apart.
class TeamSelectionPictures : public teamseltest::TeamSelectionTest,
                              public ::testing::WithParamInterface<std::pair<uint32_t, uint32_t>>
{
protected:
    TeamSelectionPictures() : TeamSelectionTest(GetParam().first, GetParam().second) {}

    void SetUp() override
    {
        TeamSelectionTest::SetUp();
        if (IsSkipped())
            return;
        AddSkiJumpers({u"Aho-FIN", u"Berg-FIN", u"Cain-FIN", u"Dahl-FIN", u"Eck-GER", u"Funk-GER", u"Gold-NOR",
                       u"Hall-NOR", u"Ivan-SLO", u"Jure-SLO"});
        // Gone-GER has no jumper file and GER's third slot is empty, so the pictures include
        // members that cannot be found; AUT and JPN have no members at all.
        const std::vector<std::pair<const char16_t*, std::vector<std::u16string>>> teams = {
            {u"FIN", {u"Aho-FIN", u"Berg-FIN", u"Cain-FIN", u"Dahl-FIN"}},
            {u"GER", {u"Eck-GER", u"Gone-GER", u"", u"Funk-GER"}},
            {u"NOR", {u"Gold-NOR", u"Hall-NOR"}},
            {u"SLO", {u"Ivan-SLO", u"Jure-SLO"}},
            {u"AUT", {}},
            {u"JPN", {}},
        };
        for (const auto& team : teams)
        {
            // Each code is saved twice, as a team with the full list and as a super team with the
            // first two members. The minimum keeps the range valid for the empty lists.
            AddTeam(team.first, team.second);
            AddTeam(team.first, {team.second.begin(), team.second.begin() + std::min<size_t>(2, team.second.size())},
                    true);
        }
        AddPlayer(u"Pat");
        SavePlayerMap({{u"Berg-FIN", u"Pat"}});
        Start();
    }

    // For example "team-editor-1280x960".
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

TEST_P(TeamSelectionPictures, SelectionScreensAndEditors)
{
    for (bool superTeam : {false, true})
    {
        PushSelection(superTeam);
        CMTeamSelectionScreen& screen = Selection(superTeam);
        // The pool is sorted by country name and closes up after each click: 3 takes Japan, 1
        // Finland and 0 Austria.
        screen.OnAddClicked(3);
        screen.OnAddClicked(1);
        screen.OnAddClicked(0);
        Pump();
        EXPECT_TRUE(Matches(superTeam ? "super-team-selection" : "team-selection"));
        // Row 1 is Finland, whose second member belongs to the player Pat.
        screen.OnStartListNameClick(1);
        Pump();
        EXPECT_TRUE(Matches(superTeam ? "super-team-editor" : "team-editor"));
        // Clears the screens so that the super team pass starts afresh.
        m_frontEnd->PopAllScreens();
        Pump();
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, TeamSelectionPictures,
                         ::testing::Values(std::make_pair(1280u, 960u), std::make_pair(1920u, 1080u)));

} // namespace
