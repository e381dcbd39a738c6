#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "competition/individual_cup_standings.h"
#include "competition/nations_cup_standings.h"
#include "competition/ranking_history.h"
#include "core/counted_ptr.h"
#include "core/date.h"

class CMCalendar;
class CMFileChanges;
class CMCompetitionSettings;
class CMGlobalHillRecords;
class CMIndividualCompetition;
class CMOfflineGameSettings;
class CMPlayer;
class CMPlayerMap;
class CMSeasonView;
class CMSkiJumper;
class CMTeam;
class CMTeamCompetition;

// The state of an offline season and what keeps it: the competed count, the
// standings of the four default cups and of the custom cups, the ranking
// histories of jumpers and teams, the run of the competition last started
// with the jumpers, teams and players loaded for it. All of it lives in the
// Runtime folder ("Hovarin\Runtime"), written at once after every finished
// competition, so a season can be left at any moment and continued.
//
// After a competition the history is written first and "Standings.xml" last:
// its "competed" count is the commit point, and reading drops history places
// beyond it.
class CMSeasonState
{
public:
    using CustomStandings = std::map<std::u16string, CMCountedPtr<CMCupStandings>>;

    static constexpr const char16_t* kStandingsVersion = u"HVR4-1.12.0";
    // The standings' count of the first held competitions whose places no
    // results file holds (held before the season kept places).
    static constexpr const char16_t* kUnplacedAttribute = u"unplaced";
    static constexpr uint32_t kDefaultAgeLimit = 23;

    // The default cups' names are the texts of "CUP-WC", "CUP-SFWC", "CUP-NC"
    // and "CUP-U23" (the caller looks them up).
    CMSeasonState(const std::u16string& worldCupName, const std::u16string& skiFlyingCupName,
                  const std::u16string& nationsCupName, const std::u16string& under23CupName);
    CMSeasonState(const CMSeasonState&) = delete;
    CMSeasonState& operator=(const CMSeasonState&) = delete;
    virtual ~CMSeasonState();

    // The screens the state drives, or none.
    void SetView(CMSeasonView* view) { m_view = view; }

    // The documents folder's "Hovarin\Runtime\" and the season's files in it.
    static std::u16string GetRuntimeFolder();
    // The folder of saved seasons, "Hovarin\Save Game\".
    static std::u16string GetSaveGameFolder();
    // What a save or load cut short left behind (the copy being built, a
    // folder standing aside); done at start and before every save and load.
    static void RemoveSaveLeftovers();

