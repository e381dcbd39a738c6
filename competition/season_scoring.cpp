// The season's upkeep of its cups and the scoring of finished competitions.
#include <algorithm>
#include <memory>
#include <optional>
#include <utility>

#include "competition/individual_competition.h"
#include "competition/season_file_error.h"
#include "competition/season_state.h"
#include "competition/season_view.h"
#include "competition/team_competition.h"
#include "core/exception.h"
#include "core/file_changes.h"
#include "core/file_system.h"
#include "core/user_folders.h"
#include "core/xml_attribute_readers.h"
#include "hill/hill.h"
#include "hill/hill_name.h"
#include "jumpers/jumper_files.h"
#include "jumpers/season/calendar.h"
#include "jumpers/season/season_file_support.h"
#include "jumpers/season/team.h"
#include "jumpers/ski_jumper.h"

namespace
{

// Keeps the cup standings in step with the calendar and the cup files, scores a finished
// competition into them and writes the outcome to the Runtime folder. Cups are loaded before
// competitions are recounted, since the recount only reaches standings that already exist. A
// finish handler first moves m_competed on, then adds the run to the standings and the ranking
// history, then saves. A failed save leaves the scored result in memory and m_unsaved set, so
// another try writes it without scoring again. A cup rename queues its file writes and touches the
// standings in memory only after them.
CMCountedPtr<CMCupStandings> MakeStandings(uint32_t type)
{
    // Types other than the nations cup get individual standings, which is the pairing the
    // static_casts by GetCupType() in the finish handlers count on.
    if (type == CMCup::kNationsCup)
        return CMCountedPtr<CMCupStandings>(new CMNationsCupStandings());
    return CMCountedPtr<CMCupStandings>(new CMIndividualCupStandings());
}

// A cup listed twice by one competition counts it once.
bool IsListedBefore(const CMCompetitionSettings& settings, uint32_t index)
{
    // With cups A, B, A, index 2 meets its equal at index 0 and is skipped, while the first A
    // finds nothing before it and counts.
    for (uint32_t c = 0; c < index; ++c)
        if (settings.GetCup(c) == settings.GetCup(index))
            return true;
    return false;
}

} // namespace

void CMSeasonState::LoadCups()
{
    LoadCupsFrom(GetRuntimeFolder());
}

