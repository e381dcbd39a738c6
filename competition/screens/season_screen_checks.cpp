#include "competition/screens/season_screen_checks.h"

#include <algorithm>
#include <optional>
#include <set>

#include "competition/ranking_history.h"
#include "competition/season_state.h"
#include "competition/season_team_files.h"
#include "core/exception.h"
#include "core/file_list.h"
#include "core/file_system.h"
#include "core/language_table.h"
#include "core/shown_path.h"
#include "core/text_conversion.h"
#include "core/user_folders.h"
#include "frontend/kept_file.h"
#include "frontend/unwritten_file.h"
#include "jumpers/player_map.h"
#include "jumpers/season/calendar.h"
#include "jumpers/season/competition_settings.h"
#include "jumpers/season/offline_game_settings.h"
#include "jumpers/season/season_file_support.h"
#include "jumpers/season/start_lists.h"
#include "jumpers/season/team.h"

namespace
{

// The most entries a message names one by one; the rest are counted.
constexpr size_t kNamedEntries = 8;

void AddOnce(std::vector<std::u16string>& ids, const std::u16string& id)
{
    if (std::find(ids.begin(), ids.end(), id) == ids.end())
        ids.push_back(id);
}

// A team's id is its nation's code: named by the nation where the language
// has it ("Norway (NOR)"), else by the id.
std::u16string NamedTeam(const CMLanguageTable& texts, const std::u16string& id)
{
    std::u16string nation = u"CC-" + id;
    for (char16_t& c : nation)
        c = c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - u'a' + u'A') : c;
    const std::u16string shown = ShortenForMessage(id);
    return texts.HasText(nation) ? texts.GetText(nation) + u" (" + shown + u")" : shown;
}

// The player's words for each season file: what it is ("%1" its id), and,
// for the ones that have words of their own, that it cannot be read (the
// others are told by "SFOTHER" with what they are).
struct SeasonFileWords
{
    SeasonFile file;
    const char16_t* name;
    const char16_t* unread;
};

const SeasonFileWords kSeasonFileWords[] = {
    {SeasonFile::kCalendar, LanguageKey(u"SFNCAL"), LanguageKey(u"SFCAL")},
    {SeasonFile::kSettings, LanguageKey(u"SFSET"), nullptr},
    {SeasonFile::kPlayerMap, LanguageKey(u"SFMAP"), nullptr},
    {SeasonFile::kIndividualStartList, LanguageKey(u"SFLISTI"), nullptr},
    {SeasonFile::kTeamStartList, LanguageKey(u"SFLISTT"), nullptr},
    {SeasonFile::kSuperTeamStartList, LanguageKey(u"SFLISTS"), nullptr},
    {SeasonFile::kStandings, LanguageKey(u"SFSTAND"), nullptr},
    {SeasonFile::kIndividualResults, LanguageKey(u"SFRESI"), nullptr},
    {SeasonFile::kTeamResults, LanguageKey(u"SFREST"), nullptr},
    {SeasonFile::kSkiJumper, LanguageKey(u"SFNJUMPER"), LanguageKey(u"SFJUMPER")},
    {SeasonFile::kTeam, LanguageKey(u"SFNTEAM"), LanguageKey(u"SFTEAM")},
    {SeasonFile::kSuperTeam, LanguageKey(u"SFNSTEAM"), LanguageKey(u"SFSTEAM")},
    {SeasonFile::kCup, LanguageKey(u"SFNCUP"), LanguageKey(u"SFCUP")},
};

const SeasonFileWords* FindWords(SeasonFile file)
{
    for (const SeasonFileWords& words : kSeasonFileWords)
    {
        if (words.file == file)
            return &words;
    }
    return nullptr;
}

// A file's id as its words name it: a team by its nation, a cup by its own
// name, which its file's name spells ("Nations~2 Autumn" is "Nations:
// Autumn"), as the season screen shows it.
std::u16string ShownId(const CMLanguageTable& texts, SeasonFile file, const std::u16string& id)
{
    if (file == SeasonFile::kTeam || file == SeasonFile::kSuperTeam)
        return NamedTeam(texts, id);
    return ShortenForMessage(file == SeasonFile::kCup ? DecodeFileName(id) : id);
}

