// CMSeasonState: a ski jumper of the running season renamed, with every file
// of the season that names him.
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "competition/season_file_error.h"
#include "competition/season_state.h"
#include "core/exception.h"
#include "core/file_changes.h"
#include "core/file_list.h"
#include "core/name_with_nation.h"
#include "core/xml_element.h"
#include "jumpers/season/cup.h"
#include "jumpers/season/season_file_support.h"
#include "jumpers/season/start_lists.h"
#include "jumpers/season/team.h"

namespace
{

// A ski jumper as the season holds him: his file name split as
// CMSkiJumper::Load splits it, and his id from that.
struct SeasonIdentity
{
    std::u16string name;
    std::u16string nation;
    std::u16string id;
};

SeasonIdentity IdentityOf(const std::u16string& key)
{
    const CMNameWithNation parts(key);
    return SeasonIdentity{parts.GetName(), parts.GetNation(), parts.GetName() + u"-" + parts.GetNation()};
}

// Reads a season file that may be away, which names nobody: false then. Any
// other failure throws its CMSeasonFileError.
bool ReadUnlessAway(SeasonFile file, const std::u16string& id, const std::function<void()>& read)
{
    try
    {
        ReadSeasonFile(file, id, read);
        return true;
    }
    catch (const CMSeasonFileError& error)
    {
        if (error.GetFault() != SeasonFileFault::kAway)
            throw;
        return false;
    }
}

// A team file that names the renamed jumper, as it is to be written.
struct RenamedTeam
{
    std::u16string path;
    std::shared_ptr<CMTeam> team;
};

} // namespace

