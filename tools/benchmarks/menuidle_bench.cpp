// The game idle at the main menu, as a fresh install runs it: the settings
// the defaults writer makes (the first display at its desktop size, vertical
// sync asked for, no multisampling, no sound, English), the intro skipped.
// Each run starts the game, lets it stand at the main menu for a while and
// quits; two runs that differ only in the idle time give the processor time
// of the idle menu alone (all threads, the software renderer's included), in
// cores busy. A display that does not pace the presents (a virtual one) is
// the case that counts: nothing then slows the frame loop but the game.
//
// Usage: menuidle_bench <game program> <defaults writer> <work folder> [seconds]
// Needs a display (tools/bench runs it under Xvfb when there is none).
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/process.h"
#include "tools/benchmarks/bench_main.h"
#include "tools/benchmarks/bench_settings.h"

namespace
{

namespace fs = std::filesystem;

// Runs the program with the test input script; its processor seconds (user
// and system, all threads), or -1 when it failed.
double RunForCpu(const std::string& program, const std::string& input)
{
    setenv("HVR4_TEST_INPUT", input.c_str(), 1);
    return platform::RunProgramForCpuSeconds(program);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 4)
    {
        std::fprintf(stderr,
                     "usage: menuidle_bench <game program> <defaults writer> <work folder> [seconds]\n");
        return 2;
    }
    const std::string game = fs::absolute(argv[1]).string();
    const std::string defaults = fs::absolute(argv[2]).string();
    const fs::path work = fs::absolute(argv[3]);
    const int seconds = bench::RunsArgument(argc, argv, 4, 10);

    PrepareBenchUser(work);
    std::fflush(stdout);
    if (std::system(("'" + defaults + "'").c_str()) != 0)
    {
        std::fprintf(stderr, "menuidle_bench: the defaults writer failed\n");
        return 1;
    }
    std::fflush(stdout);

    // The intro skipped, the main menu left alone, then quit (Esc, Enter).
    const auto script = [](int idleMilliseconds)
    {
        return "wait-log show intro; key 32; wait-log push 0; sleep " + std::to_string(idleMilliseconds) +
               "; key 27; sleep 100; key 13";
    };
    const int shortIdle = 1000;
    const int longIdle = shortIdle + 1000 * seconds;
    setenv("HVR4_TEST_SCREEN_LOG", (work / "screens.log").c_str(), 1);
    const double shortCpu = RunForCpu(game, script(shortIdle));
    const double longCpu = RunForCpu(game, script(longIdle));
    if (shortCpu < 0.0 || longCpu < 0.0)
    {
        std::fprintf(stderr, "menuidle_bench: the game did not run through its script\n");
        return 1;
    }
    const double busy = (longCpu - shortCpu) / seconds;
    std::printf("main menu idle for %d s: %.3f cores busy (%.0f%% of one core; goal: at most 50%%); "
                "runs of %.1f s and %.1f s processor time\n",
                seconds, busy, 100.0 * busy, shortCpu, longCpu);
    return 0;
}
