/*
 * Gathers the results of finished runs into one entrant per nation code. Both run methods walk the
 * results, turn each rank into cup points and hand the numbers to AddResult, which finds or
 * creates the nation's entrant. They sort once after the last result, so the order is not settled
 * while a run is being added.
 */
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
    // Store replaces an entrant with the same key, so a call for a nation already present drops
    // its points; FindOrAdd looks first and keeps them.
    return Store(nation, new CMNationsCupEntrant(nation));
}

CMNationsCupEntrant* CMNationsCupStandings::FindOrAdd(const std::u16string& nation)
{
    CMNationsCupEntrant* entrant = FindEntrant(nation);
    return entrant != nullptr ? entrant : AddEntrant(nation);
}

void CMNationsCupStandings::AddResult(const std::u16string& nation, uint32_t cupPoints, float jumpPoints,
                                      uint32_t rank)
{
    if (nation.empty())
        return;
    CMNationsCupEntrant* entrant = FindOrAdd(nation);
    entrant->AddCupPoints(cupPoints);
    entrant->AddJumpPoints(jumpPoints);
    entrant->AddMedal(rank);
}

void CMNationsCupStandings::AddIndividualCompetition(const CMIndividualCompetition& run)
{
    for (uint32_t i = 0; i < run.GetEntrantCount(); ++i)
    {
        const CMIndividualResult& result = *run.GetEntrant(i);
        // Two jumpers of one nation with 120.5 and 110.0 points raise the same entrant by 230.5,
        // and each rank brings its own cup points.
        AddResult(result.GetSkiJumper()->GetNation(), GetIndividualCupPoints(result.GetRank()),
                  result.GetTotalPoints(), result.GetRank());
    }
    Sort();
}

void CMNationsCupStandings::AddTeamCompetition(const CMTeamCompetition& run)
{
    const uint32_t type = run.GetSettings().GetType();
    for (uint32_t i = 0; i < run.GetEntrantCount(); ++i)
    {
        const CMTeamResult& result = *run.GetEntrant(i);
        const uint32_t rank = result.GetRank();
        // Other kinds of run give the nations no cup points.
        const uint32_t cupPoints = type == CMCompetitionSettings::kTeam        ? GetTeamCupPoints(rank)
                                   : type == CMCompetitionSettings::kSuperTeam ? GetSuperTeamCupPoints(rank)
                                                                               : 0;
        // Jump points and rank are passed on even where the cup points are 0.
        AddResult(result.GetTeam()->GetName(), cupPoints, result.GetTotalPoints(), rank);
    }
    Sort();
}
