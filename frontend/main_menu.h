#pragma once

#include <cstdint>

#include "core/counted_ptr.h"
#include "frontend/screen_id.h"
#include "gui/menu_screen.h"

class CMFrontEnd;
class CMMessageBox;
class CMTextButton;

// The bottom screen of the front end: a column of buttons that each push one
// screen, and QUIT, which asks whether to leave the game. Escape asks the
// same and never pops the menu. A button whose screen does not exist yet
// looks inactive and does nothing.
class CMMainMenu : public CMMenuScreen
{
public:
    static constexpr uint32_t kButtonCount = 10;

    explicit CMMainMenu(CMFrontEnd* frontEnd);
    ~CMMainMenu() override;

    // Gives the buttons of screens the front end lacks the inactive look.
    void MarkMissingScreens();

    // The QUIT button.
    void AskQuit(int32_t);
    // The quit box's answer: 0 (YES) leaves the menus.
    void OnQuitAnswer(int32_t index);
    // The click on the menu button at `index`: its screen, when the front end
    // has it.
    void OnMenuButton(int32_t index);

    bool OnKeyDown(uint32_t key, uint16_t repeatCount, uint16_t keyFlags, uint8_t modifiers) override;

    CMTextButton* GetButton(uint32_t index) const { return m_buttons[index].Get(); }
    CMTextButton* GetQuitButton() const { return m_quitButton.Get(); }
    CMMessageBox* GetQuitBox() const { return m_quitBox.Get(); }
    bool IsQuitting() const { return m_quitting; }
    // The screen id a button pushes.
    static ScreenId GetButtonScreen(uint32_t index);

private:
    void ShowQuitBox();

    CMFrontEnd* m_owner;
    CMCountedPtr<CMTextButton> m_buttons[kButtonCount];
    CMCountedPtr<CMTextButton> m_quitButton;
    CMCountedPtr<CMMessageBox> m_quitBox;
    bool m_quitting = false;
};
