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
#include "core/user_folders.h"
#include "engine/app/window_manager.h"
#include "frontend/front_end.h"
#include "gui/edit_box.h"
#include "jumpers/jumper_models.h"
#include "platform/timing.h"
#include "practice/replay_info_screen.h"
#include "practice/replay_list_screen.h"
#include "tests/gui/gl_screen.h"
#include "tools/benchmarks/bench_game_screen.h"
#include "tools/benchmarks/bench_main.h"
#include "tools/benchmarks/bench_stats.h"
#include "tools/benchmarks/bench_user_data.h"
#include "tools/benchmarks/ui_frame.h"

namespace
{

namespace fs = std::filesystem;

constexpr uint32_t kReplays = 1000;

void Measure(const fs::path& programFolder, const fs::path& work, int runs)
{
    bench::UserData data(programFolder, work / "home");
    // The list reads names only: the files' contents play no part.
    const uint8_t byte = 0;
    for (uint32_t i = 0; i < kReplays; ++i)
        FileSave(GetUserFilePath(kReplaysFolder, u"Lindvika Player " + UnsignedToText(i) + u" 101.25 m.rpl"),
                 &byte, 1);

    CMFrontEndParts parts;
    parts.screens[ScreenId::ReplayList] = [](CMFrontEnd* f)
    { return CMCountedPtr<CMMenuScreen>(new CMReplayListScreen(f)); };
    parts.screens[ScreenId::ReplayInfo] = [](CMFrontEnd* f)
    { return CMCountedPtr<CMMenuScreen>(new CMReplayInfoScreen(f)); };
    bench::FrontEndScreen ui(data, parts);
    CMFrontEnd* frontEnd = ui.frontEnd.Get();
    auto* list = static_cast<CMReplayListScreen*>(frontEnd->GetScreen(ScreenId::ReplayList));

    std::vector<double> open, key, rescan;
    uint32_t made = 0;
    for (int run = 0; run < runs; ++run)
    {
        open.push_back(ui.Measure([&] { frontEnd->PushScreen(ScreenId::ReplayList); }));
        made = list->GetMadeRowCount();
        key.push_back(ui.Measure([&] { list->GetFilterBox()->SetText(u"l", true); }));
        ui.Measure([&] { frontEnd->PopScreen(kPopDone); });
        rescan.push_back(ui.Measure([&] { frontEnd->GetReplayFiles()->Rescan(); }));
    }
    std::printf("%u replay files, %d runs\n", frontEnd->GetReplayFiles()->GetCount(), runs);
    bench::ReportBest("replay list: open (push, names, rows, first frame)", open, 200.0);
    std::printf("%-58s %u of %u\n", "rows made on opening (only the columns in view)", made,
                frontEnd->GetReplayFiles()->GetCount());
    bench::ReportBest("replay list: one filter keystroke and its frame", key, 0.0);
    bench::ReportBest("rescan of the replay folder alone (list not shown)", rescan, 0.0);
}

} // namespace

int main(int argc, char** argv)
{
    return bench::RunOnFolders(argc, argv, "replays_bench", 10, Measure);
}
