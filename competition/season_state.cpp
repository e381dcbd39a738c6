#include "competition/season_state.h"

#include <algorithm>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <set>
#include <utility>
#include <vector>

#include "competition/individual_competition.h"
#include "competition/season_file_error.h"
#include "competition/season_view.h"
#include "competition/team_competition.h"
#include "core/exception.h"
#include "core/file_globals.h"
#include "core/file_list.h"
#include "core/file_system.h"
#include "core/shown_path.h"
#include "core/text_conversion.h"
#include "core/user_folders.h"
#include "core/xml_attribute_readers.h"
#include "hill/global_hill_records.h"
#include "hill/hill_name.h"
#include "jumpers/jumper_files.h"
#include "jumpers/player.h"
#include "jumpers/player_map.h"
#include "jumpers/season/calendar.h"
#include "jumpers/season/cup.h"
#include "jumpers/season/offline_game_settings.h"
#include "jumpers/season/season_file_support.h"
#include "jumpers/season/start_lists.h"
#include "jumpers/season/team.h"
#include "jumpers/ski_jumper.h"
#include "platform/file_system.h"
#include "platform/folder_exchange.h"

namespace
{

const char16_t* const kSubfolders[] = {u"Ski Jumpers", u"Teams", u"Super Teams", u"Cups"};

// What a season holds, in the order a copy of it is made: the folders of its
// ski jumpers, teams, super teams and cups (every file there is the
// season's: its start lists, teams and calendar name them, and its screens
// list them all), its standings (the commit point), then the files of its
// top. A folder holds the whole season when its standings are there (every
// season holds them from its start), every one of them that is there
// reads, and nothing is away that the season has begun to use and that
// only a save brings back: once a competition is held (as the standings,
// their cups' standings or the results record), both results and the
// calendar; a cup the calendar names once its standings hold what the
// season played for it. The others may be away, as the season goes on
// without them: a cup that has held nothing is left out, the season's
// screens make the settings and the start lists again, without the player
// map everybody jumps as the computer, and CONTINUE names a start list's
// entries whose file is away.
struct SeasonPart
{
    SeasonFile file;
    // Whether the season cannot go on without it once it has held a
    // competition (a cup: once its standings hold what was played for it).
    bool neededOnceHeld;
    // Whether the season's state writes it from what it holds, after every
    // competition.
    bool writtenByState;
    // How the season reads such a file; none for the ones its state reads
    // (the standings, the results, and the calendar with its cups).
    void (*read)(const std::u16string& path);
};

const SeasonPart kSeasonParts[] = {
    {SeasonFile::kSkiJumper, false, false, [](const std::u16string& path) { CMSkiJumper().Load(path); }},
    {SeasonFile::kTeam, false, false, [](const std::u16string& path) { CMTeam(false).Load(path); }},
    {SeasonFile::kSuperTeam, false, false, [](const std::u16string& path) { CMTeam(true).Load(path); }},
    {SeasonFile::kCup, true, false, [](const std::u16string& path) { CMCup().Load(path); }},
    {SeasonFile::kStandings, true, true, nullptr},
    {SeasonFile::kCalendar, true, false, nullptr},
    {SeasonFile::kPlayerMap, false, false, [](const std::u16string& path) { CMPlayerMap().Load(path); }},
    {SeasonFile::kSettings, false, false,
     [](const std::u16string& path) { CMOfflineGameSettings().Load(path); }},
    {SeasonFile::kIndividualStartList, false, false,
     [](const std::u16string& path) { CMIndividualStartList().Load(path); }},
    {SeasonFile::kTeamStartList, false, false, [](const std::u16string& path) { CMTeamStartList().Load(path); }},
    {SeasonFile::kSuperTeamStartList, false, false,
     [](const std::u16string& path) { CMTeamStartList().Load(path); }},
    {SeasonFile::kIndividualResults, true, true, nullptr},
    {SeasonFile::kTeamResults, true, true, nullptr},
};

const char16_t* const kSetUpFiles[] = {u"Calendar.xml",        u"Player Map.xml",     u"Settings.xml",
                                       u"Individual Start List.xml", u"Team Start List.xml",
                                       u"Super Team Start List.xml"};
constexpr const char16_t* kStandingsFile = u"Standings.xml";

CMCup MakeDefaultCup(const std::u16string& name, uint32_t type, int32_t ageLimit)
{
    CMCup cup;
    cup.SetType(type);
    cup.SetScoring(CMCup::kCupPoints);
    cup.SetName(name);
    cup.SetLeaderBib(u"");
    cup.SetScoreQualification(false);
    cup.SetAgeLimit(ageLimit);
    return cup;
}

void AddCupElement(CMXmlElement& root, const CMCupStandings& standings, const std::u16string& name, bool custom)
{
    std::unique_ptr<CMXmlElement> element = standings.WriteXml();
    element->AddAttribute(u"name", name);
    element->AddAttribute(u"custom", BooleanToText(custom));
    root.AppendChild(std::move(element));
}

// A save folder must be a child of "Hovarin\Save Game" with a name of its own:
// ".." once mirrored a season over the player's folders.
void CheckSaveFolder(const std::u16string& folder)
{
    const std::u16string name = GetFileName(folder, true);
    if (!jumper_files::IsUsableFileName(name) || folder != CMSeasonState::GetSaveGameFolder() + name)
        throw CMExceptionInvalidFile(PathForMessage(folder));
}

void SyncFolderOrThrow(const std::u16string& folder)
{
    if (platform::SyncFolder(folder) != platform::FileStatus::Ok)
        throw CMExceptionFileSave(PathForMessage(folder));
}

[[noreturn]] void FailToRead(const std::u16string& path, platform::FileStatus status)
{
    throw CMExceptionFileLoad(PathForMessage(path), Utf8ToWide(platform::DescribeFileFailure(status)));
}

// Whether a file of a save is there to be copied. Only a file that is not
// there at all counts as missing; one that cannot be reached or is too large
// for its reader fails the load, and so does anything else in a file's place:
// a folder would leave the season without that file (it failed only later,
// naming the Runtime folder), and a pipe would hold the copy up for good.
bool IsSaveFileThere(const std::u16string& path)
{
    platform::EntryInfo info;
    const platform::FileStatus status = platform::QueryEntry(path, info);
    if (status == platform::FileStatus::NotFound)
        return false;
    if (status != platform::FileStatus::Ok)
        FailToRead(path, status);
    if (info.kind != platform::EntryKind::File)
        throw CMExceptionNotAFile(PathForMessage(path), info.kind == platform::EntryKind::Folder);
    if (info.size > jumper_files::kMaxFileSize)
        throw CMExceptionInvalidFile(PathForMessage(path));
    return true;
}

// Runs a read of the file `path` of the folder `folder` (ending in "\"; or
// the file itself). A fault whose message names no file of the folder
// ("Unknown element <x>", an invalid id, text that is no UTF-8) is told as
// the file's: "Invalid file: " + path + "\n" + what the reader said, so the
// player learns which file to mend.
void ReadNamingTheFile(const std::u16string& folder, const std::u16string& path,
                       const std::function<void()>& read)
{
    try
    {
        read();
    }
    catch (const CMException& error)
    {
        const std::u16string& message = error.GetMessage();
        if (message.find(PathForMessage(folder)) != std::u16string::npos)
            throw;
        // "Invalid file: " once.
        static const std::u16string kPrefix = u"Invalid file: ";
        const std::u16string said =
            message.compare(0, kPrefix.size(), kPrefix) == 0 ? message.substr(kPrefix.size()) : message;
        throw CMExceptionInvalidFile(PathForMessage(path) + (said.empty() ? u"" : u"\n" + said));
    }
}

// Reads a file of a season's folder for a copy of it, whole: false when it
// is not there.
bool ReadForCopy(const std::u16string& from, CMByteBuffer& bytes)
{
    if (!IsSaveFileThere(from))
        return false;
    if (!gPlainFileReader->ReadWithin(from, bytes, jumper_files::kMaxFileSize))
        throw CMExceptionInvalidFile(PathForMessage(from));
    return true;
}

void WriteCopy(const std::u16string& to, const CMByteBuffer& bytes)
{
    WriteSeasonCopy([&] { FileSave(to, bytes.data(), static_cast<uint32_t>(bytes.size())); });
}

// Copies one file of a save into the copy being built.
void CopySaveFile(const std::u16string& from, const std::u16string& to)
{
    CMByteBuffer bytes;
    if (ReadForCopy(from, bytes))
        WriteCopy(to, bytes);
}

// Copies one of the season's own documents through memory: the bytes that
// parse are the bytes written, and a fault names the save's file, the one
// the player has, never the copy, which goes with the failed load. The
// damaged file stays in the save: the load writes nothing over it, and
// without it the save would read as another season.
void CopySaveDocument(const std::u16string& from, const std::u16string& to)
{
    CMByteBuffer bytes;
    if (!ReadForCopy(from, bytes))
        return;
    ReadNamingTheFile(from, from, [&] { jumper_files::ParseDocument(bytes, *gPlainFileReader, from); });
    WriteCopy(to, bytes);
}

bool HasXmlExtension(const std::u16string& name)
{
    static const std::u16string kEnd = u".xml";
    return name.size() >= kEnd.size() && name.compare(name.size() - kEnd.size(), kEnd.size(), kEnd) == 0;
}

// The names of the save's folder `source` (without its "\") that end in
// ".xml", whatever stands there: the season takes each as a file, and the
// copy refuses what is none. A folder that is not there has none; one that
// cannot be listed fails the load.
std::vector<std::u16string> ListSaveFolder(const std::u16string& source)
{
    std::vector<platform::FolderEntry> entries;
    const platform::FileStatus status = platform::ListFolder(source, entries);
    // Only a folder that is not there at all is empty; a file in its place
    // is not.
    if (status == platform::FileStatus::NotFound && !FileExists(source))
        return {};
    if (status != platform::FileStatus::Ok)
        FailToRead(source, status);
    std::vector<std::u16string> names;
    for (const platform::FolderEntry& entry : entries)
    {
        if (HasXmlExtension(entry.name))
            names.push_back(entry.name);
    }
    return names;
}

// Makes the empty folder `to` hold the season of the folder `from` (both
// ending in "\"), in the order of kSeasonParts: `copy` is given each file of
// its top (with an empty id) and each name of its folders' that ends in
// ".xml", whatever stands there, as the season names it ("Teams\NOR.xml"),
// with its part's file and its id; `list` lists one of its folders.
void CopySeasonFiles(const std::u16string& from, const std::u16string& to,
                     const std::function<std::vector<std::u16string>(SeasonFile, const std::u16string&)>& list,
                     const std::function<void(SeasonFile, const std::u16string&, const std::u16string&)>& copy)
{
    for (const SeasonPart& part : kSeasonParts)
    {
        const std::u16string folder = GetSeasonFolderName(part.file);
        if (folder.empty())
        {
            copy(part.file, {}, GetSeasonFileName(part.file));
            continue;
        }
        WriteSeasonCopy([&] { DirCreate(to + folder); });
        for (const std::u16string& name : list(part.file, from + folder))
            copy(part.file, name.substr(0, name.size() - 4), folder + u"\\" + name);
    }
}

// Builds in the empty folder `to` (ending in "\") the season of the save
// `from` (ending in "\"), reading every file of it: a folder that cannot be
// listed or a file that cannot be read is an error here, never an empty or
// missing one, and the season's own documents must parse.
void CopySave(const std::u16string& from, const std::u16string& to)
{
    CopySeasonFiles(from, to, [](SeasonFile, const std::u16string& folder) { return ListSaveFolder(folder); },
                    [&](SeasonFile, const std::u16string& id, const std::u16string& name)
                    {
                        if (id.empty())
                            CopySaveDocument(from + name, to + name);
                        else
                            CopySaveFile(from + name, to + name);
                    });
}

// Makes the empty folder `to` hold the season's folders and files of the
// Runtime folder `from` (both ending in "\"). A file that is away stays away
// (the check of the copy tells whether the season may lack it); a folder
// the game may not open, a file that cannot be read or something else in
// its place stops the copy naming the season's file and how; a write that
// fails is a CMSeasonCopyError.
void CopySeason(const std::u16string& from, const std::u16string& to)
{
    const auto list = [](SeasonFile file, const std::u16string& folder)
    {
        try
        {
            return ListSaveFolder(folder);
        }
        catch (const CMException& error)
        {
            std::vector<platform::FolderEntry> entries;
            if (platform::ListFolder(folder, entries) == platform::FileStatus::AccessDenied)
                throw CMSeasonFileError(file, {}, SeasonFileFault::kNoAccess, error.GetMessage());
            throw;
        }
    };
    CopySeasonFiles(from, to, list,
                    [&](SeasonFile file, const std::u16string& id, const std::u16string& name)
                    {
                        CMByteBuffer bytes;
                        bool there = false;
                        ReadSeasonFile(file, id, [&] { there = ReadForCopy(from + name, bytes); });
                        if (there)
                            WriteCopy(to + name, bytes);
                    });
}

// Refuses the save `from` (ending in "\") as its copy would, without
// copying: an entry the season takes for a file that is none, or that is
// too large for its reader, a folder that cannot be listed.
void CheckSaveEntries(const std::u16string& from)
{
    for (const SeasonPart& part : kSeasonParts)
    {
        const std::u16string folder = GetSeasonFolderName(part.file);
        if (folder.empty())
        {
            IsSaveFileThere(from + GetSeasonFileName(part.file));
            continue;
        }
        for (const std::u16string& name : ListSaveFolder(from + folder))
            IsSaveFileThere(from + folder + u"\\" + name);
    }
}

// Whether the entry `path` of a season's folder, listed as `kind` (links not
// followed), is a file the season reads: a file, or a link that leads to one
// (removing the link leaves what it leads to).
bool IsSeasonFileEntry(const std::u16string& path, platform::EntryKind kind)
{
    platform::EntryInfo info;
    return kind == platform::EntryKind::File ||
           (kind == platform::EntryKind::Link &&
            platform::QueryEntry(path, info) == platform::FileStatus::Ok &&
            info.kind == platform::EntryKind::File);
}

// Whether the entry is a temporary file that an atomic save of the season
// left when it was cut short.
bool IsSaveLeftover(const platform::FolderEntry& entry)
{
    return entry.kind == platform::EntryKind::File && platform::IsTemporaryFileName(WideToUtf8(entry.name));
}

// The entries of a folder of the Runtime folder; one that cannot be listed
// hides what a load would remove with it.
std::vector<platform::FolderEntry> ListRuntimeFolder(const std::u16string& folder)
{
    std::vector<platform::FolderEntry> entries;
    const platform::FileStatus status = platform::ListFolder(folder, entries);
    if (status != platform::FileStatus::Ok)
        throw CMRuntimeEntryError(
            folder, true,
            CMExceptionFileLoad(PathForMessage(folder), Utf8ToWide(platform::DescribeFileFailure(status)))
                .GetMessage());
    return entries;
}

// A load replaces the Runtime folder `runtime` (without "\") whole, and
// what stood in it goes: refused before anything changes when that would
// remove anything but the season's own, its files (of its top, and ".xml"
// in its four folders) and what its saves cut short left. What stands where
// the season keeps a file of its top and is none (a folder, a pipe) is told
// as that file of the season, as New season tells it; anything else by its
// path (the player put it there).
void CheckRuntimeHoldsOnlyTheSeason(const std::u16string& runtime)
{
    if (!IsDirectory(runtime))
        return;
    const auto stray = [](const std::u16string& path)
    { throw CMRuntimeEntryError(path, false, u"No file of the season:\n" + PathForMessage(path)); };
    for (const platform::FolderEntry& entry : ListRuntimeFolder(runtime))
    {
        const std::u16string path = runtime + u"\\" + entry.name;
        SeasonFile file = SeasonFile::kStandings;
        std::u16string id;
        platform::EntryInfo info;
        if (FindSeasonFile(entry.name, file, id) && GetSeasonFolderName(file).empty())
        {
            if (IsSeasonFileEntry(path, entry.kind))
                continue;
            if (platform::QueryEntry(path, info) != platform::FileStatus::Ok)
                stray(path);
            const bool folder = info.kind == platform::EntryKind::Folder;
            throw CMSeasonFileError(file, {}, folder ? SeasonFileFault::kFolder : SeasonFileFault::kNotAFile,
                                    CMExceptionNotAFile(PathForMessage(path), folder).GetMessage(), true);
        }
        const bool seasonFolder = std::any_of(std::begin(kSubfolders), std::end(kSubfolders),
                                              [&](const char16_t* name) { return entry.name == name; });
        if (seasonFolder && entry.kind == platform::EntryKind::Folder)
        {
            for (const platform::FolderEntry& child : ListRuntimeFolder(path))
            {
                const std::u16string childPath = path + u"\\" + child.name;
                if (!IsSaveLeftover(child) &&
                    !(HasXmlExtension(child.name) && IsSeasonFileEntry(childPath, child.kind)))
                    stray(childPath);
            }
            continue;
        }
        if (!IsSaveLeftover(entry))
            stray(path);
    }
}

// Runs a read of a file the season may lack: a missing file leaves what was
// read before.
void UnlessMissing(const std::function<void()>& read)
{
    try
    {
        read();
    }
    catch (const CMExceptionFileNotFound&)
    {
    }
}

// The ski jumpers, teams and super teams a season's start lists name in its
// folder `folder` (ending in "\"), the jumpers also as the members of the
// teams they name: the files a competition's start reads. A start list or a
// named team that cannot be read throws, naming its file.
class StartListed
{
public:
    explicit StartListed(const std::u16string& folder)
    {
        CMIndividualStartList jumpers;
        Read(folder, GetSeasonFileName(SeasonFile::kIndividualStartList), jumpers);
        for (uint32_t i = 0; i < jumpers.GetCount(); ++i)
            m_jumpers.insert(jumpers.Get(i));
        for (const bool superTeams : {false, true})
        {
            CMTeamStartList teams;
            Read(folder,
                 GetSeasonFileName(superTeams ? SeasonFile::kSuperTeamStartList : SeasonFile::kTeamStartList), teams);
            // One team per name, whatever the case of the ids and files.
            std::set<std::u16string>& names = superTeams ? m_superTeams : m_teams;
            for (uint32_t i = 0; i < teams.GetCount(); ++i)
                names.insert(CMTeam::MakeDisplayName(teams.Get(i)));
            const SeasonFile file = superTeams ? SeasonFile::kSuperTeam : SeasonFile::kTeam;
            const std::u16string subfolder = GetSeasonFolderName(file);
            for (const std::u16string& name : ListSaveFolder(folder + subfolder))
            {
                if (names.count(CMTeam::MakeDisplayName(name.substr(0, name.size() - 4))) == 0)
                    continue;
                const std::u16string path = folder + subfolder + u"\\" + name;
                CMTeam team(superTeams);
                ReadNamingTheFile(folder, path, [&] { team.Load(path); });
                for (uint32_t m = 0; m < team.GetMemberCount(); ++m)
                    m_jumpers.insert(team.GetMember(m));
            }
        }
    }

