// A 12-team competition (four members, two rounds) on the normal built-in
// hill with its shipped CPU table, played by the team controller at delay 0
// through its continue clicks: the start (the run's begin and the jump
// screen's scene), every continue (a member group of CPU jumps and the
// sheet's fill), each sheet fill alone on the final result and the same
// CPU jumps without any screen. Then the team jump screen of a person's
// member from PrepareJump to its first frame. Last the team selection
// screens (10 and 11) over 60 teams of 400 ski jumpers: the push to the
// first frame, a filter keystroke and a drag in the start list. Wall-clock
// times of the window manager thread.
//
// Usage: teamscreens_bench <program folder> <work folder> [runs]
// Needs a display (tools/bench runs it under Xvfb when there is none).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <ode/ode.h>

#include "competition/screens/offline_cup_screens.h"
#include "competition/screens/team_competition_controller.h"
#include "competition/screens/team_competition_sheet.h"
#include "competition/screens/team_jump_screen.h"
#include "competition/screens/team_qualification_sheet.h"
#include "competition/screens/team_selection_screen.h"
#include "competition/team_competition.h"
#include "core/exception.h"
#include "core/language_table.h"
#include "core/random.h"
#include "core/signed_file_reader.h"
#include "core/text_conversion.h"
#include "core/user_folders.h"
#include "engine/app/clock.h"
#include "engine/app/input_devices.h"
#include "engine/app/window_manager.h"
#include "frontend/front_end.h"
#include "frontend/light_maps.h"
#include "gui/edit_box.h"
#include "gui/grid_viewport.h"
#include "gui/team_rows.h"
#include "jump/wind.h"
#include "jumpers/jumper_models.h"
#include "jumpers/player.h"
#include "jumpers/season/start_lists.h"
#include "jumpers/season/team.h"
#include "jumpers/ski_jumper.h"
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
using bench::Clock;

constexpr const char16_t* kHill = u"Lindvika-HS104-NOR";
constexpr uint32_t kTeams = 12;

// Prints the median and the worst sample on one line. A goal of 0 means that there is none and
// leaves out the verdict. The verdict compares the median alone, so one slow run can't miss the
// goal. The samples must not be empty, because the result of max_element is dereferenced.
void Report(const char* what, const std::vector<double>& samples, double goal)
{
    std::printf("%-58s median %8.2f ms  worst %8.2f ms", what, bench::Median(samples),
                *std::max_element(samples.begin(), samples.end()));
    if (goal > 0.0)
        std::printf("  (goal: at most %.0f ms: %s)", goal, bench::Median(samples) <= goal ? "met" : "missed");
    std::printf("\n");
}

// Owns the teams and ski jumpers of the competitions. The teams and the runs are given raw
// pointers into it, so a roster has to outlive every run made from it.
struct Roster
{
    explicit Roster(CMPlayer* player)
    {
        const char16_t* const codes[kTeams] = {u"AUT", u"FIN", u"GER", u"NOR", u"POL", u"SLO",
                                                u"JPN", u"SUI", u"CZE", u"USA", u"ITA", u"FRA"};
        for (uint32_t t = 0; t < kTeams; ++t)
        {
            teams.push_back(std::make_unique<CMTeam>(false));
            teams.back()->SetName(codes[t]);
            for (uint32_t m = 0; m < 4; ++m)
            {
                jumpers.push_back(std::make_unique<CMSkiJumper>());
                jumpers.back()->SetName(std::u16string(codes[t]) + u" Jumper " + UnsignedToText(m + 1));
                jumpers.back()->SetNation(codes[t]);
                // The skills rise with the team and the member: 800 for the first member of the
                // first team, 800 + 40 * (11 + 3) = 1360 for the last member of the last team. All
                // skills of one jumper are equal.
                for (uint32_t s = 0; s < CMSkiJumper::kSkillCount; ++s)
                    jumpers.back()->SetSkill(s, 800.0f + 40.0f * static_cast<float>(t + m));
                teams.back()->SetMemberJumper(m, jumpers.back().get());
            }
        }
        // The person is always member 1 of team 0. Measure relies on both numbers when it looks up
        // the start position and picks the group.
        if (player != nullptr)
            teams[0]->GetMemberJumper(1)->SetPlayer(player);
    }

