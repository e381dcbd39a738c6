// The individual competition's sheets with 70 entrants in 4 rounds, with and
// without a knockout first round: the sheet's Fill and first frame in each
// mode (the start list, the round under way, its result and the final
// result); the controller's continue to one CPU jump and the refill of the
// next paced CPU jump; a whole CPU round at delay 0. Beside them: the run's
// own jumps (RecordJump alone) and a bare list of 70 one-label rows with its
// first frame. Figures are processor times of the window manager thread,
// the software renderer's drawing of the frame included (its share is shown
// apart), and the wall-clock time of the same span. Goal: a sheet opens in
// 100 ms or less.
//
// Usage: sheets_bench <program folder> <work folder> [runs]
// Needs a display (tools/bench runs it under Xvfb when there is none).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <ode/ode.h>

#include "competition/cpu_ai.h"
#include "competition/individual_competition.h"
#include "competition/individual_result.h"
#include "competition/screens/individual_competition_controller.h"
#include "competition/screens/individual_competition_sheet.h"
#include "core/display_settings.h"
#include "core/exception.h"
#include "core/language_table.h"
#include "core/program_keys.h"
#include "core/random.h"
#include "core/signed_file_reader.h"
#include "core/text_conversion.h"
#include "engine/app/clock.h"
#include "engine/app/input_devices.h"
#include "engine/app/window_manager.h"
#include "engine/graphics/render_device.h"
#include "frontend/light_maps.h"
#include "gui/grid_viewport.h"
#include "gui/label.h"
#include "gui/widget_sheet.h"
#include "hill/hill.h"
#include "jumpers/jumper_models.h"
#include "jumpers/season/competition_settings.h"
#include "jumpers/ski_jumper.h"
#include "platform/timing.h"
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

constexpr uint32_t kEntrants = 70;
constexpr const char16_t* kHill = u"Lindvika-HS104-NOR";
constexpr double kGoal = 100.0;

struct Sample
{
    std::vector<double> total;
    std::vector<double> drawing;
    std::vector<double> wall;

    void Add(double ms, double drawingMs, double wallMs)
    {
        total.push_back(ms);
        drawing.push_back(drawingMs);
        wall.push_back(wallMs);
    }
};

void Report(const std::string& what, const Sample& sample, double goal)
{
    if (sample.total.empty())
        return;
    std::printf("%-46s median %7.2f ms  best %7.2f ms  drawing %6.2f ms  wall %7.2f ms", what.c_str(),
                bench::Median(sample.total), *std::min_element(sample.total.begin(), sample.total.end()),
                bench::Median(sample.drawing), bench::Median(sample.wall));
    bench::EndWithGoal(goal);
}

std::vector<std::unique_ptr<CMSkiJumper>> MakeJumpers()
{
    static const char16_t* const nations[] = {u"NOR", u"AUT", u"FIN", u"GER", u"SLO", u"POL", u"JPN"};
    std::vector<std::unique_ptr<CMSkiJumper>> jumpers;
    for (uint32_t i = 0; i < kEntrants; ++i)
    {
        auto jumper = std::make_unique<CMSkiJumper>();
        jumper->SetName(u"Jumper " + UnsignedToText(i + 1));
        jumper->SetNation(nations[i % 7]);
        // Skills spread over the table so that distances and ranks differ.
        for (uint32_t s = 0; s < CMSkiJumper::kSkillCount; ++s)
            jumper->SetSkill(s, 700.0f + static_cast<float>((i * 37) % 800));
        jumpers.push_back(std::move(jumper));
    }
    return jumpers;
}

CMCompetitionSettings Settings(bool knockout)
{
    CMCompetitionSettings settings(false);
    settings.SetQualificationRound(false);
    settings.SetRoundCount(4);
    const int32_t entrants[] = {-1, 50, 30, 20};
    for (uint32_t i = 0; i < CMCompetitionSettings::kMaxRounds; ++i)
        settings.SetRoundEntrants(i, i < 4 ? entrants[i] : -1);
    settings.SetKnockout(0, knockout);
    return settings;
}

class Bench
{
public:
    Bench(guitest::GlScreen& screen, const CMCountedPtr<CMHill>& hill, const CMCountedPtr<CMCpuAi>& cpuAi)
        : m_screen(screen), m_hill(hill), m_cpuAi(cpuAi), m_jumpers(MakeJumpers())
    {
        screen.GetWindowManager()->GetClock()->SetTimeSource([this] { return m_now; });
    }

    std::unique_ptr<CMIndividualCompetition> MakeRun(const CMCompetitionSettings& settings)
    {
        auto run = std::make_unique<CMIndividualCompetition>(m_hill, m_cpuAi, &settings);
        for (uint32_t i = 0; i < m_jumpers.size(); ++i)
            run->AddJumper(m_jumpers[i].get(), static_cast<uint32_t>(m_jumpers.size()) - i, 0, false, i);
        return run;
    }

