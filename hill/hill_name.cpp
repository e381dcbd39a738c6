/*
 * Splits a hill's file name into place, size, nation and suffix and builds the display texts from
 * them. The constructor does all the work: it decodes the name, looks for the size marker, cuts
 * the parts around it, corrects the size of some built-in hills and joins the display name last,
 * so that it shows the corrected size. The ski-flying test works on the size text alone.
 */
#include "hill/hill_name.h"

#include <cstddef>

#include "core/file_system.h"
#include "core/text_conversion.h"

namespace
{

// A row applies when place, size and nation all match exactly; the place alone would not do, as
// Val di Fiemme has two rows.
struct CMSizeCorrection
{
    const char16_t* place;
    const char16_t* size;
    const char16_t* nation;
    const char16_t* displayedSize;
};

// Built-in hills whose file names keep the size under which they were first
// published.
// clang-format off
const CMSizeCorrection kSizeCorrections[] = {
    {u"Willingen", u"HS145", u"GER", u"HS147"},
    {u"Garmisch-Partenkirchen", u"HS140", u"GER", u"HS142"},
    {u"Val di Fiemme", u"HS106", u"ITA", u"HS104"},
    {u"Val di Fiemme", u"HS134", u"ITA", u"HS135"},
    {u"Bischofshofen", u"HS140", u"AUT", u"HS142"},
    {u"Lillehammer", u"HS138", u"NOR", u"HS140"},
};
// clang-format on

bool IsSuffixLead(char16_t c)
{
    return c == u' ' || c == u'-' || c == u'\u2013';
}

// The position of the size marker ("-HS" or "-K" followed by at least one
// digit and a hyphen) and the position after its digits; false when the name
// has none.
bool FindSizeMarker(const std::u16string& name, size_t& marker, size_t& end)
{
    size_t from = 0;
    for (;;)
    {
        const size_t hs = name.find(u"-HS", from);
        const size_t k = name.find(u"-K", from);
        if (hs == std::u16string::npos && k == std::u16string::npos)
            return false;
        // npos is the largest size_t, so a marker that was not found loses this comparison.
        const bool hsFirst = hs < k;
        const size_t m = hsFirst ? hs : k;
        size_t j = m + (hsFirst ? 3 : 2);
        const size_t digitsFrom = j;
        while (j < name.size() && name[j] >= u'0' && name[j] <= u'9')
            ++j;
        // Digits that run to the end of the name have no hyphen after them, and nothing is left to
        // search.
        if (j == name.size())
            return false;
        if (j > digitsFrom && name[j] == u'-')
        {
            marker = m;
            end = j;
            return true;
        }
        // Not a size, so the search goes on behind it: in "Alt-Kirch-HS100-AUT" the "-K" at 3 has
        // no digits, and the next round finds "-HS" at 9.
        from = j;
    }
}

} // namespace

CMHillName::CMHillName(const std::u16string& name, bool custom)
{
    const std::u16string decoded = DecodeFileName(name);
    size_t marker = 0;
    size_t end = 0;
    const bool parsed =
        !decoded.empty() && FindSizeMarker(decoded, marker, end) && marker != 0 && decoded.size() >= end + 4;
    if (!parsed)
    {
        m_place = decoded;
        m_placeWithSuffix = decoded;
    }
    else
    {
        // For "Lillehammer-HS138-NOR - night" marker is 11 and end is 17, which gives "HS138" from
        // 12, "NOR" from 18 and " - night" from 21. The length check above guarantees the three
        // nation characters.
        m_place = decoded.substr(0, marker);
        m_size = decoded.substr(marker + 1, end - marker - 1);
        m_nation = decoded.substr(end + 1, 3);
        m_suffix = decoded.substr(end + 4);
        m_placeWithSuffix = m_place;
        if (!m_suffix.empty())
        {
            size_t lead = 0;
            while (lead < m_suffix.size() && IsSuffixLead(m_suffix[lead]))
                ++lead;
            m_suffix.erase(0, lead);
            m_placeWithSuffix = m_place + u" (" + m_suffix + u")";
        }
        if (!custom)
        {
            for (const CMSizeCorrection& row : kSizeCorrections)
            {
                if (m_place == row.place && m_size == row.size && m_nation == row.nation)
                {
                    m_size = row.displayedSize;
                    break;
                }
            }
        }
    }
    m_displayName = m_place;
    if (!m_size.empty())
        m_displayName += u" " + m_size;
    if (!m_suffix.empty())
        m_displayName += u" (" + m_suffix + u")";
}

bool CMHillName::IsFlyingHill() const
{
    // A name outside the convention has an empty size, which gives false.
    return IsFlyingHillSize(m_size);
}

bool IsFlyingHillSize(const std::u16string& size)
{
    uint32_t minimum = 0;
    std::u16string number;
    // compare shortens its range to the text, so an empty or one-letter size is no error here.
    if (size.compare(0, 2, u"HS") == 0)
    {
        number = size.substr(2);
        minimum = 200;
    }
    else if (size.compare(0, 1, u"K") == 0)
    {
        number = size.substr(1);
        minimum = 180;
    }
    else
    {
        return false;
    }
    if (number.empty())
        return false;
    return TextToUnsigned(number) >= minimum;
}
