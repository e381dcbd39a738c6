// Turning the next calendar entry of the season into a running competition.
#include <cmath>
#include <limits>
#include <optional>
#include <set>
#include <type_traits>

#include "competition/individual_competition.h"
#include "competition/season_file_error.h"
#include "competition/season_state.h"
#include "competition/season_team_files.h"
#include "competition/season_view.h"
#include "competition/team_competition.h"
#include "core/date.h"
#include "core/exception.h"
#include "core/file_list.h"
#include "core/file_system.h"
#include "core/random.h"
#include "core/text_conversion.h"
#include "core/time_of_day.h"
#include "core/user_folders.h"
#include "hill/global_hill_records.h"
#include "hill/hill.h"
#include "hill/hill_name.h"
#include "jump/wind.h"
#include "jumpers/jumper_files.h"
#include "jumpers/player.h"
#include "jumpers/player_map.h"
#include "jumpers/season/calendar.h"
#include "jumpers/season/offline_game_settings.h"
#include "jumpers/season/season_file_support.h"
#include "jumpers/season/start_lists.h"
#include "jumpers/season/team.h"
#include "jumpers/ski_jumper.h"

namespace
{

// Builds the run for the calendar entry at index m_competed and hands it to the view.
// StartCompetition first checks the season's files, then reads the settings and player map and
// creates an individual or a team run with its date, hour, bib and wind rules. A StartBuilder then
// loads the entrants of the start list, gives them a start key and a leader's bib from the
// season's standings and histories, and adds them to the run. What it loads stays in a local Pools
// until nothing more has to be read; only then do the run and the pools replace the season's
// earlier ones, so a start that throws leaves those in place.
constexpr uint32_t kNoPlace = CMCompetitionEntry::kNoRank;

// An id the standings do not know leads nothing, so standings without entrants give nobody a
// leader's bib.
bool Leads(const CMIndividualCupStandings& standings, const std::u16string& id)
{
    const CMIndividualCupEntrant* entrant = standings.FindEntrant(id);
    return entrant != nullptr && entrant->GetRank() == 1;
}

bool Leads(const CMNationsCupStandings& standings, const std::u16string& nation)
{
    const CMNationsCupEntrant* entrant = standings.FindEntrant(nation);
    return entrant != nullptr && entrant->GetRank() == 1;
}

// The entry numbers 0 to count - 1 in a random order.
std::vector<uint32_t> ShuffledEntryNumbers(uint32_t count, CMRandom& random)
{
    std::vector<uint32_t> numbers(count);
    for (uint32_t i = 0; i < count; ++i)
        numbers[i] = i;
    // Position i swaps with a random position from i to the end, so a number once placed is not
    // moved again. For count 3 the choices are among 3, 2 and 1 positions; count - i is at least 1
    // here, so the remainder is defined. A count of 0 skips both loops and returns an empty list.
    for (uint32_t i = 0; i < count; ++i)
        std::swap(numbers[i], numbers[i + random.Next() % (count - i)]);
    return numbers;
}

} // namespace

// The entry's own date wins. Otherwise the competitions are spread evenly from the season's start
// to its finish; with only one of the two dates every undated competition falls on it, and with
// neither on today.
CMDate CMSeasonState::GetCompetitionDate(const CMCompetitionSettings& settings, const CMOfflineGameSettings& season, uint32_t competed,
                       uint32_t count)
{
    if (settings.GetDate() != nullptr)
        return *settings.GetDate();
    const std::u16string& start = season.GetStartDate();
    const std::u16string& finish = season.GetFinishDate();
    if (!start.empty() && !finish.empty())
    {
        CMDate date = CMDate::Parse(start);
        // The first competition is on the start date. The test of count also keeps the division
        // below from dividing by count - 1 = 0.
        if (competed == 0 || count <= 1)
            return date;
        // 64 bits: the days times the count overflowed 32.
        const int64_t days = date.DaysUntil(CMDate::Parse(finish));
        // Multiplying before dividing keeps the fraction until the end: 10 days and 4 competitions
        // give offsets 0, 3, 6 and 10, so the last one falls exactly on the finish date.
        const int64_t offset = days * static_cast<int64_t>(competed) / static_cast<int64_t>(count - 1);
        // The offset is brought into the 32-bit range before the cast, which could otherwise
        // change its value.
        date.AddDays(static_cast<int32_t>(std::max<int64_t>(INT32_MIN, std::min<int64_t>(INT32_MAX, offset))));
        return date;
    }
    if (!start.empty())
        return CMDate::Parse(start);
    if (!finish.empty())
        return CMDate::Parse(finish);
    return CMDate::Parse(GetTodayText());
}