// Texts whose last line is a way on that loads the last saved season, with
// the way on that stays when there is no saved season to load.
struct NoSaveWay
{
    const char16_t* key;
    const char16_t* withoutSave;
};

const NoSaveWay kNoSaveWays[] = {
    {LanguageKey(u"SFWLOAD"), LanguageKey(u"SFWNEW")},       {LanguageKey(u"SFCUP"), LanguageKey(u"SFWCUPN")},
    {LanguageKey(u"SFCAL"), LanguageKey(u"SFWNEW")},         {LanguageKey(u"SFOTHER"), LanguageKey(u"SFWNEW")},
    {LanguageKey(u"SFWSET"), LanguageKey(u"SFWSETN")},       {LanguageKey(u"SFWMAP"), LanguageKey(u"SFWMAPN")},
    {LanguageKey(u"SFWLISTI"), LanguageKey(u"SFWLISTIN")},   {LanguageKey(u"SFWLISTT"), LanguageKey(u"SFWLISTTN")},
    {LanguageKey(u"SFWLISTS"), LanguageKey(u"SFWLISTSN")},   {LanguageKey(u"SFWJUMPER"), LanguageKey(u"SFWJUMPERN")},
    {LanguageKey(u"SFJUMPER"), LanguageKey(u"SFWJUMPERN")},  {LanguageKey(u"SFWTEAM"), LanguageKey(u"SFWTEAMN")},
    {LanguageKey(u"SFTEAM"), LanguageKey(u"SFWTEAMN")},      {LanguageKey(u"SFWSTEAM"), LanguageKey(u"SFWSTEAMN")},
    {LanguageKey(u"SFSTEAM"), LanguageKey(u"SFWSTEAMN")},    {LanguageKey(u"WC006M"), LanguageKey(u"WC006MN")},
    {LanguageKey(u"TC006M"), LanguageKey(u"TC006MN")},       {LanguageKey(u"TC006BM"), LanguageKey(u"TC006BMN")},
    {LanguageKey(u"TC009"), LanguageKey(u"TC009N")},         {LanguageKey(u"TC009B"), LanguageKey(u"TC009BN")},
};

// The text of `key`: with no saved season to load, its way on that loads one
// (its last line) gives way to the ones that are left, or to the text of
// `withoutSave` when it is given.
std::u16string TextWithWayOn(const CMLanguageTable& texts, const char16_t* key,
                             const char16_t* withoutSave = nullptr)
{
    const std::u16string& text = texts.GetText(key);
    const std::u16string_view wanted(key);
    const auto found = std::find_if(std::begin(kNoSaveWays), std::end(kNoSaveWays),
                                    [&](const NoSaveWay& way) { return wanted == way.key; });
    if (found == std::end(kNoSaveWays) || HasSavedSeason())
        return text;
    const size_t line = text.rfind(u'\n');
    return (line == std::u16string::npos ? std::u16string() : text.substr(0, line + 1)) +
           texts.GetText(withoutSave != nullptr ? withoutSave : found->withoutSave);
}

// The way on without a save for a file that cannot be read where the
// season's screens make it anew once it is gone; none for the others.
const char16_t* MakeAnewWithoutSave(SeasonFile file)
{
    switch (file)
    {
    case SeasonFile::kSettings:
    case SeasonFile::kPlayerMap:
    case SeasonFile::kIndividualStartList:
    case SeasonFile::kTeamStartList:
    case SeasonFile::kSuperTeamStartList:
        return LanguageKey(u"SFWMOVEOUT");
    default:
        return nullptr;
    }
}

// A folder as the player finds it below his documents ("Hovarin/Runtime").
std::u16string ShownFolder(const std::u16string& folder)
{
    return WithoutDocumentsFolder(PathForMessage(folder));
}

// The folder that holds `path`.
std::u16string FolderOf(const std::u16string& path)
{
    const size_t at = path.find_last_of(u"\\/");
    return at == std::u16string::npos ? std::u16string() : path.substr(0, at);
}

// The folder on the way to `path` that the game may not open, else the one
// that holds it.
std::u16string UnreadableFolderOf(const std::u16string& path)
{
    const std::u16string folder = FindUnreadableFolder(path);
    return folder.empty() ? FolderOf(path) : folder;
}