    // Whether the start reads the file `id` of the folder of `file`; the
    // season's other files are read whatever names them.
    bool Names(SeasonFile file, const std::u16string& id) const
    {
        switch (file)
        {
        case SeasonFile::kSkiJumper:
            return m_jumpers.count(id) != 0;
        case SeasonFile::kTeam:
            return m_teams.count(CMTeam::MakeDisplayName(id)) != 0;
        case SeasonFile::kSuperTeam:
            return m_superTeams.count(CMTeam::MakeDisplayName(id)) != 0;
        default:
            return true;
        }
    }

private:
    static void Read(const std::u16string& folder, const std::u16string& name, CMStringList& list)
    {
        const std::u16string path = folder + name;
        ReadNamingTheFile(folder, path, [&] { UnlessMissing([&] { list.Load(path); }); });
    }

    std::set<std::u16string> m_jumpers;
    std::set<std::u16string> m_teams;
    std::set<std::u16string> m_superTeams;
};

// The season file of a file name of the Runtime folder's top.
SeasonFile RuntimeFileOf(const std::u16string& name)
{
    SeasonFile file = SeasonFile::kStandings;
    std::u16string id;
    FindSeasonFile(name, file, id);
    return file;
}

// Whether a cup's standings hold what the season played for it: anybody
// its competitions scored (each gives every ranked entrant a place). A
// competition played while the cup's file was away left it out.
bool HoldsPlayed(const CMCupStandings& standings)
{
    return standings.GetEntrantCount() > 0;
}

// Reads the file `path` of a season's folder with `read` for what it
// records of held competitions: false when something stands there that
// cannot be read as such a file. A file that is away records nothing; what
// is no file is never opened (a pipe would hold the reader up).
bool ReadRecordFile(const std::u16string& path, const std::function<void()>& read)
{
    platform::EntryInfo info;
    const platform::FileStatus status = platform::QueryEntry(path, info);
    if (status == platform::FileStatus::NotFound)
        return true;
    if (status != platform::FileStatus::Ok || info.kind != platform::EntryKind::File ||
        info.size > jumper_files::kMaxFileSize)
        return false;
    try
    {
        read();
    }
    catch (const CMException&)
    {
        return false;
    }
    return true;
}

// The places of `rankings` in competitions up to `last`.
CMRankingHistory::Rankings PlacesUpTo(const CMRankingHistory::Rankings& rankings, uint32_t last)
{
    CMRankingHistory::Rankings kept;
    for (const auto& [id, places] : rankings)
    {
        CMRankingHistory::Places held(places.begin(), places.upper_bound(last));
        if (!held.empty())
            kept.emplace(id, std::move(held));
    }
    return kept;
}

void RemoveTreeQuietly(const std::u16string& path)
{
    try
    {
        if (FileExists(path))
            DirRemoveTree(path);
    }
    catch (const CMException&)
    {
        // Left for RemoveSaveLeftovers at the next start or save.
    }
}

} // namespace

