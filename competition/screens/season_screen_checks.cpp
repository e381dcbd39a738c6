#include "competition/screens/season_screen_checks.h"

#include <algorithm>

#include "competition/ranking_history.h"
#include "competition/season_state.h"
#include "core/exception.h"
#include "core/file_system.h"
#include "core/language_table.h"
#include "core/shown_path.h"
#include "core/text_conversion.h"
#include "jumpers/season/calendar.h"
#include "jumpers/season/competition_settings.h"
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

} // namespace

void LoadRuntimeCalendar(CMCalendar& calendar)
{
    try
    {
        calendar.Load(CMSeasonState::GetRuntimeFolder() + u"Calendar.xml");
    }
    catch (const CMExceptionFileNotFound&)
    {
        calendar.Clear();
    }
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
    if (type > 2)
        return u"-";
    LoadOrEmpty(list, kFiles[type]);
    if (list.GetCount() == 0)
        return kEmpty[type];
    if (settings.GetStartOrder() == CMCompetitionSettings::kStartResults)
    {
        if (settings.GetStartOrderCompetition() == 0)
            return u"NOQCOMP";
        CMRankingHistory history(individual);
        LoadOrEmpty(history, individual ? u"Individual Results.xml" : u"Team Results.xml");
        uint32_t ranked = 0;
        for (uint32_t i = 0; i < list.GetCount(); ++i)
            ranked += history.GetRank(settings.GetStartOrderCompetition(), list.Get(i)) != -1 ? 1 : 0;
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
    for (uint32_t i = 0; !individual && i < list.GetCount(); ++i)
    {
        // Ids become paths only when they are plain file names.
        if (!IsValidFileName(list.Get(i)))
            throw CMExceptionInvalidFile(u"Invalid team id " +
                                         season_files::Quoted(ShortenForMessage(list.Get(i))));
        const std::u16string path = folder + list.Get(i) + u".xml";
        if (!IsFile(path))
        {
            AddOnce(missing, list.Get(i));
            continue;
        }
        CMTeam team(type == 2);
        team.Load(path);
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

std::u16string DescribeEntrantsProblem(const CMLanguageTable& texts, const std::u16string& key,
                                       const std::vector<std::u16string>& entries)
{
    std::u16string named;
    for (size_t i = 0; i < entries.size() && i < kNamedEntries; ++i)
        named += (i == 0 ? u"" : u", ") + ShortenForMessage(entries[i]);
    if (entries.size() > kNamedEntries)
        named += u" " + ReplaceAll(texts.GetText(u"MOREENTRIES"), u"%1",
                                   UnsignedToText(static_cast<uint32_t>(entries.size() - kNamedEntries)));
    return ReplaceAll(texts.GetText(key), u"%1", named);
}

std::u16string DescribeSeasonError(const CMLanguageTable& texts, const std::u16string& message)
{
    // Every reader names the file it failed on as PathForMessage shows it,
    // at the end of a line of the message.
    const std::u16string runtime = PathForMessage(CMSeasonState::GetRuntimeFolder());
    const size_t at = message.find(runtime);
    if (runtime.empty() || at == std::u16string::npos)
        return message;
    const size_t start = at + runtime.size();
    const size_t end = message.find(u'\n', start);
    std::u16string file =
        message.substr(start, end == std::u16string::npos ? std::u16string::npos : end - start);
    static const std::pair<const char16_t*, const char16_t*> kFolders[] = {
        {u"Ski Jumpers/", LanguageKey(u"SFJUMPER")},
        {u"Teams/", LanguageKey(u"SFTEAM")},
        {u"Super Teams/", LanguageKey(u"SFSTEAM")},
        {u"Cups/", LanguageKey(u"SFCUP")},
    };
    static const std::pair<const char16_t*, const char16_t*> kFiles[] = {
        {u"Standings.xml", LanguageKey(u"SFSTAND")},
        {u"Individual Results.xml", LanguageKey(u"SFRESI")},
        {u"Team Results.xml", LanguageKey(u"SFREST")},
        {u"Settings.xml", LanguageKey(u"SFSET")},
        {u"Player Map.xml", LanguageKey(u"SFMAP")},
        {u"Individual Start List.xml", LanguageKey(u"SFLISTI")},
        {u"Team Start List.xml", LanguageKey(u"SFLISTT")},
        {u"Super Team Start List.xml", LanguageKey(u"SFLISTS")},
    };
    if (file == u"Calendar.xml")
        return texts.GetText(u"SFCAL");
    for (const auto& [name, key] : kFiles)
    {
        if (file == name)
            return ReplaceAll(texts.GetText(u"SFOTHER"), u"%1", texts.GetText(key));
    }
    static const std::u16string kExtension = u".xml";
    for (const auto& [folder, key] : kFolders)
    {
        const std::u16string prefix = folder;
        if (file.compare(0, prefix.size(), prefix) != 0)
            continue;
        // The id is the file's name; a path cut short for the message keeps
        // what is left of it.
        std::u16string id = file.substr(prefix.size());
        if (id.size() > kExtension.size() &&
            id.compare(id.size() - kExtension.size(), kExtension.size(), kExtension) == 0)
            id.resize(id.size() - kExtension.size());
        return ReplaceAll(texts.GetText(key), u"%1", id);
    }
    return message;
}

std::u16string DescribeUnreadSeasonFile(const CMLanguageTable& texts, const std::u16string& message,
                                        const char16_t* screenKey)
{
    return DescribeSeasonError(texts, message) + u"\n\n" + texts.GetText(screenKey);
}
