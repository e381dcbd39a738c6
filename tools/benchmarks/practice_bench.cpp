// Practice on the flying hill: the start of a run as the hill click starts
// it (the hill's load, its scene and the first jump) and the first frame of
// the jump, beside the hill's full load alone. Figures are wall-clock times
// of the window manager thread; the first frame's software drawing is
// counted apart.
//
// Usage: practice_bench <program folder> <work folder> [runs]
// Needs a display (tools/bench runs it under Xvfb when there is none).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <ode/ode.h>

#include "core/display_settings.h"
#include "core/exception.h"
#include "core/file_globals.h"
#include "core/file_system.h"
#include "core/language_table.h"
#include "core/program_keys.h"
#include "core/signed_file_reader.h"
#include "core/text_conversion.h"
#include "engine/app/clock.h"
#include "engine/app/direct_input.h"
#include "engine/app/window_manager.h"
#include "frontend/light_maps.h"
#include "hill/hill.h"
#include "jumpers/jumper_models.h"
#include "jumpers/player.h"
#include "practice/practice_mode.h"
#include "tests/gui/gl_screen.h"
#include "tools/benchmarks/bench_stats.h"
#include "tools/benchmarks/bench_user_data.h"
#include "tools/benchmarks/ui_frame.h"

namespace
{

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr const char16_t* kHill = u"Gorazdna-HS232-SLO";

double Since(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

void Report(const char* what, const std::vector<double>& samples, double goal)
{
    std::printf("%-58s median %8.1f ms  best %8.1f ms", what, bench::Median(samples),
                *std::min_element(samples.begin(), samples.end()));
    if (goal > 0.0)
        std::printf("  (goal: at most %.0f ms)", goal);
    std::printf("\n");
}

void Measure(const fs::path& programFolder, const fs::path& work, int runs)
{
    bench::UserData data(programFolder, work / "home");
    CMPlayer player;
    player.SetName(u"Bench");
    player.SaveAs(GetDocumentsPath(u"Hovarin\\Players", true) + u"Bench.plr");

    guitest::GlScreen screen(1280, 960, data.GetFolder().ReadAllEntries());
    CMWindowManager* windowManager = screen.GetWindowManager();
    // The jump steps by the clock: a stopped one would never reach a step.
    windowManager->GetClock()->SetTimeSource([] { return PreciseTime(); });
    const CMRsaPublicKey& dataKey = data.GetKeys().GetRsaKey(program_key::kData);
    CMSignedFileReader dataReader(dataKey.exponent, dataKey.modulus);
    windowManager->GetLanguageTable()->Load(dataReader, u"Data Files\\Languages\\English.lan", u"HVR4-1.13.0");
    const CMJumperModels models = RegisterJumperModels(*windowManager->GetD3DDevice()->GetModelCache());
    const CMLightMaps lightMaps(*windowManager->GetD3DDevice());
    windowManager->GetDirectInput()->Create();

    std::vector<double> alone, start, frame, total;
    for (int run = 0; run < runs; ++run)
    {
        {
            const Clock::time_point t0 = Clock::now();
            CMHill hill;
            hill.Load(CMHill::GetHillFilePath(kHill, false), false, GetVisibilitySetting(), false);
            alone.push_back(Since(t0));
        }
        CMCountedPtr<CMPracticeMode> mode(new CMPracticeMode(windowManager));
        mode->SetHill(kHill, false);
        mode->SetDate(2011, 1, 15);
        mode->SetTime(13.0f);
        mode->SetWind(CMVector3(-1.0f, 0.0f, 0.0f));
        mode->LoadPlayer(u"Bench");
        mode->SetBib(u"Default", u"Default", false);
        screen.root->AddChild(mode.Get());
        const Clock::time_point t0 = Clock::now();
        mode->Start();
        start.push_back(Since(t0));
        if (mode->GetErrorBox() != nullptr)
            throw CMException(u"The hill did not start.");
        const Clock::time_point t1 = Clock::now();
        windowManager->RunDeferredCalls();
        bench::RunUiFrame(screen);
        frame.push_back(Since(t1));
        total.push_back(Since(t0));
        mode->Leave();
        mode->RemoveFromParent();
    }
    std::printf("practice on %s, %d runs\n", WideToUtf8(kHill).c_str(), runs);
    Report("click to the jump's first frame", total, 1000.0);
    Report("  start: hill load, records, scene build, first jump", start, 0.0);
    Report("  the first frame (drawing included)", frame, 0.0);
    Report("the hill's full load alone", alone, 0.0);
    std::printf("%-58s median %8.1f ms\n", "  so the scene build and the jump's set-up about",
                bench::Median(start) - bench::Median(alone));
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3)
    {
        std::fprintf(stderr, "usage: practice_bench <program folder> <work folder> [runs]\n");
        return 2;
    }
    const int runs = argc > 3 ? std::max(1, std::atoi(argv[3])) : 5;
    // The jump's physics, as the game's start-up sets it up.
    dInitODE2(0);
    dAllocateODEDataForThread(dAllocateMaskAll);
    int result = 0;
    try
    {
        Measure(fs::absolute(argv[1]), fs::absolute(argv[2]), runs);
    }
    catch (const CMException& error)
    {
        std::fprintf(stderr, "practice_bench: %s\n", WideToUtf8(error.GetMessage()).c_str());
        result = 1;
    }
    dCloseODE();
    return result;
}
