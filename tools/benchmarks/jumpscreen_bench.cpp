// The jump screen's own work per frame through a whole live jump of the
// laboratory's computer player on the normal built-in hill (skill 1500, left
// telemark, seed 99), driven by an injected 60 Hz clock and never drawn:
// steps, recording, poses, the view's and the HUD's update. Beside it the
// laboratory's processor time for a jump of the same player on the same
// hill, and the replay's write and load per 1000 frames and for a 30 s jump.
//
// Usage: jumpscreen_bench <program folder>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <memory>
#include <vector>

#include <ode/ode.h>

#include "core/display_settings.h"
#include "core/exception.h"
#include "core/file_globals.h"
#include "core/program_keys.h"
#include "core/random.h"
#include "core/resource_pack.h"
#include "core/text_conversion.h"
#include "engine/app/clock.h"
#include "engine/app/window_manager.h"
#include "engine/graphics/render_device.h"
#include "frontend/light_maps.h"
#include "hill/hill.h"
#include "jump/jump_simulation.h"
#include "jump/replay.h"
#include "jump/screen/jump_screen.h"
#include "jump/wind.h"
#include "jumpers/bib.h"
#include "jumpers/jumper_models.h"
#include "jumpers/outfit.h"
#include "platform/gl_device.h"
#include "tools/benchmarks/bench_main.h"
#include "tools/benchmarks/bench_stats.h"
#include "tools/benchmarks/bench_window.h"
#include "tools/jump_lab/bot_input.h"
#include "tools/jump_lab/jump_lab.h"
#include "tools/program_globals.h"