    // Season state and files.
    void ResetSeason();
    // The new-season steps: the player's ski jumpers, teams, super teams and
    // cups mirrored into the Runtime folder, the set-up files of "Hovarin\
    // Offline Game" copied in, the season reset and its empty files written.
    // Every file of the Runtime folder's top that it writes is checked
    // writable first: one that is not throws its CMSeasonFileError before
    // anything of the season in Runtime changes.
    void PrepareNewSeason();
    // Reads the season from the Runtime folder, whole or not at all: a file
    // that cannot be read throws and leaves the state as it was (no longer
    // taken for the Runtime folder's).
    void LoadRuntimeState();
    // Whether the state is the Runtime folder's season: read whole, or the
    // new season just written. Not after a reset or a read that failed, nor
    // while a finished competition is being written; nothing may be started
    // or written from such a state.
    bool HoldsRuntimeState() const { return m_runtimeState; }
    // LoadRuntimeState unless the state is the Runtime folder's already.
    void EnsureRuntimeState();
    // Whole or not at all, as LoadRuntimeState.
    void ReadStandings(const std::u16string& path);
    void WriteStandings(const std::u16string& path) const;
    // The "standings" element that WriteStandings writes.
    std::unique_ptr<CMXmlElement> MakeStandingsElement() const;
    void SaveResults() const;
    // The folder must be a child of "Hovarin\Save Game" with a valid name. The
    // copy is built beside and swapped in whole.
    void SaveToFolder(const std::u16string& folder) const;
    // Reads a save folder into the Runtime folder: the save is copied beside
    // it, every file read and the save read as the season reads its Runtime
    // folder (and its screens the season's other documents), then the copy
    // and the Runtime folder swap in one step, and a competition kept aside
    // for the season it replaced goes. A save that cannot be read whole, or
    // that the season would refuse, throws naming the save's own file (a
    // folder without standings holds no season: they are away) and leaves
    // the running season, on disk and here, as it was; an entry the season
    // takes for a file that is none (a folder, a pipe) throws
    // CMExceptionNotAFile. Nothing the player put in the Runtime folder goes
    // with the season it replaces: a folder or anything else that is no
    // file where the season keeps a file of its top throws that file's
    // CMSeasonFileError (as a write of it would), anything else that is not
    // the season's own (or a folder of it that cannot be listed)
    // CMRuntimeEntryError, before anything changes.
    void LoadFromFolder(const std::u16string& folder);
    // Reads the save `folder` as LoadFromFolder does before it replaces
    // anything, without copying it, and looks at the Runtime folder as it
    // does: throws what the load would refuse it for.
    static void CheckLoad(const std::u16string& folder);
    // Deletes a save folder, named as for SaveToFolder, with everything in it;
    // the running season stays as it is. Any child of "Hovarin\Save Game" may
    // go, also one whose name the game would not give. A folder that is not
    // there is already gone; a folder that is not such a child or cannot be
    // removed: CMExceptionFile.
    static void DeleteSave(const std::u16string& folder);

    // Upkeep and scoring.
    void LoadCups();
    void RecountCompetitions();
    // Builds the run of the next calendar competition and hands it to the
    // view. Nothing to start (no calendar, the season over): the season
    // screen again. An error leaves the season as it was, without a run;
    // nothing starts on a season whose files do not agree on what it has
    // held (CMSeasonCountError).
    // A state that is not the Runtime folder's is read first. Standings or
    // a calendar that cannot be fingerprinted (what the run would be kept
    // aside on) stop the start as files that cannot be read.
    void StartCompetition();
    void OnIndividualCompetitionFinished();
    void OnTeamCompetitionFinished();
    // A finished competition whose files could not be written is held here,
    // counted and scored, until they are (CMSeasonFileError tells why);
    // meanwhile the state is not the Runtime folder's, but nothing may read
    // it again over the competition.
    bool HasUnsavedCompetition() const { return m_unsaved.has_value(); }
    // Writes the held competition's files and shows its standings; throws
    // as the first try did and keeps it. A try that fails also keeps the
    // competition aside on disk, once; the one that succeeds removes that.
    void SaveUnsavedCompetition();

    // The held competition kept aside on disk (GetKeptCompetitionPath), so
    // that a game that ends before its files can be written loses nothing:
    // its standings and results as they would be written, with the
    // fingerprints of the standings and calendar it goes on from (taken as
    // it started: whatever blocks the season's files now is not read) and
    // of the standings it writes. Only a kept file that cannot be written
    // keeps nothing aside.
    static std::u16string GetKeptCompetitionPath();
    // Whether the held competition is on disk there. False without one.
    bool IsUnsavedCompetitionKept() const { return m_unsaved.has_value() && m_unsaved->kept; }
    // Keeps the held competition aside unless it is already; false when
    // there is none or it could not be written.
    bool KeepUnsavedCompetition();
    // What TakeKeptCompetition found.
    enum class KeptCompetition
    {
        kNone,       // nothing kept aside
        kTaken,      // now held, as after its failed save
        kSaved,      // already in the season: the file was removed
        kOtherSeason // the season in Runtime is not the one it goes on from
    };
    // With the season read whole: a competition kept aside that goes on
    // from exactly this season's standings becomes the held competition
    // (counted, scored, its files still to write). A kept file that cannot
    // be read throws and changes nothing.
    KeptCompetition TakeKeptCompetition();
    // Removes the kept file; a file that is not there is already gone.
    static void RemoveKeptCompetition();
    // Throws the held competition away: its kept file removed (throws when
    // it cannot be), the season read again from Runtime.
    void DiscardUnsavedCompetition();
    // Whether a finished competition is kept aside on disk: a file stands at
    // GetKeptCompetitionPath (anything else there is no kept competition).
    static bool IsCompetitionKeptAside();
    // Whether the season in Runtime has held competitions, as far as its
    // files tell (FindHeldCompetitions: one that cannot be read might), or
    // a finished competition is kept aside for it.
    static bool HasRuntimeSeasonStarted();