// The year the under-23 age limit is counted from: that of the finish date, else the latest year
// among the calendar's dated entries, else the current one.
uint32_t CMSeasonState::GetSeasonYear(const CMCalendar& calendar, const CMOfflineGameSettings& season)
{
    if (!season.GetFinishDate().empty())
        return CMDate::Parse(season.GetFinishDate()).GetYear();
    // Zero stands for "no dated entry found" and leads to today's year at the end.
    uint32_t year = 0;
    for (uint32_t i = 0; i < calendar.GetCount(); ++i)
    {
        const CMDate* date = calendar.GetEntry(i)->GetSettings().GetDate();
        if (date != nullptr && date->GetYear() > year)
            year = date->GetYear();
    }
    return year != 0 ? year : CMDate::Parse(GetTodayText()).GetYear();
}

namespace
{

// The text in kind opens the message and the quoted id follows directly, so callers end it with a
// space.
void CheckId(const std::u16string& id, const char16_t* kind)
{
    // Ids become file names below the Runtime folder.
    if (!jumper_files::IsUsableFileName(id))
        throw CMExceptionInvalidFile(std::u16string(kind) + season_files::Quoted(ShortenForMessage(id)));
}

} // namespace

// What one start loads; it becomes the season's only when the start succeeds.
struct CMSeasonState::Pools
{
    // Holds one object per LoadJumper call: a jumper named by two teams is loaded twice, and each
    // team has its own object. The runs get plain pointers to these, so the pool must live as long
    // as the run.
    std::vector<CMCountedPtr<CMSkiJumper>> jumpers;
    std::vector<CMCountedPtr<CMTeam>> teams;
    // Keyed by player id, so that jumpers mapped to the same player share one CMPlayer.
    std::map<std::u16string, CMCountedPtr<CMPlayer>> players;
};

// Lives only within StartCompetition, as it keeps references to that function's settings, player
// map and pools. It reads the season's standings and histories but changes none of them; its
// results go into the run and the pools.
class CMSeasonState::StartBuilder
{
public:
    StartBuilder(CMSeasonState& season, const CMOfflineGameSettings& settings, const CMPlayerMap& playerMap,
                 Pools& pools)
        : m_season(season), m_settings(settings), m_playerMap(playerMap), m_pools(pools)
    {
    }

    // Loads a jumper from the Runtime folder, shifts his skills and attaches his player, if the
    // map names one. The pool owns the jumper; the caller gets a plain pointer.
    CMSkiJumper* LoadJumper(const std::u16string& id)
    {
        CheckId(id, u"Invalid ski jumper id ");
        const std::u16string playerId = m_playerMap.GetPlayer(id);
        CMCountedPtr<CMSkiJumper> jumper(new CMSkiJumper());
        ReadSeasonFile(SeasonFile::kSkiJumper, id,
                       [&] { jumper->Load(GetRuntimeFolder() + u"Ski Jumpers\\" + id + u".xml"); });
        // The shift is applied before the player is looked at, so it also changes jumpers a player
        // controls. The sum is limited to 600 to 1600: a skill of 1550 with a shift of 100 ends at
        // 1600, not 1650.
        const float offset = static_cast<float>(m_settings.GetCpuSkill());
        for (uint32_t s = 0; s < CMSkiJumper::kSkillCount; ++s)
            jumper->SetSkill(s, Clamp(600.0f, 1600.0f, jumper->GetSkill(s) + offset));
        m_pools.jumpers.push_back(jumper);
        if (!playerId.empty())
        {
            CheckId(playerId, u"Invalid player id ");
            // The lookup inserts an empty pointer for a new id, which the test below takes as "not
            // loaded yet"; a second jumper of the same player finds it filled and reads no file.
            // If the load throws, the empty entry goes with the failed start's pools.
            CMCountedPtr<CMPlayer>& player = m_pools.players[playerId];
            if (player.IsEmpty())
            {
                const std::u16string path = GetUserFilePath(kPlayersFolder, playerId + u".plr");
                try
                {
                    player.Reset(LoadPlayerFile(path).release());
                }
                catch (const CMException& error)
                {
                    // His own file, not the season's: told as he knows it.
                    throw CMUnreadPlayerError(path, id, error.GetMessage());
                }
            }
            jumper->SetPlayer(player.Get());
        }
        return jumper.Get();
    }