    // The processor time of an action and the frame after it, and the
    // drawing's share.
    void Measure(Sample& sample, const std::function<void()>& action)
    {
        CMWindowManager* windowManager = m_screen.GetWindowManager();
        windowManager->GetClock()->Tick();
        const auto wallStart = std::chrono::steady_clock::now();
        const double start = ReadThreadCpuSeconds();
        action();
        windowManager->RunDeferredCalls();
        const double drawing = bench::RunUiFrame(m_screen);
        sample.Add(
            (ReadThreadCpuSeconds() - start) * 1e3, drawing * 1e3,
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - wallStart).count());
    }

    // A new widget of the screen's window manager, shown on the screen.
    template <typename Widget> CMCountedPtr<Widget> AddToScreen()
    {
        CMCountedPtr<Widget> widget(new Widget(m_screen.GetWindowManager()));
        m_screen.root->AddChild(widget.Get());
        return widget;
    }

    static void PlayRound(CMIndividualCompetition& run, uint32_t from)
    {
        for (uint32_t p = from; p < run.GetStartOrderCount(); ++p)
        {
            run.GetWind()->PrepareJump(GetClockSeed());
            run.SimulateCpuJump(run.GetStartOrderEntry(p));
        }
        run.FinishRound();
    }

    // The sheet alone on a run the benchmark plays: every mode in round 1
    // (all 70 rows) and the final result.
    void Sheets(bool knockout, const std::string& label)
    {
        const CMCompetitionSettings settings = Settings(knockout);
        auto run = MakeRun(settings);
        const CMCountedPtr<CMIndividualCompetitionSheet> sheet = AddToScreen<CMIndividualCompetitionSheet>();
        run->Begin();
        Measure(m_results[label + "sheet mode 0 (start list, 70 rows)"],
                [&] { sheet->Fill(run.get(), run->GetStartOrderEntry(0), kSheetStartList); });
        const uint32_t half = run->GetStartOrderCount() / 2;
        for (uint32_t p = 0; p < half; ++p)
        {
            run->GetWind()->PrepareJump(GetClockSeed());
            run->SimulateCpuJump(run->GetStartOrderEntry(p));
        }
        Measure(m_results[label + "sheet mode 1 (round under way)"],
                [&] { sheet->Fill(run.get(), run->GetStartOrderEntry(half), kSheetRoundRunning); });
        PlayRound(*run, half);
        Measure(m_results[label + "sheet mode 2 (round 1 result)"],
                [&] { sheet->Fill(run.get(), nullptr, kSheetRoundResult); });
        for (uint32_t round = 2; round <= 4; ++round)
        {
            run->NextRound();
            PlayRound(*run, 0);
        }
        Measure(m_results[label + "sheet mode 2 (final result)"],
                [&] { sheet->Fill(run.get(), nullptr, kSheetRoundResult); });
        sheet->RemoveFromParent();
    }

    // The controller as the player meets it: continue on the start list to
    // the first CPU jump, the paced refills after each CPU jump, continue to
    // the next start list, and a whole round at delay 0.
    void Controller(bool knockout, const std::string& label)
    {
        const CMCompetitionSettings settings = Settings(knockout);
        auto run = MakeRun(settings);
        const CMCountedPtr<CMIndividualCompetitionController> controller =
            AddToScreen<CMIndividualCompetitionController>();
        controller->SetCpuJumpDelay(100);
        controller->SetCompetition(run.get());
        bench::RunUiFrame(m_screen);
        Measure(m_results[label + "CONT to one CPU jump and its sheet"],
                [&] { controller->GetCompetitionSheet()->OnContinue(0); });
        while (controller->IsCpuRunning())
        {
            m_now += 101;
            Measure(m_results[label + "refill after one CPU jump"], [&] { controller->Update(); });
        }
        Measure(m_results[label + "CONT to the next start list"],
                [&] { controller->GetCompetitionSheet()->OnContinue(0); });
        controller->SetCpuJumpDelay(0);
        Measure(m_results[label + "CPU round at delay 0 and its result"],
                [&] { controller->GetCompetitionSheet()->OnContinue(0); });
        controller->Close();
        controller->RemoveFromParent();
    }

    // The run's own jumps of a round, without a sheet: 70 RecordJump calls.
    void OwnJumps()
    {
        const CMCompetitionSettings settings = Settings(false);
        auto run = MakeRun(settings);
        run->Begin();
        Sample& sample = m_results["run: 70 RecordJump calls alone"];
        const auto wallStart = std::chrono::steady_clock::now();
        const double start = ReadThreadCpuSeconds();
        for (uint32_t p = 0; p < run->GetStartOrderCount(); ++p)
            run->RecordJump(run->GetStartOrderEntry(p), 90.0f + static_cast<float>(p % 23), 100.0f + p, 0.0f,
                            0.0f, false);
        sample.Add(
            (ReadThreadCpuSeconds() - start) * 1e3, 0.0,
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - wallStart).count());
    }

    // A bare list of the sheet's size: 70 rows of one label each.
    void BareList()
    {
        CMWindowManager* windowManager = m_screen.GetWindowManager();
        CMCountedPtr<CMListView> list(
            new CMListView(windowManager, 50.0f, 200.0f, 1180.0f, 625.0f, 1180.0f, 25.0f));
        m_screen.root->AddChild(list.Get());
        // A label of the same font outside the figure: the sheet's fonts are
        // loaded already when it fills, so the font's load is not counted.
        CMCountedPtr<CMLabel> loaded(new CMLabel(windowManager, 0.0f, 0.0f, u"x", kDefaultFont, 24.0f,
                                                 0xFFFF77u, 1.0f, 1.0f, 0u, 0u, 0.0f, 0.0f));
        bench::RunUiFrame(m_screen);
        Measure(m_results["bare list of 70 one-label rows"],
                [&]
                {
                    for (uint32_t i = 0; i < kEntrants; ++i)
                    {
                        CMCountedPtr<CMLabel> row(
                            new CMLabel(windowManager, 0.0f, 25.0f * static_cast<float>(i),
                                        u"Jumper " + UnsignedToText(i + 1), kDefaultFont, 24.0f, 0xFFFF77u,
                                        1.0f, 1.0f, 0u, 0u, 0.0f, 0.0f));
                        list->AddChild(row.Get());
                    }
                });
        list->RemoveFromParent();
    }

    void Print(int runs) const
    {
        std::printf("%u entrants, 4 rounds (70/50/30/20), hill %s; %d runs\n", kEntrants,
                    WideToUtf8(kHill).c_str(), runs);
        for (const char* ko : {"", "KO: "})
        {
            for (const char* what : {"sheet mode 0 (start list, 70 rows)", "sheet mode 1 (round under way)",
                                     "sheet mode 2 (round 1 result)", "sheet mode 2 (final result)",
                                     "CONT to one CPU jump and its sheet", "refill after one CPU jump",
                                     "CONT to the next start list", "CPU round at delay 0 and its result"})
            {
                const auto found = m_results.find(std::string(ko) + what);
                if (found != m_results.end())
                    Report(std::string(ko) + what, found->second, kGoal);
            }
        }
        for (const char* what : {"run: 70 RecordJump calls alone", "bare list of 70 one-label rows"})
        {
            const auto found = m_results.find(what);
            if (found != m_results.end())
                Report(what, found->second, 0.0);
        }
    }

