#include "online/peer_number_bounds.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>
#include <vector>

#include "online/lobby_screen.h"

namespace
{

// The fewest places of fourth or lower whose cup points by `placePoints`
// make `points` together (places without points count none), for every
// `points` the most competitions can give; UINT16_MAX where no places do.
// Worked out once a table.
const std::vector<uint16_t>& FewestLowerPlaces(std::span<const uint32_t> placePoints)
{
    static std::mutex guard;
    static std::map<const uint32_t*, std::vector<uint16_t>> tables;
    const std::lock_guard<std::mutex> lock(guard);
    std::vector<uint16_t>& fewest = tables[placePoints.data()];
    if (!fewest.empty())
        return fewest;
    const size_t most = size_t{PeerNumbers::kMaxCompetitions} * placePoints[4];
    fewest.assign(most + 1, UINT16_MAX);
    fewest[0] = 0;
    for (size_t points = 1; points <= most; ++points)
    {
        for (size_t place = 4; place < placePoints.size(); ++place)
        {
            const uint32_t given = placePoints[place];
            if (given != 0 && given <= points && fewest[points - given] != UINT16_MAX)
                fewest[points] =
                    std::min<uint16_t>(fewest[points], static_cast<uint16_t>(fewest[points - given] + 1));
        }
    }
    return fewest;
}

} // namespace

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
    // own, or those of a lower place (or none).
    const uint64_t podium = uint64_t{figures.wins} * placePoints[1] + uint64_t{figures.seconds} * placePoints[2] +
                            uint64_t{figures.thirds} * placePoints[3];
    const std::vector<uint16_t>& fewest = FewestLowerPlaces(placePoints);
    const uint64_t lower = figures.cupPoints - std::min<uint64_t>(podium, figures.cupPoints);
    if (figures.cupPoints < podium || lower >= fewest.size() || fewest[lower] > count - placings)
        lines.Refuse(u"cup points its places cannot give");
    if (figures.jumpPoints > static_cast<float>(static_cast<double>(count) * jumpsEach * kMaxJumpPoints))
        lines.Refuse(u"standings its competitions cannot give");
    return figures;
}

uint32_t FewestCompetitionsForPlacings(uint64_t wins, uint64_t seconds, uint64_t thirds)
{
    if (wins + seconds + thirds == 0)
        return 0;
    // What one competition gives: tied winners alone; two winners and any
    // thirds; a winner, a second and any thirds; a winner and any seconds.
    if ((seconds == 0 && thirds == 0) || (wins <= 2 && seconds == 0) || (wins <= 1 && seconds <= 1) ||
        (wins <= 1 && thirds == 0))
        return 1;
    // Two: two winners with thirds and a winner with seconds give the most
    // winners beside seconds and thirds; any more winners take a third.
    return wins >= 4 && seconds >= 2 && thirds >= 1 ? 3 : 2;
}

void CheckCupStandings(const CMLobbyLines& lines, std::span<const CMCupStandingsFigures> entries,
                       uint32_t heldCompetitions)
{
    uint64_t wins = 0;
    uint64_t seconds = 0;
    uint64_t thirds = 0;
    for (const CMCupStandingsFigures& entry : entries)
    {
        wins += entry.wins;
        seconds += entry.seconds;
        thirds += entry.thirds;
    }
    if (FewestCompetitionsForPlacings(wins, seconds, thirds) > heldCompetitions)
        lines.Refuse(u"places of the first three that its competitions cannot give together");
    if (heldCompetitions != 1)
        return;
    // Those sharing a place lie within 0.05 either way of the points that
    // opened it; with the rounding of the figures as written, 0.2 apart at
    // most.
    constexpr float kTie = 0.2f;
    const auto agree = [&](uint32_t CMCupStandingsFigures::*placing)
    {
        float lowest = 0.0f;
        float highest = 0.0f;
        bool any = false;
        for (const CMCupStandingsFigures& entry : entries)
        {
            if (entry.*placing == 0)
                continue;
            lowest = any ? std::min(lowest, entry.jumpPoints) : entry.jumpPoints;
            highest = any ? std::max(highest, entry.jumpPoints) : entry.jumpPoints;
            any = true;
        }
        return highest - lowest <= kTie;
    };
    if (!agree(&CMCupStandingsFigures::wins) || !agree(&CMCupStandingsFigures::seconds) ||
        !agree(&CMCupStandingsFigures::thirds))
        lines.Refuse(u"a place shared on jump points that do not agree");
}

} // namespace PeerNumbers
