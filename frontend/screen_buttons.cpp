/*
 * Turns a table of places into text buttons on a menu and keeps them in table order, so that the
 * index carried by a click leads back to the screen to push.
 */
#include "frontend/screen_buttons.h"

#include "core/language_table.h"
#include "engine/app/window_manager.h"
#include "frontend/front_end.h"
#include "gui/buttons.h"

CMScreenButtons::CMScreenButtons() = default;

CMScreenButtons::~CMScreenButtons() = default;

void CMScreenButtons::Make(CMUiElement& menu, const Place* places, size_t count)
{
    CMWindowManager* windowManager = menu.GetWindowManager();
    const CMLanguageTable& texts = *windowManager->GetLanguageTable();
    for (size_t i = 0; i < count; ++i)
    {
        const Place& place = places[i];
        Entry entry{place.key, place.screen,
                    CMCountedPtr<CMTextButton>(new CMTextButton(windowManager, texts.GetText(place.key),
                                                                50.0f, place.y, 280.0f, 35.0f))};
        // The button is added before the entry is moved into the list, as the move may leave
        // entry.button empty.
        menu.AddChild(entry.button.Get());
        m_entries.push_back(std::move(entry));
    }
}

CMTextButton* CMScreenButtons::Find(const std::u16string& key) const
{
    for (const Entry& entry : m_entries)
    {
        if (entry.key == key)
            return entry.button.Get();
    }
    return nullptr;
}

void CMScreenButtons::DimMissingScreens(const CMFrontEnd& frontEnd) const
{
    for (const Entry& entry : m_entries)
    {
        // MainMenu has id 0, but the optional is tested for presence, so its button still counts
        // as one that opens a screen.
        if (entry.screen)
            entry.button->SetEmphasis(!frontEnd.HasScreen(*entry.screen));
    }
}

void CMScreenButtons::Open(CMFrontEnd& frontEnd, int32_t index) const
{
    // With three entries 0 to 2 pass; -1 and 3 do nothing.
    if (index < 0 || static_cast<size_t>(index) >= m_entries.size())
        return;
    const std::optional<ScreenId> screen = m_entries[static_cast<size_t>(index)].screen;
    if (screen && frontEnd.HasScreen(*screen))
        frontEnd.PushScreen(*screen);
}
