// The practice mode and its jump screen on the built-in hills with a
// recording device and an injected clock: gates, ranks, daylight, records,
// statistics and a hill that cannot be loaded.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "core/file_globals.h"
#include "core/language_table.h"
#include "core/text_conversion.h"
#include "core/user_file_codec.h"
#include "frontend/loading_screen.h"
#include "gui/modal_box.h"
#include "hill/global_hill_records.h"
#include "jump/jump_simulation.h"
#include "jump/replay.h"
#include "jump/wind.h"
#include "jumpers/player.h"
#include "practice/practice_jump_screen.h"
#include "practice/practice_mode.h"
#include "practice/replay_mode.h"
#include "tests/frontend/front_end_fixture.h"
#include "tests/gui/widget_fixture.h"
#include "tests/jump/screen/jump_screen_test_support.h"
#include "tests/practice/practice_test_support.h"
#include "tests/support/builtin_hills.h"
#include "tests/support/ode_environment.h"

HVR4_ODE_TEST_ENVIRONMENT

namespace
{

using hvr4test::U8;
using jumpscreentest::JumpScreenTest;
using practicetest::Counter;

// Windows virtual-key codes. The gate test sends them to the screen with a repeat count, which is
// the number of gates asked for at once.
constexpr uint32_t kPageUp = 0x21;
constexpr uint32_t kPageDown = 0x22;

// Each test gets its own user folders, a clock that moves by itself and a saved player "Anna". A
// test then calls MakeMode, may still change settings, and calls Start itself. TearDown takes the
// mode out of the window tree before the base fixture goes.
class PracticeTest : public JumpScreenTest
{
protected:
    void SetUp() override
    {
        JumpScreenTest::SetUp();
        // The base SetUp may skip the test. Returning here leaves m_data and m_mode empty, which
        // TearDown copes with.
        if (IsSkipped())
            return;
        // The user folders with the protected files' reader and writer.
        m_data = std::make_unique<fetest::UserData>();
        // A restarted attempt waits for the clock to move on; every reading
        // moves this one on by a millisecond.
        Manager()->GetClock()->SetTimeSource([this] { return m_now++; });
        // MakeMode loads the player by the name "Anna", so the profile has to be on disk first. It
        // is written after m_data is made because it goes into the user's documents folder.
        CMPlayer player;
        player.SetName(u"Anna");
        player.SaveAs(GetDocumentsPath(u"Hovarin\\Players", true) + u"Anna.plr");
    }

    void TearDown() override
    {
        // The pointer is still empty when a test never called MakeMode or was skipped.
        if (m_mode)
        {
            // The order matters: the mode ends its run, leaves the root window and is then
            // released, all while m_fixture can still be used. The base TearDown therefore comes
            // last.
            m_mode->Leave();
            m_fixture->GetRoot()->RemoveChild(m_mode.Get());
            m_mode.Reset();
        }
        m_data.reset();
        JumpScreenTest::TearDown();
    }

    // Makes the mode and hangs it under the root window, but does not start it, so a test can
    // still prepare files or settings. Fixed date, zero wind and a chosen hour keep runs alike.
    // Call it once per test, as TearDown detaches only the mode held in m_mode.
    CMPracticeMode& MakeMode(const std::u16string& hill, bool custom, float hours = 12.0f)
    {
        m_mode.Reset(new CMPracticeMode(Manager()));
        // m_left counts how often the mode reports that it is done, which is how the tests see
        // that it was left.
        m_mode->Connect(CMPracticeMode::kDoneEvent, &m_left, &Counter::On, 0);
        m_mode->SetHill(hill, custom);
        m_mode->SetDate(2011, 1, 1);
        m_mode->SetTime(hours);
        m_mode->SetWind(CMVector3(0.0f, 0.0f, 0.0f));
        m_mode->LoadPlayer(u"Anna");
        m_mode->SetBib(u"Default", u"Default", false);
        m_fixture->GetRoot()->AddChild(m_mode.Get());
        return *m_mode;
    }

    // Sends one key press and expects the screen to take it, even when the gate is already at its
    // limit and cannot move.
    void Key(CMPracticeJumpScreen& screen, uint32_t key, uint16_t repeat)
    {
        EXPECT_TRUE(screen.OnKeyDown(key, repeat, 0, 0));
    }

