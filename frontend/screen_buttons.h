#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/counted_ptr.h"
#include "frontend/screen_id.h"

class CMFrontEnd;
class CMTextButton;
class CMUiElement;

// The screen of a button that opens none.
constexpr std::optional<ScreenId> kNoScreen = std::nullopt;

// The column of text buttons of a menu screen, made from a table of places.
// Each button keeps its language key, by which the screen and the tests find
// it, and the screen it opens; the menu connects each to its handler, a
// button that opens a screen with its index in the table as the click's
// argument (Open).
class CMScreenButtons
{
public:
    struct Place
    {
        const char16_t* key;
        float y;
        std::optional<ScreenId> screen;
    };
    struct Entry
    {
        std::u16string key;
        std::optional<ScreenId> screen;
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
    // Pushes the screen of the button at `index`; nothing when it opens none
    // or the front end has no such screen (its button is inactive).
    void Open(CMFrontEnd& frontEnd, int32_t index) const;

private:
    std::vector<Entry> m_entries;
};
