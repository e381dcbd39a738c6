// A whole offline season of the roster (32 competitions, 64 jumpers) played
// by CPU jumpers and saved: milliseconds in the hill loads (the start of each
// competition), the jumps, the scoring and the commit, beside the same hills
// loaded alone; the sizes of the Runtime folder and of the save. Goals: the
// scoring and the commit take 20 ms or less a competition; the Runtime folder
// holds 1 MB or less.
//
// Usage: season_bench <work folder> <program folder> <roster folder>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "competition/individual_competition.h"
#include "competition/play_cpu_competition.h"
#include "competition/season_state.h"
#include "competition/team_competition.h"
#include "core/case_table.h"
#include "core/display_settings.h"
#include "core/exception.h"
#include "core/file_globals.h"
#include "core/file_system.h"
#include "core/program_keys.h"
#include "core/random.h"
#include "core/resource_pack.h"
#include "core/text_conversion.h"
#include "core/user_file_codec.h"
#include "hill/hill.h"
#include "jumpers/season/calendar.h"
#include "tools/benchmarks/bench_main.h"
#include "tools/program_globals.h"

namespace
{

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Builds a private user folder from the roster, plays the calendar through CMSeasonState from the
// first entry to the last, and prints where the time went. Each round prepares the state, lets CPU
// jumpers finish the run it holds, then hands that run back for scoring, so the three steps depend
// on one another in that order. Afterwards the season is saved and the same hills are loaded
// without a season around them for comparison. One clock variable is restarted before each step,
// which keeps the untimed work between steps out of the sums.
double Milliseconds(Clock::time_point since)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - since).count();
}

// Adds up the regular files at any depth; folders themselves add nothing. The iterator throws when
// the folder doesn't exist, so both folders measured at the end of Run must have been written by
// then.
uint64_t FolderBytes(const fs::path& folder)
{
    uint64_t bytes = 0;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        if (entry.is_regular_file())
            bytes += entry.file_size();
    return bytes;
}

