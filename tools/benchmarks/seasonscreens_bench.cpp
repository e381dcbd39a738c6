// The season's screens on World-Cup-sized data: a 30-event calendar, 300
// custom hills, 100 jumpers, 10 custom cups and a Runtime folder after 29 of
// the competitions (played by CPU jumpers first). For each screen, the time
// from the push (with what its caller does first) to its first frame, with
// the software renderer's drawing shown apart; beside each, the file reads
// the screen makes, alone. Also the standings' page switch and export.
// Goal: 100 ms or less each.
//
// Usage: seasonscreens_bench <program folder> <roster folder> <work folder> [runs]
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

#include "competition/play_cpu_competition.h"
#include "competition/screens/calendar_screen.h"
#include "competition/screens/competition_setup_screen.h"
#include "competition/screens/cup_editor_screen.h"
#include "competition/screens/cup_standings_screen.h"
#include "competition/screens/edit_comp_screen.h"
#include "competition/screens/offline_cup_screens.h"
#include "competition/screens/offline_game.h"
#include "competition/screens/offline_game_screen.h"
#include "competition/screens/season_screen_checks.h"
#include "competition/season_state.h"
#include "core/display_settings.h"
#include "core/exception.h"
#include "core/file_globals.h"
#include "core/file_list.h"
#include "core/file_system.h"
#include "core/language_table.h"
#include "core/random.h"
#include "core/signed_file_reader.h"
#include "core/text_conversion.h"
#include "core/user_folders.h"
#include "frontend/front_end.h"
#include "gui/drop_down_list.h"
#include "hill/hill.h"
#include "hill/hill_catalogue.h"
#include "jumpers/jumper_models.h"
#include "jumpers/season/calendar.h"
#include "jumpers/season/cup.h"
#include "jumpers/season/start_lists.h"
#include "jumpers/ski_jumper.h"
#include "platform/timing.h"
#include "tests/gui/gl_screen.h"
#include "tools/benchmarks/bench_game_screen.h"
#include "tools/benchmarks/bench_main.h"
#include "tools/benchmarks/bench_stats.h"
#include "tools/benchmarks/bench_user_data.h"
#include "tools/benchmarks/ui_frame.h"

