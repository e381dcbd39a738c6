#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "competition/cup_entrants.h"
#include "competition/keyed_cup_standings.h"

class CMIndividualCompetition;

// The standings of an individual cup (world cup, ski-flying cup, under-23
// cup, custom individual cups): an entrant per jumper id (name-nation), in
// key order, and the earliest year of birth the cup admits.
class CMIndividualCupStandings : public CMKeyedCupStandings<CMIndividualCupEntrant>
{
public:
    CMIndividualCupStandings() : CMKeyedCupStandings(u"individual") {}

    uint32_t GetCupType() const override { return 0; }

    // Counters, entrants and the year limit.
    void Reset() override;
    // Stored under name + "-" + nation, replacing an entrant with that id.
    CMIndividualCupEntrant* AddEntrant(const std::u16string& name, const std::u16string& nation);
    // The entrant of the id `oldId` goes on as `name` of `nation` with all
    // he holds, and the standings are sorted again; false when there is
    // none. An entrant under the new id would be replaced: the caller makes
    // sure there is none.
    bool RenameEntrant(const std::u16string& oldId, const std::u16string& name, const std::u16string& nation);

    // 0: no limit; jumpers born earlier (or without a year) are not counted.
    void SetMinimumBirthYear(int32_t year) { m_minimumBirthYear = year; }
    int32_t GetMinimumBirthYear() const { return m_minimumBirthYear; }

    // Adds the finished run's results and sorts; does not count it.
    void AddCompetition(const CMIndividualCompetition& run);

protected:
    void WriteIdentity(CMXmlElement& child, const CMIndividualCupEntrant& entrant) const override;
    CMIndividualCupEntrant* AddFromXml(const CMXmlElement& child) override;

private:
    int32_t m_minimumBirthYear = 0;
};