    // Whether this season has held competitions, as anything that records
    // them tells: the standings' count of competitions held (how far the
    // calendar has come) and their cups' standings, and the places in the
    // results of the individual and of the team competitions. A season that
    // has held one is never taken for one that has not: none of them may
    // be away then.
    bool HasHeldCompetitions() const;
    // What the season's files in a folder record of held competitions.
    enum class HeldCompetitions
    {
        kNone,
        kHeld,
        // One of them is there but cannot be read: it may record some.
        kUnread
    };
    // Reads every file of the season in `folder` (ending in "\") that
    // records held competitions (HasHeldCompetitions), its standings without
    // the cups' files; a file that is away records none. Never opens what
    // is no file.
    static HeldCompetitions FindHeldCompetitions(const std::u16string& folder);
    // What loading the save `folder` (one CheckLoad takes) would lose of the
    // season in Runtime: kHeld when that season has held a competition the
    // save does not hold (the same competition gave the same places),
    // kUnread when its files cannot all be read. kNone also for a save
    // whose standings are away or whose records cannot be read: the load
    // refuses it. A competition kept aside goes with any load
    // (IsCompetitionKeptAside).
    static HeldCompetitions FindCompetitionsLostByLoad(const std::u16string& folder);
    // The cups the next competition counts for whose file is away: none of
    // them holds what the season played (a season with such a cup away
    // throws its CMSeasonFileError, as the start does), and the competition
    // goes on without them. Read from the cups' upkeep (LoadCups); a state
    // that is not the Runtime folder's is read first.
    std::vector<std::u16string> FindCupsLeftOut();
    // A cup file is to get the new id `newId`: the calendar that names it
    // (the Runtime folder's in runtime mode, else the set-up's) and, in
    // runtime mode, the standings that hold it join `changes`, the files of
    // the rename, which are made whole or not at all; the season follows
    // once they are. Inside a season the state is read first when it is
    // not the Runtime folder's; a season that cannot be read throws before
    // anything changes.
    void OnCupRenamed(const std::u16string& oldId, const std::u16string& newId, bool runtimeMode,
                      CMFileChanges& changes);
    // What the season made of a ski jumper's rename (OnSkiJumperRenamed).
    enum class SkiJumperRename
    {
        // The files that name him joined the rename.
        kJoined,
        // A finished competition waits to be written into the season (held,
        // or kept aside on disk): it goes on from the standings as they are.
        kCompetitionUnsaved,
        // Another ski jumper of the season already goes by his new name: in
        // the standings or results under his id, or on the start list or a
        // team under his file name. The two would become one.
        kNameTaken,
    };
    // A ski jumper file of the running season is to get the new file name
    // (key) `newKey`; his id, name and nation as the season holds them come
    // from the file name as CMSkiJumper::Load reads them. Every file of the
    // Runtime folder that names him joins `changes`, the files of the
    // rename, which are made whole or not at all: the individual start list
    // and the team and super team files (a member whose new nation is not
    // the team's leaves it) under his key, the standings of every
    // individual cup and the individual results under his id (the nations
    // cups keep their points with the nation, and the team results name
    // teams). The season follows once they are written. Refused (nothing
    // joins) as the result tells; a season or a file of it that cannot be
    // read throws its error before anything joins; a team file that cannot
    // be read only when a start list names its team (else it is left as it
    // is).
    SkiJumperRename OnSkiJumperRenamed(const std::u16string& oldKey, const std::u16string& newKey,
                                       CMFileChanges& changes);