// Whether the folder `folder` (ending in "\") holds nothing of a season: no
// file of its top, none of its folders.
bool HoldsNoSeasonFile(const std::u16string& folder)
{
    for (int i = 0; i <= static_cast<int>(SeasonFile::kCup); ++i)
    {
        const SeasonFile file = static_cast<SeasonFile>(i);
        const std::u16string subfolder = GetSeasonFolderName(file);
        if (FileExists(folder + (subfolder.empty() ? GetSeasonFileName(file) : subfolder)))
            return false;
    }
    return true;
}

} // namespace

bool HasSavedSeason()
{
    return CMFileList(CMSeasonState::GetSaveGameFolder(), nullptr, false, true).GetCount() > 0;
}

void LoadRuntimeCalendar(CMCalendar& calendar)
{
    ReadSeasonFile(SeasonFile::kCalendar, {},
                   [&]
                   {
                       try
                       {
                           calendar.Load(CMSeasonState::GetRuntimeFolder() + u"Calendar.xml");
                       }
                       catch (const CMExceptionFileNotFound&)
                       {
                           calendar.Clear();
                       }
                   });
}

std::u16string CheckNextCompetitionEntrants(uint32_t index, std::vector<std::u16string>* away,
                                            const CMLanguageTable* texts)
{
    if (away != nullptr)
        away->clear();
    CMCalendar calendar;
    LoadRuntimeCalendar(calendar);
    if (index >= calendar.GetCount())
        return u"-";
    const CMCompetitionSettings& settings = calendar.GetEntry(index)->GetSettings();
    const uint32_t type = settings.GetType();
    const bool individual = type == 0;
    CMIndividualStartList jumpers;
    CMTeamStartList teams;
    CMStringList& list = individual ? static_cast<CMStringList&>(jumpers) : teams;
    static const char16_t* const kFiles[] = {u"Individual Start List.xml", u"Team Start List.xml",
                                             u"Super Team Start List.xml"};
    static const char16_t* const kEmpty[] = {u"WC006", u"TC006", u"TC006B"};
    static const char16_t* const kNoResult[] = {u"WC006X", u"TC006X", u"TC006BX"};
    static const char16_t* const kMissing[] = {u"", LanguageKey(u"TC009"), LanguageKey(u"TC009B")};
    static const char16_t* const kAway[] = {LanguageKey(u"WC006M"), LanguageKey(u"TC006M"),
                                            LanguageKey(u"TC006BM")};
    static const SeasonFile kListFiles[] = {SeasonFile::kIndividualStartList, SeasonFile::kTeamStartList,
                                            SeasonFile::kSuperTeamStartList};
    if (type > 2)
        return u"-";
    // A new season always holds its start lists and settings: one that is
    // away was lost, and nothing is played with values the season does not
    // hold.
    ReadSeasonFile(kListFiles[type], {}, [&] { list.Load(CMSeasonState::GetRuntimeFolder() + kFiles[type]); });
    CMOfflineGameSettings seasonSettings;
    ReadSeasonFile(SeasonFile::kSettings, {},
                   [&] { seasonSettings.Load(CMSeasonState::GetRuntimeFolder() + u"Settings.xml"); });
    if (list.GetCount() == 0)
        return kEmpty[type];
    if (settings.GetStartOrder() == CMCompetitionSettings::kStartResults)
    {
        if (settings.GetStartOrderCompetition() == 0)
            return u"NOQCOMP";
        CMRankingHistory history(individual);
        ReadSeasonFile(individual ? SeasonFile::kIndividualResults : SeasonFile::kTeamResults, {},
                       [&] { LoadOrEmpty(history, individual ? u"Individual Results.xml" : u"Team Results.xml"); });
        uint32_t ranked = 0;
        for (uint32_t i = 0; i < list.GetCount(); ++i)
            ranked += history.GetRank(settings.GetStartOrderCompetition(),
                                      individual ? list.Get(i) : CMTeam::MakeDisplayName(list.Get(i))) != -1
                          ? 1
                          : 0;
        if (ranked == 0)
            return kNoResult[type];
    }
    // The start reads the file of every entry, also of one the start order
    // then leaves out: an entry whose file is away (or is no file) would stop
    // it with the bare error of the season's copy.
    std::vector<std::u16string> missing;
    const std::u16string runtime = CMSeasonState::GetRuntimeFolder();
    if (individual)
    {
        for (uint32_t i = 0; i < list.GetCount(); ++i)
        {
            if (!IsFile(runtime + u"Ski Jumpers\\" + list.Get(i) + u".xml"))
                AddOnce(missing, list.Get(i));
        }
    }
    const std::u16string folder = runtime + (type == 1 ? u"Teams\\" : u"Super Teams\\");
    // Teams with members the start cannot load, each with those members.
    std::vector<std::u16string> incomplete;
    std::optional<CMSeasonTeamFiles> teamFiles;
    if (!individual)
        teamFiles.emplace(type == 2);
    // One team per nation code, whatever the case of the ids: the start
    // plays each once, from the file the team catalogue shows.
    std::set<std::u16string> names;
    for (uint32_t i = 0; !individual && i < list.GetCount(); ++i)
    {
        // Ids become paths only when they are plain file names.
        if (!IsValidFileName(list.Get(i)))
            throw CMExceptionInvalidFile(u"Invalid team id " +
                                         season_files::Quoted(ShortenForMessage(list.Get(i))));
        if (!names.insert(CMTeam::MakeDisplayName(list.Get(i))).second)
            continue;
        const std::u16string file = teamFiles->Find(list.Get(i));
        const std::u16string path = folder + file + u".xml";
        if (file.empty() || !IsFile(path))
        {
            AddOnce(missing, list.Get(i));
            continue;
        }
        CMTeam team(type == 2);
        ReadSeasonFile(type == 2 ? SeasonFile::kSuperTeam : SeasonFile::kTeam, file, [&] { team.Load(path); });
        std::u16string members;
        for (uint32_t m = 0; m < team.GetMemberCount(); ++m)
        {
            const std::u16string& member = team.GetMember(m);
            if (IsValidFileName(member) && IsFile(runtime + u"Ski Jumpers\\" + member + u".xml"))
                continue;
            const std::u16string named =
                member.empty() && texts != nullptr ? texts->GetText(u"TC009E") : ShortenForMessage(member);
            members += (members.empty() ? u"" : u", ") + named;
        }
        if (!members.empty())
            AddOnce(incomplete, ShortenForMessage(list.Get(i)) + u" (" + members + u")");
    }
    if (!missing.empty())
    {
        if (away != nullptr)
            *away = std::move(missing);
        return kAway[type];
    }
    if (incomplete.empty())
        return std::u16string();
    if (away != nullptr)
        *away = std::move(incomplete);
    return kMissing[type];
}

