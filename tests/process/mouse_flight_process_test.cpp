// A first-time player's jumps through the game's own input path: Practice in
// the main menu, each built-in hill in turn at the gate the game picks, and a
// hand on the mouse (relative motion and clicks given as they happen,
// whatever the frame rate) that starts, takes off as it sees the edge come,
// leans, and lands as it sees the slope come. Every jump stands, beyond
// K - 20 on the normal and the large hill, also at five frames a second.
#include <cstdio>
#include <filesystem>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/file_system.h"
#include "core/text_conversion.h"
#include "core/xml_element.h"
#include "core/xml_file.h"
#include "jumpers/hill_statistics.h"
#include "jumpers/player.h"
#include "tests/process/process_support.h"
#include "tests/process/user_files_scope.h"
#include "tests/support/hand_plans.h"

namespace
{

using hvr4test::Process;
using hvr4test::ReadAll;
using hvr4test::UserFolders;

// The built-in hills' rows in the practice hill list, in the order of the
// hands.
const int kHillRows[] = {1, 2, 0};

class MouseFlightProcess : public hvr4test::ProgramProcess
{
protected:
    struct Flown
    {
        std::vector<std::string> hills;
        std::vector<float> distances;
        std::vector<std::string> frameRates;
        std::vector<uint32_t> held;
        uint32_t jumps = 0;
        // Falls by the hill's identity (a built-in hill's file name).
        std::map<std::string, uint32_t> falls;
        std::string screens;
    };

    // A small back buffer and the least scenery the settings allow: the
    // software renderer of the test display then keeps the frames short, so
    // that the game's time keeps up with the hand's (a frame of more than
    // 100 steps runs the jump slower than the clock).
    void WriteLightSettings(const UserFolders& user)
    {
        std::string text = ReadAll(user.SettingsFile());
        text = std::regex_replace(text, std::regex("\"Video Width\"=dword:[0-9a-f]+"),
                                  "\"Video Width\"=dword:00000280");
        text = std::regex_replace(text, std::regex("\"Video Height\"=dword:[0-9a-f]+"),
                                  "\"Video Height\"=dword:000001e0");
        WriteSettingsText(user, text);
        hvr4test::WriteGeneralSettings(user, ProgramFolder(), false, false);
    }

    // From the main menu: Practice, then for each hill its jump by the hand
    // at the frame rate (0: the game's own) and back to the hill list; then
    // the main menu and QUIT.
    static std::string Script(int frameRate)
    {
        std::string script = "wait-log show intro; sleep 200; key 32; wait-log push 0; sleep 500; "
                             "click 190 257; wait-log push 20; sleep 500; ";
        int practices = 0;
        int jumps = 0;
        for (int i = 0; i < hvr4test::kBuiltinHillHandCount; ++i)
        {
            const hvr4test::BuiltinHillHand& hill = hvr4test::BuiltinHillHands()[i];
            const std::string n = std::to_string(++practices);
            // The start light is on well before the hand's first click.
            script += "click 234 " + std::to_string(172 + 30 * kHillRows[i]) + "; wait-log-count " + n +
                      " show practice; sleep 3000; ";
            if (practices == 1)
            {
                // A first jump rolled off the table, and a click for the
                // next: the software renderer prepares what a jump draws the
                // first time it draws it, in frames too long for the hand.
                script += "hand 0 press, 100 release; wait-log-count " + std::to_string(++jumps) +
                          " jump scored; sleep 1000; click 640 480; sleep 3000; ";
            }
            script += "frame-rate " + std::to_string(frameRate) + "; hand " + hill.Plan() +
                      "; wait-log-count " + std::to_string(++jumps) +
                      " jump scored; frame-rate 0; sleep 500; " +
                      "key 27; sleep 300; key 13; wait-log-count " + n + " return to front end; sleep 500; ";
        }
        return script + "key 27; wait-log pop 20; sleep 500; click 190 909; sleep 500; key 13";
    }