CMSeasonState::CMSeasonState(const std::u16string& worldCupName, const std::u16string& skiFlyingCupName,
                             const std::u16string& nationsCupName, const std::u16string& under23CupName)
    : m_globalRecords(new CMGlobalHillRecords())
{
    m_worldCup.SetCup(MakeDefaultCup(worldCupName, CMCup::kIndividualCup, 0));
    m_skiFlyingCup.SetCup(MakeDefaultCup(skiFlyingCupName, CMCup::kIndividualCup, 0));
    m_nationsCup.SetCup(MakeDefaultCup(nationsCupName, CMCup::kNationsCup, 0));
    m_under23Cup.SetCup(MakeDefaultCup(under23CupName, CMCup::kIndividualCup, kDefaultAgeLimit));
}

CMSeasonState::~CMSeasonState() = default;

std::u16string CMSeasonState::GetRuntimeFolder()
{
    return GetDocumentsPath(kRuntimeFolder, true);
}

std::u16string CMSeasonState::GetSaveGameFolder()
{
    return GetDocumentsPath(kSaveGameFolder, true);
}

void CMSeasonState::RemoveSaveLeftovers()
{
    const std::u16string copy = GetDocumentsPath(kSeasonCopyFolder, false);
    if (FileExists(copy))
        DirRemoveTree(copy);
    platform::RecoverFolderExchanges(GetDocumentsPath(kSaveGameFolder, false));
    // A load swaps the Runtime folder the same way.
    platform::RecoverFolderExchanges(GetDocumentsPath(kUserFolder, false));
}