void CheckSeasonPlayerMap()
{
    CMPlayerMap map;
    ReadSeasonFile(SeasonFile::kPlayerMap, {},
                   [&] { map.Load(CMSeasonState::GetRuntimeFolder() + GetSeasonFileName(SeasonFile::kPlayerMap)); });
}

std::u16string DescribeEntrantsProblem(const CMLanguageTable& texts, const std::u16string& key,
                                       const std::vector<std::u16string>& entries)
{
    std::u16string named;
    for (size_t i = 0; i < entries.size() && i < kNamedEntries; ++i)
        named += (i == 0 ? u"" : u", ") + ShortenForMessage(entries[i]);
    if (entries.size() > kNamedEntries)
        named += u" " + ReplaceAll(texts.GetText(u"MOREENTRIES"), u"%1",
                                   UnsignedToText(static_cast<uint32_t>(entries.size() - kNamedEntries)));
    return ReplaceAll(TextWithWayOn(texts, key.c_str()), u"%1", named);
}

std::u16string DescribeSeasonError(const CMLanguageTable& texts, const std::u16string& message)
{
    // A reader's message that names a file of the season: that file could
    // not be read.
    SeasonFile file = SeasonFile::kCalendar;
    std::u16string id;
    if (!FindSeasonFileNamed(message, file, id))
        return message;
    return DescribeSeasonError(texts, CMSeasonFileError(file, id, SeasonFileFault::kDamaged, message));
}