    std::unique_ptr<fetest::UserData> m_data;
    CMCountedPtr<CMPracticeMode> m_mode;
    Counter m_left;
};

// A rank is one more than the number of strictly better results. After 120, 130.5 and 120 again, a
// jump of 90 has three better ones and is 4th, while the second 120 has only 130.5 above it and is
// 2nd.
TEST(PracticeRanks, EqualPointsShareTheBetterRank)
{
    // Sorted from best to worst. It must keep duplicates: a plain set would drop the second 120
    // and make the 90 third instead of fourth.
    std::multiset<float, std::greater<float>> results;
    const struct
    {
        float points;
        uint32_t rank;
    } jumps[] = {{120.0f, 1}, {130.5f, 1}, {120.0f, 2}, {90.0f, 4}, {140.0f, 1}};
    for (const auto& jump : jumps)
    {
        // The rank is asked before the insert, so a jump is compared with the earlier ones only.
        EXPECT_EQ(CMPracticeJumpScreen::RankAmong(results, jump.points), jump.rank) << jump.points;
        results.insert(jump.points);
    }
}

// A jump of the gate phase and the push-off recorded headless with a wind
// of the given kind, as the jump screen records it.
CMReplay RecordAtTheGate(CMHill& hill, bool shuffledWind)
{
    // The flag picks the kind of wind generator. The values and the seed set below are stored in
    // the replay too, so that playback can start from the same wind.
    CMWind wind(shuffledWind);
    wind.SetMeanWind(CMVector3(-0.8f, 0.0f, 0.3f));
    wind.SetCurrentWind(CMVector3(-0.6f, 0.0f, 0.2f));
    wind.Reseed(4711u);
    CMReplay replay;
    replay.SetPlayVersion(u"HVR4-1.13.0");
    replay.SetWindTarget(-0.8f, 0.0f, 0.3f);
    replay.SetWindStart(-0.6f, 0.0f, 0.2f);
    replay.SetWindSeed(4711u);
    replay.SetGate(8);
    replay.SetJumpSeed(99u);
    replay.SetJumpTime(0);
    CMJumpSimulation simulation;
    simulation.SetHill(&hill);
    simulation.SetWind(&wind);
    simulation.SetSnowiness(0.5f);
    // The version is taken from the replay, so the recording runs under the same version that the
    // replay names.
    simulation.SetReplayVersion(replay.GetPlayVersion());
    simulation.Prepare(8, 99u, 0);
    // 400 steps of 1/150 s are about 2.7 seconds. The one left click at step 100 comes about 0.67
    // seconds in.
    for (uint32_t i = 0; i < 400; ++i)
    {
        const bool left = i == 100;
        simulation.Step(1.0f / 150.0f, 0, 0, left, false);
        // The checksum is taken after the step, so frame i holds the state that step i led to.
        // Playback has to compare in the same order.
        replay.AddFrame(0, left, false, simulation.GetStateChecksum());
    }
    return replay;
}

// Records a jump with each kind of wind, lets ChooseRecordedWind find the wind for it, and plays
// the jump again. The replay does not get told which kind was used, so a wrong choice shows as
// differing checksums.
TEST(ReplayWind, ReplaysOfEitherWindPlayBackStepByStep)
{
    CMHill& hill = hvr4test::SharedBuiltinHill(u"Lindvika-HS104-NOR");
    // Practice records with a plain generator, competitions and online rooms
    // with a shuffled one.
    for (const bool shuffled : {false, true})
    {
        CMReplay replay = RecordAtTheGate(hill, shuffled);
        // A plain wind to begin with. The simulation must hold the chosen wind afterwards, not
        // this one.
        CMWind unused(false);
        CMJumpSimulation simulation;
        simulation.SetHill(&hill);
        simulation.SetWind(&unused);
        simulation.SetSnowiness(0.5f);
        const CMCountedPtr<CMWind> wind = CMReplayMode::ChooseRecordedWind(simulation, replay);
        ASSERT_TRUE(wind);
        EXPECT_EQ(simulation.GetWind(), wind.Get());
        // Played through as the playback does, from a fresh start.
        wind->SetMeanWind(replay.GetWindTarget());
        // Start wind, seed and Prepare follow the same order and values as in RecordAtTheGate, as
        // both runs must begin in the same state.
        wind->SetCurrentWind(replay.GetWindStart());
        wind->Reseed(replay.GetWindSeed());
        simulation.Prepare(replay.GetGate(), replay.GetJumpSeed(), replay.GetJumpTime());
        uint32_t disagreements = 0;
        for (uint32_t i = 0; i < replay.GetFrameCount(); ++i)
        {
            simulation.Step(1.0f / 150.0f, 0, 0, replay.GetFrameLeftButton(i), false);
            // Differences are counted, not checked one by one, so a playback that drifts off gives
            // one failure with a number instead of up to 400.
            disagreements += simulation.GetStateChecksum() != replay.GetFrameChecksum(i) ? 1 : 0;
        }
        EXPECT_EQ(disagreements, 0u) << (shuffled ? "shuffled" : "plain");
    }
}

// The first half checks the limits of the chosen gate, the second that a new gate reaches the
// simulation and the replay with the next frame.
TEST_F(PracticeTest, GateKeysStayWithinTheHillAndRestartTheAttempt)
{
    CMPracticeMode& mode = MakeMode(u"Lindvika-HS104-NOR", false);
    mode.Start();
    ASSERT_EQ(mode.GetErrorBox(), nullptr);
    CMPracticeJumpScreen& screen = *mode.GetJumpScreen();
    const uint32_t highest = screen.GetSimulation()->GetHill()->GetStartGate().GetMaxGate();
    const uint32_t base = screen.GetBaseGate();
    // Two below the top and three up would be one gate too high, so the result must stop at the
    // highest.
    screen.SetGates(highest - 2);
    Key(screen, kPageUp, 3);
    EXPECT_EQ(screen.GetGate(), highest);
    screen.SetGates(3);
    // Three minus five would fall below zero, which an unsigned gate cannot hold. The lowest gate
    // is 1.
    Key(screen, kPageDown, 5);
    EXPECT_EQ(screen.GetGate(), 1u);
    Key(screen, kPageDown, 1);
    EXPECT_EQ(screen.GetGate(), 1u);

    // The next frame restarts from the chosen gate; the jury gate follows it
    // and the base gate of the run stays for the compensation.
    screen.SetGates(base);
    mode.NextJump();
    // The key changes the chosen gate. The running simulation takes it over in the frame after it,
    // so the checks come after Frame.
    Key(screen, kPageUp, 2);
    Frame(screen, 17);
    EXPECT_EQ(screen.GetSimulation()->GetGate(), base + 2);
    EXPECT_EQ(screen.GetSimulation()->GetJuryGate(), base + 2);
    EXPECT_EQ(screen.GetReplay()->GetJuryGate(), base + 2);
    EXPECT_EQ(screen.GetBaseGate(), base);
}

// The record file is written before Start, because the mode reads it while starting.
TEST_F(PracticeTest, StartClampsTheHourToDaylightAndReadsTheGlobalRecord)
{
    CMGlobalHillRecords records;
    records.SetRecord(u"Lindvika-HS104-NOR", u"Anna", u"NOR", u"2011-01-01", 107.5f, 0, 0);
    records.SaveAs(GetDocumentsPath(u"Hovarin\\Hill Records", true) + u"Global Hill Records.ghr");

    // Six o'clock is before daylight on this hill and date, so Start moves it to 9.
    CMPracticeMode& mode = MakeMode(u"Lindvika-HS104-NOR", false, 6.0f);
    mode.Start();
    ASSERT_EQ(mode.GetErrorBox(), nullptr);
    EXPECT_FLOAT_EQ(mode.GetTimeOfDay(), 9.0f);
    EXPECT_FLOAT_EQ(mode.GetGlobalRecord(), 107.5f);
    EXPECT_FLOAT_EQ(mode.GetLocalRecord(), 0.0f);
    EXPECT_EQ(mode.GetJumpScreen()->GetParent(), &mode);
    // Once the hill is loaded, the jump screen has taken the place of the loading screen under the
    // mode.
    EXPECT_EQ(mode.GetLoadingScreen()->GetParent(), nullptr);
    EXPECT_TRUE(mode.GetJumpScreen()->GetResults().empty());
}

// Covers the global and the hill's own record file. Junk in either one must give a record of 0 and
// no error box.
TEST_F(PracticeTest, UnreadableRecordFilesCountAsEmpty)
{
    const std::string junk = "not a record file";
    FileSave(GetDocumentsPath(u"Hovarin\\Hill Records", true) + u"Global Hill Records.ghr",
             reinterpret_cast<const uint8_t*>(junk.data()), static_cast<uint32_t>(junk.size()));
    CMPracticeMode& mode = MakeMode(u"Lindvika-HS104-NOR", false);
    // The first start is needed to load the hill, which knows the path of its own record file. The
    // second start then reads the junk written there.
    mode.Start();
    FileSave(mode.GetHill()->GetRecordFilePath(), reinterpret_cast<const uint8_t*>(junk.data()),
             static_cast<uint32_t>(junk.size()));
    mode.Leave();
    mode.Start();
    EXPECT_EQ(mode.GetErrorBox(), nullptr);
    EXPECT_FLOAT_EQ(mode.GetLocalRecord(), 0.0f);
    EXPECT_FLOAT_EQ(mode.GetGlobalRecord(), 0.0f);
}

// No hill of this name exists, so loading fails. The loading screen stays as the background of the
// error box and the jump screen is never attached.
TEST_F(PracticeTest, ABrokenHillShowsTheErrorBoxAndOkLeaves)
{
    CMPracticeMode& mode = MakeMode(u"Nowhere-HS100-NOR", false);
    mode.Start();
    ASSERT_NE(mode.GetErrorBox(), nullptr);
    EXPECT_EQ(mode.GetErrorBox()->GetParent(), &mode);
    EXPECT_EQ(mode.GetLoadingScreen()->GetParent(), &mode);
    EXPECT_EQ(mode.GetJumpScreen()->GetParent(), nullptr);
    mode.GetErrorBox()->OnButton(0);
    // The button's effect is deferred, so the done event is counted only after the deferred calls
    // have run.
    Manager()->RunDeferredCalls();
    EXPECT_EQ(m_left.count, 1);
    EXPECT_EQ(mode.GetLoadingScreen()->GetParent(), nullptr);

    // The next run loads normally.
    mode.SetHill(u"Lindvika-HS104-NOR", false);
    mode.Start();
    EXPECT_EQ(mode.GetJumpScreen()->GetParent(), &mode);
}

TEST_F(PracticeTest, TheFirstPlayerWhoseProfileReadsIsTakenAndTheOthersNamed)
{
    namespace fs = std::filesystem;
    // The game's paths use backslashes, which are turned into slashes for std::filesystem.
    std::string folder = U8(GetDocumentsPath(u"Hovarin\\Players", false));
    std::replace(folder.begin(), folder.end(), '\\', '/');
    const fs::path players(folder);
    fs::create_directories(players);
    // A damaged profile, and a sound one copied under a name that is not
    // UTF-8 (a profile is bound to its name, so it reads as damaged there).
    std::ofstream(players / "Broken.plr", std::ios::binary) << "not a profile";
    fs::copy_file(players / "Anna.plr", players / "\xff Bad.plr");
    // The byte 0xFF cannot be decoded as UTF-8 and appears as the lone surrogate 0xDCFF, that is
    // 0xDC00 + 0xFF. The check below makes sure that this name really leads to the file.
    const std::u16string bad = std::u16string(1, char16_t(0xDCFF)) + u" Bad";
    ASSERT_TRUE(FileExists(GetDocumentsPath(u"Hovarin\\Players", true) + bad + u".plr"));

    guitest::LoadEnglishTexts(*Manager()->GetLanguageTable());
    CMPracticeMode& mode = MakeMode(u"Lindvika-HS104-NOR", false);
    // A different name beforehand, so that finding "Anna" later proves the profile was loaded.
    mode.GetJumpScreen()->GetPlayer().SetName(u"Nobody");
    std::u16string unreadable;
    EXPECT_TRUE(mode.LoadFirstPlayer({bad, u"Broken", u"Anna"}, unreadable));
    EXPECT_EQ(mode.GetJumpScreen()->GetPlayer().GetName(), u"Anna");
    EXPECT_NE(unreadable.find(u"Broken.plr"), std::u16string::npos) << U8(unreadable);
    EXPECT_NE(unreadable.find(u" Bad.plr"), std::u16string::npos) << U8(unreadable);

    // With no readable profile the result is false, but the failed files are still named.
    EXPECT_FALSE(mode.LoadFirstPlayer({u"Broken", bad}, unreadable));
    EXPECT_NE(unreadable.find(u"Broken.plr"), std::u16string::npos) << U8(unreadable);
    // The text of the call before must not linger: a clean load empties it.
    EXPECT_TRUE(mode.LoadFirstPlayer({u"Anna"}, unreadable));
    EXPECT_EQ(unreadable, u"");
    // Each named as the player knows its file, with the ways on.
    EXPECT_TRUE(mode.LoadFirstPlayer({u"Broken", u"Anna"}, unreadable));
    EXPECT_EQ(U8(unreadable), U8(ReplaceAll(Manager()->GetLanguageTable()->GetText(u"PLRDBAD"), u"%1",
                                            u"\"Hovarin/Players/Broken.plr\"")));
}

// Key 27 is Escape. The first press opens the menu and freezes the input; a second one while it is
// open is not taken by the mode. Button 1 goes back to the jump, button 0 leaves.
TEST_F(PracticeTest, PauseMenuFreezesTheMouseAndYesLeaves)
{
    CMPracticeMode& mode = MakeMode(u"Lindvika-HS104-NOR", false);
    mode.Start();
    EXPECT_TRUE(mode.OnKeyDown(27, 1, 0, 0));
    EXPECT_TRUE(IsInputFrozen());
    EXPECT_FALSE(mode.OnKeyDown(27, 1, 0, 0));
    mode.GetPauseMenu()->OnButton(1);
    Manager()->RunDeferredCalls();
    EXPECT_FALSE(IsInputFrozen());
    EXPECT_EQ(m_left.count, 0);
    EXPECT_TRUE(mode.OnKeyDown(27, 1, 0, 0));
    mode.GetPauseMenu()->OnButton(0);
    Manager()->RunDeferredCalls();
    EXPECT_EQ(m_left.count, 1);
    EXPECT_EQ(mode.GetJumpScreen()->GetParent(), nullptr);
    // Leaving also lets go of the hill.
    EXPECT_EQ(mode.GetHill(), nullptr);
}

TEST_F(PracticeTest, ACustomHillNeverReadsTheGlobalRecords)
{
    const char* source = std::getenv("HVR4_SOURCE_DIR");
    // Checked before use, as building a std::string from a null pointer is undefined.
    ASSERT_NE(source, nullptr);
    FileCopy(Utf8ToWide(std::string(source) + "/data/custom-hills/Harjuvaara-HS104-FIN.xml"),
             GetDocumentsPath(u"Hovarin\\Custom Hills", true) + u"Harjuvaara-HS104-FIN.xml");
    CMPracticeMode& mode = MakeMode(u"Harjuvaara-HS104-FIN", true);
    mode.Start();
    // The message is evaluated only when the check fails, so the null box of a good start is not
    // touched.
    ASSERT_EQ(mode.GetErrorBox(), nullptr) << U8(mode.GetErrorBox()->GetMessage()->GetText());
    // The identity is known only once the hill is loaded, which is why the mode starts once before
    // the record is written.
    const std::u16string key = mode.GetHill()->GetId();
    ASSERT_TRUE(HasCustomMarker(key)) << U8(key);
    mode.Leave();

    CMGlobalHillRecords records;
    // The record is stored under exactly the hill's own key, so a result of 0 shows that it was
    // not looked up, not that it was missing.
    records.SetRecord(key, u"Anna", u"FIN", u"2011-01-01", 99.0f, 0, 0);
    records.SaveAs(GetDocumentsPath(u"Hovarin\\Hill Records", true) + u"Global Hill Records.ghr");
    mode.Start();
    EXPECT_FLOAT_EQ(mode.GetGlobalRecord(), 0.0f);
}

} // namespace