void CMSeasonState::ResetSeason()
{
    m_runtimeState = false;
    m_unsaved.reset();
    m_runBase.reset();
    m_competed = 0;
    m_unplaced = 0;
    FollowCompetedCount();
    m_jumperPool.clear();
    m_playerPool.clear();
    m_teamPool.clear();
    m_customStandings.clear();
    m_awayStandings.clear();
    m_worldCup.Reset();
    m_skiFlyingCup.Reset();
    m_nationsCup.Reset();
    m_under23Cup.Reset();
    m_individualHistory.Reset();
    m_teamHistory.Reset();
}

void CMSeasonState::FollowCompetedCount()
{
    if (m_view == nullptr)
        return;
    m_view->SetCompetitionUnsaved(m_unsaved.has_value());
    m_view->SetLockedEventCount(m_competed);
    m_view->SetCompetitionIndex(m_competed);
}

void CMSeasonState::PrepareNewSeason()
{
    const std::u16string runtime = GetRuntimeFolder();
    // The season in Runtime is replaced whole or stays as it is: what stands
    // in the way of a file written below is found before the first write.
    if (IsDirectory(GetDocumentsPath(kRuntimeFolder, false)))
    {
        for (const SeasonPart& part : kSeasonParts)
        {
            if (GetSeasonFolderName(part.file).empty())
                CheckSeasonFileWritable(part.file);
        }
    }
    DirCreate(GetDocumentsPath(kUserFolder, false));
    DirCreate(GetDocumentsPath(kRuntimeFolder, false));
    // Empty standings first: a new season cut short reads as unstarted (the
    // old season's places lie beyond their "competed" count of 0), never as
    // a started season without its standings.
    CMSeasonState(u"", u"", u"", u"").WriteStandings(runtime + kStandingsFile);
    // A competition kept aside for the season this one replaces goes with it
    // (the next start would find it belongs to no season and say so).
    try
    {
        RemoveKeptCompetition();
    }
    catch (const CMException&)
    {
    }
    for (const char16_t* subfolder : kSubfolders)
    {
        DirCreate(runtime + subfolder);
        SyncFolderFiles(GetDocumentsPath(GetUserSubfolder(kUserFolder, subfolder), true),
                        runtime + subfolder + u"\\", u"xml", true, true, true);
    }
    const std::u16string setUp = GetDocumentsPath(kOfflineGameFolder, true);
    for (const char16_t* file : kSetUpFiles)
        FileMirror(setUp + file, runtime + file);
    // The season holds every file of its own from the start, so that one
    // that is away later is known to be lost rather than taken for empty.
    // An empty calendar is an empty season and stays away.
    if (!FileExists(runtime + u"Settings.xml"))
        CMOfflineGameSettings().Save(runtime + u"Settings.xml");
    if (!FileExists(runtime + u"Player Map.xml"))
        CMPlayerMap().Save(runtime + u"Player Map.xml");
    if (!FileExists(runtime + u"Individual Start List.xml"))
        CMIndividualStartList().Save(runtime + u"Individual Start List.xml");
    for (const char16_t* file : {u"Team Start List.xml", u"Super Team Start List.xml"})
    {
        if (!FileExists(runtime + file))
            CMTeamStartList().Save(runtime + file);
    }
    ResetSeason();
    SaveResults();
    WriteStandings(runtime + kStandingsFile);
    m_runtimeState = true;
    if (m_view != nullptr)
        m_view->SetSeasonUnread(false);
}