std::u16string DescribeUnreadSeasonFile(const CMLanguageTable& texts, const CMException& error,
                                        const char16_t* screenKey)
{
    // A folder or a pipe is neither mended nor read: the way on already
    // says what becomes of it, and the screen says only that it waits.
    const auto* named = dynamic_cast<const CMSeasonFileError*>(&error);
    const bool inTheWay =
        named != nullptr && !named->IsWrite() &&
        (named->GetFault() == SeasonFileFault::kFolder || named->GetFault() == SeasonFileFault::kNotAFile);
    return DescribeSeasonError(texts, error) + u"\n\n" +
           texts.GetText(inTheWay ? LanguageKey(u"SFHEREMEANWHILE") : screenKey);
}

std::u16string DescribeSeasonFile(const CMLanguageTable& texts, SeasonFile file, const std::u16string& id)
{
    const SeasonFileWords* words = FindWords(file);
    return words != nullptr ? ReplaceAll(texts.GetText(words->name), u"%1", ShownId(texts, file, id))
                            : ShortenForMessage(id);
}

namespace
{

// The way on that works for the file after such a fault.
const char16_t* WayOn(SeasonFile file, SeasonFileFault fault, bool writing)
{
    if (fault == SeasonFileFault::kNoAccess)
        return LanguageKey(u"SFWACCESS");
    if (fault == SeasonFileFault::kUnwritable)
        return LanguageKey(u"SFWWRITE");
    // What stands in the way of a write is moved away, and the step that
    // wrote is tried again: nothing of the season is to be loaded over.
    if (writing)
        return LanguageKey(u"SFWMOVE");
    // A folder or anything else that is no file is the player's, left
    // there: no save replaces it (a load refuses to remove it), and once it
    // is moved away CONTINUE tells what the season does without the file.
    if (fault == SeasonFileFault::kFolder || fault == SeasonFileFault::kNotAFile)
        return LanguageKey(u"SFWMOVEAWAY");
    switch (file)
    {
    case SeasonFile::kSkiJumper:
        return LanguageKey(u"SFWJUMPER");
    case SeasonFile::kTeam:
        return LanguageKey(u"SFWTEAM");
    case SeasonFile::kSuperTeam:
        return LanguageKey(u"SFWSTEAM");
    default:
        break;
    }
    // Only a file that is gone can be made anew on its screen; one that
    // cannot be read is kept as it is there, and something else in a
    // file's place cannot be written over.
    if (fault != SeasonFileFault::kAway)
        return LanguageKey(u"SFWLOAD");
    switch (file)
    {
    case SeasonFile::kSettings:
        return LanguageKey(u"SFWSET");
    case SeasonFile::kPlayerMap:
        return LanguageKey(u"SFWMAP");
    case SeasonFile::kIndividualStartList:
        return LanguageKey(u"SFWLISTI");
    case SeasonFile::kTeamStartList:
        return LanguageKey(u"SFWLISTT");
    case SeasonFile::kSuperTeamStartList:
        return LanguageKey(u"SFWLISTS");
    default:
        return LanguageKey(u"SFWLOAD");
    }
}

// The text of `key` of a season whose standings count more competitions
// held than its other files hold (`error`): "%<first>" the standings' last
// held competition, the next the first one the calendar or results lack,
// the next that one's hill.
std::u16string DescribeCount(const CMLanguageTable& texts, const CMSeasonCountError& error,
                             const char16_t* key, uint32_t first)
{
    const auto mark = [first](uint32_t i) { return u"%" + UnsignedToText(first + i); };
    return ReplaceAll(
        ReplaceAll(ReplaceAll(texts.GetText(key), mark(0), UnsignedToText(error.GetCompetedCount())), mark(1),
                   UnsignedToText(error.GetCompetition())),
        mark(2), ShortenForMessage(error.GetHillName()));
}

// The key of `error`'s kind among `keys`: beyond the calendar, or without
// the places of an individual, team or super team competition.
const char16_t* CountKey(const CMSeasonCountError& error, const char16_t* const (&keys)[4])
{
    if (error.IsBeyondCalendar())
        return keys[0];
    return keys[1 + std::min<uint32_t>(error.GetCompetitionType(), 2)];
}

} // namespace

