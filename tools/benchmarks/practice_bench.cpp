// Practice on each built-in hill with the settings screen's default scenery
// amounts: the time from the hill's click to the first frame of the jump
// screen (the loading screen's frame, the hill's load, its scene and the
// first jump), and where it goes: the hill model, the scenery build, the
// textures, the models, the rest of the jump view, the first frame's drawing.
// Figures are wall-clock times of the window manager thread; the first run
// of each hill is the one a player meets after starting the game.
//
// Usage: practice_bench <program folder> <work folder> [runs]
// Needs a display (tools/bench runs it under Xvfb when there is none).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <ode/ode.h>

#include "core/display_settings.h"
#include "core/exception.h"
#include "core/file_globals.h"
#include "core/file_system.h"
#include "core/language_table.h"
#include "core/load_timer.h"
#include "core/program_keys.h"
#include "core/signed_file_reader.h"
#include "core/text_conversion.h"
#include "core/user_folders.h"
#include "engine/app/clock.h"
#include "engine/app/input_devices.h"
#include "engine/app/window_manager.h"
#include "frontend/light_maps.h"
#include "jumpers/jumper_models.h"
#include "jumpers/player.h"
#include "practice/practice_mode.h"
#include "tests/gui/gl_screen.h"
#include "tools/benchmarks/bench_game_screen.h"
#include "tools/benchmarks/bench_jump.h"
#include "tools/benchmarks/bench_main.h"
#include "tools/benchmarks/bench_stats.h"
#include "tools/benchmarks/bench_user_data.h"
#include "tools/benchmarks/ui_frame.h"

namespace
{

namespace fs = std::filesystem;
using bench::Clock;

const char16_t* const kHills[] = {u"Lindvika-HS104-NOR", u"Wolkenried-HS137-AUT", u"Gorazdna-HS232-SLO"};

void Report(const char* what, const std::vector<double>& samples, double goal)
{
    std::printf("  %-40s first %8.1f ms  median %8.1f ms", what, samples.front(), bench::Median(samples));
    bench::EndWithGoal(goal);
}

// The settings screen's defaults: 1000 m, every amount full.
void UseDefaultSceneryAmounts()
{
    SetVisibilitySetting(1000.0f);
    SetTreesSetting(20000.0f);
    SetBuildingsSetting(500.0f);
    SetSpectatorsSetting(5000.0f);
    SetPrecipitationSetting(1.0f);
    SetSplashSetting(1.0f);
}

struct HillFigures
{
    std::vector<double> total, frame, other;
    std::vector<double> parts[CMLoadTimer::kPartCount];
};

void Measure(const fs::path& programFolder, const fs::path& work, int runs)
{
    bench::UserData data(programFolder, work / "home");
    CMPlayer player;
    player.SetName(u"Bench");
    player.SaveAs(GetUserFilePath(kPlayersFolder, u"Bench.plr"));
    UseDefaultSceneryAmounts();

    bench::JumpingScreen game(data);
    guitest::GlScreen& screen = game.screen;
    CMWindowManager* windowManager = game.windowManager;
    // The jump steps by the clock: a stopped one would never reach a step.
    windowManager->GetClock()->SetTimeSource([] { return PreciseTime(); });
    CMLoadTimer::SetCounting(true);

    const char* const partNames[CMLoadTimer::kPartCount] = {"hill model (file, terrain, placements)",
                                                            "scenery build (meshes, trees, crowd)",
                                                            "textures (read, decode, upload)",
                                                            "3-D models read",
                                                            "jump view, the rest of its set-up",
                                                            "the jumper's outfit pictures",
                                                            "the loading screen's frame"};
    std::printf(
        "practice, click to the jump screen's first frame, default scenery amounts (1000 m, 20000 trees, "
        "500 buildings, 5000 spectators), %d runs a hill\n",
        runs);
    for (const char16_t* hillName : kHills)
    {
        HillFigures figures;
        for (int run = 0; run < runs; ++run)
        {
            CMCountedPtr<CMPracticeMode> mode(new CMPracticeMode(windowManager));
            mode->SetHill(hillName, false);
            mode->SetDate(2011, 1, 15);
            mode->SetTime(13.0f);
            mode->SetWind(CMVector3(-1.0f, 0.0f, 0.0f));
            mode->LoadPlayer(u"Bench");
            mode->SetBib(u"Default", u"Default", false);
            screen.root->AddChild(mode.Get());
            CMLoadTimer::Reset();
            const Clock::time_point t0 = Clock::now();
            mode->Start();
            const double start = bench::MillisecondsSince(t0);
            if (mode->GetErrorBox() != nullptr)
                throw CMException(u"The hill did not start.");
            const Clock::time_point t1 = Clock::now();
            windowManager->RunDeferredCalls();
            bench::RunUiFrame(screen);
            figures.frame.push_back(bench::MillisecondsSince(t1));
            figures.total.push_back(bench::MillisecondsSince(t0));
            double counted = 0.0;
            for (uint32_t part = 0; part < CMLoadTimer::kPartCount; ++part)
            {
                const double ms = CMLoadTimer::GetMilliseconds(static_cast<CMLoadTimer::Part>(part));
                figures.parts[part].push_back(ms);
                counted += ms;
            }
            figures.other.push_back(start - counted);
            mode->Leave();
            mode->RemoveFromParent();
        }
        const bool flying = std::u16string(hillName) == kHills[2];
        std::printf("%s\n", WideToUtf8(hillName).c_str());
        Report("click to the jump's first frame", figures.total, flying ? 3000.0 : 0.0);
        for (uint32_t part = 0; part < CMLoadTimer::kPartCount; ++part)
            Report(partNames[part], figures.parts[part], 0.0);
        Report("records, the first jump's set-up", figures.other, 0.0);
        Report("the first frame (drawing included)", figures.frame, 0.0);
    }
}

} // namespace

int main(int argc, char** argv)
{
    // The jump's physics, as the game's start-up sets it up.
    return bench::WithOde(true,
                          [&] { return bench::RunOnFolders(argc, argv, "practice_bench", 5, Measure); });
}
