/*
 * Ranks cup entrants by one of three scorings and carries their numbers to and from XML
 * attributes. Rank sorts a copy of the pointer list, then walks that copy and writes each rank
 * into the entrant itself. WriteNumbers and ReadNumbers share their attribute names, so a name
 * must change in both.
 */
#include "competition/standings_support.h"

#include <algorithm>
#include <cmath>

#include "core/exception.h"
#include "core/text_conversion.h"
#include "core/xml_attribute_readers.h"
#include "jumpers/season/cup.h"

namespace standings_support
{

namespace
{

// Equal points put the greater sort name first; this settles only the order of a tie, since Rank
// still gives both the same rank.
bool BetterByCupPoints(const CMCupEntrant* a, const CMCupEntrant* b)
{
    if (a->GetCupPoints() != b->GetCupPoints())
        return a->GetCupPoints() > b->GetCupPoints();
    return a->GetSortName() > b->GetSortName();
}

// Compares exactly, because a tolerance would break the strict weak ordering std::stable_sort
// needs; Rank applies the tolerance afterwards.
bool BetterByJumpPoints(const CMCupEntrant* a, const CMCupEntrant* b)
{
    if (a->GetJumpPoints() != b->GetJumpPoints())
        return a->GetJumpPoints() > b->GetJumpPoints();
    return a->GetSortName() > b->GetSortName();
}

// One gold beats any number of silvers, and one silver any number of bronzes.
bool BetterByMedals(const CMCupEntrant* a, const CMCupEntrant* b)
{
    if (a->GetGold() != b->GetGold())
        return a->GetGold() > b->GetGold();
    if (a->GetSilver() != b->GetSilver())
        return a->GetSilver() > b->GetSilver();
    if (a->GetBronze() != b->GetBronze())
        return a->GetBronze() > b->GetBronze();
    return a->GetSortName() > b->GetSortName();
}

} // namespace

void Rank(const std::vector<CMCupEntrant*>& entrants, uint32_t scoring)
{
    std::vector<CMCupEntrant*> order = entrants;
    // Stable: entrants equal in everything keep their key order.
    if (scoring == CMCup::kJumpPoints)
        std::stable_sort(order.begin(), order.end(), BetterByJumpPoints);
    else if (scoring == CMCup::kMedals)
        std::stable_sort(order.begin(), order.end(), BetterByMedals);
    else
        std::stable_sort(order.begin(), order.end(), BetterByCupPoints);
    uint32_t rank = 1;
    for (uint32_t i = 0; i < order.size(); ++i)
    {
        CMCupEntrant* entrant = order[i];
        const uint32_t p = i + 1;
        if (i > 0)
        {
            const CMCupEntrant* before = order[i - 1];
            // Each entrant is compared with its direct neighbour, not with the first of the tie:
            // jump points 100.00, 99.94 and 99.88 all share a rank. For medals any difference
            // means lower, as the list is already sorted.
            bool lower = false;
            if (scoring == CMCup::kJumpPoints)
                lower = FloatCompare(entrant->GetJumpPoints(), before->GetJumpPoints(), 0.1f) < 0;
            else if (scoring == CMCup::kMedals)
                lower = entrant->GetGold() != before->GetGold() || entrant->GetSilver() != before->GetSilver() ||
                        entrant->GetBronze() != before->GetBronze();
            else
                lower = entrant->GetCupPoints() < before->GetCupPoints();
            if (lower)
                rank = p;
        }
        entrant->SetRank(rank);
    }
}

void WriteNumbers(CMXmlElement& element, const CMCupEntrant& entrant)
{
    element.AddAttribute(u"cup-points", UnsignedToText(entrant.GetCupPoints()));
    element.AddAttribute(u"jump-points", FloatToText(entrant.GetJumpPoints(), 1));
    element.AddAttribute(u"gold", UnsignedToText(entrant.GetGold()));
    element.AddAttribute(u"silver", UnsignedToText(entrant.GetSilver()));
    element.AddAttribute(u"bronze", UnsignedToText(entrant.GetBronze()));
}

void ReadNumbers(const CMXmlElement& element, CMCupEntrant& entrant)
{
    // Truncated before the range check, so 12.9 gives 12 and -0.5 gives a negative zero that
    // passes. The negated condition below also refuses NaN.
    const float cupPoints = std::trunc(ReadFloatAttribute(element, u"cup-points"));
    // A cast of a value outside the unsigned range is undefined.
    if (!(cupPoints >= 0.0f && cupPoints <= 4294967295.0f))
        throw CMExceptionInvalidData(u"Invalid cup points value: \"" +
                                     std::u16string(element.GetAttribute(u"cup-points")) + u"\"");
    // As a float 4294967295 is rounded to 2^32, which passes the check but does not fit the cast,
    // so it becomes the largest unsigned value.
    entrant.SetCupPoints(cupPoints >= 4294967295.0f ? 0xFFFFFFFFu : static_cast<uint32_t>(cupPoints));
    entrant.SetJumpPoints(ReadFloatAttribute(element, u"jump-points"));
    entrant.SetGold(ReadDwordAttribute(element, u"gold"));
    entrant.SetSilver(ReadDwordAttribute(element, u"silver"));
    entrant.SetBronze(ReadDwordAttribute(element, u"bronze"));
}

} // namespace standings_support