std::u16string DescribeSeasonError(const CMLanguageTable& texts, const CMException& error)
{
    if (const auto* count = dynamic_cast<const CMSeasonCountError*>(&error))
    {
        static const char16_t* const kKeys[] = {LanguageKey(u"SFCOUNTCAL"), LanguageKey(u"SFCOUNTIND"),
                                                LanguageKey(u"SFCOUNTTEAM"), LanguageKey(u"SFCOUNTSUPER")};
        return DescribeCount(texts, *count, CountKey(*count, kKeys), 1) + u"\n" +
               texts.GetText(HasSavedSeason() ? LanguageKey(u"SFWCOUNT") : LanguageKey(u"SFWCOUNTN"));
    }
    if (const auto* player = dynamic_cast<const CMUnreadPlayerError*>(&error))
    {
        const std::u16string& path = player->GetPath();
        return DescribeUnreadFile(texts, ShownUserFile(path), path) + u"\n" +
               ReplaceAll(texts.GetText(u"SFPLAYER"), u"%1", ShortenForMessage(player->GetJumper()));
    }
    const auto* named = dynamic_cast<const CMSeasonFileError*>(&error);
    if (named == nullptr)
        return DescribeSeasonError(texts, error.GetMessage());
    const SeasonFile file = named->GetFile();
    const SeasonFileFault fault = named->GetFault();
    const char16_t* const way = WayOn(file, fault, named->IsWrite());
    if (fault == SeasonFileFault::kNoAccess)
    {
        // The folder is what to mend, whatever file of it was wanted.
        const std::u16string folder =
            UnreadableFolderOf(CMSeasonState::GetRuntimeFolder() + GetSeasonFileName(file, named->GetId()));
        return ReplaceAll(texts.GetText(u"SFNOACCESS"), u"%1", ShownFolder(folder)) + u"\n" +
               TextWithWayOn(texts, way);
    }
    static const char16_t* const kFaults[] = {LanguageKey(u"SFAWAY"), LanguageKey(u"SFEMPTY"),
                                              LanguageKey(u"SFDIR"),  LanguageKey(u"SFNOFILE"),
                                              LanguageKey(u"SFBAD"),  LanguageKey(u"SFNOWRITE")};
    const std::u16string what = DescribeSeasonFile(texts, file, named->GetId());
    if (fault == SeasonFileFault::kDamaged)
    {
        // The season's long-standing words for a file that cannot be read.
        const SeasonFileWords* words = FindWords(file);
        if (words != nullptr && words->unread != nullptr)
            return ReplaceAll(TextWithWayOn(texts, words->unread), u"%1", ShownId(texts, file, named->GetId()));
        return ReplaceAll(TextWithWayOn(texts, LanguageKey(u"SFOTHER"), MakeAnewWithoutSave(file)), u"%1", what);
    }
    return ReplaceAll(texts.GetText(kFaults[static_cast<size_t>(fault)]), u"%1", what) + u"\n" +
           TextWithWayOn(texts, way, std::u16string_view(way) == u"SFWLOAD" ? MakeAnewWithoutSave(file) : nullptr);
}

namespace
{

std::u16string DescribeRefusal(const CMLanguageTable& texts, const CMException& error)
{
    if (const auto* copy = dynamic_cast<const CMSeasonCopyError*>(&error))
        return copy->IsNoRoom() ? texts.GetText(u"SVFULL")
                                : ReplaceAll(texts.GetText(u"SVNOWRITE"), u"%1",
                                             ShownFolder(GetDocumentsPath(kSaveGameFolder, false)));
    if (dynamic_cast<const CMSeasonCountError*>(&error) != nullptr)
        return DescribeSeasonError(texts, error);
    const auto* named = dynamic_cast<const CMSeasonFileError*>(&error);
    if (named == nullptr)
        return error.GetMessage();
    const SeasonFileFault fault = named->GetFault();
    if (fault != SeasonFileFault::kFolder && fault != SeasonFileFault::kNotAFile)
        return DescribeSeasonError(texts, error);
    // The copy reads every entry of the season's folders, also one no start
    // list names: what stands there has to go before the season is saved.
    const std::u16string told = DescribeSeasonError(texts, error);
    return told.substr(0, told.find(u'\n')) + u"\n" + texts.GetText(u"SVMOVE");
}

} // namespace

