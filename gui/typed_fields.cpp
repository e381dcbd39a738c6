/*
 * Shows a row of digits with separators in it while the edit box stores the digits alone. The
 * overrides convert at the border: text, caret and selection gain the separators on their way to
 * the display, and a position found from an x loses them. Maximum lengths therefore count digits
 * only.
 */
#include "gui/typed_fields.h"

CMSeparatedEditBox::CMSeparatedEditBox(CMWindowManager* windowManager, uint32_t maxLength, float x, float y,
                                       float width, float height, const char16_t* hint, char16_t separator,
                                       std::initializer_list<uint32_t> places)
    : CMEditBox(windowManager, maxLength, x, y, width, height, hint), m_separator(separator), m_places(places)
{
    SetAllowedCharacters(u"0123456789");
    // A date, time or number is read whole: a field full of digits fits.
    FitText(FormatText(std::u16string(maxLength, u'0')));
}

std::u16string CMSeparatedEditBox::FormatText(const std::u16string& text) const
{
    std::u16string shown = text;
    // The places are positions in the shown text and must ascend, as each counts the separators
    // before it. With {4, 7}, "20240131" becomes "2024-0131", then "2024-01-31".
    for (uint32_t place : m_places)
    {
        if (shown.size() >= place)
            shown.insert(shown.begin() + place, m_separator);
    }
    return shown;
}

uint32_t CMSeparatedEditBox::ToShown(uint32_t stored) const
{
    uint32_t shown = stored;
    for (uint32_t place : m_places)
    {
        // Tests the position already shifted: with {4, 7}, stored 6 becomes 7, then 8.
        if (shown >= place)
            ++shown;
    }
    return shown;
}

uint32_t CMSeparatedEditBox::ToStored(uint32_t shown) const
{
    // Less the separators that stand before the position.
    uint32_t stored = shown;
    for (uint32_t place : m_places)
    {
        // Tests the unshifted position: with {4, 7}, shown 4 and 5, the two sides of a separator,
        // both give 4.
        if (place < shown)
            --stored;
    }
    return stored;
}

void CMSeparatedEditBox::ShowText(const std::u16string& text)
{
    CMEditBox::ShowText(FormatText(text));
}

void CMSeparatedEditBox::PlaceCaret(uint32_t position)
{
    CMEditBox::PlaceCaret(ToShown(position));
}

uint32_t CMSeparatedEditBox::PositionFromX(float x)
{
    return ToStored(CMEditBox::PositionFromX(x));
}

void CMSeparatedEditBox::ShowSelection(uint32_t from, uint32_t to)
{
    CMEditBox::ShowSelection(ToShown(from), ToShown(to));
}

// Places 5 apart make groups of four digits; a full field shows 24 characters.
CMNumericEditBox::CMNumericEditBox(CMWindowManager* windowManager, float x, float y, float width,
                                   float height)
    : CMSeparatedEditBox(windowManager, 20, x, y, width, height, nullptr, u'-', {4, 9, 14, 19})
{
}

CMDateField::CMDateField(CMWindowManager* windowManager, float x, float y, float width, float height)
    : CMSeparatedEditBox(windowManager, 8, x, y, width, height, u"YYYY-MM-DD", u'-', {4, 7})
{
}

CMTimeField::CMTimeField(CMWindowManager* windowManager, float x, float y, float width, float height)
    : CMSeparatedEditBox(windowManager, 4, x, y, width, height, u"HH:MM", u':', {2})
{
}