    // Needs an entry number for each line of the list, as both are read with the same index.
    void AddJumpers(CMIndividualCompetition& run, const std::vector<uint32_t>& entryNumbers,
                    const CMIndividualStartList& list)
    {
        const CMCompetitionSettings& settings = run.GetSettings();
        const uint32_t n = list.GetCount();
        for (uint32_t i = 0; i < n; ++i)
        {
            CMSkiJumper* jumper = LoadJumper(list.Get(i));
            const std::u16string id = jumper->GetId();
            // A custom order uses n - i: of three listed jumpers the first gets key 3 and the last
            // key 1. The ranking is passed as a lambda, so the cup is searched only when the start
            // order asks for it.
            const std::optional<uint32_t> key =
                StartKey(settings, n - i, entryNumbers[i], m_season.m_individualHistory, id,
                         [&] { return RankingKey(settings.GetStartOrderCup(), id, entryNumbers[i]); });
            // A jumper without a place in the chosen earlier competition does not start. His file
            // has been read by then, so a damaged one stops the start all the same.
            if (!key)
                continue;
            const LeaderBib leader = JumperBib(settings, run, id);
            CMIndividualResult* entry =
                run.AddJumper(jumper, *key, leader.kind, IsPrequalified(settings, id), entryNumbers[i]);
            // The other kinds of bib carry no text of their own; only a custom cup brings its bib
            // and name along.
            if (leader.kind == CMCompetitionEntry::kCustomCupLeader)
                entry->SetLeaderBib(leader.bib, leader.cupName);
        }
    }

    // Works like AddJumpers for team and super team competitions, which differ in folder, file
    // kind and the flag given to CMTeam.
    void AddTeams(CMTeamCompetition& run, const std::vector<uint32_t>& entryNumbers, const CMTeamStartList& list)
    {
        const CMCompetitionSettings& settings = run.GetSettings();
        const bool superTeam = settings.GetType() == CMCompetitionSettings::kSuperTeam;
        const uint32_t n = list.GetCount();
        // One team per nation code, whatever the case of the ids: each is
        // played once, from the file the team catalogue shows.
        const CMSeasonTeamFiles files(superTeam);
        std::set<std::u16string> names;
        for (uint32_t i = 0; i < n; ++i)
        {
            const std::u16string& listed = list.Get(i);
            CheckId(listed, u"Invalid team id ");
            // A repeated team is skipped together with its entry number and its place in the list.
            // This leaves gaps in the keys but does not change the order of the others.
            if (!names.insert(CMTeam::MakeDisplayName(listed)).second)
                continue;
            // Without a match in the catalogue the listed id is used, so a failed read is told
            // under the name the start list has.
            const std::u16string found = files.Find(listed);
            const std::u16string& id = found.empty() ? listed : found;
            CMCountedPtr<CMTeam> team(new CMTeam(superTeam));
            ReadSeasonFile(superTeam ? SeasonFile::kSuperTeam : SeasonFile::kTeam, id,
                           [&] { team->Load(GetRuntimeFolder() + (superTeam ? u"Super Teams\\" : u"Teams\\") + id + u".xml"); });
            m_pools.teams.push_back(team);
            // Members go through LoadJumper too, so they get the same skill shift and player as in
            // an individual competition.
            for (uint32_t m = 0; m < team->GetMemberCount(); ++m)
                team->SetMemberJumper(m, LoadJumper(team->GetMember(m)));
            // From here on the team is looked up by its name, not its file id: the nations cup
            // standings and the team history are both searched with it.
            const std::u16string& name = team->GetName();
            const std::optional<uint32_t> key =
                StartKey(settings, n - i, entryNumbers[i], m_season.m_teamHistory, name,
                         [&] { return TeamRankingKey(settings.GetStartOrderCup(), name, entryNumbers[i]); });
            if (!key)
                continue;
            LeaderBib leader = CustomCupBib<CMNationsCupStandings>(settings, name);
            // The nations cup leader's bib is given when no custom cup supplied one or when the
            // one supplied has a negative priority; a custom bib of priority 0 or more keeps its
            // place. The replaced bib's text is then ignored, since it is copied only for the
            // custom kind.
            if (settings.UsesDefaultCups() && leader.priority < 0 && Leads(m_season.m_nationsCup, name))
                leader.kind = CMCompetitionEntry::kNationsLeader;
            CMTeamResult* entry = run.AddTeam(team.Get(), *key, leader.kind, entryNumbers[i]);
            if (leader.kind == CMCompetitionEntry::kCustomCupLeader)
                entry->SetLeaderBib(leader.bib, leader.cupName);
        }
    }

private:
    // The key that orders an entrant at the start: its entry number drawn
    // at random, its place from the end of the list for a custom order, the
    // ranking's key, or its place in an earlier competition (none where it
    // did not take part).
    template <typename Ranking>
    std::optional<uint32_t> StartKey(const CMCompetitionSettings& settings, uint32_t placeFromEnd,
                                     uint32_t entryNumber, const CMRankingHistory& history,
                                     const std::u16string& id, Ranking ranking) const
    {
        switch (settings.GetStartOrder())
        {
        case CMCompetitionSettings::kStartRandom:
            return entryNumber;
        case CMCompetitionSettings::kStartCustom:
            return placeFromEnd;
        case CMCompetitionSettings::kStartRanking:
            return ranking();
        case CMCompetitionSettings::kStartResults:
        {
            // The history answers -1 for an entrant it has no place for. It must be caught before
            // the cast, which would turn it into a huge key instead of leaving the entrant out.
            const int32_t place = history.GetRank(settings.GetStartOrderCompetition(), id);
            if (place == -1)
                return std::nullopt;
            return static_cast<uint32_t>(place);
        }
        default:
            // With any other start order the entrants share one key, so the key does not tell them
            // apart.
            return kNoPlace;
        }
    }

