#include "online/peer_number_bounds.h"

#include "online/lobby_screen.h"

namespace PeerNumbers
{

CMCupStandingsFigures ReadCupStandings(CMLobbyLines& lines, uint32_t cupPointsEach, uint32_t jumpsEach)
{
    CMCupStandingsFigures figures;
    figures.wins = lines.NextNumber(kPlacings);
    figures.seconds = lines.NextNumber(kPlacings);
    figures.thirds = lines.NextNumber(kPlacings);
    figures.competitions = lines.NextNumber(kCompetitions);
    figures.cupPoints = lines.NextNumber(kCupPoints);
    figures.jumpPoints = lines.NextFloat(kCupJumpPoints);
    const uint64_t count = figures.competitions;
    if (uint64_t{figures.wins} + figures.seconds + figures.thirds > count ||
        figures.cupPoints > count * cupPointsEach ||
        figures.jumpPoints > static_cast<float>(static_cast<double>(count) * jumpsEach * kMaxJumpPoints))
        lines.Refuse(u"standings its competitions cannot give");
    return figures;
}

} // namespace PeerNumbers