private:
    guitest::GlScreen& m_screen;
    CMCountedPtr<CMHill> m_hill;
    CMCountedPtr<CMCpuAi> m_cpuAi;
    std::vector<std::unique_ptr<CMSkiJumper>> m_jumpers;
    std::map<std::string, Sample> m_results;
    uint32_t m_now = 100000;
};

void Measure(const fs::path& programFolder, const fs::path& work, int runs)
{
    bench::UserData data(programFolder, work / "home");
    bench::JumpingScreen game(data);
    guitest::GlScreen& screen = game.screen;

    // The hill in full: the controller's jump screen builds its scene.
    CMCountedPtr<CMHill> hill(new CMHill());
    hill->Load(CMHill::GetHillFilePath(kHill, false), false, GetVisibilitySetting(), false);
    CMCountedPtr<CMCpuAi> cpuAi(new CMCpuAi(static_cast<int32_t>(hill->GetK()), hill->GetHillSize(),
                                            hill->GetMeterValue(), hill->IsFlyingHill()));
    cpuAi->LoadShipped(u"Data Files\\Hills\\" + std::u16string(kHill) + u".cpu");

    Bench bench(screen, hill, cpuAi);
    for (int run = 0; run < runs; ++run)
    {
        SetClockSeedSourceForTesting(CMClockSeedReadings{1, static_cast<uint32_t>(run)});
        for (const bool knockout : {false, true})
        {
            const std::string label = knockout ? "KO: " : "";
            bench.Sheets(knockout, label);
            bench.Controller(knockout, label);
        }
        bench.OwnJumps();
        bench.BareList();
    }
    bench.Print(runs);
    screen.root->RemoveAllChildren();
}

} // namespace

int main(int argc, char** argv)
{
    return bench::WithOde(false, [&] { return bench::RunOnFolders(argc, argv, "sheets_bench", 5, Measure); });
}
