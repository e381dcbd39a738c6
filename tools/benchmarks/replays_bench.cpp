// The replay list with 1,000 replays in the folder: the main menu's Replays
// click to the list's first frame (the push with its reads and rows), the
// rows made, one filter keystroke and its frame, beside a plain rescan of
// the folder. Figures are the window manager thread's processor time
// without the software renderer's drawing.
//
// Usage: replays_bench <program folder> <work folder> [runs]
// Needs a display (tools/bench runs it under Xvfb when there is none).
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "core/exception.h"
#include "core/file_globals.h"
#include "core/file_list.h"
#include "core/file_system.h"
#include "core/language_table.h"
#include "core/program_keys.h"
#include "core/signed_file_reader.h"
#include "core/text_conversion.h"
#include "engine/app/window_manager.h"
#include "frontend/front_end.h"
#include "gui/edit_box.h"
#include "jumpers/jumper_models.h"
#include "platform/timing.h"
#include "practice/replay_info_screen.h"
#include "practice/replay_list_screen.h"
#include "tests/gui/gl_screen.h"
#include "tools/benchmarks/bench_stats.h"
#include "tools/benchmarks/bench_user_data.h"
#include "tools/benchmarks/ui_frame.h"

namespace
{

namespace fs = std::filesystem;

constexpr uint32_t kReplays = 1000;

void Report(const char* what, const std::vector<double>& samples, double goal)
{
    std::printf("%-58s median %8.2f ms  best %8.2f ms", what, bench::Median(samples),
                *std::min_element(samples.begin(), samples.end()));
    if (goal > 0.0)
        std::printf("  (goal: at most %.0f ms)", goal);
    std::printf("\n");
}

void Measure(const fs::path& programFolder, const fs::path& work, int runs)
{
    bench::UserData data(programFolder, work / "home");
    // The list reads names only: the files' contents play no part.
    const uint8_t byte = 0;
    for (uint32_t i = 0; i < kReplays; ++i)
        FileSave(GetDocumentsPath(u"Hovarin\\Replays", true) + u"Lindvika Player " + UnsignedToText(i) +
                     u" 101.25 m.rpl",
                 &byte, 1);

    guitest::GlScreen screen(1280, 960, data.GetFolder().ReadAllEntries());
    CMWindowManager* windowManager = screen.GetWindowManager();
    const CMRsaPublicKey& dataKey = data.GetKeys().GetRsaKey(program_key::kData);
    CMSignedFileReader dataReader(dataKey.exponent, dataKey.modulus);
    windowManager->GetLanguageTable()->Load(dataReader, u"Data Files\\Languages\\English.lan", u"HVR4-1.13.0");
    const CMJumperModels models = RegisterJumperModels(*windowManager->GetRenderDevice()->GetModelCache());
    CMFrontEndParts parts;
    parts.screens[ScreenId::ReplayList] = [](CMFrontEnd* f)
    { return CMCountedPtr<CMMenuScreen>(new CMReplayListScreen(f)); };
    parts.screens[ScreenId::ReplayInfo] = [](CMFrontEnd* f)
    { return CMCountedPtr<CMMenuScreen>(new CMReplayInfoScreen(f)); };
    CMCountedPtr<CMFrontEnd> frontEnd(new CMFrontEnd(windowManager, parts));
    screen.root->AddChild(frontEnd.Get());
    frontEnd->Restart();
    bench::RunUiFrame(screen);
    auto* list = static_cast<CMReplayListScreen*>(frontEnd->GetScreen(ScreenId::ReplayList));

    const auto measure = [&](const std::function<void()>& action)
    {
        const double start = ReadThreadCpuSeconds();
        action();
        windowManager->RunDeferredCalls();
        const double drawing = bench::RunUiFrame(screen);
        return (ReadThreadCpuSeconds() - start - drawing) * 1e3;
    };
    std::vector<double> open, key, rescan;
    uint32_t made = 0;
    for (int run = 0; run < runs; ++run)
    {
        open.push_back(measure([&] { frontEnd->PushScreen(ScreenId::ReplayList); }));
        made = list->GetMadeRowCount();
        key.push_back(measure([&] { list->GetFilterBox()->SetText(u"l", true); }));
        measure([&] { frontEnd->PopScreen(0); });
        rescan.push_back(measure([&] { frontEnd->GetReplayFiles()->Rescan(); }));
    }
    std::printf("%u replay files, %d runs\n", frontEnd->GetReplayFiles()->GetCount(), runs);
    Report("replay list: open (push, names, rows, first frame)", open, 200.0);
    std::printf("%-58s %u of %u\n", "rows made on opening (only the columns in view)", made,
                frontEnd->GetReplayFiles()->GetCount());
    Report("replay list: one filter keystroke and its frame", key, 0.0);
    Report("rescan of the replay folder alone (list not shown)", rescan, 0.0);
    frontEnd->PopAllScreens();
    frontEnd->RemoveFromParent();
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3)
    {
        std::fprintf(stderr, "usage: replays_bench <program folder> <work folder> [runs]\n");
        return 2;
    }
    const int runs = argc > 3 ? std::max(1, std::atoi(argv[3])) : 10;
    try
    {
        Measure(fs::absolute(argv[1]), fs::absolute(argv[2]), runs);
    }
    catch (const CMException& error)
    {
        std::fprintf(stderr, "replays_bench: %s\n", WideToUtf8(error.GetMessage()).c_str());
        return 1;
    }
    return 0;
}
