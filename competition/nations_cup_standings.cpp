#include "competition/nations_cup_standings.h"

#include "competition/individual_competition.h"
#include "competition/team_competition.h"
#include "jumpers/season/team.h"
#include "jumpers/ski_jumper.h"

void CMNationsCupStandings::WriteIdentity(CMXmlElement& child, const CMNationsCupEntrant& entrant) const
{
    child.AddAttribute(u"nation", entrant.GetNation());
}

CMNationsCupEntrant* CMNationsCupStandings::AddFromXml(const CMXmlElement& child)
{
    return AddEntrant(child.GetAttribute(u"nation"));
}

CMNationsCupEntrant* CMNationsCupStandings::AddEntrant(const std::u16string& nation)
{
    return Store(nation, new CMNationsCupEntrant(nation));
}

CMNationsCupEntrant* CMNationsCupStandings::FindOrAdd(const std::u16string& nation)
{
    CMNationsCupEntrant* entrant = FindEntrant(nation);
    return entrant != nullptr ? entrant : AddEntrant(nation);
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
