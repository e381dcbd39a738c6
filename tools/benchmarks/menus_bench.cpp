// The way into the menus. First the whole program: the time from the
// process start to the main menu, the intro skipped at its first frame (the
// skip still lets the picture fade for 1012 ms), from the game's screen log;
// then, in this process, the game object's construction (its resource loads,
// the intro and the front end with its lists, then the steps it makes while
// the intro is shown, up to the main menu) alone, and the front end's idle
// per-frame update; and the main menu's frame drawn at 1920 x 1080, beside
// the same frame empty.
//
// Usage: menus_bench <game program> <program folder> <work folder> [runs]
// Needs a display (tools/bench runs it under Xvfb when there is none).
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/file_globals.h"
#include "core/file_system.h"
#include "core/language_table.h"
#include "core/program_keys.h"
#include "core/signed_file_reader.h"
#include "core/text_conversion.h"
#include "core/user_file_codec.h"
#include "frontend/front_end.h"
#include "programs/app/game.h"
#include "tests/gui/gl_screen.h"
#include "tests/jumpers/figure_test_support.h"
#include "tools/benchmarks/bench_main.h"
#include "tools/benchmarks/bench_settings.h"
#include "tools/benchmarks/bench_stats.h"
#include "tools/benchmarks/bench_user_data.h"

namespace
{

// The in-process frames are drawn at a full-HD back buffer, the size the
// menu's cost is judged at.
constexpr uint32_t kMenuWidth = 1920;
constexpr uint32_t kMenuHeight = 1080;
constexpr int kDrawnFrames = 40;

namespace fs = std::filesystem;

// The ms of the first log line that ends in `what`, or -1.
double LoggedAt(const fs::path& log, const std::string& what)
{
    std::ifstream in(log);
    std::string line;
    while (std::getline(in, line))
    {
        const size_t space = line.find(' ');
        if (space != std::string::npos && line.substr(space + 1) == what)
            return std::atof(line.substr(0, space).c_str());
    }
    return -1.0;
}

double Milliseconds(const std::chrono::steady_clock::time_point& start)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

bool MeasureProcess(const std::string& game, const fs::path& work, int runs)
{
    std::vector<double> intro;
    std::vector<double> menu;
    for (int run = 1; run <= runs; ++run)
    {
        const fs::path log = work / ("screens-" + std::to_string(run) + ".log");
        fs::remove(log);
        setenv("HVR4_TEST_SCREEN_LOG", log.c_str(), 1);
        setenv("HVR4_TEST_INPUT",
               "wait-log show intro; key 32; wait-log push 0; sleep 100; key 27; sleep 100; key 13", 1);
        const std::string command = "'" + game + "' 2>&1";
        FILE* output = popen(command.c_str(), "r");
        if (output == nullptr)
            return false;
        std::string text;
        char line[512];
        while (std::fgets(line, sizeof line, output) != nullptr)
            text += line;
        const int status = pclose(output);
        const double shown = LoggedAt(log, "show intro");
        const double pushed = LoggedAt(log, "push 0");
        if (status != 0 || shown < 0.0 || pushed < 0.0)
        {
            std::fprintf(stderr, "menus_bench: run %d failed (status %d)\n%s", run, status, text.c_str());
            return false;
        }
        std::printf("run %d: intro after %6.0f ms, main menu after %6.0f ms\n", run, shown, pushed);
        intro.push_back(shown);
        menu.push_back(pushed);
    }
    unsetenv("HVR4_TEST_SCREEN_LOG");
    unsetenv("HVR4_TEST_INPUT");
    std::printf("median: process start to the intro   %6.0f ms\n", bench::Median(intro));
    std::printf("median: process start to the main menu %6.0f ms (goal: at most 1500 ms; 1012 ms of it "
                "the skipped intro's fade)\n",
                bench::Median(menu));
    return true;
}

void MeasureInProcess(const fs::path& programFolder, const fs::path& work)
{
    bench::UserData data(programFolder, work / "inprocess");
    guitest::GlScreen screen(kMenuWidth, kMenuHeight, data.GetFolder().ReadAllEntries());
    CMWindowManager* windowManager = screen.GetWindowManager();
    data.LoadEnglishTexts(*windowManager->GetLanguageTable());
    std::vector<double> loads;
    std::vector<double> updates;
    std::vector<double> menuFrames;
    std::vector<double> emptyFrames;
    for (int run = 0; run < 3; ++run)
    {
        const auto start = std::chrono::steady_clock::now();
        auto game = std::make_unique<CMGame>(windowManager);
        // The steps the game makes while its intro is shown are made here at
        // once, as showing the menus makes them.
        game->ShowFrontEnd();
        loads.push_back(Milliseconds(start));
        CMFrontEnd* frontEnd = game->GetFrontEnd();
        frontEnd->Update();
        constexpr int kUpdates = 20000;
        const auto idle = std::chrono::steady_clock::now();
        for (int i = 0; i < kUpdates; ++i)
            frontEnd->Update();
        updates.push_back(Milliseconds(idle) * 1000.0 / kUpdates);

        // The main menu drawn whole, then the same frame without it: each is
        // read back, which waits for the renderer's threads.
        screen.root->AddChild(game.get());
        for (int i = 0; i < kDrawnFrames; ++i)
        {
            const auto frame = std::chrono::steady_clock::now();
            screen.Draw();
            menuFrames.push_back(Milliseconds(frame));
        }
        screen.root->RemoveChild(game.get());
        for (int i = 0; i < kDrawnFrames; ++i)
        {
            const auto frame = std::chrono::steady_clock::now();
            screen.Draw();
            emptyFrames.push_back(Milliseconds(frame));
        }
        game->HideFrontEnd(true);
    }
    std::printf(
        "game object construction (resource loads, intro, front end, menu shown), median of 3 %8.1f ms\n",
        bench::Median(loads));
    std::printf("front end idle update, median of 3                                  %8.2f us (goal: at most "
                "20 us)\n",
                bench::Median(updates));
    const double menu = bench::Median(menuFrames);
    const double empty = bench::Median(emptyFrames);
    std::printf(
        "main menu frame drawn at %u x %u and read back, median %8.2f ms; the empty frame %8.2f ms; the "
        "menu's drawing %6.2f ms (goal: at most 5 ms)\n",
        kMenuWidth, kMenuHeight, menu, empty, menu - empty);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 4)
        return bench::Usage("menus_bench <game program> <program folder> <work folder> [runs]");
    const std::string game = argv[1];
    const fs::path programFolder = fs::absolute(argv[2]);
    const fs::path work = fs::absolute(argv[3]);
    const int runs = bench::RunsArgument(argc, argv, 4, 5);
    try
    {
        const fs::path config = PrepareBenchUser(work);
        if (!WriteBenchSettings(config))
        {
            std::fprintf(stderr, "menus_bench: no display to write settings for\n");
            return 1;
        }
        std::printf("the way into the menus, back buffer 1280 x 960\n");
        if (!MeasureProcess(game, work, runs))
            return 1;
        MeasureInProcess(programFolder, work);
    }
    catch (const CMException& error)
    {
        std::fprintf(stderr, "menus_bench: %s\n", WideToUtf8(error.GetMessage()).c_str());
        return 1;
    }
    return 0;
}
