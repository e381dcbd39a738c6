#include "competition/individual_cup_standings.h"

#include "competition/individual_competition.h"
#include "competition/standings_support.h"
#include "core/exception.h"
#include "jumpers/season/season_file_support.h"
#include "jumpers/ski_jumper.h"

std::unique_ptr<CMXmlElement> CMIndividualCupStandings::WriteXml() const
{
    auto element = std::make_unique<CMXmlElement>();
    element->SetName(u"cup");
    element->AddAttribute(u"type", u"individual");
    for (const auto& [id, entrant] : m_entrants)
    {
        CMXmlElement* child = element->CreateChild();
        child->SetName(u"entrant");
        child->AddAttribute(u"name", entrant->GetName());
        child->AddAttribute(u"nation", entrant->GetNation());
        standings_support::WriteNumbers(*child, *entrant);
    }
    return element;
}

void CMIndividualCupStandings::ReadXml(const CMXmlElement& element)
{
    Reset();
    if (element.GetName() != u"cup")
        throw CMExceptionInvalidFile(u"");
    if (std::u16string_view(element.GetAttributeOrDefault(u"type", u"")) != u"individual")
        return;
    uint32_t count = 0;
    for (uint32_t i = 0; i < element.GetChildCount(); ++i)
    {
        const CMXmlElement& child = *element.GetChild(i);
        if (child.GetName() != u"entrant")
            throw CMExceptionInvalidFile(u"");
        season_files::CountElement(child, count, standings_support::kMaxEntrants);
        CMIndividualCupEntrant* entrant = AddEntrant(child.GetAttribute(u"name"), child.GetAttribute(u"nation"));
        standings_support::ReadNumbers(child, *entrant);
    }
    if (GetCup() != nullptr)
        Sort();
}

void CMIndividualCupStandings::Sort()
{
    std::vector<CMCupEntrant*> entrants;
    for (const auto& [id, entrant] : m_entrants)
        entrants.push_back(entrant.Get());
    standings_support::Rank(entrants, GetCup() != nullptr ? GetCup()->GetScoring() : CMCup::kCupPoints);
}

void CMIndividualCupStandings::Reset()
{
    ResetCounters();
    m_entrants.clear();
    m_minimumBirthYear = 0;
}

CMIndividualCupEntrant* CMIndividualCupStandings::AddEntrant(const std::u16string& name, const std::u16string& nation)
{
    CMCountedPtr<CMIndividualCupEntrant>& slot = m_entrants[name + u"-" + nation];
    slot.Reset(new CMIndividualCupEntrant(name, nation));
    return slot.Get();
}

CMIndividualCupEntrant* CMIndividualCupStandings::FindEntrant(const std::u16string& id) const
{
    const auto found = m_entrants.find(id);
    return found != m_entrants.end() ? found->second.Get() : nullptr;
}

void CMIndividualCupStandings::GetSortedEntrants(std::vector<CMIndividualCupEntrant*>& out) const
{
    out.clear();
    for (const auto& [id, entrant] : m_entrants)
        out.push_back(entrant.Get());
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
        CMIndividualCupEntrant* entrant = FindEntrant(jumper.GetId());
        if (entrant == nullptr)
            entrant = AddEntrant(jumper.GetName(), jumper.GetNation());
        entrant->AddCupPoints(GetIndividualCupPoints(result.GetRank()));
        entrant->AddJumpPoints(result.GetTotalPoints());
        if (scoreQualification)
            entrant->AddJumpPoints(result.GetPoints(0));
        entrant->AddMedal(result.GetRank());
    }
    Sort();
}
