/*
 * Stores cup entrants by string key and saves, loads, ranks and swaps them for the derived
 * standings. Those supply the identity attributes and build the entrant on loading, while the
 * numbers go through shared helpers. Sort ranks through a temporary list, so the map itself stays
 * in key order.
 */
#include "competition/keyed_cup_standings.h"

#include "competition/standings_support.h"
#include "core/exception.h"
#include "jumpers/season/season_file_support.h"

template <typename Entrant> std::unique_ptr<CMXmlElement> CMKeyedCupStandings<Entrant>::WriteXml() const
{
    auto element = std::make_unique<CMXmlElement>();
    element->SetName(u"cup");
    element->AddAttribute(u"type", m_type);
    for (const auto& [key, entrant] : m_entrants)
    {
        CMXmlElement* child = element->CreateChild();
        child->SetName(u"entrant");
        WriteIdentity(*child, *entrant);
        standings_support::WriteNumbers(*child, *entrant);
    }
    return element;
}

template <typename Entrant> void CMKeyedCupStandings<Entrant>::ReadXml(const CMXmlElement& element)
{
    Reset();
    if (element.GetName() != u"cup")
        throw CMExceptionInvalidFile(u"");
    // Reset has already run, so an element of another cup type leaves the standings empty without
    // an error.
    if (std::u16string_view(element.GetAttributeOrDefault(u"type", u"")) != m_type)
        return;
    uint32_t count = 0;
    for (uint32_t i = 0; i < element.GetChildCount(); ++i)
    {
        const CMXmlElement& child = *element.GetChild(i);
        if (child.GetName() != u"entrant")
            throw CMExceptionInvalidFile(u"");
        season_files::CountElement(child, count, standings_support::kMaxEntrants);
        Entrant* entrant = AddFromXml(child);
        standings_support::ReadNumbers(child, *entrant);
    }
    // Without a cup the scoring is not known and Sort would fall back to cup points, so no ranking
    // is done.
    if (GetCup() != nullptr)
        Sort();
}

template <typename Entrant> void CMKeyedCupStandings<Entrant>::Sort()
{
    std::vector<CMCupEntrant*> entrants;
    for (const auto& [key, entrant] : m_entrants)
        entrants.push_back(entrant.Get());
    standings_support::Rank(entrants, GetCup() != nullptr ? GetCup()->GetScoring() : CMCup::kCupPoints);
}

template <typename Entrant> void CMKeyedCupStandings<Entrant>::Reset()
{
    ResetCounters();
    m_entrants.clear();
}

template <typename Entrant> void CMKeyedCupStandings<Entrant>::SwapEntrants(CMKeyedCupStandings& other)
{
    m_entrants.swap(other.m_entrants);
    const uint32_t scheduled = GetScheduledCount();
    const uint32_t held = GetHeldCount();
    SetScheduledCount(other.GetScheduledCount());
    SetHeldCount(other.GetHeldCount());
    other.SetScheduledCount(scheduled);
    other.SetHeldCount(held);
    // Only entrants and counters change sides; each side then ranks its new entrants by its own
    // cup's scoring.
    Sort();
    other.Sort();
}

template <typename Entrant>
Entrant* CMKeyedCupStandings<Entrant>::Store(const std::u16string& key, Entrant* entrant)
{
    // A new key gets an empty slot first; for a held key Reset drops the old entrant, so earlier
    // raw pointers to him may dangle.
    CMCountedPtr<Entrant>& slot = m_entrants[key];
    slot.Reset(entrant);
    return slot.Get();
}

template <typename Entrant>
Entrant* CMKeyedCupStandings<Entrant>::FindEntrant(const std::u16string& key) const
{
    const auto found = m_entrants.find(key);
    return found != m_entrants.end() ? found->second.Get() : nullptr;
}

template <typename Entrant>
void CMKeyedCupStandings<Entrant>::GetSortedEntrants(std::vector<Entrant*>& out) const
{
    out.clear();
    for (const auto& [key, entrant] : m_entrants)
        out.push_back(entrant.Get());
}

// The member bodies are visible only in this source file, so another entrant type needs its own
// line here to link.
template class CMKeyedCupStandings<CMIndividualCupEntrant>;
template class CMKeyedCupStandings<CMNationsCupEntrant>;