// Works in two passes: the first reads each cup named by the calendar, the second moves standings
// between m_customStandings and m_awayStandings or creates them. Standings whose id the calendar
// does not name are left as they are by both passes.
void CMSeasonState::LoadCupsFrom(const std::u16string& folder)
{
    CMCalendar calendar;
    LoadCalendarOrEmpty(folder, calendar);
    // Every cup first: a cup file that cannot be read stops the upkeep
    // before any standings change.
    const std::u16string cups = folder + u"Cups\\";
    // An empty optional stands for a cup whose file is away. The ids stay in calendar order.
    std::vector<std::pair<std::u16string, std::optional<CMCup>>> listed;
    for (uint32_t i = 0; i < calendar.GetCount(); ++i)
    {
        const CMCompetitionSettings& settings = calendar.GetEntry(i)->GetSettings();
        for (uint32_t c = 0; c < settings.GetCupCount(); ++c)
        {
            const std::u16string& id = settings.GetCup(c);
            // A cup shared by several competitions is read once, at its first mention.
            if (std::any_of(listed.begin(), listed.end(), [&id](const auto& cup) { return cup.first == id; }))
                continue;
            std::optional<CMCup> cup(std::in_place);
            try
            {
                // The running season's cup is named as the player knows it;
                // a save's names its own file.
                if (folder == GetRuntimeFolder())
                    ReadSeasonFile(SeasonFile::kCup, id, [&] { cup->Load(cups + id + u".xml"); });
                else
                    cup->Load(cups + id + u".xml");
            }
            catch (const CMExceptionFileNotFound&)
            {
                cup.reset();
            }
            catch (const CMSeasonFileError& error)
            {
                // Only an absent file may pass as away; a damaged or unreadable one goes on to the
                // caller while the standings are still untouched.
                if (error.GetFault() != SeasonFileFault::kAway)
                    throw;
                cup.reset();
            }
            listed.emplace_back(id, std::move(cup));
        }
    }
    const bool shown = m_view != nullptr && m_view->IsStandingsScreenShown();
    // Taken before the second pass, which may replace or set aside the very standings on show.
    // From here on it is cleared whenever that happens, so the screen is not asked to select a
    // page that is gone.
    CMCupStandings* page = shown ? m_view->GetShownStandingsPage() : nullptr;
    for (const auto& [id, cup] : listed)
    {
        auto found = m_customStandings.find(id);
        if (!cup)
        {
            // Away: no longer shown or scored, but kept for the file's
            // return (a cup away for a moment must not lose its standings).
            if (found != m_customStandings.end())
            {
                if (found->second.Get() == page)
                    page = nullptr;
                // Stored under m_awayStandings before the erase, because erasing invalidates the
                // iterator and drops the map's own reference.
                m_awayStandings[id] = found->second;
                m_customStandings.erase(found);
            }
            continue;
        }
        const auto away = m_awayStandings.find(id);
        if (away != m_awayStandings.end())
        {
            // Back: its standings as they were, unless it came back as a cup
            // of the other type (which starts from zero, as below).
            if (found == m_customStandings.end() && away->second->GetCupType() == cup->GetType())
            {
                // The cup file may have changed while it was away, so the cup just read is set
                // first and the sort runs after it.
                away->second->SetCup(*cup);
                away->second->Sort();
                // Pointing found at the restored entry keeps the check below from replacing it
                // with empty standings.
                found = m_customStandings.emplace(id, away->second).first;
            }
            // Dropped whether or not it was restored: standings of another type, or ones already
            // replaced by an active entry, are not kept for later.
            m_awayStandings.erase(away);
        }
        if (found == m_customStandings.end() || found->second->GetCupType() != cup->GetType())
        {
            // A cup whose type changed starts from zero; the page showing
            // its old standings is not selected again.
            if (found != m_customStandings.end() && found->second.Get() == page)
                page = nullptr;
            m_customStandings[id] = MakeStandings(cup->GetType());
        }
        // Runs for kept, restored and new standings alike, so that each follows the cup file as it
        // reads now.
        m_customStandings[id]->SetCup(*cup);
    }
    if (shown)
    {
        std::vector<CMCupStandings*> pages;
        GetStandingsPages(pages);
        m_view->FillStandingsScreen(pages, page);
    }
}

void CMSeasonState::RecountCompetitions()
{
    RecountCompetitionsFrom(GetRuntimeFolder());
}

