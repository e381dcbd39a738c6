#include "gui/text_input_dialog.h"

#include <algorithm>

#include "core/language_table.h"
#include "engine/app/window_manager.h"
#include "engine/graphics/render_device.h"
#include "gui/buttons.h"
#include "gui/dim_overlay.h"
#include "gui/edit_box.h"
#include "gui/label.h"
#include "gui/panels.h"
#include "gui/widget_sheet.h"
#include "platform/input_messages.h"

CMTextInputDialog::CMTextInputDialog(CMWindowManager* windowManager, const CMResultHandler& handler)
    : CMTextInputDialog(windowManager, handler, Layout{u"GHR018", 700.0f, 36, 445.0f})
{
}

CMTextInputDialog::CMTextInputDialog(CMWindowManager* windowManager, const CMResultHandler& handler,
                                     const Layout& layout, CMEditBox* edit)
    : CMUiElement(windowManager, 0.0f, 0.0f, 1280.0f, 960.0f), m_handler(handler)
{
    const CMLanguageTable& texts = *windowManager->GetLanguageTable();
    const float a = layout.scaled ? DeviceOf(windowManager)->GetUiScale() : 1.0f;
    const float m = layout.scaled ? DeviceOf(windowManager)->GetHalfwayUiScale() : 1.0f;
    m_overlay.Reset(new CMDimOverlay(windowManager));
    m_overlay->SetColour(0x000000u);
    m_overlay->SetAlpha(85);
    AddChild(m_overlay.Get());
    const float panelX = layout.scaled ? 640.0f - layout.panelWidth / 2.0f / m : 290.0f;
    m_panel.Reset(new CMNineSlicePanel(windowManager, panelX, 392.0f, layout.panelWidth / m, 175.0f));
    m_panel->SetAlpha(kDialogPanelAlpha);
    AddChild(m_panel.Get());
    m_title.Reset(new CMLabel(windowManager, 20.0f / a, 20.0f, texts.GetText(layout.titleKey), kDefaultFont, 28.0f,
                              0xFFFF77u, 1.0f, 1.0f, 0, 0, -1.0f, -1.0f));
    m_panel->AddChild(m_title.Get());
    m_edit.Reset(edit != nullptr ? edit
                                 : new CMEditBox(windowManager, layout.maxLength, 20.0f, 60.0f,
                                                 layout.fieldWidth, 30.0f));
    m_edit->Connect(CMUiEvent::kEnter, this, &CMTextInputDialog::Finish, 0);
    m_edit->Connect(CMUiEvent::kEscape, this, &CMTextInputDialog::Finish, 1);
    m_panel->AddChild(m_edit.Get());
    const std::u16string& okText = texts.GetText(u"OK");
    const float okWidth = layout.fixedButtons
                              ? 110.0f
                              : std::max(110.0f / m, MeasureCaption(windowManager, okText) + 50.0f / m);
    m_ok.Reset(new CMTextButton(windowManager, okText, 20.0f / a, 120.0f, okWidth, 35.0f));
    m_ok->Connect(CMUiEvent::kClick, this, &CMTextInputDialog::Finish, 0);
    m_panel->AddChild(m_ok.Get());
    const std::u16string& cancelText = texts.GetText(u"CANCEL");
    const float cancelWidth =
        layout.fixedButtons ? 110.0f
                            : std::max(110.0f / m, MeasureCaption(windowManager, cancelText) + 50.0f / m);
    m_cancel.Reset(
        new CMTextButton(windowManager, cancelText, 20.0f / a + okWidth + 10.0f, 120.0f, cancelWidth, 35.0f));
    m_cancel->Connect(CMUiEvent::kClick, this, &CMTextInputDialog::Finish, 1);
    m_panel->AddChild(m_cancel.Get());
}

CMTextInputDialog::~CMTextInputDialog() = default;

void CMTextInputDialog::Show()
{
    CMWindowManager* windowManager = GetWindowManager();
    windowManager->ClearInputTargets();
    windowManager->SetModal(this);
    m_edit->SetText(std::u16string(), true);
    m_edit->SetKeyboardFocus(true);
}

std::u16string CMTextInputDialog::GetText() const
{
    return m_edit->GetRawText();
}

void CMTextInputDialog::Finish(int32_t result)
{
    const CMResultHandler handler = m_handler;
    CloseModalDialog(this);
    OnClosed(result);
    if (handler.IsSet())
        handler(result);
}

void CMTextInputDialog::OnClosed(int32_t) {}

bool CMTextInputDialog::OnKeyDown(uint32_t key, uint16_t, uint16_t, uint8_t)
{
    if (key == kKeyEscape)
        Finish(1);
    else if (key == kKeyReturn)
        Finish(0);
    else
        return false;
    return true;
}
