/*
 * Credits the results of individual runs to a cup's entrants, each kept under the key name-nation.
 * AddCompetition finds or creates the entrant of each admitted jumper, adds his points and medals,
 * then ranks once at the end. The XML hooks carry only name and nation, from which the key is
 * rebuilt on loading.
 */
#include "competition/individual_cup_standings.h"

#include "competition/individual_competition.h"
#include "jumpers/ski_jumper.h"

void CMIndividualCupStandings::WriteIdentity(CMXmlElement& child, const CMIndividualCupEntrant& entrant) const
{
    child.AddAttribute(u"name", entrant.GetName());
    child.AddAttribute(u"nation", entrant.GetNation());
}

CMIndividualCupEntrant* CMIndividualCupStandings::AddFromXml(const CMXmlElement& child)
{
    return AddEntrant(child.GetAttribute(u"name"), child.GetAttribute(u"nation"));
}

void CMIndividualCupStandings::Reset()
{
    CMKeyedCupStandings::Reset();
    m_minimumBirthYear = 0;
}

CMIndividualCupEntrant* CMIndividualCupStandings::AddEntrant(const std::u16string& name, const std::u16string& nation)
{
    return Store(name + u"-" + nation, new CMIndividualCupEntrant(name, nation));
}

bool CMIndividualCupStandings::RenameEntrant(const std::u16string& oldId, const std::u16string& name,
                                             const std::u16string& nation)
{
    const CMIndividualCupEntrant* held = FindEntrant(oldId);
    if (held == nullptr)
        return false;
    auto* renamed = new CMIndividualCupEntrant(name, nation);
    renamed->CopyNumbers(*held);
    // Remove comes after CopyNumbers because it may free the held entrant, and before Store so
    // that renaming to the same id does not delete the new one.
    Remove(oldId);
    Store(name + u"-" + nation, renamed);
    Sort();
    return true;
}

void CMIndividualCupStandings::AddCompetition(const CMIndividualCompetition& run)
{
    const bool scoreQualification = GetCup() != nullptr && GetCup()->GetScoreQualification();
    for (uint32_t i = 0; i < run.GetEntrantCount(); ++i)
    {
        const CMIndividualResult& result = *run.GetEntrant(i);
        const CMSkiJumper& jumper = *result.GetSkiJumper();
        if (m_minimumBirthYear != 0 &&
            static_cast<int64_t>(jumper.GetYearOfBirth()) < static_cast<int64_t>(m_minimumBirthYear))
            continue;
        // The id has to equal name-nation: otherwise the lookup would miss and AddEntrant would
        // replace the entrant, losing his earlier points.
        CMIndividualCupEntrant* entrant = FindEntrant(jumper.GetId());
        if (entrant == nullptr)
            entrant = AddEntrant(jumper.GetName(), jumper.GetNation());
        entrant->AddCupPoints(GetIndividualCupPoints(result.GetRank()));
        entrant->AddJumpPoints(result.GetTotalPoints());
        // GetTotalPoints leaves out round 0: with 110 there and 250 in the rounds, the entrant
        // gets 360 here instead of 250.
        if (scoreQualification)
            entrant->AddJumpPoints(result.GetPoints(0));
        entrant->AddMedal(result.GetRank());
    }
    Sort();
}