std::u16string DescribeRefusedSave(const CMLanguageTable& texts, const CMException& error)
{
    // A save is swapped in only whole: whatever stopped it, no saved season
    // changed.
    return DescribeRefusal(texts, error) + u"\n" + texts.GetText(u"SVKEPT");
}

std::u16string DescribeRefusedLoad(const CMLanguageTable& texts, const CMException& error,
                                   const std::u16string& folder)
{
    const std::u16string save = DecodeFileName(GetFileName(folder, true));
    const auto told = [&](const char16_t* key, const std::u16string& what, const std::u16string& path)
    {
        return ReplaceAll(ReplaceAll(texts.GetText(key), u"%1", ShortenForMessage(save)), u"%2", what) +
               (path.empty() ? u"" : u"\n" + WithoutDocumentsFolder(path)) + u"\n" + texts.GetText(u"LDKEPT");
    };
    if (const auto* copy = dynamic_cast<const CMSeasonCopyError*>(&error))
        return copy->IsNoRoom() ? told(LanguageKey(u"LDFULL"), {}, {})
                                : told(LanguageKey(u"LDNOWRITE"), ShownFolder(GetDocumentsPath(kUserFolder, false)),
                                       {});
    // The save does not add up: told by its numbers.
    if (const auto* count = dynamic_cast<const CMSeasonCountError*>(&error))
    {
        static const char16_t* const kKeys[] = {LanguageKey(u"LDCOUNTCAL"), LanguageKey(u"LDCOUNTIND"),
                                                LanguageKey(u"LDCOUNTTEAM"), LanguageKey(u"LDCOUNTSUPER")};
        return ReplaceAll(DescribeCount(texts, *count, CountKey(*count, kKeys), 2), u"%1",
                          ShortenForMessage(save)) +
               u"\n" + WithoutDocumentsFolder(PathForMessage(folder)) + u"\n" + texts.GetText(u"LDKEPT");
    }
    // What the load would remove of the player's with the running season:
    // what stands where it keeps a file, refused as a write of it would be.
    const auto* named = dynamic_cast<const CMSeasonFileError*>(&error);
    if (named != nullptr && named->IsWrite())
        return told(named->GetFault() == SeasonFileFault::kFolder ? LanguageKey(u"LDRUNDIR")
                                                                  : LanguageKey(u"LDRUNNOFILE"),
                    DescribeSeasonFile(texts, named->GetFile(), named->GetId()), {});
    if (const auto* entry = dynamic_cast<const CMRuntimeEntryError*>(&error))
        return told(entry->IsUnlisted() ? LanguageKey(u"LDRUNACCESS") : LanguageKey(u"LDRUNSTRAY"),
                    ShownFolder(entry->GetPath()), {});
    if (!IsDirectory(folder))
        return told(LanguageKey(u"LDGONE"), {}, {});
    // The file of the save that the reader named, as the season knows it.
    const std::u16string shownSave = PathForMessage(folder + u"\\");
    const std::u16string& message = error.GetMessage();
    const size_t at = message.find(shownSave);
    SeasonFile file = SeasonFile::kStandings;
    std::u16string id;
    std::u16string name;
    if (at != std::u16string::npos)
    {
        const size_t start = at + shownSave.size();
        const size_t end = message.find(u'\n', start);
        name = message.substr(start, end == std::u16string::npos ? std::u16string::npos : end - start);
    }
    const auto* notAFile = dynamic_cast<const CMExceptionNotAFile*>(&error);
    if (name.empty() || !FindSeasonFile(name, file, id))
    {
        // A folder of the save that does not open, or no file of it at all.
        const std::u16string unreadable = FindUnreadableFolder(folder + u"\\" + name + u"\\.");
        if (!unreadable.empty())
            return told(LanguageKey(u"LDNOACCESS"), ShownFolder(unreadable), {});
        return told(LanguageKey(u"LDREAD"), {}, {});
    }
    const std::u16string path = folder + u"\\" + GetSeasonFileName(file, id);
    SeasonFileFault fault = FindSeasonFileFault(path, false);
    if (notAFile != nullptr)
        fault = notAFile->IsFolder() ? SeasonFileFault::kFolder : SeasonFileFault::kNotAFile;
    if (fault == SeasonFileFault::kNoAccess)
        return told(LanguageKey(u"LDNOACCESS"), ShownFolder(UnreadableFolderOf(path)), {});
    // Every season holds its standings: a folder with nothing of one is no
    // save at all.
    if (file == SeasonFile::kStandings && fault == SeasonFileFault::kAway && HoldsNoSeasonFile(folder + u"\\"))
        return told(LanguageKey(u"LDNOSEASON"), {}, PathForMessage(folder));
    static const char16_t* const kFaults[] = {LanguageKey(u"LDAWAY"), LanguageKey(u"LDEMPTY"),
                                              LanguageKey(u"LDDIR"),  LanguageKey(u"LDNOFILE"),
                                              LanguageKey(u"LDBAD"),  LanguageKey(u"LDBAD")};
    return told(kFaults[static_cast<size_t>(fault)], DescribeSeasonFile(texts, file, id), PathForMessage(path));
}

