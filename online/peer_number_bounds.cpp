#include "online/peer_number_bounds.h"

#include <algorithm>
#include <cmath>

#include "online/lobby_screen.h"

CMExceptionPeerNumber::CMExceptionPeerNumber(const std::u16string& message, const CMPeerNumberBound& bound,
                                             const std::u16string& quoted)
    : CMExceptionInvalidData(message + u" with an impossible " + bound.what + u": \"" + quoted + u"\"."),
      m_what(bound.what), m_quoted(quoted)
{
}

namespace PeerNumbers
{

bool IsPlainDecimal(const std::u16string& text, bool real)
{
    const auto digits = [&text](size_t from)
    {
        size_t end = from;
        while (end < text.size() && text[end] >= u'0' && text[end] <= u'9')
            ++end;
        return end;
    };
    const size_t whole = digits(0);
    if (whole == 0)
        return false;
    if (whole == text.size())
        return true;
    if (!real || text[whole] != u'.')
        return false;
    const size_t fraction = digits(whole + 1);
    return fraction > whole + 1 && fraction == text.size();
}

double MaxPointsForDistance(float distance, uint32_t k, float meterValue, bool flyingHill)
{
    // The distance points as the jump counts them: to the half metre below.
    const double measured = std::floor((static_cast<double>(distance) + 0.005) * 2.0) / 2.0;
    const double base = flyingHill ? 120.0 : 60.0;
    const double points = base + static_cast<double>(meterValue) * (measured - k) + kMaxMarksAndCompensation;
    return std::max(points, 0.0);
}

CMCupStandingsFigures ReadCupStandings(CMLobbyLines& lines, std::span<const uint32_t> placePoints,
                                       uint32_t jumpsEach, uint32_t heldCompetitions)
{
    CMCupStandingsFigures figures;
    figures.wins = lines.NextNumber(kPlacings);
    figures.seconds = lines.NextNumber(kPlacings);
    figures.thirds = lines.NextNumber(kPlacings);
    figures.competitions = lines.NextNumber(kCompetitions);
    figures.cupPoints = lines.NextNumber(kCupPoints);
    figures.jumpPoints = lines.NextFloat(kCupJumpPoints);
    const uint64_t count = figures.competitions;
    const uint64_t placings = uint64_t{figures.wins} + figures.seconds + figures.thirds;
    if (count > heldCompetitions)
        lines.Refuse(u"standings of more competitions than were held");
    if (placings > count)
        lines.Refuse(u"standings its competitions cannot give");
    // Each competition gives exactly the cup points of its place: a podium's
    // own, or at most a fourth place's.
    const uint64_t podium = uint64_t{figures.wins} * placePoints[1] + uint64_t{figures.seconds} * placePoints[2] +
                            uint64_t{figures.thirds} * placePoints[3];
    if (figures.cupPoints < podium || figures.cupPoints > podium + (count - placings) * placePoints[4])
        lines.Refuse(u"cup points its places cannot give");
    if (figures.jumpPoints > static_cast<float>(static_cast<double>(count) * jumpsEach * kMaxJumpPoints))
        lines.Refuse(u"standings its competitions cannot give");
    return figures;
}

} // namespace PeerNumbers
