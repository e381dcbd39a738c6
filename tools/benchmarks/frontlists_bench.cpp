// The front end's long lists: the ski jumper list of 1,000 jumper files and
// the statistics of a player with 300 custom hills, each opened (the push
// with its reads and the first frame) and filtered by one keystroke (the
// handler and the next frame), beside a plain rescan of the same folders.
// Figures are the window manager thread's processor time without the
// software renderer's drawing.
//
// Usage: frontlists_bench <program folder> <work folder> [runs]
// Needs a display (tools/bench runs it under Xvfb when there is none).
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "core/exception.h"
#include "core/file_globals.h"
#include "core/file_list.h"
#include "core/file_system.h"
#include "core/language_table.h"
#include "core/program_keys.h"
#include "core/signed_file_reader.h"
#include "core/text_conversion.h"
#include "core/user_file_codec.h"
#include "core/user_folders.h"
#include "engine/app/window_manager.h"
#include "engine/graphics/render_device.h"
#include "frontend/front_end.h"
#include "frontend/ski_jumper_list_screen.h"
#include "frontend/statistics_screens.h"
#include "gui/edit_box.h"
#include "hill/hill_catalogue.h"
#include "jumpers/jumper_models.h"
#include "jumpers/player.h"
#include "jumpers/ski_jumper.h"
#include "platform/timing.h"
#include "tests/gui/gl_screen.h"
#include "tests/jumpers/figure_test_support.h"
#include "tools/benchmarks/bench_game_screen.h"
#include "tools/benchmarks/bench_main.h"
#include "tools/benchmarks/bench_stats.h"
#include "tools/benchmarks/bench_user_data.h"
#include "tools/benchmarks/ui_frame.h"

namespace
{

namespace fs = std::filesystem;

constexpr uint32_t kJumpers = 1000;
constexpr uint32_t kCustomHills = 300;

// 1,000 jumpers of ten nations; 300 custom hills with an identity each.
void WriteData()
{
    const char16_t* const nations[] = {u"FIN", u"NOR", u"AUT", u"GER", u"SLO", u"POL", u"JPN", u"SUI", u"CZE", u"USA"};
    for (uint32_t i = 0; i < kJumpers; ++i)
    {
        CMSkiJumper jumper;
        jumper.Save(GetUserFilePath(kSkiJumpersFolder, u"Jumper " + UnsignedToText(i) + u" Lastname-" +
                                                           nations[i % 10] + u".xml"));
    }
    bench::WriteCustomHills(kCustomHills);
}

void Measure(const fs::path& programFolder, const fs::path& work, int runs)
{
    bench::UserData data(programFolder, work / "home");
    WriteData();
    bench::FrontEndScreen ui(data);
    CMFrontEnd* frontEnd = ui.frontEnd.Get();

    // The player: figures on every custom hill the catalogue knows.
    ui.WaitForCustomHills(kCustomHills, 3000);
    CMHillCatalogue& catalogue = *frontEnd->GetCustomHillCatalogue();
    CMFileList& customHills = *frontEnd->GetCustomHillFiles();
    CMPlayer player;
    player.SetName(u"Bench");
    for (uint32_t i = 0; i < customHills.GetCount(); ++i)
    {
        if (const std::u16string* id = catalogue.GetIdByFile(customHills.GetName(i)))
        {
            player.AddJumpStatistics(*id + u"*", true, 100.0f + static_cast<float>(i % 30), 50.0f,
                                     i % 7 == 0);
            player.SetHillRecord(*id + u"*", u"2026-01-01", 110.0f, u"", u"", u"", true);
        }
    }
    const std::u16string playerPath = GetUserFilePath(kPlayersFolder, u"Bench.plr");
    player.SaveAs(playerPath);
    frontEnd->GetPlayerFiles()->Rescan();

    std::vector<double> listOpen, listKey, statsOpen, statsKey, jumperRescan, hillRescan;
    auto* list = static_cast<CMSkiJumperListScreen*>(frontEnd->GetScreen(ScreenId::SkiJumperList));
    CMPlayerStatisticsScreen* stats = frontEnd->GetPlayerStatisticsScreen();
    for (int run = 0; run < runs; ++run)
    {
        listOpen.push_back(ui.Measure([&] { frontEnd->PushScreen(ScreenId::SkiJumperList); }));
        listKey.push_back(ui.Measure([&] { list->GetFilterBox()->SetText(u"j", true); }));
        ui.Measure([&] { frontEnd->PopScreen(kPopDone); });
        statsOpen.push_back(ui.Measure(
            [&]
            {
                stats->SetPlayer(playerPath);
                frontEnd->PushScreen(ScreenId::PlayerStatistics);
            }));
        statsKey.push_back(ui.Measure([&] { stats->GetFilterBox()->SetText(u"h", true); }));
        ui.Measure([&] { frontEnd->PopScreen(kPopDone); });
        jumperRescan.push_back(ui.Measure([&] { frontEnd->GetSkiJumperFiles()->Rescan(); }));
        hillRescan.push_back(ui.Measure([&] { customHills.Rescan(); }));
    }
    std::printf("%u ski jumper files, a player with figures on %u custom hills, %d runs\n", kJumpers,
                customHills.GetCount(), runs);
    bench::ReportBest("ski jumper list: open (push, reads, first frame)", listOpen, 150.0);
    bench::ReportBest("ski jumper list: one filter keystroke and its frame", listKey, 30.0);
    bench::ReportBest("player statistics: open (load, rows, first frame)", statsOpen, 150.0);
    bench::ReportBest("player statistics: one filter keystroke and its frame", statsKey, 30.0);
    std::printf("%-58s median %8.2f ms\n", "rescan of the ski jumper folder alone (list not shown)",
                bench::Median(jumperRescan));
    std::printf("%-58s median %8.2f ms\n", "rescan of the custom hill folder alone (table not shown)",
                bench::Median(hillRescan));
}

} // namespace

int main(int argc, char** argv)
{
    return bench::RunOnFolders(argc, argv, "frontlists_bench", 10, Measure);
}
