// Starts the game several times with settings for a 1280 x 960 back buffer
// and reports, for each run, the time from the process start to the first
// frame on screen, to the main menu's first frame (the intro skipped at its
// first frame, as a player's key does) and the mean frame time of the (empty)
// frame loop over the next frames; then the medians, and the median time of
// each step of the start-up. The game prints the figures and ends itself
// when HVR4_BENCH_FRAMES is set.
//
// Usage: startup_bench <game program> <work folder> [runs] [frames]
// Needs a display (tools/bench runs it under Xvfb when there is none).
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "tools/benchmarks/bench_main.h"
#include "tools/benchmarks/bench_settings.h"
#include "tools/benchmarks/bench_stats.h"

int main(int argc, char** argv)
{
    if (argc < 3)
        return bench::Usage("startup_bench <game program> <work folder> [runs] [frames]");
    const std::string game = argv[1];
    const std::filesystem::path work = std::filesystem::absolute(argv[2]);
    const int runs = bench::RunsArgument(argc, argv, 3, 5);
    const int frames = bench::RunsArgument(argc, argv, 4, 300);

    // A user of its own: settings, documents and lock stay in the work folder.
    const std::filesystem::path config = PrepareBenchUser(work);
    setenv("HVR4_BENCH_FRAMES", std::to_string(frames).c_str(), 1);
    setenv("HVR4_BENCH_MENU", "1", 1);
    // The intro is skipped by a key as soon as the screen log tells it is shown.
    const std::filesystem::path screenLog = work / "screens.log";
    setenv("HVR4_TEST_SCREEN_LOG", screenLog.c_str(), 1);
    setenv("HVR4_TEST_INPUT", "wait-log show intro; key 32", 1);
    if (!WriteBenchSettings(config))
    {
        std::fprintf(stderr, "startup_bench: no display to write settings for\n");
        return 1;
    }

    std::printf("game start-up and empty frame loop, back buffer 1280 x 960, %d frames a run\n", frames);
    std::vector<double> startups;
    std::vector<double> frameTimes;
    std::vector<double> menus;
    // The steps in the order the game reached them, each with its durations.
    std::vector<std::string> stepOrder;
    std::map<std::string, std::vector<double>> stepTimes;
    for (int run = 1; run <= runs; ++run)
    {
        std::string command = "'" + game + "' 2>&1";
        FILE* output = popen(command.c_str(), "r");
        if (output == nullptr)
        {
            std::fprintf(stderr, "startup_bench: cannot start %s\n", game.c_str());
            return 1;
        }
        double startup = -1.0;
        double frame = -1.0;
        char line[512];
        std::string rest;
        std::filesystem::remove(screenLog);
        double menu = -1.0;
        double previous = 0.0;
        char step[128];
        double at = 0.0;
        while (std::fgets(line, sizeof line, output) != nullptr)
        {
            if (std::sscanf(line, "startup-ms %lf", &startup) == 1 ||
                std::sscanf(line, "frame-ms %lf", &frame) == 1)
                continue;
            if (std::sscanf(line, "step-ms %127s %lf", step, &at) == 2)
            {
                if (stepTimes.find(step) == stepTimes.end())
                    stepOrder.push_back(step);
                stepTimes[step].push_back(at - previous);
                previous = at;
                if (std::string(step) == "main-menu-frame")
                    menu = at;
                continue;
            }
            rest += line;
        }
        int status = pclose(output);
        if (status != 0 || startup < 0.0 || frame < 0.0)
        {
            std::fprintf(stderr, "startup_bench: run %d failed (status %d)\n%s", run, status, rest.c_str());
            return 1;
        }
        if (menu < 0.0)
        {
            std::fprintf(stderr, "startup_bench: run %d did not reach the main menu\n%s", run, rest.c_str());
            return 1;
        }
        std::printf("run %d: first frame after %6.0f ms, main menu after %6.0f ms, mean frame %7.3f ms "
                    "(%6.1f frames/s)\n",
                    run, startup, menu, frame, 1000.0 / frame);
        startups.push_back(startup);
        frameTimes.push_back(frame);
        menus.push_back(menu);
    }
    std::printf(
        "median: first frame after %6.0f ms, main menu after %6.0f ms (goal: at most 1500), mean frame "
        "%7.3f ms\n",
        bench::Median(startups), bench::Median(menus), bench::Median(frameTimes));
    std::printf(
        "where the time to the main menu goes (median ms of each step; \"entry\" is the process start,\n"
        "the loading of the libraries and any restart before the game's own code):\n");
    for (const std::string& name : stepOrder)
        std::printf("  %-28s %7.1f\n", name.c_str(), bench::Median(stepTimes[name]));
    std::printf("  (the intro, skipped at its first frame, fades for 1000 ms)\n");
    return 0;
}
