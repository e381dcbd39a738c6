#include "competition/screens/season_screen_checks.h"

#include "competition/ranking_history.h"
#include "competition/season_state.h"
#include "core/exception.h"
#include "core/file_system.h"
#include "jumpers/season/calendar.h"
#include "jumpers/season/competition_settings.h"
#include "jumpers/season/season_file_support.h"
#include "jumpers/season/start_lists.h"
#include "jumpers/season/team.h"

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

std::u16string CheckNextCompetitionEntrants(uint32_t index)
{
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
    static const char16_t* const kMissing[] = {u"", u"TC009", u"TC009B"};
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
    if (individual)
        return std::u16string();
    const std::u16string runtime = CMSeasonState::GetRuntimeFolder();
    const std::u16string folder = runtime + (type == 1 ? u"Teams\\" : u"Super Teams\\");
    bool complete = true;
    for (uint32_t i = 0; i < list.GetCount(); ++i)
    {
        // Ids become paths only when they are plain file names.
        if (!IsValidFileName(list.Get(i)))
            throw CMExceptionInvalidFile(u"Invalid team id " +
                                         season_files::Quoted(ShortenForMessage(list.Get(i))));
        CMTeam team(type == 2);
        team.Load(folder + list.Get(i) + u".xml");
        for (uint32_t m = 0; m < team.GetMemberCount(); ++m)
        {
            const std::u16string& member = team.GetMember(m);
            if (!IsValidFileName(member) || !FileExists(runtime + u"Ski Jumpers\\" + member + u".xml"))
            {
                complete = false;
                break;
            }
        }
    }
    return complete ? std::u16string() : kMissing[type];
}

