/*
 * Drives one full jump of a player's jumper through the offline competition's screen and checks
 * what it leaves behind. The competition supplies start order and wind, the bot steers the
 * screen's own simulation, and frames run until the screen reports the score as handled. The
 * result, the player's statistics, the hill record and the replay file are then compared with one
 * another, and further frames must change neither the points nor the count of hill records.
 */
#include <gtest/gtest.h>

#include "competition/individual_competition.h"
#include "competition/screens/individual_jump_screen.h"
#include "core/file_system.h"
#include "hill/hill.h"
#include "hill/hill_records.h"
#include "jump/jump_simulation.h"
#include "jump/screen/jumper_panels.h"
#include "jumpers/hill_statistics.h"
#include "jumpers/personal_hill_record.h"
#include "tests/competition/screens/jump_screen_test_support.h"
#include "tools/jump_lab/bot_input.h"

// The offline competition's jump screen with the laboratory's bot: a whole
// jump of a player's jumper, with records, replay and statistics.
using namespace screenstest;

namespace
{

// Another suite of jump screen tests lives in this program under the base's name.
class CompetitionJumpScreenTest : public JumpScreenTest
{
};

TEST_F(CompetitionJumpScreenTest, APlayersJumpIsRecordedWithStatisticsAndRecordsOnce)
{
    MakeJumpers(2, {0});
    m_players[0]->SetName(u"Tester");
    try
    {
        m_players[0]->SaveAs(GetDocumentsPath(u"Hovarin\\Players", true) + u"Tester.plr");
    }
    catch (const CMException& error)
    {
        FAIL() << WideToUtf8(error.GetMessage());
    }
    const CMCompetitionSettings settings = competitiontest::Individual(false, 1, {-1});
    auto run = MakeRun(settings, FullHill());
    run->Begin();
    ASSERT_TRUE(run->GetWind()->IsRandom());
    CMIndividualJumpScreen& screen = Screen();
    // The bot works on the screen's own simulation, so the screen has to exist first; the screen
    // gets only a pointer to it.
    CMBotInput input(screen.GetSimulation(), 1600.0f, CMBotInput::kTelemarkLeft, true);
    input.SetSeed(5);
    screen.SetInputForTesting(&input);
    screen.SetCompetition(run.get());
    // The place in the start order is looked up, since the player's jumper need not start first.
    const uint32_t position = PositionOf(*run, m_jumpers[0].get());
    run->GetWind()->PrepareJump(77);
    screen.PrepareJump(position);
    screen.ResetView();
    EXPECT_FALSE(screen.IsDuelMode());
    EXPECT_TRUE(screen.GetInfoBar()->IsVisible());
    // The limit of 3600 frames makes a jump that never gets scored fail at the next assertion
    // instead of looping for ever.
    for (int frame = 0; frame < 3600 && !screen.IsScoreHandled(); ++frame)
        Frame(screen, 17);
    ASSERT_TRUE(screen.IsScoreHandled());
    const CMIndividualResult& entry = *run->GetStartOrderEntry(position);
    ASSERT_TRUE(entry.HasJumped(1));
    const CMJumpSimulation& simulation = *screen.GetSimulation();
    EXPECT_FLOAT_EQ(entry.GetDistance(1) >= 0.0f ? 1.0f : 0.0f, 1.0f);
    const CMHillStatistics* statistics = m_players[0]->FindStatistics(FullHill()->GetId());
    ASSERT_NE(statistics, nullptr);
    // Whether the jump may set records depends on how it went, so the screen's own rule is asked
    // and both outcomes are accepted.
    const bool records =
        CMIndividualJumpScreen::MakesRecords(simulation.HasFallen(), simulation.GetDistance(), true);
    const CMPersonalHillRecord* record = m_players[0]->FindHillRecord(FullHill()->GetId());
    EXPECT_EQ(run->GetHillRecords()->GetCount(), records ? 1u : 0u);
    if (records)
    {
        ASSERT_NE(record, nullptr);
        const std::u16string title = FullHill()->FormatTitle(u"Tester");
        const std::u16string replay =
            GetDocumentsPath(u"Hovarin\\Replays", true) + EncodeFileName(title) + u".rpl";
        EXPECT_TRUE(FileExists(replay));
        EXPECT_EQ(record->GetReplayName(), EncodeFileName(title));
        // The record keeps the file's MD5 text, tying it to exactly these replay bytes.
        EXPECT_EQ(record->GetReplayAuth(), ComputeFileMd5Text(replay));
    }
    else
        EXPECT_EQ(record, nullptr);
    // Later frames record nothing again.
    const float points = entry.GetPoints(1);
    Frame(screen, 17);
    Frame(screen, 17);
    EXPECT_EQ(entry.GetPoints(1), points);
    EXPECT_EQ(run->GetHillRecords()->GetCount(), records ? 1u : 0u);
}

} // namespace
