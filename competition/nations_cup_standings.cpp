#include "competition/nations_cup_standings.h"

#include "competition/individual_competition.h"
#include "competition/standings_support.h"
#include "competition/team_competition.h"
#include "core/exception.h"
#include "jumpers/season/season_file_support.h"
#include "jumpers/season/team.h"
#include "jumpers/ski_jumper.h"

std::unique_ptr<CMXmlElement> CMNationsCupStandings::WriteXml() const
{
    auto element = std::make_unique<CMXmlElement>();
    element->SetName(u"cup");
    element->AddAttribute(u"type", u"nations");
    for (const auto& [nation, entrant] : m_entrants)
    {
        CMXmlElement* child = element->CreateChild();
        child->SetName(u"entrant");
        child->AddAttribute(u"nation", entrant->GetNation());
        standings_support::WriteNumbers(*child, *entrant);
    }
    return element;
}

void CMNationsCupStandings::ReadXml(const CMXmlElement& element)
{
    Reset();
    if (element.GetName() != u"cup")
        throw CMExceptionInvalidFile(u"");
    if (std::u16string_view(element.GetAttributeOrDefault(u"type", u"")) != u"nations")
        return;
    uint32_t count = 0;
    for (uint32_t i = 0; i < element.GetChildCount(); ++i)
    {
        const CMXmlElement& child = *element.GetChild(i);
        if (child.GetName() != u"entrant")
            throw CMExceptionInvalidFile(u"");
        season_files::CountElement(child, count, standings_support::kMaxEntrants);
        CMNationsCupEntrant* entrant = AddEntrant(child.GetAttribute(u"nation"));
        standings_support::ReadNumbers(child, *entrant);
    }
    if (GetCup() != nullptr)
        Sort();
}

void CMNationsCupStandings::Sort()
{
    std::vector<CMCupEntrant*> entrants;
    for (const auto& [nation, entrant] : m_entrants)
        entrants.push_back(entrant.Get());
    standings_support::Rank(entrants, GetCup() != nullptr ? GetCup()->GetScoring() : CMCup::kCupPoints);
}

void CMNationsCupStandings::Reset()
{
    ResetCounters();
    m_entrants.clear();
}

CMNationsCupEntrant* CMNationsCupStandings::AddEntrant(const std::u16string& nation)
{
    CMCountedPtr<CMNationsCupEntrant>& slot = m_entrants[nation];
    slot.Reset(new CMNationsCupEntrant(nation));
    return slot.Get();
}

CMNationsCupEntrant* CMNationsCupStandings::FindEntrant(const std::u16string& nation) const
{
    const auto found = m_entrants.find(nation);
    return found != m_entrants.end() ? found->second.Get() : nullptr;
}

CMNationsCupEntrant* CMNationsCupStandings::FindOrAdd(const std::u16string& nation)
{
    CMNationsCupEntrant* entrant = FindEntrant(nation);
    return entrant != nullptr ? entrant : AddEntrant(nation);
}

void CMNationsCupStandings::GetSortedEntrants(std::vector<CMNationsCupEntrant*>& out) const
{
    out.clear();
    for (const auto& [nation, entrant] : m_entrants)
        out.push_back(entrant.Get());
}

void CMNationsCupStandings::AddIndividualCompetition(const CMIndividualCompetition& run)
{
    for (uint32_t i = 0; i < run.GetEntrantCount(); ++i)
    {
        const CMIndividualResult& result = *run.GetEntrant(i);
        const std::u16string& nation = result.GetSkiJumper()->GetNation();
        if (nation.empty())
            continue;
        CMNationsCupEntrant* entrant = FindOrAdd(nation);
        entrant->AddCupPoints(GetIndividualCupPoints(result.GetRank()));
        entrant->AddJumpPoints(result.GetTotalPoints());
        entrant->AddMedal(result.GetRank());
    }
    Sort();
}

void CMNationsCupStandings::AddTeamCompetition(const CMTeamCompetition& run)
{
    const uint32_t type = run.GetSettings().GetType();
    for (uint32_t i = 0; i < run.GetEntrantCount(); ++i)
    {
        const CMTeamResult& result = *run.GetEntrant(i);
        const std::u16string& nation = result.GetTeam()->GetName();
        if (nation.empty())
            continue;
        CMNationsCupEntrant* entrant = FindOrAdd(nation);
        if (type == CMCompetitionSettings::kTeam)
            entrant->AddCupPoints(GetTeamCupPoints(result.GetRank()));
        else if (type == CMCompetitionSettings::kSuperTeam)
            entrant->AddCupPoints(GetSuperTeamCupPoints(result.GetRank()));
        entrant->AddJumpPoints(result.GetTotalPoints());
        entrant->AddMedal(result.GetRank());
    }
    Sort();
}