void CMSeasonState::LoadRuntimeState()
{
    try
    {
        ReadSeason(GetRuntimeFolder(), false);
    }
    catch (const CMException&)
    {
        if (m_view != nullptr)
            m_view->SetSeasonUnread(true);
        throw;
    }
    if (m_view != nullptr)
    {
        m_view->SetSeasonUnread(false);
        m_view->RefreshSeasonScreen();
    }
}

void CMSeasonState::EnsureRuntimeState()
{
    if (!m_runtimeState)
        LoadRuntimeState();
}

void CMSeasonState::ReadSeason(const std::u16string& folder, bool nameTheFiles)
{
    // Read whole into a season of its own and taken over only when every file
    // could be read: a file that cannot be read (a cup cut in half, the
    // calendar) leaves what this season holds as it was, never a reset that
    // the next finished competition would write over the held ones.
    m_runtimeState = false;
    CMSeasonState read(u"", u"", u"", u"");
    const auto step = [&](const char16_t* file, const std::function<void()>& reading)
    {
        if (nameTheFiles)
            ReadNamingTheFile(folder, folder + file, reading);
        else
            ReadSeasonFile(RuntimeFileOf(file), {}, reading);
    };
    // A missing history keeps what this season held.
    bool standingsRead = false;
    bool individualRead = false;
    bool teamRead = false;
    step(kStandingsFile,
         [&]
         {
             UnlessMissing(
                 [&]
                 {
                     read.ReadStandings(folder + kStandingsFile, folder + u"Cups\\");
                     standingsRead = true;
                 });
         });
    const auto readHistory = [&](const char16_t* file, CMRankingHistory& history, bool& loaded)
    {
        step(file,
             [&]
             {
                 UnlessMissing(
                     [&]
                     {
                         history.Load(folder + file);
                         loaded = true;
                     });
             });
    };
    readHistory(u"Individual Results.xml", read.m_individualHistory, individualRead);
    readHistory(u"Team Results.xml", read.m_teamHistory, teamRead);
    // A season that has held competitions is never taken for one that has
    // not: without its standings it would start over, and without a history
    // the next competition would write only its own places over those held.
    // A file that is away is told as the season's: a save being loaded names
    // it by its path, the running season as the file the player knows.
    const auto away = [&](const char16_t* file)
    {
        if (nameTheFiles)
            throw CMExceptionFileNotFound(PathForMessage(folder + file));
        ThrowSeasonFileAway(RuntimeFileOf(file));
    };
    if (read.HasHeldCompetitions())
    {
        if (!standingsRead)
            away(kStandingsFile);
        if (!individualRead)
            away(u"Individual Results.xml");
        if (!teamRead)
            away(u"Team Results.xml");
    }
    step(u"Calendar.xml",
         [&]
         {
             read.LoadCupsFrom(folder);
             read.RecountCompetitionsFrom(folder);
         });

    // Everything was read: the season takes it over.
    CMCupStandings* page = nullptr;
    std::u16string pageId;
    const bool shown = m_view != nullptr && m_view->IsStandingsScreenShown();
    if (shown)
    {
        page = m_view->GetShownStandingsPage();
        for (const auto& [id, standings] : m_customStandings)
            if (standings.Get() == page)
                pageId = id;
    }
    TakeStandings(read);
    m_unsaved.reset();
    if (individualRead)
        m_individualHistory.Swap(read.m_individualHistory);
    if (teamRead)
        m_teamHistory.Swap(read.m_teamHistory);
    // Places of a competition that "Standings.xml" never committed (a stop
    // between the two writes) are not part of the season.
    m_individualHistory.DropAfter(m_competed);
    m_teamHistory.DropAfter(m_competed);
    m_runtimeState = true;
    if (m_view != nullptr)
        m_view->ClearLockedEvents();
    FollowCompetedCount();
    if (shown)
    {
        // The custom standings are new objects; the default ones stay.
        if (!pageId.empty())
            page = FindCustom(pageId);
        std::vector<CMCupStandings*> pages;
        GetStandingsPages(pages);
        m_view->FillStandingsScreen(pages, page);
    }
}

void CMSeasonState::TakeStandings(CMSeasonState& read)
{
    m_competed = read.m_competed;
    m_unplaced = read.m_unplaced;
    m_worldCup.SwapEntrants(read.m_worldCup);
    m_skiFlyingCup.SwapEntrants(read.m_skiFlyingCup);
    m_nationsCup.SwapEntrants(read.m_nationsCup);
    m_under23Cup.SwapEntrants(read.m_under23Cup);
    m_under23Cup.SetMinimumBirthYear(0);
    m_customStandings.swap(read.m_customStandings);
    m_awayStandings.swap(read.m_awayStandings);
}

void CMSeasonState::CheckSave(const std::u16string& folder)
{
    // Every season holds its standings from its start (a new season writes
    // them first): a folder without them holds no season, or one that lost
    // the record of what it has held.
    platform::EntryInfo info;
    if (platform::QueryEntry(folder + kStandingsFile, info) == platform::FileStatus::NotFound)
        throw CMExceptionFileNotFound(PathForMessage(folder + kStandingsFile));
    // A season of its own, without screens: the running one stays as it is.
    CMSeasonState season(u"", u"", u"", u"");
    season.ReadSeason(folder, true);
    season.CheckHeldParts(folder, true, false);
    // Every other file it holds: the start of a competition, its checks, the
    // cups' upkeep and the season's screens read any of them later, and a
    // damaged one would fail there, after the season it replaced was gone.
    // Only the start reads a ski jumper's, team's or super team's file: one
    // that no start list names (nor a team it names) is no part of what the
    // season plays, and goes with it as it is, as the player removed it from
    // the start lists.
    const StartListed listed(folder);
    for (const SeasonPart& part : kSeasonParts)
    {
        if (part.read == nullptr)
            continue;
        const std::u16string subfolder = GetSeasonFolderName(part.file);
        if (subfolder.empty())
        {
            const std::u16string path = folder + GetSeasonFileName(part.file);
            ReadNamingTheFile(folder, path, [&] { UnlessMissing([&] { part.read(path); }); });
            continue;
        }
        for (const std::u16string& name : ListSaveFolder(folder + subfolder))
        {
            if (!listed.Names(part.file, name.substr(0, name.size() - 4)))
                continue;
            const std::u16string path = folder + subfolder + u"\\" + name;
            ReadNamingTheFile(folder, path, [&] { part.read(path); });
        }
    }
    // Every file reads: whether they agree on what the season has held.
    season.CheckHeldCount(folder, true);
}

void CMSeasonState::LoadHeldCalendar(const std::u16string& folder, bool nameTheFiles, CMCalendar& calendar)
{
    if (nameTheFiles)
        LoadCalendarOrEmpty(folder, calendar);
    else
        ReadSeasonFile(SeasonFile::kCalendar, {}, [&] { LoadCalendarOrEmpty(folder, calendar); });
}