// Rebuilds the held and scheduled counts from the calendar and m_competed alone; points are not
// touched. The custom standings must be in place already, as a cup without them is passed over.
void CMSeasonState::RecountCompetitionsFrom(const std::u16string& folder)
{
    CMCalendar calendar;
    LoadCalendarOrEmpty(folder, calendar);
    m_worldCup.SetHeldCount(0);
    m_skiFlyingCup.SetHeldCount(0);
    m_nationsCup.SetHeldCount(0);
    m_under23Cup.SetHeldCount(0);
    // The custom cups' scheduled counts grow one by one from their present value below, so without
    // this reset a second recount would add to the first.
    for (auto& [id, standings] : m_customStandings)
        standings->ResetCounters();
    uint32_t world = 0;
    uint32_t flying = 0;
    uint32_t nations = 0;
    for (uint32_t i = 0; i < calendar.GetCount(); ++i)
    {
        const CMCalendarEntry& entry = *calendar.GetEntry(i);
        const CMCompetitionSettings& settings = entry.GetSettings();
        // Competitions are held in calendar order: with m_competed at 2, entries 0 and 1 are held
        // and entry 2 is the next one.
        const bool held = i < m_competed;
        if (settings.UsesDefaultCups())
        {
            if (settings.GetType() == CMCompetitionSettings::kIndividual)
            {
                // Judged from the calendar entry's hill file name and its custom flag, without
                // loading the hill.
                const bool flyingHill = CMHillName(entry.GetHillFile(), entry.IsCustom()).IsFlyingHill();
                ++world;
                ++nations;
                if (flyingHill)
                    ++flying;
                if (held)
                {
                    m_worldCup.CountCompetition();
                    m_nationsCup.CountCompetition();
                    m_under23Cup.CountCompetition();
                    if (flyingHill)
                        m_skiFlyingCup.CountCompetition();
                }
            }
            else
            {
                ++nations;
                if (held)
                    m_nationsCup.CountCompetition();
            }
        }
        for (uint32_t c = 0; c < settings.GetCupCount(); ++c)
        {
            CMCupStandings* standings = FindCustom(settings.GetCup(c));
            // A competition that does not count for the cup's type adds neither to its scheduled
            // nor to its held count.
            if (standings == nullptr || !settings.CountsForCupType(standings->GetCupType()) ||
                IsListedBefore(settings, c))
                continue;
            standings->SetScheduledCount(standings->GetScheduledCount() + 1);
            if (held)
                standings->CountCompetition();
        }
    }
    // Three individual competitions, one of them on a flying hill, and one team competition, all
    // with the default cups, give 3, 1, 4 and 3 here. The under-23 cup shares the world cup's
    // number because the same competitions count for both.
    m_worldCup.SetScheduledCount(world);
    m_skiFlyingCup.SetScheduledCount(flying);
    m_nationsCup.SetScheduledCount(nations);
    m_under23Cup.SetScheduledCount(world);
}

void CMSeasonState::BeginFinishedCompetition(bool team)
{
    // Ahead of the Runtime folder until both files are written; the season
    // screen names no next competition until then.
    m_runtimeState = false;
    // Must come before the rankings are added, which are filed under the new count: the first
    // competition of a season is number 1, though its calendar index is 0.
    ++m_competed;
    FollowCompetedCount();
    if (m_view != nullptr)
    {
        m_view->SetCompetitionUnsaved(true);
        m_view->CloseCompetition(team);
    }
}

// Called once the standings and the history hold the competition. A failed write leaves through
// here as an exception, with m_unsaved still set.
void CMSeasonState::SaveFinishedCompetition(bool team, CMCupStandings* firstPage)
{
    // Kept until both files are written: a write that fails (a full disk, a
    // folder in a file's place) keeps the competition for another try.
    m_unsaved = UnsavedCompetition{team, firstPage};
    SaveUnsavedCompetition();
}

// May be called again after a failure: both files are written afresh from memory, so a history
// file that was written before the standings failed is simply written over. With nothing unsaved
// it does nothing.
void CMSeasonState::SaveUnsavedCompetition()
{
    if (!m_unsaved)
        return;
    // The history first: "Standings.xml" with its count commits the competition.
    const std::u16string runtime = GetRuntimeFolder();
    const SeasonFile historyFile = m_unsaved->team ? SeasonFile::kTeamResults : SeasonFile::kIndividualResults;
    const CMRankingHistory& history = m_unsaved->team ? m_teamHistory : m_individualHistory;
    try
    {
        WriteSeasonFile(historyFile, {}, [&] { history.Save(runtime + GetSeasonFileName(historyFile)); });
        WriteSeasonFile(SeasonFile::kStandings, {}, [&] { WriteStandings(runtime + u"Standings.xml"); });
    }
    catch (const CMException&)
    {
        // Until the files can be written, the competition outlives the game.
        KeepUnsavedCompetition();
        // KeepUnsavedCompetition reports its own CMException failures by returning false, so the
        // error passed on here is the one from the season file.
        throw;
    }
    // Set only now that both files hold what is in memory.
    m_runtimeState = true;
    // Copied out because the reset below destroys the struct that holds it.
    CMCupStandings* firstPage = m_unsaved->firstPage;
    if (m_unsaved->kept)
    {
        try
        {
            RemoveKeptCompetition();
        }
        catch (const CMException&)
        {
            // The next start finds its standings written and removes it then.
        }
    }
    m_unsaved.reset();
    if (m_view != nullptr)
    {
        m_view->SetCompetitionUnsaved(false);
        // The cups' upkeep may have replaced the page's standings meanwhile.
        const bool held = firstPage == &m_worldCup || firstPage == &m_skiFlyingCup || firstPage == &m_nationsCup ||
                          firstPage == &m_under23Cup ||
                          std::any_of(m_customStandings.begin(), m_customStandings.end(),
                                      [firstPage](const auto& entry) { return entry.second.Get() == firstPage; });
        if (!held)
            firstPage = nullptr;
        std::vector<CMCupStandings*> pages;
        GetStandingsPages(pages);
        m_view->ShowStandings(pages, firstPage, true);
    }
}

