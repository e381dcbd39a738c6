// The bars the competition jump screens fill for a person's jump, as drawn
// at 1280 x 960 and 1920 x 1080: the team jump screen's info bar for a
// member in round 2, and the individual screen's bar with the pair panels
// of a knockout round (reference images in tests/competition/screens/
// references/; HVR4_BLESS=1 writes them). The bars are taken off their
// screen and drawn alone: the hill's scene behind them is the jump tests'
// business.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "competition/individual_competition.h"
#include "competition/screens/individual_jump_screen.h"
#include "competition/screens/team_jump_screen.h"
#include "competition/team_competition.h"
#include "jump/jumper_input.h"
#include "jump/screen/jump_screen.h"
#include "jump/screen/jumper_panels.h"
#include "jumpers/player.h"
#include "jumpers/season/team.h"
#include "jumpers/ski_jumper.h"
#include "tests/competition/competition_test_support.h"
#include "tests/competition/screens/reference_pictures.h"
#include "tests/competition/screens/season_screens_test_support.h"
#include "tests/support/reference_image.h"

using namespace seasonscreenstest;

namespace
{

using screenstest::kPictureTolerance;

// The normal built-in hill in full, as the jump screens build their scene.
CMCountedPtr<CMHill> NormalHill()
{
    // Loaded on the first call and shared by the tests that follow, at both sizes. release() gives
    // up the loader's ownership, so the counted pointer is the one owner of the hill.
    static CMCountedPtr<CMHill> hill(
        hvr4test::LoadBuiltinHill(hvr4test::kBuiltinHillNames[0], false).release());
    return hill;
}

// The parameter is the width and height to draw at, so each test body runs once per size and has
// its own reference image for each.
class JumpBarPictures : public SeasonScreensTest,
                        public ::testing::WithParamInterface<std::pair<uint32_t, uint32_t>>
{
protected:
    JumpBarPictures() : SeasonScreensTest(GetParam().first, GetParam().second) {}

    void SetUp() override
    {
        // The jump screens share static state across instances. It is reset here before the base
        // fixture starts and again at the end of TearDown, so that one test's picture does not
        // depend on the test before it.
        CMJumpScreen::ResetSharedStateForTesting();
        SeasonScreensTest::SetUp();
    }

    void TearDown() override
    {
        // The order of this teardown matters, as most links are bare pointers. The elements come
        // off the root while their screens still live, then the screens leave and clear their
        // scenes while the competition still exists. Next m_kept drops the screens, then the runs
        // go, and the teams the run was given go last.
        for (CMUiElement* element : m_onRoot)
            element->RemoveFromParent();
        m_onRoot.clear();
        for (CMJumpScreen* screen : m_jumpScreens)
        {
            screen->Leave();
            screen->ClearScene();
        }
        m_jumpScreens.clear();
        m_kept.clear();
        m_teamRun.reset();
        m_run.reset();
        m_teams.clear();
        SeasonScreensTest::TearDown();
        CMJumpScreen::ResetSharedStateForTesting();
    }

    // The elements taken off their screen, alone on the root, then the
    // picture.
    ::testing::AssertionResult Matches(const std::vector<CMUiElement*>& elements, const std::string& what)
    {
        // Each element is noted for TearDown, then taken from its own screen before it joins the
        // root, so it has one parent at a time. The elements stay on the root after the
        // comparison.
        for (CMUiElement* element : elements)
        {
            m_onRoot.push_back(element);
            element->RemoveFromParent();
            m_screen->root->AddChild(element);
        }
        Pump(4);
        // The size becomes part of the image's name: "team-info-bar" at 1280 x 960 is compared
        // with "team-info-bar-1280x960".
        return hvr4test::MatchesReferenceImage(
            "tests/competition/screens/references",
            what + "-" + std::to_string(GetParam().first) + "x" + std::to_string(GetParam().second),
            m_screen->Draw(0xFF000000u), GetParam().first, GetParam().second, kPictureTolerance);
    }

    // All skills are equal, so the jumpers differ by name and nation alone. The caller must keep
    // the returned jumper, as teams and competitions are handed a bare pointer to it.
    std::unique_ptr<CMSkiJumper> Jumper(const std::u16string& name, const std::u16string& nation)
    {
        auto jumper = std::make_unique<CMSkiJumper>();
        jumper->SetName(name);
        jumper->SetNation(nation);
        for (uint32_t s = 0; s < CMSkiJumper::kSkillCount; ++s)
            jumper->SetSkill(s, 1000.0f);
        return jumper;
    }

    competitiontest::PinnedClockSeed m_seed;
    CMCpuInput m_input;
    CMPlayer m_player;
    // TearDown leaves the jumpers and settings alone: they live until the fixture is destroyed,
    // after the runs and teams that were given pointers to them.
    std::vector<std::unique_ptr<CMSkiJumper>> m_jumpers;
    std::unique_ptr<CMCompetitionSettings> m_settings;
    std::unique_ptr<CMTeamCompetition> m_teamRun;
    std::unique_ptr<CMIndividualCompetition> m_run;
    std::vector<std::unique_ptr<CMTeam>> m_teams;
    std::vector<CMJumpScreen*> m_jumpScreens;
    // Taken off their screen, which keeps them.
    std::vector<CMUiElement*> m_onRoot;
    // These references keep the screens alive once the test body's own pointer has gone. The bare
    // pointers in m_jumpScreens and m_onRoot rely on them until TearDown.
    std::vector<CMCountedPtr<CMUiElement>> m_kept;
};

// Plays round 1 in full and round 2 for member 0, which leaves member 1 of the first team, the
// person, as the next to jump for the picture.
TEST_P(JumpBarPictures, TeamMemberInRoundTwo)
{
    m_player.SetName(u"Player");
    m_settings = std::make_unique<CMCompetitionSettings>(false);
    m_settings->SetType(CMCompetitionSettings::kTeam);
    m_settings->ResetRoundsForType(false);
    m_settings->SetQualificationRound(false);
    m_teamRun = std::make_unique<CMTeamCompetition>(
        NormalHill(), competitiontest::FlatCpuTable(*NormalHill(), 100.0f, 18.0f), m_settings.get());
    CMTeamCompetition& run = *m_teamRun;
    std::vector<std::unique_ptr<CMTeam>>& teams = m_teams;
    const char16_t* const codes[] = {u"FIN", u"NOR", u"AUT"};
    const char16_t* const names[] = {u"Aho", u"Berg", u"Eder", u"Holm"};
    for (uint32_t t = 0; t < 3; ++t)
    {
        teams.push_back(std::make_unique<CMTeam>(false));
        teams.back()->SetName(codes[t]);
        for (uint32_t m = 0; m < 4; ++m)
        {
            // Names come out as "Berg FIN". The vector holds pointers, so its growth does not move
            // the jumpers the teams already refer to.
            m_jumpers.push_back(Jumper(std::u16string(names[m]) + u" " + codes[t], codes[t]));
            teams.back()->SetMemberJumper(m, m_jumpers.back().get());
        }
        run.AddTeam(teams.back().get(), 3 - t, 0, t);
    }
    teams[0]->GetMemberJumper(1)->SetPlayer(&m_player);
    run.Begin();
    for (uint32_t round = 1; round <= 2; ++round)
        for (uint32_t member = 0; member < (round == 1 ? 4u : 1u); ++member)
        {
            run.SetCurrentGroup(member);
            // Both values rise with position plus member: position 2 of member 1 gives 96.5 + 2 x
            // 3 = 102.5 and 110 + 4 x 3 = 122. Within a group no two entries get the same values.
            for (uint32_t p = 0; p < run.GetStartOrderCount(); ++p)
                run.RecordJump(run.GetStartOrderEntry(p), member,
                               96.5f + 2.0f * static_cast<float>(p + member),
                               110.0f + 4.0f * static_cast<float>(p + member), false);
            run.FinishGroup();
            // The round advances after the last group of round 1. Round 2 is left unfinished, so
            // the bar is filled in the middle of it.
            if (round == 1 && member == 3)
                run.NextRound();
        }
    CMCountedPtr<CMTeamJumpScreen> screen(new CMTeamJumpScreen(WindowManager()));
    m_jumpScreens.push_back(screen.Get());
    m_kept.push_back(screen);
    screen->SetInputForTesting(&m_input);
    screen->SetCompetition(&run);
    // The team's place is looked up, as round 2 need not start in the order the teams were added.
    // The loop ends only at a match, so the first team must be in the start order.
    uint32_t position = 0;
    while (run.GetStartOrderEntry(position)->GetTeam() != teams[0].get())
        ++position;
    run.SetCurrentGroup(1);
    run.GetWind()->PrepareJump(77);
    screen->PrepareJump(position, 1);
    EXPECT_TRUE(Matches({screen->GetInfoBar()}, "team-info-bar"));
}

TEST_P(JumpBarPictures, IndividualKnockoutPairPanels)
{
    m_player.SetName(u"Player");
    m_settings = std::make_unique<CMCompetitionSettings>(competitiontest::Individual(false, 2, {-1, 2}, {1}));
    m_run = std::make_unique<CMIndividualCompetition>(
        NormalHill(), competitiontest::FlatCpuTable(*NormalHill(), 100.0f, 18.0f), m_settings.get());
    CMIndividualCompetition& run = *m_run;
    run.SetDescendingBibNumbering(false);
    const char16_t* const names[] = {u"Aasen", u"Berger", u"Correa", u"Dahl"};
    const char16_t* const nations[] = {u"NOR", u"AUT", u"ITA", u"SWE"};
    for (uint32_t i = 0; i < 4; ++i)
    {
        m_jumpers.push_back(Jumper(names[i], nations[i]));
        run.AddJumper(m_jumpers.back().get(), 4 - i, 0, false, i);
    }
    run.Begin();
    // The person jumps second in the first pair, after the opponent.
    CMIndividualResult* first = run.GetStartOrderEntry(0);
    CMIndividualResult* second = run.GetStartOrderEntry(1);
    // The picture needs the first two starters to be a pair. If they are not, the test body stops
    // here, and TearDown still runs.
    ASSERT_EQ(first->GetOpponent(), second);
    // The person is whoever starts second, taken from the start order and not from a fixed name.
    second->GetSkiJumper()->SetPlayer(&m_player);
    // The opponent's jump must be recorded before the screen prepares position 1, so that the pair
    // panels have a result to set against the person's coming jump.
    run.RecordJump(first, 101.5f, 121.3f, 0.0f, 0.0f, false);
    CMCountedPtr<CMIndividualJumpScreen> screen(new CMIndividualJumpScreen(WindowManager()));
    m_jumpScreens.push_back(screen.Get());
    m_kept.push_back(screen);
    screen->SetInputForTesting(&m_input);
    screen->SetCompetition(&run);
    screen->PrepareJump(1);
    EXPECT_TRUE(Matches({screen->GetInfoBar(), screen->GetDuelPanelFirst(), screen->GetDuelPanelSecond()},
                        "individual-pair-panels"));
}

INSTANTIATE_TEST_SUITE_P(Sizes, JumpBarPictures,
                         ::testing::Values(std::make_pair(1280u, 960u), std::make_pair(1920u, 1080u)));

} // namespace
