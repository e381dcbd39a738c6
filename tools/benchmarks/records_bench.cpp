// The hill record tables with many hills: a global reply of 3,000 hills (300
// of them custom hills that are installed) made into the filled table, and
// one filter keystroke, beside CMGlobalHillRecords::ParseServerReply alone;
// the local records browser of 1,000 custom hills scrolled a row a frame,
// beside reading the first entries of the rows it shows. Figures are the
// window manager thread's processor time without the software renderer's
// drawing.
//
// Usage: records_bench <program folder> <work folder> [runs]
// Needs a display (tools/bench runs it under Xvfb when there is none).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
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
#include "engine/app/window_manager.h"
#include "engine/graphics/render_device.h"
#include "frontend/front_end.h"
#include "gui/edit_box.h"
#include "gui/scroll_bars.h"
#include "hill/global_hill_records.h"
#include "hill/hill_catalogue.h"
#include "hill/hill_records.h"
#include "jumpers/jumper_models.h"
#include "platform/timing.h"
#include "records/global_hill_records_screen.h"
#include "records/local_hill_records_screen.h"
#include "records/local_hill_row.h"
#include "records/record_screens.h"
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

constexpr uint32_t kCustomHills = 1000;
constexpr uint32_t kReplyHills = 3000;
constexpr uint32_t kReplyCustomHills = 300;

void Measure(const fs::path& programFolder, const fs::path& work, int runs)
{
    bench::UserData data(programFolder, work / "home");
    bench::WriteCustomHills(kCustomHills);
    CMFrontEndParts parts;
    AddRecordScreens(parts);
    bench::FrontEndScreen ui(data, parts);
    CMFrontEnd* frontEnd = ui.frontEnd.Get();
    guitest::GlScreen& screen = ui.screen;
    ui.WaitForCustomHills(kCustomHills, 6000);
    CMHillCatalogue& catalogue = *frontEnd->GetCustomHillCatalogue();
    CMFileList& customHills = *frontEnd->GetCustomHillFiles();

    // The reply: the built-in hills, 300 installed custom hills, and made-up
    // hills up to 3,000 lines.
    std::string reply = "OK\n0\n0\n0\n*\nNOR\tAUT\tFIN\n";
    uint32_t lines = 0;
    const auto line = [&](const std::string& key)
    {
        reply += key + "\tJumper " + std::to_string(lines) + "\t1\tNOR\t2026-01-01\t" +
                 std::to_string(100 + lines % 150) + ".5\t" + std::to_string(lines + 1) + "\t" +
                 std::to_string(lines + 1) + "\n";
        ++lines;
    };
    const CMFileList& hills = *frontEnd->GetHillFiles();
    for (uint32_t i = 0; i < hills.GetCount(); ++i)
        line(WideToUtf8(hills.GetName(i)));
    for (uint32_t i = 0; i < kReplyCustomHills && i < customHills.GetCount(); ++i)
        line(WideToUtf8(*catalogue.GetIdByFile(customHills.GetName(i))) + "*");
    while (lines < kReplyHills)
        line("Elsewhere " + std::to_string(lines));
    const auto* bytes = reinterpret_cast<const uint8_t*>(reply.data());
    const auto size = static_cast<uint32_t>(reply.size());

    // The local records of every custom hill, so that each shown row reads
    // a file.
    for (uint32_t i = 0; i < customHills.GetCount(); ++i)
    {
        CMHillRecords records;
        records.Insert(u"Jumper", u"2026-01-01", 120.0f);
        records.SaveAs(CMLocalHillRecordsScreen::GetCustomRecordPath(*catalogue.GetIdByFile(customHills.GetName(i))));
    }

    auto* global = static_cast<CMGlobalHillRecordsScreen*>(frontEnd->GetScreen(ScreenId::GlobalHillRecords));
    auto* local = static_cast<CMLocalHillRecordsScreen*>(frontEnd->GetScreen(ScreenId::LocalHillRecords));
    std::vector<double> parse, fill, key, scroll, reads;
    size_t rows = 0;
    for (int run = 0; run < runs; ++run)
    {
        frontEnd->PushScreen(ScreenId::GlobalHillRecords);
        global->GetHttpClient()->Abort();
        bench::RunUiFrame(screen);
        {
            CMGlobalHillRecords alone;
            const double start = ReadThreadCpuSeconds();
            alone.ParseServerReply(bytes, size);
            parse.push_back((ReadThreadCpuSeconds() - start) * 1e3);
        }
        fill.push_back(ui.Measure([&] { global->OnReply(200, bytes, size); }));
        rows = global->GetRows().size();
        key.push_back(ui.Measure([&] { global->GetFilterBox()->SetText(u"j", true); }));
        ui.Measure([&] { frontEnd->PopScreen(kPopDone); });

        frontEnd->PushScreen(ScreenId::LocalHillRecords);
        bench::RunUiFrame(screen);
        for (uint32_t step = 1; step <= 40; ++step)
            scroll.push_back(ui.Measure([&] { local->GetScrollBar()->ScrollTo(step); }));
        // The files alone: the first entries of one screenful of rows.
        const auto& localRows = local->GetRows();
        const double start = ReadThreadCpuSeconds();
        for (size_t k = 0; k < 25 && k < localRows.size(); ++k)
        {
            CMHillRecords records;
            try
            {
                records.Load(localRows[k]->GetRecordPath(), true);
            }
            catch (const CMExceptionFileNotFound&)
            {
                // The built-in hills have no records here.
            }
        }
        reads.push_back((ReadThreadCpuSeconds() - start) * 1e3 / 25.0);
        ui.Measure([&] { frontEnd->PopScreen(kPopDone); });
    }
    std::printf("global reply of %u hills, %zu rows in the table; local browser of %u rows; %d runs\n", lines, rows,
                static_cast<uint32_t>(local->GetRows().size()), runs);
    bench::ReportBest("global: ParseServerReply alone", parse, 100.0);
    bench::ReportBest("global: reply to the filled table and its frame", fill, 100.0);
    bench::ReportBest("global: one filter keystroke and its frame", key, 16.0);
    bench::ReportBest("local: one row of scrolling and its frame", scroll, 5.0);
    std::printf("%-58s median %8.3f ms\n", "local: reading one row's first entry alone",
                bench::Median(reads));
}

} // namespace

int main(int argc, char** argv)
{
    return bench::RunOnFolders(argc, argv, "records_bench", 5, Measure);
}