    // Two cases differ here: without usable nations cup standings the random entry number is the
    // key, so the order is drawn; with them, a team they do not hold gets kNoPlace.
    uint32_t TeamRankingKey(const std::u16string& cup, const std::u16string& name, uint32_t entryNumber) const
    {
        const CMCupStandings* standings = cup == u":NC" ? &m_season.m_nationsCup : m_season.FindCustom(cup);
        // The type test must come before the cast below, since a custom cup id may belong to an
        // individual cup.
        if (standings == nullptr || standings->GetCupType() != CMCup::kNationsCup)
            return entryNumber;
        const CMNationsCupEntrant* entrant =
            static_cast<const CMNationsCupStandings*>(standings)->FindEntrant(name);
        return entrant != nullptr ? entrant->GetRank() : kNoPlace;
    }

    // The individual counterpart of TeamRankingKey, with the same two fallbacks. The ski flying
    // cup is used only once it has held a competition; until then the world cup ranks the jumpers.
    uint32_t RankingKey(const std::u16string& cup, const std::u16string& id, uint32_t entryNumber) const
    {
        const CMCupStandings* standings = nullptr;
        if (cup == u":WC")
            standings = &m_season.m_worldCup;
        else if (cup == u":SFWC")
            standings = m_season.m_skiFlyingCup.GetHeldCount() > 0 ? &m_season.m_skiFlyingCup : &m_season.m_worldCup;
        else
            standings = m_season.FindCustom(cup);
        if (standings == nullptr || standings->GetCupType() != CMCup::kIndividualCup)
            return entryNumber;
        const CMIndividualCupEntrant* entrant = static_cast<const CMIndividualCupStandings*>(standings)->FindEntrant(id);
        return entrant != nullptr ? entrant->GetRank() : kNoPlace;
    }

    // The leader's bib an entrant wears, and for a custom cup's its text and
    // the cup's name.
    struct LeaderBib
    {
        int32_t kind = CMCompetitionEntry::kNoLeaderBib;
        std::u16string bib;
        std::u16string cupName;
        // The custom cup's bib priority, the lowest without one.
        int32_t priority = std::numeric_limits<int32_t>::min();
    };

