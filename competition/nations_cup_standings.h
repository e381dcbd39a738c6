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
class CMTeamCompetition;

// The standings of a nations cup (the nations cup, custom nations cups): an
// entrant per nation code, in key order. Individual runs add up every jumper
// of a nation; team runs enter each team under its name, its nation code.
class CMNationsCupStandings : public CMCupStandings
{
public:
    using Entrants = std::map<std::u16string, CMCountedPtr<CMNationsCupEntrant>>;

    CMNationsCupStandings() = default;

    std::unique_ptr<CMXmlElement> WriteXml() const override;
    // Replaces the entrants by those of a "cup" element of type "nations"
    // (another type leaves the standings empty); sorts when a cup is set.
    void ReadXml(const CMXmlElement& element) override;
    uint32_t GetCupType() const override { return 1; }
    void Sort() override;

    // Counters and entrants.
    void Reset();
    CMNationsCupEntrant* AddEntrant(const std::u16string& nation);
    CMNationsCupEntrant* FindEntrant(const std::u16string& nation) const;
    void GetSortedEntrants(std::vector<CMNationsCupEntrant*>& out) const;
    uint32_t GetEntrantCount() const { return static_cast<uint32_t>(m_entrants.size()); }

    // Add the finished run's results and sort; neither counts the run.
    void AddIndividualCompetition(const CMIndividualCompetition& run);
    void AddTeamCompetition(const CMTeamCompetition& run);

private:
    CMNationsCupEntrant* FindOrAdd(const std::u16string& nation);

    Entrants m_entrants;
};