    // A competition's day: its own, else the season's start date moved by the
    // share of the season already held towards the finish date (or the one
    // date set, or today).
    static CMDate GetCompetitionDate(const CMCompetitionSettings& settings, const CMOfflineGameSettings& season,
                                     uint32_t competed, uint32_t count);
    // The finish date's year, else the latest year of the calendar's own
    // dates, else this year.
    static uint32_t GetSeasonYear(const CMCalendar& calendar, const CMOfflineGameSettings& season);

    // The standings pages the standings screen offers: default cups with a
    // held competition, then such custom cups in id order.
    void GetStandingsPages(std::vector<CMCupStandings*>& pages) const;

    uint32_t GetCompetedCount() const { return m_competed; }
    CMIndividualCupStandings& GetWorldCupStandings() { return m_worldCup; }
    CMIndividualCupStandings& GetSkiFlyingCupStandings() { return m_skiFlyingCup; }
    CMNationsCupStandings& GetNationsCupStandings() { return m_nationsCup; }
    CMIndividualCupStandings& GetUnder23CupStandings() { return m_under23Cup; }
    const CustomStandings& GetCustomStandings() const { return m_customStandings; }
    // Standings of custom cups whose file is away: kept as they were read,
    // written back unchanged, neither shown nor scored, and taken up again
    // once the cup's file is back.
    const CustomStandings& GetAwayStandings() const { return m_awayStandings; }
    CMRankingHistory& GetIndividualHistory() { return m_individualHistory; }
    const CMRankingHistory& GetIndividualHistory() const { return m_individualHistory; }
    CMRankingHistory& GetTeamHistory() { return m_teamHistory; }
    const CMRankingHistory& GetTeamHistory() const { return m_teamHistory; }
    CMGlobalHillRecords& GetGlobalHillRecords() { return *m_globalRecords; }
    const CMCountedPtr<CMIndividualCompetition>& GetIndividualRun() const { return m_individualRun; }
    const CMCountedPtr<CMTeamCompetition>& GetTeamRun() const { return m_teamRun; }

private:
    struct Pools;
    class StartBuilder;