    std::unique_ptr<CMTeamCompetition> MakeRun(const CMCompetitionSettings& settings) const
    {
        auto run = std::make_unique<CMTeamCompetition>(kHill, false, &settings);
        // The second argument falls from 12 for team 0 to 1 for team 11, while the last one rises
        // from 0 to 11.
        for (uint32_t t = 0; t < kTeams; ++t)
            run->AddTeam(teams[t].get(), kTeams - t, 0, t);
        return run;
    }

    std::vector<std::unique_ptr<CMTeam>> teams;
    std::vector<std::unique_ptr<CMSkiJumper>> jumpers;
};

constexpr uint32_t kPoolTeams = 60;
constexpr uint32_t kPoolJumpers = 400;

// 400 ski jumpers of 60 nations, a team and a super team of each nation and
// season start lists of 30 of them.
void WriteSelectionData()
{
    const std::vector<std::u16string>& codes = CMTeamSelectionScreen::GetNationCodes();
    std::vector<std::vector<std::u16string>> members(kPoolTeams);
    // The jumpers are dealt out to the nations in turn. 400 = 6 * 60 + 40, so the first 40 nations
    // get seven and the other 20 get six. A team below may therefore have at most six members, or
    // members[t][m] would read past the end.
    for (uint32_t i = 0; i < kPoolJumpers; ++i)
    {
        CMSkiJumper jumper;
        jumper.SetName(u"Jumper " + UnsignedToText(i + 1));
        jumper.SetNation(codes[i % kPoolTeams]);
        // The id is the file name without its extension, and the teams name their members by the
        // same string. The two must stay alike for a member to be found.
        const std::u16string id = jumper.GetName() + u"-" + codes[i % kPoolTeams];
        jumper.Save(GetUserFilePath(kSkiJumpersFolder, id + u".xml"));
        members[i % kPoolTeams].push_back(id);
    }
    CMTeamStartList teams;
    for (uint32_t t = 0; t < kPoolTeams; ++t)
    {
        for (bool superTeam : {false, true})
        {
            CMTeam team(superTeam);
            team.SetName(codes[t]);
            for (uint32_t m = 0; m < team.GetMemberCount(); ++m)
                team.SetMember(m, members[t][m]);
            team.Save(GetDocumentsPath(superTeam ? kSuperTeamsFolder : kTeamsFolder, true) + codes[t] +
                      u".xml");
        }
        if (t % 2 == 0)
            teams.Add(codes[t]);
    }
    teams.Save(GetUserFilePath(kOfflineGameFolder, u"Team Start List.xml"));
    teams.Save(GetUserFilePath(kOfflineGameFolder, u"Super Team Start List.xml"));
}

