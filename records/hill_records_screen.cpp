/*
 * Builds the hill records menu from a three-entry table and opens a screen for each click. A
 * button's place in the array is also the number its click carries, and that number indexes the
 * same table again to find the screen to push. Reordering the table therefore moves text, height
 * and target together. BACK stands apart at index 3 with its own handler.
 */
#include "records/hill_records_screen.h"

#include "core/language_table.h"
#include "engine/app/window_manager.h"
#include "frontend/front_end.h"
#include "gui/buttons.h"

namespace
{

struct Entry
{
    const char16_t* key;
    float y;
    ScreenId screen;
};

// In member order; from top to bottom the menu reads HR002, HR001, HR003.
constexpr Entry kEntries[3] = {{u"HR001", 200.0f, ScreenId::LocalHillRecords},
                               {u"HR003", 240.0f, ScreenId::PersonalHillRecords},
                               {u"HR002", 160.0f, ScreenId::GlobalHillRecords}};

} // namespace

CMHillRecordsScreen::CMHillRecordsScreen(CMFrontEnd* frontEnd) : CMMenuScreen(frontEnd)
{
    CMWindowManager* windowManager = GetWindowManager();
    CMLanguageTable* texts = windowManager->GetLanguageTable();
    SetTitle(texts->GetText(u"HRTIT"));
    for (int i = 0; i < 3; ++i)
    {
        m_buttons[i].Reset(
            new CMTextButton(windowManager, texts->GetText(kEntries[i].key), 50.0f, kEntries[i].y, 280.0f, 35.0f));
        // The loop index travels with the click: the button at y 160, HR002, is entry 2 and so
        // opens GlobalHillRecords.
        m_buttons[i]->Connect(CMUiEvent::kClick, this, &CMHillRecordsScreen::OnOpen, i);
        AddChild(m_buttons[i].Get());
    }
    m_buttons[3].Reset(new CMTextButton(windowManager, texts->GetText(u"BACK"), 50.0f, 892.0f, 280.0f, 35.0f));
    m_buttons[3]->Connect(CMUiEvent::kClick, this, &CMHillRecordsScreen::OnBack, 0);
    AddChild(m_buttons[3].Get());
}

CMHillRecordsScreen::~CMHillRecordsScreen() = default;

void CMHillRecordsScreen::OnOpen(int32_t index)
{
    // The index is not checked here; the constructor connects this handler with 0 to 2.
    static_cast<CMFrontEnd*>(GetFrontEnd())->PushScreen(kEntries[index].screen);
}

void CMHillRecordsScreen::OnBack(int32_t)
{
    GetFrontEnd()->PopScreen(kPopDone);
}