    void FollowCompetedCount();
    // Reads into `record` the files of the season in `folder` that record
    // held competitions, for FindHeldCompetitions.
    static HeldCompetitions ReadHeldRecord(const std::u16string& folder, CMSeasonState& record);
    // Whether this season holds every competition `other` has held: it has
    // come as far, and each of those gave the same places in both.
    bool HoldsCompetitionsOf(const CMSeasonState& other) const;
    // Takes the fingerprints of the standings and calendar the run about to
    // start goes on from (RunBase); one that cannot be read throws its
    // CMSeasonFileError.
    void TakeRunBase();
    // Counts a finished competition and closes its screens.
    void BeginFinishedCompetition(bool team);
    void CountFinishedStandings(CMCupStandings& standings, CMCupStandings*& firstPage);
    // Saves the finished competition's ranking history under its file name
    // and the standings, and shows the standings from the first page.
    void SaveFinishedCompetition(bool team, CMCupStandings* firstPage);
    CMCupStandings* FindCustom(const std::u16string& id) const;
    // Takes the competed count and all standings of `read` (which gets
    // these); the default standings stay the same objects.
    void TakeStandings(CMSeasonState& read);
    // The season's reads of LoadRuntimeState from the season folder `folder`
    // (ending in "\"). With `nameTheFiles` every fault names the file of the
    // folder it was met in, also where the reader's message names none.
    void ReadSeason(const std::u16string& folder, bool nameTheFiles);
    // Standings whose custom cups are read from the folder `cups` (ending in
    // "\"), read into this state as they come; with no folder, the cups'
    // files are not read and their standings kept as read (as away).
    void ReadStandings(const std::u16string& path, const std::u16string& cups);
    // The same from the "standings" element `root` of the file `path`.
    void ReadStandingsElement(const CMXmlElement& root, const std::u16string& path,
                              const std::u16string& cups);
    // Every cup file is read before the standings change: one that cannot be
    // read throws and changes nothing.
    void LoadCupsFrom(const std::u16string& folder);
    void RecountCompetitionsFrom(const std::u16string& folder);
    static void LoadCalendarOrEmpty(const std::u16string& folder, CMCalendar& calendar);
    // The same for the checks of what the season has held: with
    // `nameTheFiles` a fault names the file of `folder`, else it is the
    // Runtime folder's CMSeasonFileError.
    static void LoadHeldCalendar(const std::u16string& folder, bool nameTheFiles, CMCalendar& calendar);
    // Refuses the save `folder` (ending in "\") when it does not hold a whole
    // season: its standings are away (every season holds them from its
    // start), a file of it that is there does not read as the season reads
    // it, one is away that the season has begun to use (CheckHeldParts), or
    // its files do not agree on what it has held (CheckHeldCount). Before
    // anything is replaced.
    static void CheckSave(const std::u16string& folder);
    // Throws for the first file of the season in `folder` (ending in "\")
    // that this state has begun to use and that is away, and that only a
    // save brings back: once a competition is held (HasHeldCompetitions)
    // the calendar, the standings and both results (with `ownFilesHeld` not
    // the files this state writes back from what it holds), and a cup the
    // calendar names whose standings this state holds with what the season
    // played for it. With `nameTheFiles` as a file not found in `folder`,
    // else as the Runtime folder's CMSeasonFileError.
    void CheckHeldParts(const std::u16string& folder, bool nameTheFiles, bool ownFilesHeld) const;
    // Throws CMSeasonCountError (naming the standings of the season folder
    // `folder`, ending in "\") when the competed count does not add up with
    // the calendar of `folder`: it has fewer competitions, or a held one
    // gave no places to the history of its kind (the individual or the
    // team results, by the calendar). Places beyond the count are no part
    // of the season (dropped as it was read) and are not looked at. The
    // calendar is read as CheckHeldParts reads it.
    void CheckHeldCount(const std::u16string& folder, bool nameTheFiles) const;
    // CheckSave of the copy `copy` of the Runtime folder `runtime` (both
    // ending in "\"), its faults naming the Runtime folder's files.
    static void CheckCopy(const std::u16string& copy, const std::u16string& runtime);

    struct UnsavedCompetition
    {
        bool team;
        CMCupStandings* firstPage;
        // On disk at GetKeptCompetitionPath.
        bool kept = false;
    };

    // What the run in progress goes on from: the fingerprints of the
    // standings and of the calendar as it started.
    struct RunBase
    {
        std::u16string standings;
        std::u16string calendar;
    };

    CMSeasonView* m_view = nullptr;
    std::optional<UnsavedCompetition> m_unsaved;
    std::optional<RunBase> m_runBase;
    uint32_t m_competed = 0;
    // How many of the first held competitions were held before the season
    // kept their places (a season converted from an older version's save):
    // no results file holds places of them.
    uint32_t m_unplaced = 0;
    bool m_runtimeState = false;
    CMIndividualCupStandings m_worldCup;
    CMIndividualCupStandings m_skiFlyingCup;
    CMIndividualCupStandings m_under23Cup;
    CMNationsCupStandings m_nationsCup;
    CustomStandings m_customStandings;
    CustomStandings m_awayStandings;
    CMRankingHistory m_individualHistory{true};
    CMRankingHistory m_teamHistory{false};
    CMCountedPtr<CMIndividualCompetition> m_individualRun;
    CMCountedPtr<CMTeamCompetition> m_teamRun;
    std::vector<CMCountedPtr<CMSkiJumper>> m_jumperPool;
    std::vector<CMCountedPtr<CMTeam>> m_teamPool;
    std::map<std::u16string, CMCountedPtr<CMPlayer>> m_playerPool;
    CMCountedPtr<CMGlobalHillRecords> m_globalRecords;
};