void MeasureSelection(guitest::GlScreen& screen, int runs)
{
    // The files have to be on disk before a selection screen is pushed, since the figures are
    // meant for full lists.
    WriteSelectionData();
    CMFrontEndParts parts;
    AddOfflineCupScreens(parts);
    CMCountedPtr<CMFrontEnd> frontEnd(new CMFrontEnd(screen.GetWindowManager(), parts));
    screen.root->AddChild(frontEnd.Get());
    frontEnd->Restart();
    bench::RunUiFrame(screen);
    for (ScreenId id : {ScreenId::TeamSelection, ScreenId::SuperTeamSelection})
    {
        // The cast is unchecked: both ids must be registered with a CMTeamSelectionScreen.
        auto& selection = *static_cast<CMTeamSelectionScreen*>(frontEnd->GetScreen(id));
        std::vector<double> push, filter, drag;
        for (int r = 0; r < runs; ++r)
        {
            // t0 is set again before each of the three actions, and each span ends with a drawn
            // frame. Work left to the next frame is thus charged to the action that caused it.
            Clock::time_point t0 = Clock::now();
            frontEnd->PushScreen(id);
            bench::RunUiFrame(screen);
            push.push_back(bench::MillisecondsSince(t0));
            t0 = Clock::now();
            // The text is set in one call in place of a typed key. It stays in the box, so the
            // drag below is measured with the filter on.
            selection.GetFilterBox()->SetText(u"u", true);
            bench::RunUiFrame(screen);
            filter.push_back(bench::MillisecondsSince(t0));
            // front() needs at least one row. WriteSelectionData saves 30 teams in each of the two
            // start lists.
            CMTeamRow* entry = selection.GetStartListRows().front().Get();
            const float y = 200.0f + 300.0f;
            t0 = Clock::now();
            // The drag handlers are called directly, without pointer input. All three get the same
            // height, 200 + 300 = 500, so the row is picked up and dropped within one frame.
            selection.OnDragBegin(entry, nullptr, 0.0f, y);
            selection.OnDragOver(entry, selection.GetStartListView(), 0.0f, y);
            selection.OnDragEnd(entry, nullptr, 0.0f, y);
            bench::RunUiFrame(screen);
            drag.push_back(bench::MillisecondsSince(t0));
            // The pop and its frame are outside the timed spans, so the next push doesn't pay for
            // them.
            frontEnd->PopScreen(kPopDone);
            bench::RunUiFrame(screen);
        }
        std::printf("%s selection, %u teams, %u ski jumpers, %zu in the start list\n",
                    id == ScreenId::TeamSelection ? "team" : "super team", kPoolTeams, kPoolJumpers,
                    selection.GetStartListRows().size());
        Report("push to the first frame", push, 100.0);
        Report("a filter keystroke to the next frame", filter, 0.0);
        Report("a drag in the start list to the next frame", drag, 0.0);
    }
    frontEnd->RemoveFromParent();
}

