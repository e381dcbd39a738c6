/*
 * Looks up cup points by finishing rank and counts medals; places without a medal change nothing.
 */
#include "competition/cup_entrants.h"

#include <iterator>

namespace
{

constexpr uint32_t kIndividual[] = {100, 80, 60, 50, 45, 40, 36, 32, 29, 26, 24, 22, 20, 18, 16,
                                    15,  14, 13, 12, 11, 10, 9,  8,  7,  6,  5,  4,  3,  2,  1};
constexpr uint32_t kTeam[] = {400, 350, 300, 250, 200, 150, 100, 50};
constexpr uint32_t kSuperTeam[] = {200, 160, 120, 100, 80, 70, 60, 50, 40, 30, 20, 10};

template <size_t N> uint32_t PointsFor(const uint32_t (&table)[N], uint32_t rank)
{
    // Rank 0 must be excluded first, since rank - 1 would wrap around. The huge number of an
    // unranked entry lies beyond the table and gives 0, as does team rank 9, while team rank 2
    // gives 350.
    return rank >= 1 && rank <= N ? table[rank - 1] : 0;
}

} // namespace

void CMCupEntrant::AddMedal(uint32_t place)
{
    if (place == 1)
        ++m_gold;
    else if (place == 2)
        ++m_silver;
    else if (place == 3)
        ++m_bronze;
}

uint32_t GetIndividualCupPoints(uint32_t rank)
{
    return PointsFor(kIndividual, rank);
}

uint32_t GetTeamCupPoints(uint32_t rank)
{
    return PointsFor(kTeam, rank);
}

uint32_t GetSuperTeamCupPoints(uint32_t rank)
{
    return PointsFor(kSuperTeam, rank);
}
