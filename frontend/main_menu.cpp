/*
 * Shows the main menu and turns clicks into pushed screens through one table, whose index ties
 * together a button, its text and its target. The front end is asked whether it has a screen
 * before that screen is pushed. The quit button and Escape lead to the same message box, built
 * once and reused; whether it has a parent tells whether it is open.
 */
#include "frontend/main_menu.h"

#include "core/language_table.h"
#include "engine/app/window_manager.h"
#include "frontend/front_end.h"
#include "gui/buttons.h"
#include "gui/modal_box.h"
#include "platform/input_messages.h"

namespace
{

struct MenuEntry
{
    const char16_t* key;
    ScreenId screen;
};

// The order here is the order of the buttons from top to bottom. Fewer entries than kButtonCount
// would compile and leave null keys at the end.
const MenuEntry kEntries[CMMainMenu::kButtonCount] = {
    {LanguageKey(u"MM001"), ScreenId::OfflineCupMenu}, {LanguageKey(u"MM009"), ScreenId::OnlineMenu},
    {LanguageKey(u"MM003"), ScreenId::PracticeHill},   {LanguageKey(u"MM004"), ScreenId::PlayerList},
    {LanguageKey(u"MM005"), ScreenId::HillRecords},    {LanguageKey(u"MM011"), ScreenId::Statistics},
    {LanguageKey(u"MM006"), ScreenId::ReplayList},     {LanguageKey(u"MM012"), ScreenId::CustomHills},
    {LanguageKey(u"MM007"), ScreenId::Settings},       {LanguageKey(u"MM010"), ScreenId::Instructions}};

} // namespace

ScreenId CMMainMenu::GetButtonScreen(uint32_t index)
{
    return kEntries[index].screen;
}

CMMainMenu::CMMainMenu(CMFrontEnd* frontEnd) : CMMenuScreen(frontEnd), m_owner(frontEnd)
{
    CMWindowManager* windowManager = GetWindowManager();
    const CMLanguageTable& texts = *windowManager->GetLanguageTable();
    SetTitle(texts.GetText(u"MMTIT"));
    for (uint32_t i = 0; i < kButtonCount; ++i)
    {
        // Rows are 40 apart: button 0 stands at y = 160 and button 9 at 520, clear of QUIT at 892.
        m_buttons[i].Reset(new CMTextButton(windowManager, texts.GetText(kEntries[i].key), 50.0f,
                                            160.0f + 40.0f * static_cast<float>(i), 280.0f, 35.0f));
        // The row number travels with the click and comes back as the index of OnMenuButton.
        m_buttons[i]->Connect(CMUiEvent::kClick, this, &CMMainMenu::OnMenuButton, static_cast<int32_t>(i));
        AddChild(m_buttons[i].Get());
    }
    m_quitButton.Reset(new CMTextButton(windowManager, texts.GetText(u"QUIT"), 50.0f, 892.0f, 280.0f, 35.0f));
    m_quitButton->Connect(CMUiEvent::kClick, this, &CMMainMenu::AskQuit, 0);
    AddChild(m_quitButton.Get());
    // Enter answers YES, Escape the last button, NO.
    m_quitBox.Reset(new CMMessageBox(windowManager, texts.GetText(u"MMQUIT"), this, &CMMainMenu::OnQuitAnswer,
                                     texts.GetText(u"YES").c_str(), texts.GetText(u"NO").c_str()));
    m_quitting = false;
}

CMMainMenu::~CMMainMenu() = default;

void CMMainMenu::MarkMissingScreens()
{
    // Sets the look both ways, so it can be called again when the front end's screens have
    // changed.
    for (uint32_t i = 0; i < kButtonCount; ++i)
        m_buttons[i]->SetEmphasis(!m_owner->HasScreen(kEntries[i].screen));
}

void CMMainMenu::OnMenuButton(int32_t index)
{
    const ScreenId id = kEntries[index].screen;
    // Asked anew at the click, so the result does not depend on MarkMissingScreens having run.
    if (m_owner->HasScreen(id))
        m_owner->PushScreen(id);
}

void CMMainMenu::ShowQuitBox()
{
    AddChild(m_quitBox.Get());
    ShowModalBox(m_quitBox.Get());
}

void CMMainMenu::AskQuit(int32_t)
{
    // A box that has a parent is already shown and must not be added a second time.
    if (m_quitBox->GetParent() == nullptr)
        ShowQuitBox();
}

void CMMainMenu::OnQuitAnswer(int32_t index)
{
    if (index != 0)
        return;
    m_quitting = true;
    m_owner->Quit();
}

bool CMMainMenu::OnKeyDown(uint32_t key, uint16_t, uint16_t, uint8_t)
{
    // Escape is left unhandled while the box is open and after YES, so neither case opens the box
    // again.
    if (m_quitting || key != kKeyEscape || m_quitBox->GetParent() != nullptr)
        return false;
    ShowQuitBox();
    return true;
}
