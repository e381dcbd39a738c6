#pragma once

#include <cstdint>
#include <string>

#include "core/counted_ptr.h"
#include "engine/app/ui_element.h"

class CMDimOverlay;
class CMEditBox;
class CMLabel;
class CMNineSlicePanel;
class CMTextButton;

// What the modal dialogs share: the whole screen dimmed behind an opaque
// panel, a title at the panel's top left and OK and CANCEL side by side.
class CMPanelDialog : public CMUiElement
{
public:
    ~CMPanelDialog() override;

    CMLabel* GetTitle() const { return m_title.Get(); }
    CMTextButton* GetOkButton() const { return m_ok.Get(); }
    CMTextButton* GetCancelButton() const { return m_cancel.Get(); }

    // Return answers as OK does, Escape as CANCEL does.
    bool OnKeyDown(uint32_t key, uint16_t repeatCount, uint16_t keyFlags, uint8_t modifiers) override;

protected:
    // The title is in the default font at size 28, 0xFFFF77, at (titleX, 20)
    // in the panel.
    CMPanelDialog(CMWindowManager* windowManager, float panelX, float panelY, float panelWidth,
                  float panelHeight, const std::u16string& title, float titleX);

    // Puts the field in the panel after what it holds; its Enter answers as
    // OK does, its Escape as CANCEL does.
    void AddField(CMEditBox& field);
    // Adds OK and then CANCEL, 10 apart, 35 high, at (x, y) in the panel
    // after what it holds; their clicks answer. Each is as wide as its
    // caption and 50 / scale more, but at least 110 / scale; 110 without
    // `captionWidths`.
    void AddButtons(float x, float y, float scale, bool captionWidths = true);
    // What OK and CANCEL do.
    virtual void AnswerOk() = 0;
    virtual void AnswerCancel() = 0;
    // Takes the input from the screen behind: the window manager's targets
    // are cancelled and the dialog becomes modal. The field, when given, is
    // emptied and gets the keyboard focus.
    void OpenModal(CMEditBox* field);
    CMNineSlicePanel* GetPanel() const { return m_panel.Get(); }

private:
    // Button 0 is OK, 1 CANCEL.
    void OnButtonClick(int32_t button);

    CMCountedPtr<CMDimOverlay> m_overlay;
    CMCountedPtr<CMNineSlicePanel> m_panel;
    CMCountedPtr<CMLabel> m_title;
    CMCountedPtr<CMTextButton> m_ok;
    CMCountedPtr<CMTextButton> m_cancel;
};