std::u16string DescribeLoadQuestion(const CMLanguageTable& texts, const std::u16string& folder)
{
    try
    {
        CMSeasonState::CheckLoad(folder);
    }
    catch (const CMException&)
    {
        // The load refuses it, and says why, before anything changes.
        return std::u16string();
    }
    const CMSeasonState::HeldCompetitions lost = CMSeasonState::FindCompetitionsLostByLoad(folder);
    const bool kept = CMSeasonState::IsCompetitionKeptAside();
    if (lost == CMSeasonState::HeldCompetitions::kNone && !kept)
        return std::u16string();
    std::u16string question = ReplaceAll(texts.GetText(u"LOADQ"), u"%1",
                                         ShortenForMessage(DecodeFileName(GetFileName(folder, true))));
    if (lost == CMSeasonState::HeldCompetitions::kHeld)
        question += u" " + texts.GetText(u"LOADQLOST");
    else if (lost == CMSeasonState::HeldCompetitions::kUnread)
        question += u" " + texts.GetText(u"LOADQUNREAD");
    if (kept)
        question += u" " + texts.GetText(u"NEWSEASONKEPT");
    return question + u"\n" + texts.GetText(u"LOADQSAVE");
}

std::u16string DescribeNewSeasonQuestion(const CMLanguageTable& texts, bool saves)
{
    const CMSeasonState::HeldCompetitions held =
        CMSeasonState::FindHeldCompetitions(CMSeasonState::GetRuntimeFolder());
    const bool kept = CMSeasonState::IsCompetitionKeptAside();
    if (held == CMSeasonState::HeldCompetitions::kNone && !kept)
        return std::u16string();
    // Only what the season has: competitions it held, ones its files that
    // cannot be read may hold, or none but a competition kept aside.
    const char16_t* const key = held == CMSeasonState::HeldCompetitions::kHeld ? LanguageKey(u"NEWSEASONQ")
                                : held == CMSeasonState::HeldCompetitions::kUnread
                                    ? LanguageKey(u"NEWSEASONQU")
                                    : LanguageKey(u"NEWSEASONQN");
    std::u16string question = texts.GetText(key);
    if (kept)
        question += u" " + texts.GetText(u"NEWSEASONKEPT");
    if (saves)
        question += u"\n" + texts.GetText(u"NEWSEASONSAVES");
    return question;
}

std::u16string DescribeRefusedNewSeason(const CMLanguageTable& texts, const CMException& error)
{
    return texts.GetText(u"NEWSEASONFAIL") + u"\n" + WithoutDocumentsFolder(DescribeSeasonError(texts, error));
}

std::u16string DescribeUnsavedCompetition(const CMLanguageTable& texts, const CMException& error, bool kept)
{
    return texts.GetText(kept ? LanguageKey(u"SFUNSAVED") : LanguageKey(u"SFUNKEPT")) + u"\n\n" +
           DescribeSeasonError(texts, error);
}
