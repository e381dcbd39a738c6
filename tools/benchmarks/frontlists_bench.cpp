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
#include "tools/benchmarks/bench_stats.h"
#include "tools/benchmarks/bench_user_data.h"
#include "tools/benchmarks/ui_frame.h"

namespace
{

namespace fs = std::filesystem;

constexpr uint32_t kJumpers = 1000;
constexpr uint32_t kCustomHills = 300;

std::u16string Number(uint32_t n)
{
    return UnsignedToText(n);
}

// 1,000 jumpers of ten nations; 300 custom hills with an identity each.
void WriteData()
{
    const char16_t* const nations[] = {u"FIN", u"NOR", u"AUT", u"GER", u"SLO", u"POL", u"JPN", u"SUI", u"CZE", u"USA"};
    for (uint32_t i = 0; i < kJumpers; ++i)
    {
        CMSkiJumper jumper;
        jumper.Save(GetDocumentsPath(u"Hovarin\\Ski Jumpers", true) + u"Jumper " + Number(i) + u" Lastname-" +
                    nations[i % 10] + u".xml");
    }
    for (uint32_t i = 0; i < kCustomHills; ++i)
    {
        const std::string text = "<hill name=\"Hill " + std::to_string(i) + "\"/>\n";
        gPlainFileWriter->Write(GetDocumentsPath(u"Hovarin\\Custom Hills", true) + u"Hill " + Number(i) + u"-NOR HS" +
                                    Number(100 + i % 140) + u".xml",
                                reinterpret_cast<const uint8_t*>(text.c_str()),
                                static_cast<uint32_t>(text.size() + 1), nullptr);
    }
}

void Report(const char* what, const std::vector<double>& samples, double goal)
{
    std::printf("%-58s median %8.2f ms  best %8.2f ms  (goal: at most %.0f ms)\n", what, bench::Median(samples),
                *std::min_element(samples.begin(), samples.end()), goal);
}

void Measure(const fs::path& programFolder, const fs::path& work, int runs)
{
    bench::UserData data(programFolder, work / "home");
    WriteData();

    guitest::GlScreen screen(1280, 960, data.GetFolder().ReadAllEntries());
    CMWindowManager* windowManager = screen.GetWindowManager();
    const CMRsaPublicKey& dataKey = data.GetKeys().GetRsaKey(program_key::kData);
    CMSignedFileReader dataReader(dataKey.exponent, dataKey.modulus);
    windowManager->GetLanguageTable()->Load(dataReader, u"Data Files\\Languages\\English.lan", u"HVR4-1.13.0");
    const CMJumperModels models = RegisterJumperModels(*windowManager->GetRenderDevice()->GetModelCache());
    {
        CMCountedPtr<CMFrontEnd> frontEnd(new CMFrontEnd(windowManager));
        screen.root->AddChild(frontEnd.Get());
        frontEnd->Restart();
        bench::RunUiFrame(screen);

        // The player: figures on every custom hill the catalogue knows.
        CMHillCatalogue& catalogue = *frontEnd->GetCustomHillCatalogue();
        CMFileList& customHills = *frontEnd->GetCustomHillFiles();
        for (int wait = 0; wait < 3000; ++wait)
        {
            catalogue.ProcessChanges();
            customHills.Rescan();
            uint32_t known = 0;
            for (uint32_t i = 0; i < customHills.GetCount(); ++i)
                known += catalogue.GetIdByFile(customHills.GetName(i)) != nullptr ? 1 : 0;
            if (customHills.GetCount() == kCustomHills && known == kCustomHills)
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        CMPlayer player;
        player.SetName(u"Bench");
        for (uint32_t i = 0; i < customHills.GetCount(); ++i)
        {
            if (const std::u16string* id = catalogue.GetIdByFile(customHills.GetName(i)))
            {
                player.AddJumpStatistics(*id + u"*", true, 100.0f + static_cast<float>(i % 30), 50.0f, i % 7 == 0);
                player.SetHillRecord(*id + u"*", u"2026-01-01", 110.0f, u"", u"", u"", true);
            }
        }
        const std::u16string playerPath = GetDocumentsPath(u"Hovarin\\Players", true) + u"Bench.plr";
        player.SaveAs(playerPath);
        frontEnd->GetPlayerFiles()->Rescan();

        std::vector<double> listOpen, listKey, statsOpen, statsKey, jumperRescan, hillRescan;
        auto* list = static_cast<CMSkiJumperListScreen*>(frontEnd->GetScreen(ScreenId::SkiJumperList));
        CMPlayerStatisticsScreen* stats = frontEnd->GetPlayerStatisticsScreen();
        // The window manager thread's processor time of an action, its
        // deferred handlers and the next frame, the software drawing apart
        // (a display adapter draws in the game).
        const auto measure = [&](const std::function<void()>& action)
        {
            const double start = ReadThreadCpuSeconds();
            action();
            windowManager->RunDeferredCalls();
            const double drawing = bench::RunUiFrame(screen);
            return (ReadThreadCpuSeconds() - start - drawing) * 1e3;
        };
        for (int run = 0; run < runs; ++run)
        {
            listOpen.push_back(measure([&] { frontEnd->PushScreen(ScreenId::SkiJumperList); }));
            listKey.push_back(measure([&] { list->GetFilterBox()->SetText(u"j", true); }));
            measure([&] { frontEnd->PopScreen(0); });
            statsOpen.push_back(measure(
                [&]
                {
                    stats->SetPlayer(playerPath);
                    frontEnd->PushScreen(ScreenId::PlayerStatistics);
                }));
            statsKey.push_back(measure([&] { stats->GetFilterBox()->SetText(u"h", true); }));
            measure([&] { frontEnd->PopScreen(0); });
            jumperRescan.push_back(measure([&] { frontEnd->GetSkiJumperFiles()->Rescan(); }));
            hillRescan.push_back(measure([&] { customHills.Rescan(); }));
        }
        std::printf("%u ski jumper files, a player with figures on %u custom hills, %d runs\n", kJumpers,
                    customHills.GetCount(), runs);
        Report("ski jumper list: open (push, reads, first frame)", listOpen, 150.0);
        Report("ski jumper list: one filter keystroke and its frame", listKey, 30.0);
        Report("player statistics: open (load, rows, first frame)", statsOpen, 150.0);
        Report("player statistics: one filter keystroke and its frame", statsKey, 30.0);
        std::printf("%-58s median %8.2f ms\n", "rescan of the ski jumper folder alone (list not shown)", bench::Median(jumperRescan));
        std::printf("%-58s median %8.2f ms\n", "rescan of the custom hill folder alone (table not shown)", bench::Median(hillRescan));
        frontEnd->PopAllScreens();
        frontEnd->RemoveFromParent();
    }
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3)
    {
        std::fprintf(stderr, "usage: frontlists_bench <program folder> <work folder> [runs]\n");
        return 2;
    }
    const int runs = argc > 3 ? std::max(1, std::atoi(argv[3])) : 10;
    try
    {
        Measure(fs::absolute(argv[1]), fs::absolute(argv[2]), runs);
    }
    catch (const CMException& error)
    {
        std::fprintf(stderr, "frontlists_bench: %s\n", WideToUtf8(error.GetMessage()).c_str());
        return 1;
    }
    return 0;
}
