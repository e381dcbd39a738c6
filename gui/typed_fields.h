#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "gui/edit_box.h"

// An edit box of digits shown with separators: the stored text holds the
// digits only, the shown text and the value (GetText) the separators too.
// A separator is shown at each of its places (indices into the shown text,
// in order) as soon as the text reaches that place, so it follows a
// complete group at once.
class CMSeparatedEditBox : public CMEditBox
{
public:
    std::u16string FormatText(const std::u16string& text) const override;
    void ShowText(const std::u16string& text) override;
    void PlaceCaret(uint32_t position) override;
    uint32_t PositionFromX(float x) override;
    void ShowSelection(uint32_t from, uint32_t to) override;

    // A stored position in the shown text, and back.
    uint32_t ToShown(uint32_t stored) const;
    uint32_t ToStored(uint32_t shown) const;

protected:
    CMSeparatedEditBox(CMWindowManager* windowManager, uint32_t maxLength, float x, float y, float width,
                       float height, const char16_t* hint, char16_t separator,
                       std::initializer_list<uint32_t> places);

private:
    char16_t m_separator;
    std::vector<uint32_t> m_places;
};

// Up to 20 digits in groups of four: "1234-5678-9012-3456-7890".
class CMNumericEditBox : public CMSeparatedEditBox
{
public:
    CMNumericEditBox(CMWindowManager* windowManager, float x, float y, float width, float height);
};

// "YYYY-MM-DD" from eight digits; the hint shows the form. The field never
// checks the date: its owner parses the value.
class CMDateField : public CMSeparatedEditBox
{
public:
    CMDateField(CMWindowManager* windowManager, float x, float y, float width, float height);
};

// "HH:MM" from four digits.
class CMTimeField : public CMSeparatedEditBox
{
public:
    CMTimeField(CMWindowManager* windowManager, float x, float y, float width, float height);
};
