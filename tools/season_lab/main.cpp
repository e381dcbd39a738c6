// Plays an offline season of CPU jumpers without a window and prints its
// standings (tools/season_lab/run --help). Runs from the program folder, as the
// game does; the season lives in the documents folder below --home.
//
// Before each competition the clock-seed readings are pinned to (seed,
// competition index), so the same roster and seed play the same season, also
// when it is continued after a stop. Each competition is first put to the
// season screen's own check of CONTINUE: one it refuses stops the season
// here too, with the message the player would read (exit code 3).
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "competition/individual_competition.h"
#include "competition/play_cpu_competition.h"
#include "competition/screens/season_screen_checks.h"
#include "competition/season_state.h"
#include "competition/team_competition.h"
#include "core/case_table.h"
#include "core/exception.h"
#include "core/file_globals.h"
#include "core/file_system.h"
#include "core/language_table.h"
#include "core/md5.h"
#include "core/program_keys.h"
#include "core/random.h"
#include "core/resource_pack.h"
#include "core/text_conversion.h"
#include "core/user_file_codec.h"
#include "core/user_folders.h"
#include "hill/hill.h"
#include "jumpers/season/calendar.h"
#include "jumpers/season/start_lists.h"
#include "jumpers/ski_jumper.h"
#include "tools/program_globals.h"
#include "tools/season_lab/season_report.h"