    // Of the competition's custom cups of the entrant's kind (individual or
    // nations cup standings), the bib of the one of highest priority that
    // the entrant leads.
    template <typename Standings>
    LeaderBib CustomCupBib(const CMCompetitionSettings& settings, const std::u16string& id) const
    {
        // The cup type follows from the template argument, so the type test in the loop guarantees
        // that the cast to Standings fits.
        const uint32_t cupType =
            std::is_same_v<Standings, CMNationsCupStandings> ? CMCup::kNationsCup : CMCup::kIndividualCup;
        LeaderBib leader;
        for (uint32_t c = 0; c < settings.GetCupCount(); ++c)
        {
            const CMCupStandings* standings = m_season.FindCustom(settings.GetCup(c));
            if (standings == nullptr || standings->GetCupType() != cupType)
                continue;
            const CMCup* cup = standings->GetCup();
            // The comparison refuses equal priorities, so the cup listed first wins a tie: of
            // priorities 2, 5 and 5 the second cup is taken. A cup without a bib text, or one the
            // entrant does not lead, is passed over and does not hide a cup of lower priority.
            if (cup == nullptr || cup->GetLeaderBib().empty() ||
                cup->GetLeaderBibPriority() <= leader.priority ||
                !Leads(*static_cast<const Standings*>(standings), id))
                continue;
            leader.kind = CMCompetitionEntry::kCustomCupLeader;
            leader.bib = cup->GetLeaderBib();
            leader.cupName = cup->GetName();
            leader.priority = cup->GetLeaderBibPriority();
        }
        return leader;
    }

    // A custom bib of priority 0 or more comes first, then the world cup, the ski flying cup and
    // the under-23 cup. A jumper who leads several of these wears only the first.
    LeaderBib JumperBib(const CMCompetitionSettings& settings, const CMIndividualCompetition& run,
                        const std::u16string& id) const
    {
        LeaderBib leader = CustomCupBib<CMIndividualCupStandings>(settings, id);
        if (settings.UsesDefaultCups() && leader.priority < 0)
        {
            if (Leads(m_season.m_worldCup, id))
                leader.kind = CMCompetitionEntry::kWorldCupLeader;
            else if (run.GetHill()->IsFlyingHill() && Leads(m_season.m_skiFlyingCup, id))
                leader.kind = CMCompetitionEntry::kSkiFlyingLeader;
            else if (Leads(m_season.m_under23Cup, id))
                leader.kind = CMCompetitionEntry::kUnder23Leader;
        }
        return leader;
    }

    // Decides whether a jumper skips the qualification: he must be ranked within the first places
    // of the chosen cup and have scored in it. Unlike RankingKey, this does not turn to the world
    // cup while the ski flying cup is still empty.
    bool IsPrequalified(const CMCompetitionSettings& settings, const std::u16string& id) const
    {
        const uint32_t count = settings.GetPrequalifiedCount();
        if (!settings.HasQualificationRound() || count == 0)
            return false;
        const std::u16string& cupId = settings.GetPrequalifiedCup();
        const CMIndividualCupStandings* standings = nullptr;
        // The default cups are made with cup point scoring, so only a custom cup can change this.
        uint32_t scoring = CMCup::kCupPoints;
        if (cupId == u":WC")
            standings = &m_season.m_worldCup;
        else if (cupId == u":SFWC")
            standings = &m_season.m_skiFlyingCup;
        else
        {
            const CMCupStandings* custom = m_season.FindCustom(cupId);
            // A cup that is not held, or is a nations cup, prequalifies nobody.
            if (custom == nullptr || custom->GetCupType() != CMCup::kIndividualCup)
                return false;
            standings = static_cast<const CMIndividualCupStandings*>(custom);
            scoring = custom->GetCup() != nullptr ? custom->GetCup()->GetScoring() : CMCup::kCupPoints;
        }
        const CMIndividualCupEntrant* entrant = standings->FindEntrant(id);
        if (entrant == nullptr)
            return false;
        // A rank alone is not enough: with 10 prequalified places, a jumper ranked 4th with 0
        // points must still qualify.
        if (scoring == CMCup::kCupPoints && entrant->GetCupPoints() == 0)
            return false;
        // Jump points are floating-point, so they are compared with zero using a tolerance of 0.1
        // rather than exactly.
        if (scoring == CMCup::kJumpPoints && FloatCompare(entrant->GetJumpPoints(), 0.0f, 0.1f) != 1)
            return false;
        // The limit applies to the rank, not to a number of heads, so jumpers who share the last
        // admitted rank all pass.
        return entrant->GetRank() <= count;
    }

    CMSeasonState& m_season;
    const CMOfflineGameSettings& m_settings;
    const CMPlayerMap& m_playerMap;
    Pools& m_pools;
};

