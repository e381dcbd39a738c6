#pragma once

#include <cstdint>
#include <string>

#include "core/counted_ptr.h"
#include "engine/app/bound_method.h"
#include "engine/app/ui_element.h"

class CMDimOverlay;
class CMIconButton;
class CMLabel;
class CMMenuItemButton;
class CMNineSlicePanel;
class CMTextButton;

// Where a modal box reports its answer: a member function taking the index;
// unset, nothing is reported.
using CMResultHandler = CMBoundMethod<void(int32_t)>;

// Opens a box that its owner has added to a parent: the window manager's input
// targets are cancelled, the box becomes the modal element (it takes the keys
// the keyboard-focus element leaves) and the cursor is forced visible.
void ShowModalBox(CMUiElement* box);
// Closes it: the window manager forgets it; a box with a parent gives the
// cursor override back and leaves its parent. The box is not deleted.
void CloseModalBox(CMUiElement* box);

// The step with which the dialogs close themselves: the window manager
// forgets the element in every input role, and an element with a parent
// leaves it. Neither deleted nor touching the cursor's modal override.
void CloseModalDialog(CMUiElement* dialog);

// A question with up to three buttons on a dimmed screen. The answer comes
// once, from the first of: a click on button i (i), Enter (0), Escape (the
// escape index, by default the last button's index, -1 without buttons).
// Each closes the box first, then calls the handler; nothing touches the box
// after the handler, so the owner may delete it there. Deleting an open box
// closes it.
class CMMessageBox : public CMUiElement
{
public:
    // Button texts may be null (no such button).
    CMMessageBox(CMWindowManager* windowManager, const std::u16string& message,
                 const CMResultHandler& handler, const char16_t* button0, const char16_t* button1,
                 const char16_t* button2);
    template <typename Target, typename Class>
    CMMessageBox(CMWindowManager* windowManager, const std::u16string& message, Target* target,
                 void (Class::*method)(int32_t), const char16_t* button0, const char16_t* button1 = nullptr,
                 const char16_t* button2 = nullptr)
        : CMMessageBox(windowManager, message, CMResultHandler(target, method), button0, button1, button2)
    {
    }
    ~CMMessageBox() override;

    void SetText(const std::u16string& text);
    void SetEscapeIndex(int32_t index) { m_escapeIndex = index; }
    int32_t GetEscapeIndex() const { return m_escapeIndex; }
    // Null where no text was given.
    CMTextButton* GetButton(uint32_t index) const { return index < 3 ? m_buttons[index].Get() : nullptr; }
    CMLabel* GetMessage() const { return m_message.Get(); }
    CMNineSlicePanel* GetPanel() const { return m_panel.Get(); }

    bool OnKeyDown(uint32_t key, uint16_t repeatCount, uint16_t keyFlags, uint8_t modifiers) override;
    // The buttons' kClick.
    void OnButton(int32_t index);

protected:
    // Lays the texts out in the panel and sizes the panel, its buttons below
    // the texts.
    void FitPanelToMessage();
    // Places the texts; returns how much taller than laid out for (two lines
    // of message above the buttons) the panel must grow.
    virtual float PlaceTexts();

private:
    void Answer(int32_t index);

    CMCountedPtr<CMNineSlicePanel> m_panel;
    CMCountedPtr<CMLabel> m_message;
    CMCountedPtr<CMDimOverlay> m_overlay;
    CMCountedPtr<CMTextButton> m_buttons[3];
    CMResultHandler m_handler;
    int32_t m_escapeIndex = -1;
};

// A message box with a second, smaller line of text below the first (the
// same text until SetSecondText).
class CMTwoLineMessageBox : public CMMessageBox
{
public:
    CMTwoLineMessageBox(CMWindowManager* windowManager, const std::u16string& message,
                        const CMResultHandler& handler, const char16_t* button0, const char16_t* button1,
                        const char16_t* button2);
    ~CMTwoLineMessageBox() override;

    void SetSecondText(const std::u16string& text);
    CMLabel* GetSecondMessage() const { return m_secondMessage.Get(); }

protected:
    float PlaceTexts() override;

private:
    // Below a one-line message; the texts end 15 units above the buttons
    // at 120, as two lines of the second text do: a panel grown for more
    // keeps that room (with 5 the last line read as touching OK).
    static constexpr float kSecondTextY = 55.0f;
    static constexpr float kTextRoomBottom = 105.0f;

    CMCountedPtr<CMLabel> m_secondMessage;
};

// A dark full-screen notice with one button; Escape and Enter answer 0 like
// the button. Deleting an open notice closes it.
class CMInfoBox : public CMUiElement
{
public:
    CMInfoBox(CMWindowManager* windowManager, const std::u16string& message, const CMResultHandler& handler,
              const std::u16string& buttonText);
    ~CMInfoBox() override;

    CMTextButton* GetButton() const { return m_button.Get(); }
    CMLabel* GetMessage() const { return m_message.Get(); }

    bool OnKeyDown(uint32_t key, uint16_t repeatCount, uint16_t keyFlags, uint8_t modifiers) override;
    void OnButton(int32_t index);

private:
    CMCountedPtr<CMLabel> m_message;
    CMCountedPtr<CMDimOverlay> m_overlay;
    CMCountedPtr<CMTextButton> m_button;
    CMResultHandler m_handler;
};

// The message with each line cut to what an info box shows across the
// screen, ending in "...": for a message that may quote a peer's text of
// any length.
std::u16string CutToInfoBoxWidth(CMWindowManager* windowManager, const std::u16string& message);

// A selectable row of the file-name and name-list dialogs: a text button,
// a highlight panel behind it and an optional icon button (delete).
class CMTextRow : public CMUiElement
{
public:
    CMTextRow(CMWindowManager* windowManager, const std::u16string& name, const std::u16string& text, float x,
              float y, float width, float height, bool withIcon);
    ~CMTextRow() override;

    const std::u16string& GetName() const { return m_name; }
    const std::u16string& GetText() const { return m_text; }
    void ShowPanel(bool show);
    CMMenuItemButton* GetButton() const { return m_button.Get(); }
    // Null without icon.
    CMIconButton* GetIconButton() const { return m_iconButton.Get(); }
    CMNineSlicePanel* GetPanel() const { return m_panel.Get(); }
    void SetEmphasis(bool emphasised);

private:
    CMCountedPtr<CMNineSlicePanel> m_panel;
    CMCountedPtr<CMMenuItemButton> m_button;
    CMCountedPtr<CMIconButton> m_iconButton;
    std::u16string m_name;
    std::u16string m_text;
};
