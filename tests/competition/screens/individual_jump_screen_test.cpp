/*
 * Checks what the individual jump screen decides around a jump: whether it may count as a record,
 * which start gates the player can ask for, which bib is worn and what the duel panels show. Where
 * a jump is prepared, the run is begun first, then the screen gets a CPU input and the run, and
 * last the position in the start order. The bib table needs no jump and stops after handing over
 * the run. What the screen should find, such as the jury gate or an opponent's jump, is put into
 * the run before that.
 */
#include <filesystem>

#include <gtest/gtest.h>

#include "competition/individual_competition.h"
#include "competition/screens/individual_jump_screen.h"
#include "core/file_system.h"
#include "gui/label.h"
#include "hill/hill.h"
#include "hill/hill_records.h"
#include "jump/jump_simulation.h"
#include "jump/jumper_input.h"
#include "jump/screen/jumper_panels.h"
#include "jumpers/hill_statistics.h"
#include "jumpers/personal_hill_record.h"
#include "tests/competition/screens/jump_screen_test_support.h"

using namespace screenstest;

namespace
{

// Key codes as OnKeyDown takes them. Page up asks for a higher gate number, page down for a lower
// one.
constexpr uint32_t kPageUp = 0x21;
constexpr uint32_t kPageDown = 0x22;

TEST_F(JumpScreenTest, RecordsNeedAStandingJumpOverZeroInARandomWind)
{
    struct Case
    {
        bool fallen;
        float distance;
        bool random;
        bool records;
    };
    // The first case meets all three conditions and the next three break one each. The last shows
    // that the distance has no minimum beyond zero: 0.01 is enough.
    const Case cases[] = {
        {false, 100.0f, true, true},   {true, 100.0f, true, false}, {false, 0.0f, true, false},
        {false, 100.0f, false, false}, {false, 0.01f, true, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CMIndividualJumpScreen::MakesRecords(c.fallen, c.distance, c.random), c.records)
            << c.fallen << " " << c.distance << " " << c.random;
}

TEST_F(JumpScreenTest, GateKeysStayWithinTheJuryGateAndFiveBelow)
{
    MakeJumpers(2, {0});
    CMCompetitionSettings settings = competitiontest::Individual(false, 1, {-1});
    auto run = MakeRun(settings, FullHill());
    run->Begin();
    // The jury gate is the upper end of the range, so the keys can reach 5 to 10.
    run->SetRoundGate(1, 10);
    CMIndividualJumpScreen& screen = Screen();
    CMCpuInput input;
    screen.SetInputForTesting(&input);
    screen.SetCompetition(run.get());
    screen.PrepareJump(PositionOf(*run, m_jumpers[0].get()));
    ASSERT_TRUE(screen.GetSimulation()->IsAtStart());
    EXPECT_EQ(screen.GetJuryGate(), 10);
    struct Step
    {
        uint32_t key;
        // How often the key repeated in this one message; each repeat moves the gate by one.
        uint16_t repeat;
        int32_t gate;
    };
    // The steps build on each other: 10 stays at the top, five single presses lead down to 5, and
    // more presses stay there. Two repeats up give 7, and a huge count stops at 10. 60000 does not
    // fit a signed 16-bit number, so a repeat count narrowed to one would turn negative and move
    // the gate the wrong way.
    const Step steps[] = {{kPageUp, 40, 10}, {kPageDown, 1, 9},   {kPageDown, 1, 8}, {kPageDown, 1, 7},
                          {kPageDown, 1, 6}, {kPageDown, 1, 5},   {kPageDown, 1, 5}, {kPageDown, 60000, 5},
                          {kPageUp, 2, 7},   {kPageUp, 60000, 10}};
    for (const Step& step : steps)
    {
        EXPECT_TRUE(screen.OnKeyDown(step.key, step.repeat, 0, 0));
        EXPECT_EQ(screen.GetRequestedGate(), step.gate) << step.key << " x" << step.repeat;
    }
    // The next frame starts the attempt again from the chosen gate.
    Frame(screen, 17);
    EXPECT_EQ(screen.GetSimulation()->GetGate(), 10u);
    // Without gate compensation the keys are taken and change nothing.
    run->SetGateCompensation(false);
    EXPECT_TRUE(screen.OnKeyDown(kPageDown, 1, 0, 0));
    // With compensation on, the same press would have given 9.
    EXPECT_EQ(screen.GetRequestedGate(), 10);
}

// A design that exists is kept even if it lacks the variant: "Mine" has no KO-Red, so its own
// Default is worn. A design that does not exist gives way to the built-in one, which keeps the
// variant: "Gone" with KO-Red becomes Default with KO-Red.
TEST_F(JumpScreenTest, BibsFallBackToTheDesignsDefaultAndThenToTheDefaultBib)
{
    MakeJumpers(2, {0});
    MakeCustomBib(u"Mine", {"Default", "Leader"});
    const CMCompetitionSettings settings = competitiontest::Individual(false, 1, {-1});
    struct Case
    {
        std::u16string design;
        CMIndividualJumpScreen::BibIndex bib;
        std::u16string name;
        std::u16string variant;
        bool custom;
    };
    const Case cases[] = {
        {u"Mine", CMIndividualJumpScreen::kBibDefault, u"Mine", u"Default", true},
        {u"Mine", CMIndividualJumpScreen::kBibLeader, u"Mine", u"Leader", true},
        {u"Mine", CMIndividualJumpScreen::kBibKoRed, u"Mine", u"Default", true},
        {u"Mine", CMIndividualJumpScreen::kBibLeaderU23, u"Mine", u"Default", true},
        {u"Gone", CMIndividualJumpScreen::kBibDefault, u"Default", u"Default", false},
        {u"Gone", CMIndividualJumpScreen::kBibKoRed, u"Default", u"KO-Red", false},
        {u"Gone", CMIndividualJumpScreen::kBibLeaderSfwc, u"Default", u"Leader-SFWC", false},
    };
    CMIndividualJumpScreen& screen = Screen();
    for (const Case& c : cases)
    {
        // Each case gets a run of its own, with the design set before the run begins and the
        // screen takes it over.
        auto run = MakeRun(settings, FullHill());
        run->SetBib(c.design, true);
        run->Begin();
        screen.SetCompetition(run.get());
        const CMBib& bib = screen.GetBib(c.bib);
        EXPECT_EQ(bib.GetName(), c.name) << WideToUtf8(c.design) << " " << c.bib;
        EXPECT_EQ(bib.GetVariant(), c.variant) << WideToUtf8(c.design) << " " << c.bib;
        EXPECT_EQ(bib.IsCustom(), c.custom) << WideToUtf8(c.design) << " " << c.bib;
    }
}

TEST_F(JumpScreenTest, ACustomCupLeaderWithTheDefaultLeaderBibWearsLeaderX)
{
    MakeJumpers(2, {0});
    const CMCompetitionSettings settings = competitiontest::Individual(false, 1, {-1});
    // The run is put together by hand because one entry needs the custom cup leader flag and a
    // leader bib before the run begins.
    auto run = std::make_unique<CMIndividualCompetition>(
        FullHill(), competitiontest::FlatCpuTable(*FullHill(), 100.0f, 18.0f), &settings);
    run->SetBib(u"Default", false);
    CMIndividualResult* leader =
        run->AddJumper(m_jumpers[0].get(), 2, CMCompetitionEntry::kCustomCupLeader, false, 0);
    leader->SetLeaderBib(u":Default", u"My Cup");
    run->AddJumper(m_jumpers[1].get(), 1, 0, false, 1);
    run->Begin();
    CMIndividualJumpScreen& screen = Screen();
    CMCpuInput input;
    screen.SetInputForTesting(&input);
    screen.SetCompetition(run.get());
    screen.PrepareJump(PositionOf(*run, m_jumpers[0].get()));
    EXPECT_EQ(screen.GetJumpBib().GetName(), u"Default");
    EXPECT_EQ(screen.GetJumpBib().GetVariant(), u"Leader-X");
}

TEST_F(JumpScreenTest, TheSecondOfAPairSeesTheOpponentsJump)
{
    MakeJumpers(6, {0});
    const CMCompetitionSettings settings = competitiontest::Individual(false, 2, {-1, 3}, {1});
    auto run = MakeRun(settings, FullHill());
    run->Begin();
    const uint32_t humanAt = PositionOf(*run, m_jumpers[0].get());
    CMIndividualResult* human = run->GetStartOrderEntry(humanAt);
    CMIndividualResult* opponent = human->GetOpponent();
    ASSERT_NE(opponent, nullptr);
    // The lower pair position jumps first. The test works out which of the two the player is, so
    // it holds for either draw.
    const bool second = opponent->GetPairPosition() < human->GetPairPosition();
    // Only an opponent who starts first has a jump by now. It is recorded before the screen
    // prepares, as it would be in a real round.
    if (second)
        run->RecordJump(opponent, 101.5f, 120.0f, 0.0f, 0.0f, false);
    CMIndividualJumpScreen& screen = Screen();
    CMCpuInput input;
    screen.SetInputForTesting(&input);
    screen.SetCompetition(run.get());
    screen.PrepareJump(humanAt);
    EXPECT_TRUE(screen.IsDuelMode());
    EXPECT_FALSE(screen.GetInfoBar()->IsVisible());
    EXPECT_TRUE(screen.GetDuelPanelFirst()->IsVisible());
    EXPECT_TRUE(screen.GetDuelPanelSecond()->IsVisible());
    // The panels follow the order of the pair, not who the player is: whoever jumps second is in
    // the second panel.
    CMJumperResultPanel* own = second ? screen.GetDuelPanelSecond() : screen.GetDuelPanelFirst();
    CMJumperResultPanel* other = second ? screen.GetDuelPanelFirst() : screen.GetDuelPanelSecond();
    EXPECT_EQ(own->GetLabel(CMJumperResultPanel::kName)->GetText(), u"J1");
    EXPECT_EQ(other->GetLabel(CMJumperResultPanel::kName)->GetText(), opponent->GetSkiJumper()->GetName());
}

} // namespace