void CMSeasonState::CheckHeldParts(const std::u16string& folder, bool nameTheFiles, bool ownFilesHeld) const
{
    const auto away = [&](SeasonFile file, const std::u16string& id)
    {
        if (nameTheFiles)
            throw CMExceptionFileNotFound(PathForMessage(folder + GetSeasonFileName(file, id)));
        ThrowSeasonFileAway(file, id);
    };
    const bool held = HasHeldCompetitions();
    for (const SeasonPart& part : kSeasonParts)
    {
        if (!held || !part.neededOnceHeld || (ownFilesHeld && part.writtenByState) ||
            !GetSeasonFolderName(part.file).empty())
            continue;
        // Only a file that is not there at all is away: one behind a folder
        // that does not open is told by its read.
        platform::EntryInfo info;
        if (platform::QueryEntry(folder + GetSeasonFileName(part.file), info) == platform::FileStatus::NotFound)
            away(part.file, {});
    }
    // The cups the calendar names whose standings hold what the season
    // played: their standings can be neither shown nor scored without them.
    // A cup that has held nothing may be away; the season goes on without
    // it (FindCupsLeftOut).
    if (m_awayStandings.empty())
        return;
    CMCalendar calendar;
    LoadHeldCalendar(folder, nameTheFiles, calendar);
    for (uint32_t i = 0; i < calendar.GetCount(); ++i)
    {
        const CMCompetitionSettings& settings = calendar.GetEntry(i)->GetSettings();
        for (uint32_t c = 0; c < settings.GetCupCount(); ++c)
        {
            const auto found = m_awayStandings.find(settings.GetCup(c));
            if (found != m_awayStandings.end() && HoldsPlayed(*found->second))
                away(SeasonFile::kCup, found->first);
        }
    }
}

void CMSeasonState::CheckHeldCount(const std::u16string& folder, bool nameTheFiles) const
{
    if (m_competed == 0)
        return;
    CMCalendar calendar;
    LoadHeldCalendar(folder, nameTheFiles, calendar);
    const std::u16string standings = folder + kStandingsFile;
    const uint32_t count = calendar.GetCount();
    // The competitions whose places either history holds.
    std::set<uint32_t> placed[2];
    for (const bool team : {false, true})
    {
        for (const auto& [id, places] : (team ? m_teamHistory : m_individualHistory).GetRankings())
            for (const auto& [competition, place] : places)
                placed[team ? 1 : 0].insert(competition);
    }
    const auto refuse =
        [&](uint32_t competition, const std::u16string& why, uint32_t type, const std::u16string& hill)
    {
        throw CMSeasonCountError(m_competed, competition, count, type, hill,
                                 PathForMessage(standings) + u"\nThe standings count competition " +
                                     UnsignedToText(m_competed) + u" as the last one held, but " + why);
    };
    // The first held competition that lacks its record is told; those held
    // before the season kept places have none.
    for (uint32_t competition = m_unplaced + 1; competition <= std::min(m_competed, count); ++competition)
    {
        const CMCalendarEntry& entry = *calendar.GetEntry(competition - 1);
        const CMCompetitionSettings& settings = entry.GetSettings();
        const bool team = settings.GetType() != CMCompetitionSettings::kIndividual;
        // An individual competition whose first round admits nobody (a
        // calendar written by hand may say so) ends with nobody ranked; any
        // other finished competition ranked everybody who jumped, and none
        // starts without an entrant.
        if (!team && settings.GetRoundEntrants(0) == 0)
            continue;
        if (placed[team ? 1 : 0].count(competition) == 0)
            refuse(competition,
                   std::u16string(team ? u"the team" : u"the individual") + u" results hold no places of it.",
                   settings.GetType(), CMHillName(entry.GetHillFile(), entry.IsCustom()).GetDisplayName());
    }
    if (m_competed > count)
        refuse(count + 1, u"the calendar has " + UnsignedToText(count) + u" competitions.",
               CMCompetitionSettings::kIndividual, {});
}

std::vector<std::u16string> CMSeasonState::FindCupsLeftOut()
{
    EnsureRuntimeState();
    const std::u16string runtime = GetRuntimeFolder();
    // A cup away that holds what the season played stops the season first,
    // and so do files that do not agree on what it has held.
    CheckHeldParts(runtime, false, true);
    CheckHeldCount(runtime, false);
    CMCalendar calendar;
    ReadSeasonFile(SeasonFile::kCalendar, {}, [&] { LoadCalendarOrEmpty(runtime, calendar); });
    std::vector<std::u16string> away;
    if (m_competed >= calendar.GetCount())
        return away;
    const CMCompetitionSettings& settings = calendar.GetEntry(m_competed)->GetSettings();
    for (uint32_t c = 0; c < settings.GetCupCount(); ++c)
    {
        const std::u16string& id = settings.GetCup(c);
        // The cups' upkeep holds the standings of every cup whose file it
        // read.
        if (FindCustom(id) == nullptr && std::find(away.begin(), away.end(), id) == away.end())
            away.push_back(id);
    }
    return away;
}

bool CMSeasonState::HasHeldCompetitions() const
{
    if (m_competed > 0 || !m_individualHistory.GetRankings().empty() || !m_teamHistory.GetRankings().empty())
        return true;
    for (const CMCupStandings* standings :
         std::initializer_list<const CMCupStandings*>{&m_worldCup, &m_skiFlyingCup, &m_nationsCup, &m_under23Cup})
    {
        if (standings->GetEntrantCount() > 0)
            return true;
    }
    for (const CustomStandings* custom : {&m_customStandings, &m_awayStandings})
    {
        for (const auto& [id, standings] : *custom)
        {
            if (standings->GetEntrantCount() > 0)
                return true;
        }
    }
    return false;
}

CMSeasonState::HeldCompetitions CMSeasonState::ReadHeldRecord(const std::u16string& folder, CMSeasonState& record)
{
    bool standingsThere = false;
    const bool read =
        ReadRecordFile(folder + kStandingsFile,
                       [&]
                       {
                           record.ReadStandings(folder + kStandingsFile, std::u16string());
                           standingsThere = true;
                       }) &&
        ReadRecordFile(folder + u"Individual Results.xml",
                       [&] { record.m_individualHistory.Load(folder + u"Individual Results.xml"); }) &&
        ReadRecordFile(folder + u"Team Results.xml",
                       [&] { record.m_teamHistory.Load(folder + u"Team Results.xml"); });
    if (!read)
        return HeldCompetitions::kUnread;
    // Places the standings never committed are part of no season, as the
    // season reads them; without standings they are all that is left.
    if (standingsThere)
    {
        record.m_individualHistory.DropAfter(record.m_competed);
        record.m_teamHistory.DropAfter(record.m_competed);
    }
    return record.HasHeldCompetitions() ? HeldCompetitions::kHeld : HeldCompetitions::kNone;
}