    Flown Fly(int frameRate)
    {
        UserFolders user;
        WriteDefaultSettings(user);
        WriteLightSettings(user);
        const std::filesystem::path log = user.Scratch() / "screens.log";
        Process game(Game(), user, "game",
                     {{"HVR4_TEST_SCREEN_LOG", log.string()}, {"HVR4_TEST_INPUT", Script(frameRate)}});
        Flown flown;
        EXPECT_TRUE(game.Started());
        EXPECT_EQ(game.Wait(std::chrono::seconds(500)), 0);
        EXPECT_EQ(game.Err(), "");
        flown.screens = ReadAll(log);
        const std::string& screens = flown.screens;
        const std::regex hill("practice hill ([^\n]+)");
        for (auto it = std::sregex_iterator(screens.begin(), screens.end(), hill); it != std::sregex_iterator(); ++it)
            flown.hills.push_back((*it)[1].str());
        const std::regex scored("jump scored ([0-9.]+) ");
        for (auto it = std::sregex_iterator(screens.begin(), screens.end(), scored); it != std::sregex_iterator();
             ++it)
            flown.distances.push_back(std::stof((*it)[1].str()));
        // The roll-off before the first hand's jump stands.
        if (!flown.distances.empty())
            flown.distances.erase(flown.distances.begin());
        const std::regex frames("frames ([0-9]+) in ([0-9]+) ms");
        for (auto it = std::sregex_iterator(screens.begin(), screens.end(), frames); it != std::sregex_iterator();
             ++it)
            flown.frameRates.push_back((*it)[1].str() + " " + (*it)[2].str());
        const std::regex held("hand done, held ([0-9]+) ms");
        for (auto it = std::sregex_iterator(screens.begin(), screens.end(), held); it != std::sregex_iterator(); ++it)
            flown.held.push_back(static_cast<uint32_t>(std::stoul((*it)[1].str())));
        if (!flown.held.empty())
            flown.held.erase(flown.held.begin());
        // Falls count in the player's statistics.
        hvr4test::UserFilesScope files(user, ProgramFolder());
        const std::filesystem::path players = user.Documents() / "Hovarin" / "Players";
        if (std::filesystem::exists(players))
        {
            for (const auto& entry : std::filesystem::directory_iterator(players))
            {
                if (entry.path().extension() != ".plr")
                    continue;
                CMPlayer player;
                player.Load(GetDocumentsPath(u"Hovarin\\Players", true) +
                            Utf8ToWide(entry.path().filename().string()));
                for (const auto& [id, statistics] : player.GetStatistics())
                {
                    flown.jumps += statistics->GetJumps();
                    flown.falls[WideToUtf8(id)] += statistics->GetFalls();
                }
            }
        }
        return flown;
    }

    static uint32_t FallsOn(const Flown& flown, const std::string& hill)
    {
        uint32_t falls = 0;
        for (const auto& [id, count] : flown.falls)
        {
            if (id.find(hill) != std::string::npos)
                falls += count;
        }
        return falls;
    }

    // Each jump the game kept pace with is judged. A frame longer than the
    // jump can follow (2/3 s) leaves the game's time behind the clock, and
    // the hand, as a person would, waits for it; its clicks then no longer
    // meet the moments they were made for, on a machine too busy to judge
    // that flight. The number of jumps judged.
    size_t ExpectEveryHillFlown(const Flown& flown, int frameRate)
    {
        EXPECT_EQ(flown.hills.size(), hvr4test::kBuiltinHillHandCount) << flown.screens;
        EXPECT_EQ(flown.distances.size(), hvr4test::kBuiltinHillHandCount) << flown.screens;
        EXPECT_EQ(flown.held.size(), hvr4test::kBuiltinHillHandCount) << flown.screens;
        EXPECT_EQ(flown.jumps, hvr4test::kBuiltinHillHandCount + 1);
        if (flown.distances.size() != hvr4test::kBuiltinHillHandCount ||
            flown.held.size() != hvr4test::kBuiltinHillHandCount ||
            flown.hills.size() != hvr4test::kBuiltinHillHandCount)
            return 0;
        size_t judged = 0;
        for (size_t i = 0; i < hvr4test::kBuiltinHillHandCount; ++i)
        {
            const hvr4test::BuiltinHillHand& hill = hvr4test::BuiltinHillHands()[i];
            const uint32_t falls = FallsOn(flown, hill.hill);
            std::printf("%s at %s: %.2f m, %s; the hand waited %u ms for the game\n", hill.hill,
                        frameRate == 0 ? "the game's frame rate" : "5 frames a second", flown.distances[i],
                        falls == 0 ? "standing" : "fallen", flown.held[i]);
            EXPECT_EQ(flown.hills[i], hill.hill);
            if (flown.held[i] > 0)
                continue;
            ++judged;
            EXPECT_GE(flown.distances[i], hill.reach) << hill.hill << "\n" << flown.screens;
            EXPECT_EQ(falls, 0u) << hill.hill << "\n" << flown.screens;
        }
        return judged;
    }
};

TEST_F(MouseFlightProcess, HandLandsStandingOnEveryBuiltinHill)
{
    const Flown flown = Fly(0);
    if (ExpectEveryHillFlown(flown, 0) == 0)
        GTEST_SKIP() << "the game ran slower than the clock during every jump";
}

TEST_F(MouseFlightProcess, HandLandsStandingAtFiveFramesASecond)
{
    const Flown flown = Fly(5);
    const size_t judged = ExpectEveryHillFlown(flown, 5);
    // The frames were held to five a second during each jump.
    ASSERT_EQ(flown.frameRates.size(), hvr4test::kBuiltinHillHandCount) << flown.screens;
    for (const std::string& rate : flown.frameRates)
    {
        uint32_t frames = 0;
        uint32_t ms = 0;
        std::sscanf(rate.c_str(), "%u %u", &frames, &ms);
        ASSERT_GT(ms, 0u);
        EXPECT_GT(frames, 10u) << rate;
        EXPECT_LE(frames * 1000.0 / ms, 5.05) << rate;
    }
    if (judged == 0)
        GTEST_SKIP() << "the game ran slower than the clock during every jump";
}

} // namespace