// The pointer is passed by reference so that the first standings counted become the page shown
// after the save; later ones leave it alone.
void CMSeasonState::CountFinishedStandings(CMCupStandings& standings, CMCupStandings*& firstPage)
{
    standings.CountCompetition();
    if (firstPage == nullptr)
        firstPage = &standings;
}

void CMSeasonState::OnIndividualCompetitionFinished()
{
    if (m_individualRun.IsEmpty())
        return;
    const CMIndividualCompetition& run = *m_individualRun;
    const CMCompetitionSettings& settings = run.GetSettings();
    BeginFinishedCompetition(false);

    CMCupStandings* firstPage = nullptr;
    if (settings.UsesDefaultCups())
    {
        // Points and the held count are separate, so each addition is paired with
        // CountCompetition, in step with what the recount would give for the same calendar entry.
        m_worldCup.AddCompetition(run);
        m_worldCup.CountCompetition();
        if (run.GetHill()->IsFlyingHill())
        {
            m_skiFlyingCup.AddCompetition(run);
            m_skiFlyingCup.CountCompetition();
        }
        m_nationsCup.AddIndividualCompetition(run);
        m_nationsCup.CountCompetition();
        m_under23Cup.AddCompetition(run);
        m_under23Cup.CountCompetition();
        firstPage = &m_worldCup;
    }
    for (uint32_t c = 0; c < settings.GetCupCount(); ++c)
    {
        CMCupStandings* standings = FindCustom(settings.GetCup(c));
        if (standings == nullptr || IsListedBefore(settings, c))
            continue;
        // An individual competition can score in both kinds of cup, and the type picks the class
        // to cast to.
        if (standings->GetCupType() == CMCup::kNationsCup)
            static_cast<CMNationsCupStandings*>(standings)->AddIndividualCompetition(run);
        else
            static_cast<CMIndividualCupStandings*>(standings)->AddCompetition(run);
        CountFinishedStandings(*standings, firstPage);
    }
    for (uint32_t i = 0; i < run.GetEntrantCount(); ++i)
    {
        const CMIndividualResult& entry = *run.GetEntrant(i);
        // Entrants without a rank leave no entry for this competition in the history.
        if (entry.GetRank() != CMCompetitionEntry::kNoRank)
            m_individualHistory.AddRanking(m_competed, entry.GetSkiJumper()->GetId(),
                                           static_cast<int32_t>(entry.GetRank()));
    }
    SaveFinishedCompetition(false, firstPage);
}