CMSeasonState::HeldCompetitions CMSeasonState::FindHeldCompetitions(const std::u16string& folder)
{
    CMSeasonState record(u"", u"", u"", u"");
    return ReadHeldRecord(folder, record);
}

bool CMSeasonState::HoldsCompetitionsOf(const CMSeasonState& other) const
{
    // A competition is known by the places it gave; the save goes on from
    // the same ones when it holds them all.
    return m_competed >= other.m_competed &&
           PlacesUpTo(m_individualHistory.GetRankings(), other.m_competed) ==
               other.m_individualHistory.GetRankings() &&
           PlacesUpTo(m_teamHistory.GetRankings(), other.m_competed) == other.m_teamHistory.GetRankings();
}

CMSeasonState::HeldCompetitions CMSeasonState::FindCompetitionsLostByLoad(const std::u16string& folder)
{
    CMSeasonState save(u"", u"", u"", u"");
    if (!IsFile(folder + u"\\" + kStandingsFile) ||
        ReadHeldRecord(folder + u"\\", save) == HeldCompetitions::kUnread)
        return HeldCompetitions::kNone;
    CMSeasonState running(u"", u"", u"", u"");
    const HeldCompetitions held = ReadHeldRecord(GetRuntimeFolder(), running);
    if (held != HeldCompetitions::kHeld)
        return held;
    return save.HoldsCompetitionsOf(running) ? HeldCompetitions::kNone : HeldCompetitions::kHeld;
}

void CMSeasonState::ReadStandings(const std::u16string& path)
{
    // Taken over whole or not at all, as ReadSeason does.
    m_runtimeState = false;
    CMSeasonState read(u"", u"", u"", u"");
    read.ReadStandings(path, GetRuntimeFolder() + u"Cups\\");
    TakeStandings(read);
}

void CMSeasonState::ReadStandings(const std::u16string& path, const std::u16string& cups)
{
    const std::unique_ptr<CMXmlElement> root = season_files::LoadDocument(*gPlainFileReader, path);
    ReadStandingsElement(*root, path, cups);
}

void CMSeasonState::ReadStandingsElement(const CMXmlElement& root, const std::u16string& path,
                                         const std::u16string& cups)
{
    m_worldCup.Reset();
    m_skiFlyingCup.Reset();
    m_nationsCup.Reset();
    m_under23Cup.Reset();
    m_customStandings.clear();
    m_awayStandings.clear();
    m_competed = 0;
    m_unplaced = 0;

    if (root.GetName() != u"standings")
        throw CMExceptionInvalidFile(PathForMessage(path));
    if (std::u16string_view(root.GetAttribute(u"version")) != kStandingsVersion)
        throw CMExceptionInvalidVersion(PathForMessage(path));
    m_competed = ReadDwordAttribute(root, u"competed");
    // Only held competitions can have been held without their places.
    if (root.HasAttribute(kUnplacedAttribute))
        m_unplaced = std::min(ReadDwordAttribute(root, kUnplacedAttribute), m_competed);
    for (uint32_t i = 0; i < root.GetChildCount(); ++i)
    {
        const CMXmlElement& child = *root.GetChild(i);
        const std::u16string& tag = child.GetName();
        if (tag == u"!")
            continue;
        if (tag != u"cup")
            throw CMExceptionXMLSyntaxError::FromElement(u"Unknown element <" + tag + u">", child.GetLine());
        const std::u16string name = child.GetAttribute(u"name");
        const bool custom = ReadBooleanAttribute(child, u"custom");
        CMCupStandings* standings = nullptr;
        CMCountedPtr<CMCupStandings> made;
        if (custom)
        {
            if (!jumper_files::IsUsableFileName(name))
                throw CMExceptionInvalidFile(u"Invalid cup id: " + season_files::Quoted(ShortenForMessage(name)));
            const std::u16string type = child.GetAttributeOrDefault(u"type", u"");
            if (type == u"individual")
                made.Reset(new CMIndividualCupStandings());
            else if (type == u"nations")
                made.Reset(new CMNationsCupStandings());
            else
                throw CMExceptionInvalidFile(PathForMessage(path));
            CMCup cup;
            bool away = cups.empty();
            try
            {
                if (!away)
                    cup.Load(cups + name + u".xml");
            }
            catch (const CMExceptionFileNotFound&)
            {
                // Kept as read until the file is back: the next write must
                // not lose what the file could not give.
                away = true;
            }
            if (!away)
                made->SetCup(cup);
            standings = made.Get();
            m_customStandings.erase(name);
            m_awayStandings.erase(name);
            (away ? m_awayStandings : m_customStandings)[name] = made;
        }
        else if (name == u"WC")
            standings = &m_worldCup;
        else if (name == u"SFWC")
            standings = &m_skiFlyingCup;
        else if (name == u"NC")
            standings = &m_nationsCup;
        else if (name == u"U23")
            standings = &m_under23Cup;
        else
            continue;
        try
        {
            standings->ReadXml(child);
        }
        catch (const CMExceptionInvalidFile&)
        {
            throw CMExceptionInvalidFile(PathForMessage(path));
        }
    }
}

void CMSeasonState::WriteStandings(const std::u16string& path) const
{
    season_files::SaveDocument(*MakeStandingsElement(), path);
}

std::unique_ptr<CMXmlElement> CMSeasonState::MakeStandingsElement() const
{
    auto element = std::make_unique<CMXmlElement>();
    CMXmlElement& root = *element;
    root.SetName(u"standings");
    root.AddAttribute(u"version", kStandingsVersion);
    root.AddAttribute(u"competed", UnsignedToText(m_competed));
    if (m_unplaced > 0)
        root.AddAttribute(kUnplacedAttribute, UnsignedToText(m_unplaced));
    const std::pair<const CMCupStandings*, const char16_t*> defaults[] = {
        {&m_worldCup, u"WC"}, {&m_skiFlyingCup, u"SFWC"}, {&m_nationsCup, u"NC"}, {&m_under23Cup, u"U23"}};
    for (const auto& [standings, name] : defaults)
        if (standings->GetHeldCount() > 0)
            AddCupElement(root, *standings, name, false);
    // Held and away standings in one id order.
    std::map<std::u16string, const CMCupStandings*> custom;
    for (const CustomStandings* held : {&m_customStandings, &m_awayStandings})
        for (const auto& [id, standings] : *held)
            custom[id] = standings.Get();
    for (const auto& [id, standings] : custom)
        AddCupElement(root, *standings, id, true);
    return element;
}

void CMSeasonState::SaveResults() const
{
    const std::u16string runtime = GetRuntimeFolder();
    m_individualHistory.Save(runtime + u"Individual Results.xml");
    m_teamHistory.Save(runtime + u"Team Results.xml");
}