namespace
{

namespace fs = std::filesystem;
using bench::Clock;

// Fills a user folder with a large set-up, plays nearly the whole season into the Runtime folder,
// then drives the real front end through its screens and prints medians. Measure ties this
// together: the set-up must be written before the season is played, and the season played before
// the screens open, since each stage reads the files of the one before. Within a run the screens
// are pushed and popped in a fixed order, because some open from the one beneath. The plain file
// reads follow in the same run, with objects of their own.
constexpr uint32_t kEvents = 30;
// One less than kEvents, so that index 29 is still to come: the season state has a next
// competition to check, and the setup screen an event not yet held.
constexpr uint32_t kHeld = 29;
constexpr uint32_t kCustomHills = 300;
constexpr uint32_t kJumpers = 100;
constexpr uint32_t kCups = 10;
// Only printed beside the results; a slower screen doesn't make the program fail.
constexpr double kGoal = 100.0;

// Counts from one for a zero-based index: 0 gives "Cup 1". The set-up uses the text as cup name,
// file name and calendar reference, so the three match only while they all come from here.
std::u16string CupId(uint32_t i)
{
    return u"Cup " + UnsignedToText(i + 1);
}

// The set-up folder: the roster's, with jumpers up to 100, ten custom cups
// that every event counts for in turn, 300 custom hill files and a calendar
// of the roster's first 30 events.
void WriteSetUp(const fs::path& roster)
{
    std::u16string documents = GetDocumentsPath(kUserFolder, false);
    // std::filesystem takes a backslash as an ordinary character of a name on Linux, so the game's
    // path needs slashes before it can be joined with others.
    std::replace(documents.begin(), documents.end(), u'\\', u'/');
    const fs::path hovarin = fs::path(WideToUtf8(documents));
    for (const char* folder : {"Ski Jumpers", "Teams", "Super Teams", "Cups"})
        fs::copy(roster / folder, hovarin / folder,
                 fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    fs::create_directories(hovarin / "Offline Game");
    // The calendar and the individual start list are left out here because larger ones are built
    // from the roster's below.
    for (const char* file : {"Settings.xml", "Team Start List.xml", "Super Team Start List.xml"})
        fs::copy_file(roster / file, hovarin / "Offline Game" / file, fs::copy_options::overwrite_existing);
    const std::u16string setUp = GetDocumentsPath(kOfflineGameFolder, true);

    CMIndividualStartList list;
    list.Load(Utf8ToWide(fs::absolute(roster / "Individual Start List.xml").string()));
    const char16_t* nations[] = {u"NOR", u"AUT", u"GER", u"POL", u"SLO", u"JPN"};
    // Continues after the roster's own entries: with 64 of them it adds "Extra 64-SLO" (64 % 6 =
    // 4) up to "Extra 99", 36 jumpers. A list that already holds 100 gets none.
    for (uint32_t i = list.GetCount(); i < kJumpers; ++i)
    {
        CMSkiJumper jumper;
        jumper.SetName(u"Extra " + UnsignedToText(i));
        jumper.SetNation(nations[i % 6]);
        const std::u16string id = jumper.GetName() + u"-" + jumper.GetNation();
        // The file name and the list entry use the same id, which is how an entry leads to its
        // jumper's file.
        jumper.Save(GetUserFilePath(kSkiJumpersFolder, id + u".xml"));
        list.Add(id);
    }
    list.Save(setUp + u"Individual Start List.xml");

    for (uint32_t i = 0; i < kCups; ++i)
    {
        CMCup cup;
        cup.SetName(CupId(i));
        // Gives type 1 to the indices 2, 5 and 8, which are Cup 3, Cup 6 and Cup 9; the other
        // seven get type 0.
        cup.SetType(i % 3 == 2 ? 1 : 0);
        cup.Save(GetUserFilePath(kCupsFolder, CupId(i) + u".xml"));
    }
    for (uint32_t i = 0; i < kCustomHills; ++i)
    {
        const std::string text = "<hill name=\"Hill " + std::to_string(i) + "\"/>\n";
        // The size goes one past the text, so the closing zero byte is written too. The number in
        // the name runs from 100 to 239 and starts over at i = 140; the index in front keeps the
        // names distinct.
        gPlainFileWriter->Write(
            GetUserFilePath(kCustomHillsFolder, u"Hill " + UnsignedToText(i) + u"-HS" +
                                                    UnsignedToText(100 + i % 140) + u"-NOR.xml"),
            reinterpret_cast<const uint8_t*>(text.c_str()), static_cast<uint32_t>(text.size() + 1), nullptr);
    }

    CMCalendar all;
    all.Load(Utf8ToWide(fs::absolute(roster / "Calendar.xml").string()));
    CMCalendar calendar;
    for (uint32_t i = 0; i < kEvents; ++i)
    {
        // Starts over when the roster's calendar has fewer than 30 entries; it must have at least
        // one, or the remainder would divide by zero.
        const CMCalendarEntry& entry = *all.GetEntry(i % all.GetCount());
        CMCompetitionSettings settings(&entry.GetSettings());
        // Two cups, three places apart, so an event never names the same one twice: event 8 counts
        // for Cup 9 and, as 11 % 10 is 1, for Cup 2. Over 30 events each custom cup is added to
        // six.
        settings.AddCup(CupId(i % kCups));
        settings.AddCup(CupId((i + 3) % kCups));
        calendar.AddHill(entry.GetHillFile(), entry.IsCustom(), &settings);
    }
    calendar.Save(setUp + u"Calendar.xml");
}

// A new season from the set-up, 29 of its 30 competitions played by CPU
// jumpers and scored: the Runtime folder the screens read.
void PlaySeason()
{
    CMSeasonState state(u"World Cup", u"Ski Flying World Cup", u"Nations Cup", u"Under-23 Cup");
    state.PrepareNewSeason();
    CMCalendar calendar;
    calendar.Load(CMSeasonState::GetRuntimeFolder() + u"Calendar.xml");
    for (uint32_t index = 0; index < kHeld; ++index)
    {
        // Fixed readings that differ by competition, so a repeated benchmark plays from the same
        // ones and its Runtime folder stays comparable.
        SetClockSeedSourceForTesting(CMClockSeedReadings{1, index});
        const bool individual = calendar.GetEntry(index)->GetSettings().GetType() == CMCompetitionSettings::kIndividual;
        // Cups are loaded and the competitions counted anew before each start, as the round before
        // has just changed the results.
        state.LoadCups();
        state.RecountCompetitions();
        state.StartCompetition();
        if (individual)
        {
            PlayCpuCompetition(*state.GetIndividualRun());
            state.OnIndividualCompetitionFinished();
        }
        else
        {
            PlayCpuCompetition(*state.GetTeamRun());
            state.OnTeamCompetitionFinished();
        }
    }
    // Takes the fixed readings away again, so the screens measured later don't run with those of
    // the last competition played.
    SetClockSeedSourceForTesting(std::nullopt);
}

// Both vectors grow together, one entry a run, but in different units: total holds milliseconds,
// drawing holds seconds.
struct Sample
{
    std::vector<double> total;
    std::vector<double> drawing;
};

// Turns the drawing seconds into milliseconds and subtracts one median from the other: a total of
// 42 ms with 0.030 s of drawing leaves 12 ms. That is a difference of medians, not the median of
// each run's difference. Empty reads print as 0.00, meaning that nothing was measured beside that
// screen.
void Report(const char* what, const Sample& sample, const std::vector<double>& reads)
{
    const double total = bench::Median(sample.total);
    const double drawing = sample.drawing.empty() ? 0.0 : bench::Median(sample.drawing) * 1000.0;
    std::printf("%-34s %8.2f ms (drawing %7.2f, without %7.2f)  reads alone %7.2f ms  goal <= %.0f\n", what, total,
                drawing, total - drawing, reads.empty() ? 0.0 : bench::Median(reads), kGoal);
}

void Measure(const fs::path& programFolder, const fs::path& roster, const fs::path& work, int runs)
{
    // Made before the set-up, which asks for the documents folder at once, and kept until the end
    // because the game screen is built on it.
    bench::UserData data(programFolder, work / "home");
    WriteSetUp(roster);
    const Clock::time_point played = Clock::now();
    PlaySeason();
    std::printf("Runtime after %u of %u competitions (%u jumpers, %u cups, %u custom hills) in %.0f ms\n",
                kHeld, kEvents, kJumpers, kCups, kCustomHills, bench::MillisecondsSince(played));

    bench::GameScreen game(data);
    guitest::GlScreen& screen = game.screen;
    CMWindowManager* windowManager = game.windowManager;
    CMFrontEndParts parts;
    // The parts must be complete before the front end is constructed from them.
    AddOfflineCupScreens(parts);
    CMCountedPtr<CMFrontEnd> frontEnd(new CMFrontEnd(windowManager, parts));
    frontEnd->Restart();
    CMCountedPtr<CMOfflineGame> season(new CMOfflineGame(frontEnd.Get()));
    screen.root->AddChild(season.Get());
    frontEnd->SetRuntimeMode(true);
    season->Show();
    bench::RunUiFrame(screen);
    // The custom hill catalogue reads its folder on a thread of its own.
    CMFileList& customHills = *frontEnd->GetCustomHillFiles();
    // Waits at most 3,000 times 10 ms, about 30 s, and stops as soon as the 300 files are listed.
    // Without the wait, the first samples could be taken while the list is still filling.
    for (int wait = 0; wait < 3000 && customHills.GetCount() < kCustomHills; ++wait)
    {
        frontEnd->GetCustomHillCatalogue()->ProcessChanges();
        customHills.Rescan();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    frontEnd->GetCupFiles()->Rescan();
    // Untimed frames, so that work left over from starting up isn't charged to the first sample.
    for (int i = 0; i < 5; ++i)
        bench::RunUiFrame(screen);

    // These casts aren't checked at run time; they hold only while each id stands for the class
    // named here.
    auto& calendar = *static_cast<CMCalendarScreen*>(frontEnd->GetScreen(ScreenId::Calendar));
    auto& editor = *static_cast<CMCupEditorScreen*>(frontEnd->GetScreen(ScreenId::CupEditor));
    auto& hillInfo = *static_cast<CMEditCompScreen*>(frontEnd->GetScreen(ScreenId::EditComp));
    CMOfflineGameScreen& seasonScreen = *season->GetSeasonScreen();
    CMCupStandingsScreen& standings = *season->GetStandingsScreen();
    const std::u16string lastHill = [] {
        CMCalendar runtime;
        runtime.Load(CMSeasonState::GetRuntimeFolder() + u"Calendar.xml");
        // The name is copied into the returned string before the local calendar is destroyed. It
        // belongs to the event that the setup screen opens below, so screen and plain read use the
        // same hill.
        return runtime.GetEntry(kEvents - 1)->GetHillFile();
    }();

    // The action, then frames until the window manager's queue is empty.
    const auto timed = [&](Sample& sample, const std::function<void()>& action)
    {
        const Clock::time_point start = Clock::now();
        action();
        // The action may only queue its work; running the queue inside the timed span charges that
        // work to the screen that caused it.
        windowManager->RunDeferredCalls();
        // The frame returns its drawing time alone, in seconds, while the total below also covers
        // the action and the queue.
        const double drawing = bench::RunUiFrame(screen);
        sample.total.push_back(bench::MillisecondsSince(start));
        sample.drawing.push_back(drawing);
    };
    const auto reads = [](std::vector<double>& samples, const std::function<void()>& action)
    {
        const Clock::time_point start = Clock::now();
        action();
        samples.push_back(bench::MillisecondsSince(start));
    };
    const auto back = [&]
    {
        // Pops one screen and finishes the change with a frame outside any sample, so the next
        // push doesn't pay for it.
        frontEnd->PopScreen(kPopDone);
        windowManager->RunDeferredCalls();
        bench::RunUiFrame(screen);
    };

    Sample calendarPush, cupsPush, editorPush, hillPush, seasonPush, standingsPush, setupPush, syncPush, pageSwitch,
        exportPage;
    std::vector<double> calendarReads, cupsReads, editorReads, hillReads, seasonReads, standingsReads, setupReads;
    for (int run = 0; run < runs; ++run)
    {
        timed(seasonPush, [&] { season->Show(); });
        timed(calendarPush, [&] { frontEnd->PushScreen(ScreenId::Calendar); });
        // Needs the calendar on top, as the click is what opens the setup screen. The two calls of
        // back that follow remove the setup and then the calendar.
        timed(setupPush, [&] { calendar.OnEventClick(static_cast<int32_t>(kEvents - 1)); });
        back();
        back();
        timed(cupsPush, [&] { frontEnd->PushScreen(ScreenId::CupList); });
        timed(editorPush,
              [&]
              {
                  // Opening the cup counts towards the sample, as the list does it before pushing
                  // the editor. The cup changes with the run: run 0 takes Cup 1, run 9 takes Cup
                  // 10 and run 10 Cup 1 again.
                  editor.Open(CupId(static_cast<uint32_t>(run) % kCups));
                  frontEnd->PushScreen(ScreenId::CupEditor);
              });
        back();
        back();
        timed(hillPush,
              [&]
              {
                  hillInfo.LoadHillInfo(lastHill, false);
                  frontEnd->PushScreen(ScreenId::EditComp);
              });
        back();
        timed(syncPush, [&] { seasonScreen.ShowSyncDialog(); });
        // Answers the dialog outside the sample, so that it is out of the way before the standings
        // open.
        seasonScreen.OnSync(true);
        bench::RunUiFrame(screen);
        timed(standingsPush, [&] { season->OnShowStandings(0); });
        timed(pageSwitch,
              [&]
              {
                  CMDropDownList& selector = *standings.GetPageSelector();
                  // Moves to the next page and from the last back to the first: with four pages,
                  // index 3 goes to 0. The selection therefore changes whenever there are at least
                  // two pages.
                  selector.Select(static_cast<int32_t>((selector.GetSelectedIndex() + 1) % selector.GetCount()));
              });
        // Runs while the standings are still on top, on the page just chosen; only then are they
        // popped.
        timed(exportPage, [&] { standings.OnExport(); });
        back();

        // The same files read alone.
        reads(seasonReads,
              [&]
              {
                  // A state of its own, so its files are read again and not taken from the one
                  // behind the screens.
                  CMSeasonState state(u"World Cup", u"Ski Flying World Cup", u"Nations Cup", u"Under-23 Cup");
                  state.LoadRuntimeState();
                  CheckNextCompetitionEntrants(kHeld);
              });
        reads(standingsReads,
              [&]
              {
                  CMSeasonState state(u"World Cup", u"Ski Flying World Cup", u"Nations Cup", u"Under-23 Cup");
                  state.LoadRuntimeState();
                  state.RecountCompetitions();
              });
        reads(calendarReads,
              [&]
              {
                  CMCalendar runtime;
                  runtime.Load(CMSeasonState::GetRuntimeFolder() + u"Calendar.xml");
              });
        // Shared by two measurements: the hill information screen's reads are this load alone, the
        // setup screen's are this load and the ten cup files.
        const auto hill = [&]
        {
            CMHill loaded;
            loaded.Load(CMHill::GetHillFilePath(lastHill, false), false, GetVisibilitySetting(), true);
        };
        reads(hillReads, hill);
        reads(setupReads,
              [&]
              {
                  hill();
                  for (uint32_t i = 0; i < kCups; ++i)
                  {
                      CMCup cup;
                      cup.Load(frontEnd->GetCupFiles()->GetPath(CupId(i)));
                  }
              });
        reads(cupsReads, [&] { frontEnd->GetCupFiles()->Rescan(); });
        reads(editorReads,
              [&]
              {
                  CMCup cup;
                  // The same cup the editor opened in this run, so both figures concern one file.
                  cup.Load(frontEnd->GetCupFiles()->GetPath(CupId(static_cast<uint32_t>(run) % kCups)));
              });
    }
    std::printf("median of %d runs, window manager thread, 1280 x 960\n", runs);
    Report("season screen (15, Show)", seasonPush, seasonReads);
    Report("calendar (2)", calendarPush, calendarReads);
    Report("competition setup (42)", setupPush, setupReads);
    Report("cups list (3)", cupsPush, cupsReads);
    Report("cup editor (4)", editorPush, editorReads);
    Report("hill information (14)", hillPush, hillReads);
    Report("sync dialog", syncPush, {});
    Report("cup standings (16, 100 jumpers)", standingsPush, standingsReads);
    Report("standings page switch", pageSwitch, {});
    Report("standings export", exportPage, {});
    // Takes the season out of the window tree while the tree still exists; the local pointers are
    // released only after this, in reverse order of their declaration.
    season->RemoveFromParent();
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 4 || argc > 5)
        return bench::Usage("seasonscreens_bench <program folder> <roster folder> <work folder> [runs]");
    const int runs = bench::RunsArgument(argc, argv, 4, 5);
    return bench::Guarded("seasonscreens_bench: ",
                          [&]
                          {
                              // Made absolute first, so a later change of the current folder can't
                              // alter where they lead.
                              Measure(fs::absolute(argv[1]), fs::absolute(argv[2]), fs::absolute(argv[3]),
                                      runs);
                              return 0;
                          });
}