namespace
{

// The same name stands again as narrow text in the report and in the laboratory's options; all
// three have to change together.
constexpr const char16_t* kHill = u"Lindvika-HS104-NOR";
// The goals decide between the words "met" and "missed" in the report, not the exit status.
constexpr double kFrameGoalMs = 1.0;
constexpr double kReplayGoalMs = 5.0;

// Converts std::clock's ticks: 2,500 of them at 1,000,000 a second give 2.5 ms. Callers use only
// the difference of two readings, so it does not matter where the count starts.
double ProcessorMs()
{
    return static_cast<double>(std::clock()) * 1000.0 / CLOCKS_PER_SEC;
}

// Milliseconds of one write and one load of a record of `frames` frames,
// the median of `rounds`.
void MeasureReplay(const CMReplay& source, uint32_t frames, uint32_t rounds, double& writeMs, double& loadMs)
{
    // The record starts as a copy of the source, written to memory and loaded back, and is then
    // emptied of frames. The source itself stays as it was and can be measured again at another
    // length.
    CMReplay record;
    CMByteBuffer image;
    source.Write(nullptr, &image);
    record.LoadFromMemory(image.data(), static_cast<uint32_t>(image.size()));
    record.ClearFrames();
    // The source's deltas are used over and over until the record is long enough: with 900 of
    // them, frame 1,000 would take delta 100. The source needs at least one frame, or the
    // remainder would divide by zero. The flag is set on every eighth frame from 0 on, 125 times
    // in 1,000.
    for (uint32_t i = 0; i < frames; ++i)
        record.AddFrame(source.GetFrameDelta(i % source.GetFrameCount()), (i & 7) == 0, false, i);
    std::vector<double> writes;
    std::vector<double> loads;
    // Each write starts from an empty buffer and each load from a new record reading the bytes
    // just written. Both objects are made outside the timed stretches, so their construction does
    // not count.
    for (uint32_t r = 0; r < rounds; ++r)
    {
        CMByteBuffer copy;
        auto start = std::chrono::steady_clock::now();
        record.Write(nullptr, &copy);
        writes.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        CMReplay loaded;
        start = std::chrono::steady_clock::now();
        loaded.LoadFromMemory(copy.data(), static_cast<uint32_t>(copy.size()));
        loads.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    writeMs = bench::Median(writes);
    loadMs = bench::Median(loads);
}

// Plays one jump through the screen, repeats it in the laboratory for comparison, then times the
// replay which the screen recorded of the first.
int Run(const std::filesystem::path& programFolder)
{
    std::filesystem::current_path(programFolder);
    const toolsupport::ProgramGlobals globals;
    // Fixed readings stand in for the real ones, so that seeds taken from this source do not vary
    // between runs of the program. The setting outlives this function's locals and is therefore
    // taken back at the end.
    SetClockSeedSourceForTesting(CMClockSeedReadings{1300000000u, 5000u});
    CMHill hill;
    hill.Load(CMHill::GetHillFilePath(kHill, false), false, GetVisibilitySetting(), false);

    // ODE has to be initialised, and its data for this thread allocated, before the simulation
    // uses it. The block below ends before dCloseODE, so the screen and its simulation are gone by
    // then.
    dInitODE2(0);
    dAllocateODEDataForThread(dAllocateMaskAll);
    int result = 0;
    {
        bench::HiddenWindowManager hidden;
        CMWindowManager* opened = hidden.Open(64, 48);
        if (opened == nullptr)
            return 1;
        CMWindowManager& windowManager = *opened;
        CMRenderDevice& device = *windowManager.GetRenderDevice();
        device.InitWithDevice(std::make_unique<platform::GlDevice>(hidden.GetWindow(), 320, 240, 0, false),
                              22, false, 1280, 960);
        uint32_t now = 100000;
        // The clock reads `now` by reference, so the jump's time moves only when the loop adds to
        // it, and a slow machine is given the same frame times as a fast one.
        windowManager.GetClock()->SetTimeSource([&now] { return now; });
        {
            const CMJumperModels models = RegisterJumperModels(*device.GetModelCache());
            CMLightMaps lightMaps(device);
            CMUiElement root(&windowManager, 0.0f, 0.0f, 1280.0f, 960.0f);
            windowManager.SetRoot(&root);
            CMWind wind(false);
            CMJumpScreen screen(&windowManager);
            root.AddChild(&screen);
            CMJumpScreenSetup setup;
            setup.hill = &hill;
            setup.wind = &wind;
            setup.startTimeLimit = 40;
            setup.competitionSeed = 1234;
            setup.windCompensation = true;
            setup.gateCompensation = true;
            screen.SetupCompetition(setup);
            // The bot is tied to the simulation inside the screen. Its skill, telemark and seed
            // are repeated in the laboratory's options below, and the comparison holds only while
            // they agree.
            CMBotInput bot(screen.GetSimulation(), 1500.0f, CMBotInput::kTelemarkLeft, true);
            bot.SetSeed(99);
            CMOutfit outfit;
            CMBib bib;
            bib.Load(u"Default", u"Default", false);
            wind.PrepareJump(4321);
            const uint32_t gate = screen.GetSimulation()->GetBaseGate();
            CMJumpStart jumpStart;
            jumpStart.gate = gate;
            jumpStart.baseGate = gate;
            jumpStart.input = &bot;
            jumpStart.jumperName = u"Bot";
            jumpStart.country = u"NOR";
            jumpStart.bibNumber = 1;
            jumpStart.playerName = u"Bot";
            jumpStart.outfit = &outfit;
            jumpStart.bib = &bib;
            screen.BeginJump(jumpStart);
            screen.ResetView();
            std::vector<double> frames;
            const double start = ProcessorMs();
            // Stops at the result or after 3,600 frames, 60 s on the injected clock, so a jump
            // that reaches no result cannot keep the loop going.
            for (uint32_t frame = 0; frame < 60 * 60 && !screen.IsResultShown(); ++frame)
            {
                // Whole milliseconds that average 1/60 s: 17 + 17 + 16 = 50 ms for three frames.
                now += frame % 3 == 2 ? 16 : 17;
                windowManager.GetClock()->Tick();
                // Read after the clock's tick, so a frame's figure covers the update and the
                // deferred calls, while `total` spans the whole loop with its ticks and
                // bookkeeping.
                const double before = ProcessorMs();
                screen.Update();
                windowManager.RunDeferredCalls();
                frames.push_back(ProcessorMs() - before);
            }
            const double total = ProcessorMs() - start;
            const CMJumpSimulation& simulation = *screen.GetSimulation();
            std::printf("%s, gate %u, bot skill 1500 seed 99: %.2f m, %.1f points, %u steps, %zu frames of 1/60 s\n",
                        "Lindvika-HS104-NOR", gate, simulation.GetDistance(), simulation.GetPoints(),
                        simulation.GetStepCount(), frames.size());
            // The goal is judged by the median, which a few slow frames hardly move; the mean
            // printed beside it does show them. A median of exactly 1.0 ms counts as missed.
            const double median = bench::Median(frames);
            std::printf("  jump screen per frame: median %.3f ms, mean %.3f ms, whole jump %.0f ms "
                        "(goal under %.1f ms per frame: %s)\n",
                        median, bench::Mean(frames), total, kFrameGoalMs, median < kFrameGoalMs ? "met" : "missed");

            jumplab::Options options;
            options.hill = "Lindvika-HS104-NOR";
            options.skill = 1500.0f;
            options.telemark = CMBotInput::kTelemarkLeft;
            options.seed = 99;
            const double labStart = ProcessorMs();
            // The hill is already loaded, so its loading is not in this time, but everything
            // RunJump does for the jump is.
            const jumplab::JumpResult lab = jumplab::RunJump(hill, options, 0);
            const double labMs = ProcessorMs() - labStart;
            // At 150 steps and 60 frames a second a frame has 2.5 steps: 1,500 steps make 600
            // frames, and 300 ms spread over them 0.5 ms each. What the screen adds is its median
            // less this average, so a median of 0.7 ms would give 0.2 ms.
            std::printf("  laboratory, same hill and player: %.0f ms for %u steps (%.3f ms per 1/60 s of jump); "
                        "the screen adds %.3f ms per frame\n",
                        labMs, lab.steps, labMs / (lab.steps / 2.5), median - labMs / (lab.steps / 2.5));

            double writeMs = 0.0;
            double loadMs = 0.0;
            MeasureReplay(*screen.GetReplay(), 1000, 21, writeMs, loadMs);
            std::printf("  replay of 1000 frames: write %.3f ms, load %.3f ms\n", writeMs, loadMs);
            // 4,500 frames in 30 s are 150 a second, the rate of the simulation's steps. The call
            // overwrites writeMs and loadMs, so the figures for 1,000 frames have to be printed
            // before it.
            MeasureReplay(*screen.GetReplay(), 4500, 21, writeMs, loadMs);
            std::printf("  replay of a 30 s jump (4500 frames): write %.3f ms, load %.3f ms, together %.3f ms "
                        "(goal under %.1f ms: %s)\n",
                        writeMs, loadMs, writeMs + loadMs, kReplayGoalMs,
                        writeMs + loadMs < kReplayGoalMs ? "met" : "missed");
            // The screen was given the addresses of the bot, outfit and bib, which are declared
            // after it and so destroyed before it; it leaves the jump and clears its scene while
            // they still exist. The screen and the root are locals too, and are detached before
            // they go.
            screen.Leave();
            screen.ClearScene();
            root.RemoveChild(&screen);
            windowManager.SetRoot(nullptr);
        }
    }
    dCloseODE();
    SetClockSeedSourceForTesting(std::nullopt);
    return result;
}

} // namespace

int main(int argc, char** argv)
{
    // Arguments after the folder are ignored.
    if (argc < 2)
        return bench::Usage("jumpscreen_bench <program folder>");
    return bench::Guarded("", [&] { return Run(argv[1]); });
}