namespace
{

// The name of the season's main individual cup.
const char16_t kWorldCup[] = u"World Cup";

// One run of the laboratory as the command line asks for it. A check wins over the other modes:
// Run tests it first and never reaches Play, where resume and set matter.
struct Options
{
    std::string set;
    std::string home;
    uint32_t seed = 1;
    // Compared with the competitions the season has finished, not with those this run plays: a
    // season resumed after 10 with a limit of 12 plays two more. The default leaves the end to the
    // calendar's length.
    uint32_t competitions = 0xFFFFFFFFu;
    bool resume = false;
    bool check = false;
    bool report = false;
    std::string save;
};

const char kUsage[] =
    "usage: season_lab --home DIR [--set DIR] [--seed N] [--competitions N] [--resume] [--save NAME] "
    "[--check] [--report]\n"
    "  --home DIR          the HOME whose documents folder holds the season\n"
    "  --set DIR           the roster to start a new season from (tools/season_set writes one)\n"
    "  --seed N            the clock-seed readings before competition i are (N, i)\n"
    "  --competitions N    stop once N competitions of the calendar are finished\n"
    "  --resume            continue the season of the Runtime folder instead of starting one\n"
    "  --save NAME         afterwards save the season under NAME\n"
    "  --check             only read the Runtime folder and print its count and digest\n"
    "  --report            afterwards print how much skill decided the individual competitions played:\n"
    "                      the rank correlation of consecutive ones, how many of a top 10 are in the next\n"
    "                      top 15, the winners, the winner's place after round 1, the points from 1st to 10th,\n"
    "                      each jumper's podiums and the weakest step of the World Cup standings' first 15\n"
    "Each competition is first put to the season screen's check of CONTINUE; one it refuses ends the\n"
    "run with the player's message and exit code 3.\n";

// Fills the options from left to right, so a repeated option keeps its last value. False makes
// main print the usage and end with 2; --help has no branch of its own and gets there as an
// unknown option.
bool ParseOptions(int argc, char** argv, Options& options)
{
    for (int i = 1; i < argc; ++i)
    {
        const std::string argument = argv[i];
        // An option that needs a value but stands last on the line matches no branch that takes
        // one, and so ends in the final else like an unknown word.
        const bool hasValue = i + 1 < argc;
        if (argument == "--set" && hasValue)
            options.set = argv[++i];
        else if (argument == "--home" && hasValue)
            options.home = argv[++i];
        else if (argument == "--seed" && hasValue)
            options.seed = static_cast<uint32_t>(std::strtoul(argv[++i], nullptr, 10));
        else if (argument == "--competitions" && hasValue)
            options.competitions = static_cast<uint32_t>(std::strtoul(argv[++i], nullptr, 10));
        else if (argument == "--save" && hasValue)
            options.save = argv[++i];
        else if (argument == "--resume")
            options.resume = true;
        else if (argument == "--check")
            options.check = true;
        else if (argument == "--report")
            options.report = true;
        else
            return false;
    }
    // A home is needed in every mode, since Run points the whole process at it; a roster only when
    // a new season is to start.
    return !options.home.empty() && (options.resume || options.check || !options.set.empty());
}

// The player's folders and the season set-up from the roster.
void InstallRoster(const std::string& set, const std::string& home)
{
    namespace fs = std::filesystem;
    // Written with native paths, while the season finds its folders through GetDocumentsPath. The
    // two meet because Run has set HOME to this same directory before.
    const fs::path hovarin = fs::path(home) / "Documents" / "Hovarin";
    fs::create_directories(hovarin / "Offline Game");
    for (const char* folder : {"Ski Jumpers", "Teams", "Super Teams", "Cups"})
    {
        // The old folder goes first, so that no jumper or team of an earlier roster stays among
        // the new ones, and because a plain recursive copy fails on files that exist. All four
        // folders have to be in the set.
        fs::remove_all(hovarin / folder);
        fs::copy(fs::path(set) / folder, hovarin / folder, fs::copy_options::recursive);
    }
    for (const char* file : {"Calendar.xml", "Settings.xml", "Player Map.xml", "Individual Start List.xml",
                             "Team Start List.xml", "Super Team Start List.xml"})
    {
        // Removed even when the set brings no such file: these are optional, and one left from an
        // earlier season would otherwise be taken for part of this roster.
        fs::remove(hovarin / "Offline Game" / file);
        if (fs::exists(fs::path(set) / file))
            fs::copy_file(fs::path(set) / file, hovarin / "Offline Game" / file);
    }
}

// The MD5 of the season's state as loaded: its standings and both histories
// as they would be written.
std::string Digest(const CMSeasonState& state)
{
    // All three parts go into one text, so their order is part of the digest: changing it changes
    // every digest, and those printed by earlier runs could no longer be compared.
    std::u16string text;
    state.MakeStandingsElement()->Write(text, 0);
    state.GetIndividualHistory().WriteXml()->Write(text, 0);
    state.GetTeamHistory().WriteXml()->Write(text, 0);
    const std::string bytes = WideToUtf8(text);
    return WideToUtf8(ComputeMd5Text(bytes.data(), static_cast<uint32_t>(bytes.size())));
}

// Prints each cup page in the order the state gives them. Individual and nations cups have
// entrants of different types, so both are first brought into one Line form that the sorting and
// printing share.
void PrintStandings(CMSeasonState& state)
{
    std::vector<CMCupStandings*> pages;
    state.GetStandingsPages(pages);
    for (CMCupStandings* page : pages)
    {
        std::printf("cup \"%s\" held %u of %u\n", WideToUtf8(page->GetCup()->GetName()).c_str(),
                    page->GetHeldCount(), page->GetScheduledCount());
        struct Line
        {
            uint32_t rank;
            std::string name;
            uint32_t cupPoints;
            float jumpPoints;
            uint32_t gold, silver, bronze;
        };
        std::vector<Line> lines;
        // The cup type alone decides the static_cast below, which checks nothing itself: 0 means
        // individual standings, and any other value is taken as nations standings.
        if (page->GetCupType() == 0)
        {
            std::vector<CMIndividualCupEntrant*> entrants;
            static_cast<CMIndividualCupStandings*>(page)->GetSortedEntrants(entrants);
            for (const CMIndividualCupEntrant* e : entrants)
                lines.push_back({e->GetRank(), WideToUtf8(e->GetDisplayName()), e->GetCupPoints(), e->GetJumpPoints(),
                                 e->GetGold(), e->GetSilver(), e->GetBronze()});
        }
        else
        {
            std::vector<CMNationsCupEntrant*> entrants;
            static_cast<CMNationsCupStandings*>(page)->GetSortedEntrants(entrants);
            for (const CMNationsCupEntrant* e : entrants)
                lines.push_back({e->GetRank(), WideToUtf8(e->GetNation()), e->GetCupPoints(), e->GetJumpPoints(),
                                 e->GetGold(), e->GetSilver(), e->GetBronze()});
        }
        // Stable, so that entrants sharing a rank, as in 1, 2, 2, 4, keep the order
        // GetSortedEntrants gave them and the output stays the same from run to run.
        std::stable_sort(lines.begin(), lines.end(), [](const Line& a, const Line& b) { return a.rank < b.rank; });
        for (const Line& line : lines)
            std::printf("  %3u  %-28s %5u  %8.1f  %u/%u/%u\n", line.rank, line.name.c_str(), line.cupPoints,
                        static_cast<double>(line.jumpPoints), line.gold, line.silver, line.bronze);
    }
}

// The cup points of the World Cup's standings by place, for the report.
std::vector<uint32_t> WorldCupPoints(CMSeasonState& state)
{
    std::vector<CMCupStandings*> pages;
    state.GetStandingsPages(pages);
    std::vector<uint32_t> points;
    for (CMCupStandings* page : pages)
    {
        // The name is the one Run hands to the season state. If no individual cup bears it, the
        // result is empty.
        if (page->GetCupType() != 0 || page->GetCup()->GetName() != kWorldCup)
            continue;
        std::vector<CMIndividualCupEntrant*> entrants;
        static_cast<CMIndividualCupStandings*>(page)->GetSortedEntrants(entrants);
        // Puts the points in order of place, the leader's at index 0; entrants of equal rank keep
        // the order they came in.
        std::stable_sort(entrants.begin(), entrants.end(),
                         [](const CMIndividualCupEntrant* a, const CMIndividualCupEntrant* b)
                         { return a->GetRank() < b->GetRank(); });
        for (const CMIndividualCupEntrant* e : entrants)
            points.push_back(e->GetCupPoints());
    }
    return points;
}

// The ranked jumpers of a finished individual run, for the report.
seasonreport::Competition TakeResult(const CMIndividualCompetition& run, uint32_t number, const std::u16string& hill)
{
    // The skill of the hill's kind, as the CPU jumps read it: normal, large,
    // ski flying.
    const int32_t category = run.GetHill()->GetHillCategory();
    // The index for GetSkill below: categories up to 2 read skill 0, category 3 reads skill 1 and
    // any higher one skill 2.
    const uint32_t skill = category <= 2 ? 0 : category == 3 ? 1 : 2;
    seasonreport::Competition competition;
    competition.number = number;
    competition.hill = WideToUtf8(hill);
    competition.k = run.GetHill()->GetK();
    // The hill gives a signed size; without the lower bound a negative one would turn into a huge
    // unsigned number, -1 into 4294967295.
    competition.hillSize = static_cast<uint32_t>(std::max(0, run.GetHill()->GetHillSize()));
    for (uint32_t i = 0; i < run.GetEntrantCount(); ++i)
    {
        const CMIndividualResult* entry = run.GetEntrant(i);
        // Entrants without a final rank, or who never started in the rounds proper, are left out,
        // so the placings can be fewer than the entrants.
        if (entry->GetRank() == CMCompetitionEntry::kNoRank || !entry->HasStartedInRounds())
            continue;
        seasonreport::Placing placing;
        placing.name = WideToUtf8(entry->GetSkiJumper()->GetName());
        placing.skill = entry->GetSkiJumper()->GetSkill(skill);
        placing.rank = entry->GetRank();
        placing.points = entry->GetTotalPoints();
        // Rounds count from 1 here, 0 being the qualification, while the distances array counts
        // from 0: round 1 goes to index 0, round 2 to index 1.
        placing.firstRound = entry->GetPoints(1);
        placing.distances[0] = entry->GetDistance(1);
        placing.distances[1] = entry->GetDistance(2);
        competition.placings.push_back(placing);
    }
    return competition;
}

// How many of the start list jumped in a finished individual run (in its
// qualification or its first round): "jumped J of S in competition N".
void PrintJumped(const CMIndividualCompetition& run, uint32_t number)
{
    // The total comes from the start list file of the Runtime folder and the jumped count from the
    // run itself, so a listed jumper missing from the run shows as a difference between the two.
    CMIndividualStartList list;
    list.Load(CMSeasonState::GetRuntimeFolder() + u"Individual Start List.xml");
    uint32_t jumped = 0;
    // The condition covers both HasJumped calls, so a jumper who jumped in the qualification and
    // in round 1 still counts once.
    for (uint32_t i = 0; i < run.GetEntrantCount(); ++i)
        jumped += run.GetEntrant(i)->HasJumped(0) || run.GetEntrant(i)->HasJumped(1) ? 1 : 0;
    std::printf("jumped %u of %u in competition %u\n", jumped, list.GetCount(), number);
}

// Exit code of a season that stopped where the season screen refuses the
// next competition.
constexpr int kRefused = 3;

// Plays the season on from where its state stands, until the calendar or the limit ends it or a
// competition is refused, then saves, prints the standings and reports. The loop has no counter of
// its own: it relies on the On...Finished calls to raise the competed count.
int Play(const Options& options, CMSeasonState& state, const CMLanguageTable& texts)
{
    // Holds only individual competitions of this run; each keeps its calendar number, so a team
    // competition between two leaves a gap, as in 1, 3.
    std::vector<seasonreport::Competition> played;
    if (!options.resume)
    {
        InstallRoster(options.set, options.home);
        state.PrepareNewSeason();
    }
    // As the season object shows a season: its state read from the folder.
    state.LoadRuntimeState();
    std::printf("start competed %u digest %s\n", state.GetCompetedCount(), Digest(state).c_str());
    // Output into a pipe or file is buffered in blocks; flushing here and after each competition
    // lets a long season be followed, and keeps the finished lines if the run breaks off.
    std::fflush(stdout);
    for (;;)
    {
        CMCalendar calendar;
        calendar.Load(CMSeasonState::GetRuntimeFolder() + u"Calendar.xml");
        // The count of finished competitions is also the zero-based index of the next one, hence
        // the index + 1 in all that is printed.
        const uint32_t index = state.GetCompetedCount();
        if (index >= calendar.GetCount() || index >= options.competitions)
            break;
        std::vector<std::u16string> away;
        // An empty answer means the competition may start; otherwise the code and the away list go
        // into the player's message.
        const std::u16string problem = CheckNextCompetitionEntrants(index, &away, &texts);
        if (!problem.empty())
        {
            // "-": the screen's CONTINUE starts nothing, and says nothing.
            const std::u16string message =
                problem == u"-" ? u"Nothing starts." : DescribeEntrantsProblem(texts, problem, away);
            std::fprintf(stderr, "season_lab: the season screen refuses competition %u (%s): %s\n", index + 1,
                         WideToUtf8(calendar.GetEntry(index)->GetHillFile()).c_str(),
                         WideToUtf8(message).c_str());
            // Leaves before the save, the standings and the report below, so a refused season
            // prints only its progress lines and is not stored under the --save name.
            return kRefused;
        }
        // Pinned before the competition is set up, not just before its jumps, so that anything
        // drawn in StartCompetition depends on the same pair. The third competition with seed 7
        // gets (7, 2).
        SetClockSeedSourceForTesting(CMClockSeedReadings{options.seed, index});
        state.LoadCups();
        state.RecountCompetitions();
        state.StartCompetition();
        // Refers into this pass's own calendar, so it stays valid for the line printed after the
        // season has moved on.
        const CMCalendarEntry& entry = *calendar.GetEntry(index);
        if (entry.GetSettings().GetType() == CMCompetitionSettings::kIndividual)
        {
            PlayCpuCompetition(*state.GetIndividualRun());
            PrintJumped(*state.GetIndividualRun(), index + 1);
            // The result is copied out of the run before the season is told that the competition
            // is finished.
            if (options.report)
                played.push_back(TakeResult(*state.GetIndividualRun(), index + 1, entry.GetHillFile()));
            state.OnIndividualCompetitionFinished();
        }
        else
        {
            PlayCpuCompetition(*state.GetTeamRun());
            state.OnTeamCompetitionFinished();
        }
        std::printf("competition %u %s type %u digest %s\n", index + 1, WideToUtf8(entry.GetHillFile()).c_str(),
                    entry.GetSettings().GetType(), Digest(state).c_str());
        std::fflush(stdout);
    }
    if (!options.save.empty())
        state.SaveToFolder(CMSeasonState::GetSaveGameFolder() + EncodeFileName(Utf8ToWide(options.save)));
    PrintStandings(state);
    // The competitions are those of this run, but the points are the standings of the whole
    // season, including what was held before a --resume.
    if (options.report)
        std::fputs(seasonreport::FormatReport(played, WorldCupPoints(state)).c_str(), stdout);
    return 0;
}

// Redirects the user's folders first and only then touches the season: the environment has to be
// set before the documents path is worked out again, and the folders made before the state uses
// them.
int Run(const Options& options)
{
    setenv("HOME", options.home.c_str(), 1);
    const std::string config = options.home + "/.config";
    // Set along with HOME, as a value inherited from the caller would still lead to the caller's
    // own configuration.
    setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    std::filesystem::create_directories(options.home + "/Documents");
    ResetDocumentsPathForTesting();
    // The user folders the game's start-up makes and a season uses.
    for (const char16_t* folder : {kUserFolder, kHillRecordsFolder, kPlayersFolder})
        DirCreate(GetDocumentsPath(folder, false));
    CMSeasonState::RemoveSaveLeftovers();

    // Declared before the season state and so destroyed after it: the global keys, archive and
    // upper-case table stay set for as long as the state lives. True adds the protected-file
    // reader and writer that a season needs.
    const toolsupport::ProgramGlobals globals(true);
    CMLanguageTable texts;
    toolsupport::LoadEnglishTexts(globals.GetKeys(), texts);

    CMSeasonState state(kWorldCup, u"Ski Flying World Cup", u"Nations Cup", u"Under-23 Cup");
    // Prints the same digest as Play does, so a stored season can be compared with the last
    // competition line of the run that made it.
    if (options.check)
    {
        state.LoadRuntimeState();
        std::printf("check competed %u digest %s\n", state.GetCompetedCount(), Digest(state).c_str());
    }
    else
        return Play(options, state, texts);
    return 0;
}

} // namespace

// Exit codes: 0 for a finished run, 1 for a game error, 2 for a bad command line and 3, passed on
// from Play, for a refused competition.
int main(int argc, char** argv)
{
    Options options;
    if (!ParseOptions(argc, argv, options))
    {
        std::fputs(kUsage, stderr);
        return 2;
    }
    try
    {
        return Run(options);
    }
    catch (const CMException& exception)
    {
        std::fprintf(stderr, "season_lab: %s\n", WideToUtf8(exception.GetMessage()).c_str());
        return 1;
    }
}
