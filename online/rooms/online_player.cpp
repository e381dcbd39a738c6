/*
 * Builds the players and slots of an online room, keeps a rating as text, number and signed
 * change, and formats the countdown. Each slot creates its player and holds it by counted pointer.
 * Resetting an individual slot clears its standings and leaves the player himself as he was.
 */
#include "online/rooms/online_player.h"

#include "core/text_conversion.h"

CMOnlinePlayer::CMOnlinePlayer(const std::u16string& name, const std::u16string& nation,
                               const std::u16string& rating)
    : m_name(name), m_nation(nation), m_ratingText(rating), m_changeText(u"\u00B10"),
      m_rating(TextToUnsigned(rating))
{
    m_outfit.SetDefaults();
}

void CMOnlinePlayer::SetRating(const std::u16string& rating, bool updateChange)
{
    if (updateChange)
    {
        const int32_t oldRating = TextToInteger(m_ratingText);
        const int32_t newRating = TextToInteger(rating);
        // Wrapping difference: ratings are whatever the server sends.
        const int32_t change = static_cast<int32_t>(static_cast<uint32_t>(newRating) - static_cast<uint32_t>(oldRating));
        // Only a gain needs its sign added, as a negative number brings its own: 1200 to 1185
        // gives "-15", 1185 to 1200 gives "+15".
        if (change < 0)
            m_changeText = IntegerToText(change);
        else if (change == 0)
            m_changeText = u"\u00B1" + IntegerToText(0);
        else
            m_changeText = u"+" + IntegerToText(change);
    }
    // Without updateChange the change text keeps what it showed before.
    m_ratingText = rating;
    m_rating = TextToUnsigned(rating);
}

CMOnlineTeamPlayerSlot::CMOnlineTeamPlayerSlot(const std::u16string& name, const std::u16string& nation,
                                               const std::u16string& rating)
    : m_player(new CMOnlinePlayer(name, nation, rating))
{
}

CMOnlineIndividualPlayerSlot::CMOnlineIndividualPlayerSlot(const std::u16string& name,
                                                           const std::u16string& nation,
                                                           const std::u16string& rating)
    : m_player(new CMOnlinePlayer(name, nation, rating))
{
}

// Name, rating, presence and readiness live in the player, so they outlast this.
void CMOnlineIndividualPlayerSlot::Reset()
{
    m_cupPoints = 0;
    m_jumpPoints = 0.0f;
    m_place = 0;
    m_wins = m_secondPlaces = m_thirdPlaces = m_competitions = 0;
    m_inCompetition = m_inCup = false;
}

namespace
{

std::u16string PadLeft(std::u16string text, size_t width)
{
    // Without the test a longer text would make the unsigned difference wrap to a huge count.
    if (text.size() < width)
        text.insert(0, width - text.size(), u'0');
    return text;
}

} // namespace

std::u16string FormatDuration(uint32_t milliseconds)
{
    // Makes the whole-second division round up from 100 ms: 59,099 becomes 59,999 and shows "59",
    // while 59,100 becomes 60,000 and shows "1:00".
    const uint32_t t = milliseconds + 900u;
    std::u16string text = UnsignedToText((t / 1000u) % 60u);
    if (t >= 60000u)
        text = UnsignedToText((t / 60000u) % 60u) + u":" + PadLeft(text, 2);
    // Each step puts a larger unit before the text so far, padded to the full width of "mm:ss"
    // here and "hh:mm:ss" for days. At one hour "0:00" is padded to "00:00" and becomes "1:00:00".
    if (t >= 3600000u)
        text = UnsignedToText((t / 3600000u) % 24u) + u":" + PadLeft(text, 5);
    if (t >= 86400000u)
        text = UnsignedToText(t / 86400000u) + u"'" + PadLeft(text, 8);
    return text;
}