CMSeasonState::SkiJumperRename CMSeasonState::OnSkiJumperRenamed(const std::u16string& oldKey,
                                                                 const std::u16string& newKey,
                                                                 CMFileChanges& changes)
{
    // A finished competition still to be written holds standings made under
    // his old name, and one kept aside goes on from the standings' bytes as
    // they are: a rename now would part it from the season.
    if (m_unsaved || IsCompetitionKeptAside())
        return SkiJumperRename::kCompetitionUnsaved;
    // The standings and results are written below: never those of a season
    // that could not be read.
    EnsureRuntimeState();
    const std::u16string runtime = GetRuntimeFolder();
    const SeasonIdentity from = IdentityOf(oldKey);
    const SeasonIdentity to = IdentityOf(newKey);
    bool taken = false;

    // The start list and the teams name him by his file name. A name there
    // that is his new one belongs to another jumper whose file is away.
    const std::u16string listPath = runtime + GetSeasonFileName(SeasonFile::kIndividualStartList);
    auto list = std::make_shared<CMIndividualStartList>();
    bool listNames = false;
    CMIndividualStartList read;
    if (ReadUnlessAway(SeasonFile::kIndividualStartList, {}, [&] { read.Load(listPath); }))
    {
        for (uint32_t i = 0; i < read.GetCount(); ++i)
        {
            const std::u16string& id = read.Get(i);
            taken = taken || id == newKey;
            listNames = listNames || id == oldKey;
            list->Add(id == oldKey ? newKey : id);
        }
    }
    // Every team file that can be read. One that cannot may name him: it
    // stops the rename when its team is on a start list (the season plays
    // it, and taking it off the list lets the rename go on); any other is
    // left as it is, its member shown missing once it is mended.
    std::vector<RenamedTeam> teams;
    for (const bool superTeams : {false, true})
    {
        const SeasonFile file = superTeams ? SeasonFile::kSuperTeam : SeasonFile::kTeam;
        const SeasonFile listFile = superTeams ? SeasonFile::kSuperTeamStartList : SeasonFile::kTeamStartList;
        std::set<std::u16string> listed;
        CMTeamStartList teamList;
        if (ReadUnlessAway(listFile, {}, [&] { teamList.Load(runtime + GetSeasonFileName(listFile)); }))
            for (uint32_t i = 0; i < teamList.GetCount(); ++i)
                listed.insert(CMTeam::MakeDisplayName(teamList.Get(i)));
        const CMFileList files(runtime + GetSeasonFolderName(file) + u"\\", u"xml", true, false);
        for (uint32_t i = 0; i < files.GetCount(); ++i)
        {
            const std::u16string& title = files.GetName(i);
            const std::u16string path = files.GetPath(title);
            auto team = std::make_shared<CMTeam>(superTeams);
            try
            {
                if (!ReadUnlessAway(file, title, [&] { team->Load(path); }))
                    continue;
            }
            catch (const CMException&)
            {
                if (listed.count(CMTeam::MakeDisplayName(title)) != 0)
                    throw;
                continue;
            }
            const std::u16string nation = CMTeam::MakeDisplayName(title);
            bool names = false;
            for (uint32_t m = 0; m < team->GetMemberCount(); ++m)
            {
                const std::u16string& member = team->GetMember(m);
                taken = taken || member == newKey;
                if (member != oldKey)
                    continue;
                // A member whose nation is not the team's leaves it, as he
                // does in the team editor.
                team->SetMember(m, to.nation == nation ? newKey : std::u16string());
                names = true;
            }
            if (names)
                teams.push_back(RenamedTeam{path, team});
        }
    }

    // The standings and the results name him by his id, which may stay (a
    // file name that differs in the case of the nation only).
    const bool idChanges = to.id != from.id;
    std::vector<CMIndividualCupStandings*> individual = {&m_worldCup, &m_skiFlyingCup, &m_under23Cup};
    for (const CustomStandings* held : {&m_customStandings, &m_awayStandings})
        for (const auto& [id, standings] : *held)
            if (standings->GetCupType() == CMCup::kIndividualCup)
                individual.push_back(static_cast<CMIndividualCupStandings*>(standings.Get()));
    bool standingsName = false;
    bool historyNames = false;
    if (idChanges)
    {
        for (const CMIndividualCupStandings* standings : individual)
        {
            taken = taken || standings->FindEntrant(to.id) != nullptr;
            standingsName = standingsName || standings->FindEntrant(from.id) != nullptr;
        }
        const CMRankingHistory::Rankings& rankings = m_individualHistory.GetRankings();
        taken = taken || rankings.count(to.id) != 0;
        historyNames = rankings.count(from.id) != 0;
    }
    if (taken)
        return SkiJumperRename::kNameTaken;

    // Only the files that name him change: the results before the
    // standings, as after a competition.
    if (listNames)
        changes.Write(listPath, [list, listPath] { list->Save(listPath); });
    for (const RenamedTeam& renamed : teams)
        changes.Write(renamed.path, [renamed] { renamed.team->Save(renamed.path); });
    if (historyNames)
    {
        auto history = std::make_shared<CMRankingHistory>(true);
        for (const auto& [id, places] : m_individualHistory.GetRankings())
            for (const auto& [competition, place] : places)
                history->AddRanking(competition, id, place);
        history->Rename(from.id, to.id);
        const std::u16string path = runtime + GetSeasonFileName(SeasonFile::kIndividualResults);
        changes.Write(path, [history, path] { history->Save(path); });
    }
    if (standingsName)
    {
        // The standings as they are, his entries under his new name.
        std::shared_ptr<CMXmlElement> standings = MakeStandingsElement();
        for (uint32_t c = 0; c < standings->GetChildCount(); ++c)
        {
            CMXmlElement& cup = *standings->GetChild(c);
            if (std::u16string_view(cup.GetAttributeOrDefault(u"type", u"")) != u"individual")
                continue;
            for (uint32_t e = 0; e < cup.GetChildCount(); ++e)
            {
                CMXmlElement& entrant = *cup.GetChild(e);
                if (entrant.GetAttribute(u"name") != from.name ||
                    entrant.GetAttribute(u"nation") != from.nation)
                    continue;
                entrant.SetAttribute(u"name", to.name);
                entrant.SetAttribute(u"nation", to.nation);
            }
        }
        const std::u16string path = runtime + GetSeasonFileName(SeasonFile::kStandings);
        changes.Write(path, [standings, path] { season_files::SaveDocument(*standings, path); });
    }
    if (standingsName || historyNames)
    {
        // This state follows once every file of the rename is written; his
        // nations cup points stay with the nation they were won for.
        changes.Then(
            [this, individual, from, to]
            {
                for (CMIndividualCupStandings* standings : individual)
                    standings->RenameEntrant(from.id, to.name, to.nation);
                m_individualHistory.Rename(from.id, to.id);
            });
    }
    return SkiJumperRename::kJoined;
}