void CMSeasonState::OnTeamCompetitionFinished()
{
    if (m_teamRun.IsEmpty())
        return;
    const CMTeamCompetition& run = *m_teamRun;
    const CMCompetitionSettings& settings = run.GetSettings();
    BeginFinishedCompetition(true);

    CMCupStandings* firstPage = nullptr;
    if (settings.UsesDefaultCups())
    {
        m_nationsCup.AddTeamCompetition(run);
        m_nationsCup.CountCompetition();
        firstPage = &m_nationsCup;
    }
    for (uint32_t c = 0; c < settings.GetCupCount(); ++c)
    {
        CMCupStandings* standings = FindCustom(settings.GetCup(c));
        if (standings == nullptr || IsListedBefore(settings, c))
            continue;
        // A team result brings points to nations cups only; individual standings get neither
        // points nor a held competition from it.
        if (standings->GetCupType() == CMCup::kNationsCup)
        {
            static_cast<CMNationsCupStandings*>(standings)->AddTeamCompetition(run);
            standings->CountCompetition();
        }
        if (firstPage == nullptr)
            firstPage = standings;
    }
    for (uint32_t i = 0; i < run.GetEntrantCount(); ++i)
    {
        const CMTeamResult& entry = *run.GetEntrant(i);
        // Teams are filed by name, where the individual history uses the ski jumper's id.
        if (entry.GetRank() != CMCompetitionEntry::kNoRank)
            m_teamHistory.AddRanking(m_competed, entry.GetTeam()->GetName(), static_cast<int32_t>(entry.GetRank()));
    }
    SaveFinishedCompetition(true, firstPage);
}

// Checks and prepares everything first and only queues the writes in changes, so the season in
// memory keeps the old id until the queue has run. Outside runtime mode just the calendar is
// concerned.
void CMSeasonState::OnCupRenamed(const std::u16string& oldId, const std::u16string& newId, bool runtimeMode,
                                 CMFileChanges& changes)
{
    // The new id becomes a file name in the Runtime folder and in "Standings.xml".
    if (!jumper_files::IsUsableFileName(newId))
        throw CMExceptionInvalidFile(u"Invalid cup id: " + season_files::Quoted(ShortenForMessage(newId)));
    // The standings are written below: never those of a season that could
    // not be read.
    if (runtimeMode)
        EnsureRuntimeState();
    const std::u16string path = GetUserFilePath(GetSeasonUserFolder(runtimeMode), u"Calendar.xml");
    // Shared, because the queued write holds on to the calendar after this function returns.
    auto calendar = std::make_shared<CMCalendar>();
    bool named = false;
    try
    {
        calendar->Load(path);
        // RenameCup stands on the left of the || so that it runs for every entry; the other way
        // round, the search would stop renaming after the first hit.
        for (uint32_t i = 0; i < calendar->GetCount(); ++i)
            named = calendar->GetEntry(i)->GetSettings().RenameCup(oldId, newId) || named;
    }
    catch (const CMExceptionFileNotFound&)
    {
    }
    // Only the files that name the cup change.
    if (named)
        changes.Write(path, [calendar, path] { calendar->Save(path); });
    // Standings set aside while their cup file is away count too, or they would not be found under
    // the new id when it returns.
    if (!runtimeMode || (FindCustom(oldId) == nullptr && m_awayStandings.count(oldId) == 0))
        return;
    // The standings as they are, the cup's under its new id; this state
    // follows once every file of the rename is written.
    std::shared_ptr<CMXmlElement> standings = MakeStandingsElement();
    for (uint32_t i = 0; i < standings->GetChildCount(); ++i)
    {
        CMXmlElement& cup = *standings->GetChild(i);
        // The custom flag is checked as well, so that a built-in cup's standings with the same
        // name keep theirs.
        if (cup.GetAttribute(u"name") == oldId && ReadBooleanAttribute(cup, u"custom"))
            cup.SetAttribute(u"name", newId);
    }
    const std::u16string standingsPath = GetRuntimeFolder() + u"Standings.xml";
    changes.Write(standingsPath,
                  [standings, standingsPath] { season_files::SaveDocument(*standings, standingsPath); });
    changes.Then(
        [this, oldId, newId]
        {
            for (CustomStandings* held : {&m_customStandings, &m_awayStandings})
            {
                const auto found = held->find(oldId);
                if (found == held->end())
                    continue;
                // This copy holds a reference, which keeps the standings alive between the erase
                // and their return under the new id.
                CMCountedPtr<CMCupStandings> renamed = found->second;
                held->erase(found);
                (*held)[newId] = renamed;
                if (renamed->GetCup() != nullptr)
                    renamed->GetCup()->SetName(DecodeFileName(newId));
            }
        });
}