void Run(const fs::path& work, const fs::path& roster)
{
    // Deletes whatever the work folder held, so the roster has to lie outside it.
    fs::remove_all(work);
    fs::create_directories(work / "Documents" / "Hovarin" / "Offline Game");
    fs::create_directories(work / "Documents" / "Hovarin" / "Hill Records");
    // The environment changes before the documents path is reset, so that a path worked out afresh
    // leads into the work folder.
    setenv("HOME", work.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (work / ".config").c_str(), 1);
    ResetDocumentsPathForTesting();
    const fs::path hovarin = work / "Documents" / "Hovarin";
    for (const char* folder : {"Ski Jumpers", "Teams", "Super Teams", "Cups"})
        fs::copy(roster / folder, hovarin / folder, fs::copy_options::recursive);
    // These files lie at the top of the roster folder but belong in "Offline Game". copy_file
    // throws on an existing target, which the emptied work folder rules out.
    for (const char* file : {"Calendar.xml", "Settings.xml", "Individual Start List.xml", "Team Start List.xml",
                             "Super Team Start List.xml"})
        fs::copy_file(roster / file, hovarin / "Offline Game" / file);

    CMSeasonState state(u"World Cup", u"Ski Flying World Cup", u"Nations Cup", u"Under-23 Cup");
    state.PrepareNewSeason();
    CMCalendar calendar;
    // Only "Offline Game" was given a calendar above, so the Runtime copy read here exists only
    // after PrepareNewSeason.
    calendar.Load(CMSeasonState::GetRuntimeFolder() + u"Calendar.xml");

    double starts = 0.0;
    double jumps = 0.0;
    double scoring = 0.0;
    double worstScoring = 0.0;
    double commits = 0.0;
    for (uint32_t index = 0; index < calendar.GetCount(); ++index)
    {
        // Fixed readings in place of the clock: the index gives each competition its own, and a
        // repeated benchmark gets the same ones again.
        SetClockSeedSourceForTesting(CMClockSeedReadings{1, index});
        // Decides which run object is played and which finishing call follows; the two choices
        // below must agree.
        const bool individual = calendar.GetEntry(index)->GetSettings().GetType() == CMCompetitionSettings::kIndividual;
        Clock::time_point t = Clock::now();
        state.LoadCups();
        state.RecountCompetitions();
        state.StartCompetition();
        starts += Milliseconds(t);
        t = Clock::now();
        if (individual)
            PlayCpuCompetition(*state.GetIndividualRun());
        else
            PlayCpuCompetition(*state.GetTeamRun());
        jumps += Milliseconds(t);
        t = Clock::now();
        if (individual)
            state.OnIndividualCompetitionFinished();
        else
            state.OnTeamCompetitionFinished();
        // Read once, so that the sum and the worst case use the same figure.
        const double finished = Milliseconds(t);
        scoring += finished;
        worstScoring = std::max(worstScoring, finished);
        // The commit alone: the history and "Standings.xml" written again.
        t = Clock::now();
        // Scoring has stopped its clock already, so this repeated write goes into its own sum and
        // doesn't raise the scoring figure.
        state.SaveResults();
        state.WriteStandings(CMSeasonState::GetRuntimeFolder() + u"Standings.xml");
        commits += Milliseconds(t);
    }
    Clock::time_point t = Clock::now();
    state.SaveToFolder(CMSeasonState::GetSaveGameFolder() + u"Bench");
    const double save = Milliseconds(t);

    double hillsAlone = 0.0;
    for (uint32_t index = 0; index < calendar.GetCount(); ++index)
    {
        const CMCalendarEntry& entry = *calendar.GetEntry(index);
        t = Clock::now();
        CMHill hill;
        hill.Load(CMHill::GetHillFilePath(entry.GetHillFile(), entry.IsCustom()), entry.IsCustom(),
                  GetVisibilitySetting(), false);
        // Read before the hill goes out of scope, so its construction and loading count but its
        // destruction doesn't.
        hillsAlone += Milliseconds(t);
    }

    // A double, so the averages keep their fractions: 648 ms over 32 competitions prints as 20.2
    // or 20.3, not 20.
    const double n = calendar.GetCount();
    std::printf("season: %u competitions, %u jumpers\n", calendar.GetCount(), 64u);
    std::printf("  start (hill load, entrants):  %8.1f ms total  %7.1f ms a competition\n", starts, starts / n);
    std::printf("  the same hills loaded alone:  %8.1f ms total  %7.1f ms a competition\n", hillsAlone,
                hillsAlone / n);
    std::printf("  jumps:                        %8.1f ms total  %7.1f ms a competition\n", jumps, jumps / n);
    std::printf("  scoring and commit:           %8.1f ms total  %7.1f ms a competition (worst %.1f; goal <= 20)\n",
                scoring, scoring / n, worstScoring);
    std::printf("    of which the commit:        %8.1f ms total  %7.1f ms a competition\n", commits, commits / n);
    std::printf("  save game:                    %8.1f ms\n", save);
    std::printf("  Runtime folder: %llu bytes (goal <= 1,000,000); save: %llu bytes\n",
                static_cast<unsigned long long>(FolderBytes(hovarin / "Runtime")),
                static_cast<unsigned long long>(FolderBytes(hovarin / "Save Game" / "Bench")));
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 4)
        return bench::Usage("season_bench <work folder> <program folder> <roster folder>");
    // Made absolute before the current folder changes; a relative path would otherwise be looked
    // up in the program folder.
    const fs::path work = fs::absolute(argv[1]);
    const fs::path roster = fs::absolute(argv[3]);
    fs::current_path(argv[2]);
    return bench::Guarded("season_bench: ",
                          [&]
                          {
                              const toolsupport::ProgramGlobals globals(true);
                              Run(work, roster);
                              return 0;
                          });
}
