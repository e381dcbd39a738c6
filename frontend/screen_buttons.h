#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/counted_ptr.h"

class CMFrontEnd;
class CMTextButton;
class CMUiElement;

// A button argument that opens no screen.
constexpr int32_t kNoScreen = -1;

// The column of text buttons of a menu screen, made from a table of places.
// Each button keeps its language key, by which the screen and the tests find
// it, and the screen it opens; the menu connects each to its handler.
class CMScreenButtons
{
public:
    struct Place
    {
        const char16_t* key;
        float y;
        int32_t screen; // a ScreenArgument, or kNoScreen
    };
    struct Entry
    {
        std::u16string key;
        int32_t screen;
        CMCountedPtr<CMTextButton> button;
    };

    CMScreenButtons();
    ~CMScreenButtons();

    // Makes a button for each place, 280 x 35 at x 50 with its key's text,
    // and adds it to the menu, in the table's order.
    template <size_t N> void Make(CMUiElement& menu, const Place (&places)[N]) { Make(menu, places, N); }
    void Make(CMUiElement& menu, const Place* places, size_t count);
    const std::vector<Entry>& GetEntries() const { return m_entries; }
    CMTextButton* Find(const std::u16string& key) const;
    // The buttons of screens the front end has no maker for are shown
    // inactive.
    void DimMissingScreens(const CMFrontEnd& frontEnd) const;

private:
    std::vector<Entry> m_entries;
};