// Everything that reads or checks a file comes before the season's runs and pools are replaced.
// With no calendar file or no competition left it returns to the season screen without an error;
// other faults are thrown to the caller.
void CMSeasonState::StartCompetition()
{
    // Never from a state that is not the season's on disk: its competed count
    // and standings would be written when the competition ends.
    EnsureRuntimeState();
    const std::u16string runtime = GetRuntimeFolder();
    // Nothing is played on a season that cannot be finished: what it has
    // begun to use and only a save brings back must be there (its standings
    // and results are written back from what this state holds).
    CheckHeldParts(runtime, false, true);
    // Nor on files that do not agree on what the season has held: its next
    // competition is not the one the count names.
    CheckHeldCount(runtime, false);
    CMCalendar calendar;
    try
    {
        ReadSeasonFile(SeasonFile::kCalendar, {}, [&] { calendar.Load(runtime + u"Calendar.xml"); });
    }
    catch (const CMSeasonFileError& error)
    {
        // CheckHeldParts has already refused a missing calendar for a season with held
        // competitions. One that is away here belongs to a season that has held none, and is
        // treated as an empty calendar.
        if (error.GetFault() != SeasonFileFault::kAway)
            throw;
        if (m_view != nullptr)
            m_view->ShowSeasonScreen();
        return;
    }
    // The count of held competitions is also the zero-based index of the next: after 3 held, entry
    // 3 is the fourth. An empty calendar ends here as well.
    if (m_competed >= calendar.GetCount())
    {
        if (m_view != nullptr)
            m_view->ShowSeasonScreen();
        return;
    }
    const CMCompetitionSettings& next = calendar.GetEntry(m_competed)->GetSettings();
    // Nothing is played that could not be kept: what the competition writes
    // when it ends must be writable before the first jump.
    CheckSeasonFileWritable(next.GetType() == CMCompetitionSettings::kIndividual ? SeasonFile::kIndividualResults
                                                                                 : SeasonFile::kTeamResults);
    CheckSeasonFileWritable(SeasonFile::kStandings);
    // Nothing is played with settings the season does not hold: a new
    // season has its settings file, so a missing one is away.
    CMOfflineGameSettings seasonSettings;
    ReadSeasonFile(SeasonFile::kSettings, {}, [&] { seasonSettings.Load(runtime + u"Settings.xml"); });
    // A map that is away was told by the season screen before the start.
    CMPlayerMap playerMap;
    ReadSeasonFile(SeasonFile::kPlayerMap, {},
                   [&]
                   {
                       try
                       {
                           playerMap.Load(runtime + u"Player Map.xml");
                       }
                       catch (const CMExceptionFileNotFound&)
                       {
                           // Whatever a failed load may have put in the map is dropped, so no
                           // jumper gets a player.
                           playerMap.Clear();
                       }
                   });
    // Both clean-ups must run before the builder uses the map: a pairing whose player file is gone
    // would otherwise make LoadJumper fail, where the jumper can start without a player.
    playerMap.RemoveMissingPlayers(CMFileList(GetDocumentsPath(kPlayersFolder, true), u"plr", true, false));
    playerMap.RemoveMissingSkiJumpers(CMFileList(runtime + u"Ski Jumpers\\", u"xml", true, false));

    // What the competition would be kept aside on, should its files not be
    // written when it ends: whatever blocks them then is not read again.
    TakeRunBase();

    const CMCalendarEntry& entry = *calendar.GetEntry(m_competed);
    const CMCompetitionSettings& settings = entry.GetSettings();
    // Shown only after the checks above have passed, so a start they refuse does not leave the
    // player on the loading screen.
    if (m_view != nullptr)
        m_view->ShowLoadingScreen(CMHillName(entry.GetHillFile(), entry.IsCustom()).GetDisplayName());

    // Declared before the runs on purpose of lifetime: locals are destroyed in reverse order, so
    // when a start fails the runs go before the jumpers and teams they point to.
    Pools pools;
    const CMDate date = GetCompetitionDate(settings, seasonSettings, m_competed, calendar.GetCount());
    // A season year of 2024 and an age limit of 23 give 2001. The year is made signed before the
    // subtraction, so a small year cannot wrap around. The result is kept in a local until the
    // start has succeeded.
    const int32_t minimumBirthYear = static_cast<int32_t>(GetSeasonYear(calendar, seasonSettings)) -
                                     (m_under23Cup.GetCup() != nullptr ? m_under23Cup.GetCup()->GetAgeLimit() : 0);

    CMCountedPtr<CMIndividualCompetition> individual;
    CMCountedPtr<CMTeamCompetition> team;
    // Points to whichever of the two runs is created, for the settings both kinds share; it owns
    // nothing.
    CMCompetitionRun* run = nullptr;
    if (settings.GetType() == CMCompetitionSettings::kIndividual)
    {
        individual.Reset(new CMIndividualCompetition(entry.GetHillFile(), entry.IsCustom(), &settings));
        run = individual.Get();
    }
    else
    {
        team.Reset(new CMTeamCompetition(entry.GetHillFile(), entry.IsCustom(), &settings));
        run = team.Get();
    }

    CMRandom random(true);
    random.SeedFromClock();
    const CMHill& hill = *run->GetHill();
    run->SetDate(date);
    // Only the hour of the entry's time is used, kept within the hill's range: 22 on a hill that
    // allows 10 to 20 becomes 20. Without a time the hour is drawn from that range.
    if (settings.GetTime() != nullptr)
        run->SetTimeOfDay(Clamp(hill.GetMinHour(), hill.GetMaxHour(), settings.GetTime()->GetHours()));
    else
        run->SetTimeOfDay(random.Uniform(hill.GetMinHour(), hill.GetMaxHour()));
    // A bib set for this competition replaces the season's general one.
    if (settings.IsBibEnabled())
        run->SetBib(settings.GetBibName(), settings.IsBibCustom());
    else
        run->SetBib(seasonSettings.GetBibName(), seasonSettings.IsBibCustom());
    if (!individual.IsEmpty())
    {
        individual->SetDescendingBibNumbering(seasonSettings.GetDescendingBibNumbering());
        individual->SetQualificationStartOrder(seasonSettings.GetStartOrderFromQualification());
    }
    run->SetWindCompensation(seasonSettings.GetWindCompensation() && hill.HasWindFactors());
    // The season's setting counts only on a hill that has a gate factor. The combined value is
    // kept because variable wind depends on it too: without gate compensation in effect the wind
    // is not set variable, whatever the season's setting says.
    const bool gateCompensation = seasonSettings.GetGateCompensation() && hill.HasGateFactor();
    run->SetGateCompensation(gateCompensation);
    run->GetWind()->SetVariable(seasonSettings.GetVariableWind() && gateCompensation);
    run->SetGlobalHillRecord(m_globalRecords->FindRecord(hill.GetId()));

    StartBuilder builder(*this, seasonSettings, playerMap, pools);
    if (!individual.IsEmpty())
    {
        CMIndividualStartList list;
        ReadSeasonFile(SeasonFile::kIndividualStartList, {},
                       [&] { list.Load(runtime + u"Individual Start List.xml"); });
        // The list must be loaded first, since its length decides how many entry numbers are
        // drawn.
        builder.AddJumpers(*individual, ShuffledEntryNumbers(list.GetCount(), random), list);
    }
    else
    {
        CMTeamStartList list;
        const bool superTeam = settings.GetType() == CMCompetitionSettings::kSuperTeam;
        ReadSeasonFile(superTeam ? SeasonFile::kSuperTeamStartList : SeasonFile::kTeamStartList, {},
                       [&] { list.Load(runtime + (superTeam ? u"Super Team Start List.xml" : u"Team Start List.xml")); });
        builder.AddTeams(*team, ShuffledEntryNumbers(list.GetCount(), random), list);
    }

    // Everything loaded: the start becomes the season's. Both earlier runs go,
    // since the pools their entries point into are replaced.
    m_individualRun.Reset();
    m_teamRun.Reset();
    // Moving the vectors hands over the counted pointers, not the jumpers and teams themselves, so
    // the pointers already stored in the new run stay valid.
    m_jumperPool = std::move(pools.jumpers);
    m_teamPool = std::move(pools.teams);
    m_playerPool = std::move(pools.players);
    // Set only now, so that a failed start does not change the age limit of the season's cup.
    m_under23Cup.SetMinimumBirthYear(minimumBirthYear);
    if (!individual.IsEmpty())
    {
        // The season holds the run before the view is told to start it. Without a view the run is
        // simply kept.
        m_individualRun = individual;
        if (m_view != nullptr)
            m_view->StartIndividualCompetition(m_individualRun, seasonSettings.GetCpuDelay());
    }
    else
    {
        m_teamRun = team;
        if (m_view != nullptr)
            m_view->StartTeamCompetition(m_teamRun, seasonSettings.GetCpuDelay());
    }
}