void CMSeasonState::SaveToFolder(const std::u16string& folder) const
{
    CheckSaveFolder(folder);
    RemoveSaveLeftovers();
    WriteSeasonCopy([] { DirCreate(GetDocumentsPath(kSaveGameFolder, false)); });
    if (FileExists(folder) && !IsDirectory(folder))
        throw CMExceptionDirCreate(PathForMessage(folder));

    const std::u16string copy = GetDocumentsPath(kSeasonCopyFolder, false);
    try
    {
        WriteSeasonCopy([&] { DirCreate(copy); });
        CopySeason(GetRuntimeFolder(), copy + u"\\");
        // Only a whole season is saved, and a save is replaced only by one
        // that loads: the copy itself is read, so that a file changed while
        // it was copied (the standings deleted meanwhile) is caught too.
        CheckCopy(copy + u"\\", GetRuntimeFolder());
        WriteSeasonCopy(
            [&]
            {
                for (const char16_t* subfolder : kSubfolders)
                    SyncFolderOrThrow(copy + u"\\" + subfolder);
                SyncFolderOrThrow(copy);
                if (IsDirectory(folder))
                {
                    if (platform::DirExchange(copy, folder) != platform::FileStatus::Ok)
                        throw CMExceptionFileSave(PathForMessage(folder));
                }
                else
                {
                    if (platform::RenameNoReplace(copy, folder) != platform::FileStatus::Ok)
                        throw CMExceptionFileSave(PathForMessage(folder));
                    SyncFolderOrThrow(GetDocumentsPath(kSaveGameFolder, false));
                }
            });
    }
    catch (const CMException&)
    {
        // Nothing of a failed save stays behind (on a full disk it held the
        // room).
        RemoveTreeQuietly(copy);
        throw;
    }
    // After an exchange the copy's place holds the old save.
    RemoveTreeQuietly(copy);
}

void CMSeasonState::CheckCopy(const std::u16string& copy, const std::u16string& runtime)
{
    try
    {
        CheckSave(copy);
    }
    catch (const CMSeasonCountError& error)
    {
        // Told by its numbers; the log names the Runtime folder's standings.
        throw CMSeasonCountError(
            error.GetCompetedCount(), error.GetCompetition(), error.GetCalendarCount(),
            error.GetCompetitionType(), error.GetHillName(),
            ReplaceAll(error.GetMessage(), PathForMessage(copy), PathForMessage(runtime)));
    }
    catch (const CMException& error)
    {
        // Named as the Runtime folder's file, which the player's season has,
        // and told by how the copy of it failed.
        const std::u16string message =
            ReplaceAll(error.GetMessage(), PathForMessage(copy), PathForMessage(runtime));
        SeasonFile file = SeasonFile::kStandings;
        std::u16string id;
        if (!FindSeasonFileNamed(message, file, id))
            throw CMExceptionInvalidFile(message);
        throw CMSeasonFileError(file, id, FindSeasonFileFault(copy + GetSeasonFileName(file, id), false), message);
    }
}

void CMSeasonState::LoadFromFolder(const std::u16string& folder)
{
    CheckSaveFolder(folder);
    if (!IsDirectory(folder))
        throw CMExceptionFileNotFound(PathForMessage(folder));
    RemoveSaveLeftovers();
    DirCreate(GetDocumentsPath(kUserFolder, false));
    const std::u16string runtime = GetDocumentsPath(kRuntimeFolder, false);
    DirCreate(runtime);

    // The save is copied beside the running season and read; the running
    // season stays as it is until the whole save has been read, then the two
    // swap in one step.
    const std::u16string copy = GetDocumentsPath(kSeasonCopyFolder, false);
    try
    {
        WriteSeasonCopy([&] { DirCreate(copy); });
        CopySave(folder + u"\\", copy + u"\\");
        // Read as the season will read it once in place, from the save itself,
        // so that a fault names the file the player has; only a whole season
        // replaces the running one.
        CheckSave(folder + u"\\");
        // Nothing of the player's goes with the season the load replaces.
        CheckRuntimeHoldsOnlyTheSeason(runtime);
        WriteSeasonCopy(
            [&]
            {
                for (const char16_t* subfolder : kSubfolders)
                    SyncFolderOrThrow(copy + u"\\" + subfolder);
                SyncFolderOrThrow(copy);
                if (platform::DirExchange(copy, runtime) != platform::FileStatus::Ok)
                    throw CMExceptionFileLoad(PathForMessage(folder));
            });
    }
    catch (const CMException&)
    {
        RemoveTreeQuietly(copy);
        throw;
    }
    // The copy's place now holds the season that ran before.
    RemoveTreeQuietly(copy);
    // A competition kept aside for the season the load replaced goes with
    // it, as the question before the load said.
    try
    {
        if (IsCompetitionKeptAside())
            RemoveKeptCompetition();
    }
    catch (const CMException&)
    {
        // Found to belong to another season at the next start, and told.
    }
    ResetSeason();
}

void CMSeasonState::CheckLoad(const std::u16string& folder)
{
    CheckSaveFolder(folder);
    if (!IsDirectory(folder))
        throw CMExceptionFileNotFound(PathForMessage(folder));
    // What stands in a file's place is refused before anything reads it (a
    // pipe would hold the reader up).
    CheckSaveEntries(folder + u"\\");
    CheckSave(folder + u"\\");
    CheckRuntimeHoldsOnlyTheSeason(GetDocumentsPath(kRuntimeFolder, false));
}

void CMSeasonState::DeleteSave(const std::u16string& folder)
{
    const std::u16string name = GetFileName(folder, true);
    if (name.empty() || name == u"." || name == u".." || folder != GetSaveGameFolder() + name)
        throw CMExceptionDirRemove(PathForMessage(folder));
    // A save already gone leaves nothing to do.
    DirRemoveTree(folder);
}

void CMSeasonState::GetStandingsPages(std::vector<CMCupStandings*>& pages) const
{
    pages.clear();
    CMCupStandings* const defaults[] = {const_cast<CMIndividualCupStandings*>(&m_worldCup),
                                        const_cast<CMIndividualCupStandings*>(&m_skiFlyingCup),
                                        const_cast<CMNationsCupStandings*>(&m_nationsCup),
                                        const_cast<CMIndividualCupStandings*>(&m_under23Cup)};
    for (CMCupStandings* standings : defaults)
        if (standings->GetHeldCount() > 0)
            pages.push_back(standings);
    for (const auto& [id, standings] : m_customStandings)
        if (standings->GetHeldCount() > 0)
            pages.push_back(standings.Get());
}

CMCupStandings* CMSeasonState::FindCustom(const std::u16string& id) const
{
    const auto found = m_customStandings.find(id);
    return found != m_customStandings.end() ? found->second.Get() : nullptr;
}

void CMSeasonState::LoadCalendarOrEmpty(const std::u16string& folder, CMCalendar& calendar)
{
    try
    {
        calendar.Load(folder + u"Calendar.xml");
    }
    catch (const CMExceptionFileNotFound&)
    {
        calendar.Clear();
    }
}
