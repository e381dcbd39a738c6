#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "competition/cup_entrants.h"
#include "core/counted_ptr.h"
#include "jumpers/season/cup_standings.h"

// The standings of a cup whose entrants are kept by a key (a jumper id or a
// nation code): the individual and the nations cup keep, write, read and
// rank their entrants alike and differ only in what names an entrant. Kept
// in one place so that both write the same "cup" element and rank by one
// rule. Defined for CMIndividualCupEntrant and CMNationsCupEntrant.
template <typename Entrant> class CMKeyedCupStandings : public CMCupStandings
{
public:
    using Entrants = std::map<std::u16string, CMCountedPtr<Entrant>>;

    std::unique_ptr<CMXmlElement> WriteXml() const override;
    // Replaces the entrants by those of a "cup" element of the standings'
    // type (another type leaves the standings empty); sorts when a cup is
    // set.
    void ReadXml(const CMXmlElement& element) override;
    void Sort() override;

    // Counters and entrants.
    virtual void Reset();
    Entrant* FindEntrant(const std::u16string& key) const;
    void GetSortedEntrants(std::vector<Entrant*>& out) const;
    uint32_t GetEntrantCount() const override { return static_cast<uint32_t>(m_entrants.size()); }
    // Exchanges the entrants and counters with `other`; each keeps its cup
    // and ranks what it now holds by it.
    void SwapEntrants(CMKeyedCupStandings& other);

protected:
    // `type`: the "type" attribute of the standings' "cup" element.
    explicit CMKeyedCupStandings(const char16_t* type) : m_type(type) {}

    // Stores `entrant` under `key`, replacing an entrant with that key.
    Entrant* Store(const std::u16string& key, Entrant* entrant);
    // The entrant under `key` goes; none there is gone already.
    void Remove(const std::u16string& key) { m_entrants.erase(key); }
    // The attributes that name an entrant in its "entrant" element.
    virtual void WriteIdentity(CMXmlElement& child, const Entrant& entrant) const = 0;
    // Adds the entrant an "entrant" element names.
    virtual Entrant* AddFromXml(const CMXmlElement& child) = 0;

private:
    const char16_t* m_type;
    Entrants m_entrants;
};

extern template class CMKeyedCupStandings<CMIndividualCupEntrant>;
extern template class CMKeyedCupStandings<CMNationsCupEntrant>;
