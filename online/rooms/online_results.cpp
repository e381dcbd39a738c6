#include "online/rooms/online_results.h"

#include "core/text_conversion.h"

CMOnlineTeamStanding::CMOnlineTeamStanding(const std::u16string& name) : m_name(name)
{
    const size_t dash = name.rfind(u'-');
    // Without a dash the whole name is both the nation and the number text.
    m_nation = dash == std::u16string::npos ? name : name.substr(0, dash);
    const std::u16string number = dash == std::u16string::npos ? name : name.substr(dash + 1);
    const uint32_t value = TextToUnsigned(number);
    // Roman numerals end at 3999; a larger number would be a wall of "M".
    m_numeral = value > 3999 ? UnsignedToText(value) : ToRomanNumeral(value);
    ClearMembers();
    ResetStats();
}

void CMOnlineTeamStanding::ResetStats()
{
    m_place = kNoOnlinePlace;
    m_cupPoints = 0;
    m_jumpPoints = 0.0f;
    m_wins = m_secondPlaces = m_thirdPlaces = m_competitions = 0;
}

void CMOnlineTeam::ComputeRoundSum(uint32_t round)
{
    float sum = 0.0f;
    for (CMOnlineTeamResult* member : m_members)
    {
        if (member == nullptr)
            continue;
        sum += member->GetPoints(round);
        m_hasResult = m_hasResult || member->HasJumped(round);
    }
    m_roundSums[round - 1] = sum;
}
