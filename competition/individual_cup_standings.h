#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "competition/cup_entrants.h"
#include "core/counted_ptr.h"
#include "jumpers/season/cup_standings.h"

class CMIndividualCompetition;

// The standings of an individual cup (world cup, ski-flying cup, under-23
// cup, custom individual cups): an entrant per jumper id (name-nation), in
// key order, and the earliest year of birth the cup admits.
class CMIndividualCupStandings : public CMCupStandings
{
public:
    using Entrants = std::map<std::u16string, CMCountedPtr<CMIndividualCupEntrant>>;

    CMIndividualCupStandings() = default;

    std::unique_ptr<CMXmlElement> WriteXml() const override;
    // Replaces the entrants by those of a "cup" element of type "individual"
    // (another type leaves the standings empty); sorts when a cup is set.
    void ReadXml(const CMXmlElement& element) override;
    uint32_t GetCupType() const override { return 0; }
    void Sort() override;

    // Counters, entrants and the year limit.
    void Reset();
    // Stored under name + "-" + nation, replacing an entrant with that id.
    CMIndividualCupEntrant* AddEntrant(const std::u16string& name, const std::u16string& nation);
    CMIndividualCupEntrant* FindEntrant(const std::u16string& id) const;
    void GetSortedEntrants(std::vector<CMIndividualCupEntrant*>& out) const;
    uint32_t GetEntrantCount() const { return static_cast<uint32_t>(m_entrants.size()); }

    // 0: no limit; jumpers born earlier (or without a year) are not counted.
    void SetMinimumBirthYear(int32_t year) { m_minimumBirthYear = year; }
    int32_t GetMinimumBirthYear() const { return m_minimumBirthYear; }

    // Adds the finished run's results and sorts; does not count it.
    void AddCompetition(const CMIndividualCompetition& run);

private:
    Entrants m_entrants;
    int32_t m_minimumBirthYear = 0;
};