void Measure(const fs::path& programFolder, const fs::path& work, int runs)
{
    bench::UserData data(programFolder, work / "home");
    bench::JumpingScreen game(data);
    guitest::GlScreen& screen = game.screen;
    CMWindowManager* windowManager = game.windowManager;
    // Constant readings replace the clock as the source of the seeds, so the winds prepared from
    // GetClockSeed don't depend on when the benchmark runs. The override is taken back at the end
    // of this function.
    SetClockSeedSourceForTesting(CMClockSeedReadings{1300000000u, 5000u});

    CMCompetitionSettings settings(false);
    settings.SetType(CMCompetitionSettings::kTeam);
    settings.ResetRoundsForType(false);
    settings.SetQualificationRound(false);
    const Roster cpuRoster(nullptr);

    std::vector<double> start, group, fill, cpuAlone, playedRun, jumpScreen;
    for (int r = 0; r < runs; ++r)
    {
        // The CPU jumps alone: the same run without screens.
        {
            auto run = cpuRoster.MakeRun(settings);
            const Clock::time_point t0 = Clock::now();
            run->Begin();
            // Rounds count from 1, and NextRound is called only between rounds, so once for two
            // rounds. The start order count is read again for each group rather than taken as 12.
            for (uint32_t round = 1; round <= settings.GetRoundCount(); ++round)
            {
                for (uint32_t m = 0; m < 4; ++m)
                {
                    run->SetCurrentGroup(m);
                    for (uint32_t p = 0; p < run->GetStartOrderCount(); ++p)
                    {
                        // The wind is prepared before each jump, as it is for the person's jump
                        // further down.
                        run->GetWind()->PrepareJump(GetClockSeed());
                        run->SimulateCpuJump(run->GetStartOrderEntry(p), m);
                    }
                    run->FinishGroup();
                }
                if (round < settings.GetRoundCount())
                    run->NextRound();
            }
            cpuAlone.push_back(bench::MillisecondsSince(t0));
        }
        // Each repetition plays a fresh competition. It is declared before the controller, so it
        // is destroyed after the controller's pointer is released.
        auto run = cpuRoster.MakeRun(settings);
        CMCountedPtr<CMTeamCompetitionController> controller(new CMTeamCompetitionController(windowManager));
        controller->SetCpuJumpDelay(0);
        screen.root->AddChild(controller.Get());
        bool over = false;
        // Receives the finished event and sets the flag that ends the click loop; the event's
        // number is ignored. The controller keeps the address of this local object, which
        // therefore has to stay in scope while clicks are handled.
        struct Watch
        {
            bool* flag;
            void On(int32_t) { *flag = true; }
        } watch{&over};
        controller->Connect(CMCompetitionController::kFinishedEvent, &watch, &Watch::On, 0);
        Clock::time_point t0 = Clock::now();
        controller->SetCompetition(run.get());
        start.push_back(bench::MillisecondsSince(t0));
        double played = 0.0;
        // The limit of 100 clicks ends the loop even if the finished event never comes.
        for (int click = 0; click < 100 && !over; ++click)
        {
            t0 = Clock::now();
            controller->GetCompetitionSheet()->OnContinue(0);
            // Work that the click puts off runs here, inside the timed span. Without this call it
            // would be missing from the figure.
            windowManager->RunDeferredCalls();
            const double ms = bench::MillisecondsSince(t0);
            played += ms;
            // The mode is read after the click. Clicks that lead to another sheet, and the one
            // that finishes the run on a round result, count in the whole run's time but not as a
            // member group.
            if (controller->GetSheetMode() == kSheetRoundRunning ||
                (controller->GetSheetMode() == kSheetRoundResult && !over))
                group.push_back(ms);
        }
        playedRun.push_back(played);
        // The run is over by now, so the sheet is filled with complete results. Ten fills a
        // repetition give 50 samples for five runs.
        for (int i = 0; i < 10; ++i)
        {
            t0 = Clock::now();
            controller->GetCompetitionSheet()->Fill(run.get(), nullptr, 0, kSheetRoundResult);
            fill.push_back(bench::MillisecondsSince(t0));
        }
        controller->Close();
        controller->RemoveFromParent();
    }

    // A person's member on the team jump screen.
    CMPlayer player;
    player.SetName(u"Bench");
    const Roster personRoster(&player);
    auto run = personRoster.MakeRun(settings);
    CMCountedPtr<CMTeamJumpScreen> jump(new CMTeamJumpScreen(windowManager));
    screen.root->AddChild(jump.Get());
    run->Begin();
    jump->SetCompetition(run.get());
    uint32_t position = 0;
    // Finds the start position of the person's team. The loop has no bound: it relies on Begin
    // having put that team in the start order.
    while (run->GetStartOrderEntry(position)->GetTeam() != personRoster.teams[0].get())
        ++position;
    run->SetCurrentGroup(1);
    // The screen waits for its clock to move before it steps: every reading
    // is a millisecond later.
    uint32_t now = 100000;
    // The source holds a reference to now and stays installed during MeasureSelection, which
    // returns before now goes out of scope. The reported times come from bench::Clock and are not
    // affected.
    windowManager->GetClock()->SetTimeSource([&now] { return now++; });
    for (int r = 0; r < runs; ++r)
    {
        run->GetWind()->PrepareJump(GetClockSeed());
        const Clock::time_point t0 = Clock::now();
        // The sample runs from preparing the jump through the deferred calls to the drawn frame.
        // Leave comes after the reading, so leaving the screen isn't counted.
        jump->PrepareJump(position, 1);
        jump->ResetView();
        windowManager->RunDeferredCalls();
        bench::RunUiFrame(screen);
        jumpScreen.push_back(bench::MillisecondsSince(t0));
        jump->Leave();
    }
    jump->ClearScene();
    jump->RemoveFromParent();

    std::printf("team competition, %u teams of 4, 2 rounds, on %s, %d runs\n", kTeams, WideToUtf8(kHill).c_str(),
                runs);
    Report("start: begin and the jump screen's scene", start, 0.0);
    Report("a continue: a member group of CPU jumps and a fill", group, 0.0);
    Report("a sheet fill alone (final result, 60 lines)", fill, 10.0);
    Report("the whole run through its continues", playedRun, 0.0);
    Report("the same CPU jumps alone, no screens", cpuAlone, 0.0);
    Report("team jump screen: PrepareJump to the first frame", jumpScreen, 100.0);
    MeasureSelection(screen, runs);
    SetClockSeedSourceForTesting(std::nullopt);
}

} // namespace

int main(int argc, char** argv)
{
    // Measure runs entirely inside WithOde, so its local objects are destroyed before control goes
    // back there.
    return bench::WithOde(true,
                          [&] { return bench::RunOnFolders(argc, argv, "teamscreens_bench", 5, Measure); });
}
