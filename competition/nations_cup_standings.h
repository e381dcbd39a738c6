#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "competition/cup_entrants.h"
#include "competition/keyed_cup_standings.h"

class CMIndividualCompetition;
class CMTeamCompetition;

// The standings of a nations cup (the nations cup, custom nations cups): an
// entrant per nation code, in key order. Individual runs add up every jumper
// of a nation; team runs enter each team under its name, its nation code.
class CMNationsCupStandings : public CMKeyedCupStandings<CMNationsCupEntrant>
{
public:
    CMNationsCupStandings() : CMKeyedCupStandings(u"nations") {}

    uint32_t GetCupType() const override { return 1; }

    CMNationsCupEntrant* AddEntrant(const std::u16string& nation);

    // Add the finished run's results and sort; neither counts the run.
    void AddIndividualCompetition(const CMIndividualCompetition& run);
    void AddTeamCompetition(const CMTeamCompetition& run);

protected:
    void WriteIdentity(CMXmlElement& child, const CMNationsCupEntrant& entrant) const override;
    CMNationsCupEntrant* AddFromXml(const CMXmlElement& child) override;

private:
    CMNationsCupEntrant* FindOrAdd(const std::u16string& nation);
    // One result's points and medal to its nation; a result without a
    // nation counts for none.
    void AddResult(const std::u16string& nation, uint32_t cupPoints, float jumpPoints, uint32_t rank);
};
