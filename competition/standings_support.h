#pragma once

#include <cstdint>
#include <vector>

#include "competition/cup_entrants.h"
#include "core/xml_element.h"

// What the individual and the nations standings share: their ranking and the
// number attributes of their "entrant" elements.
namespace standings_support
{

// A standings file may hold no more entrants than this.
constexpr uint32_t kMaxEntrants = 100000;

// Ranks the entrants (given in key order) by the cup's scoring (0 cup points,
// 1 jump points, 2 medals); their order is left as it is. Ties share a rank
// and the next rank counts them (1, 1, 3); the first ranks 1.
void Rank(const std::vector<CMCupEntrant*>& entrants, uint32_t scoring);

// Appends "cup-points", "jump-points", "gold", "silver", "bronze".
void WriteNumbers(CMXmlElement& element, const CMCupEntrant& entrant);
// Reads them; cup points outside 0 to 2^32 - 1 are refused with
// CMExceptionInvalidData, as are the readers' own refusals.
void ReadNumbers(const CMXmlElement& element, CMCupEntrant& entrant);

} // namespace standings_support
