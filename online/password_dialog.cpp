#include "online/password_dialog.h"

#include "core/language_table.h"
#include "engine/app/window_manager.h"
#include "gui/buttons.h"
#include "gui/dim_overlay.h"
#include "gui/label.h"
#include "gui/modal_box.h"
#include "gui/panels.h"
#include "gui/widget_sheet.h"
#include "platform/input_messages.h"

CMPasswordEditBox::CMPasswordEditBox(CMWindowManager* windowManager, uint32_t maxLength, float x, float y,
                                     float width, float height)
    : CMEditBox(windowManager, maxLength, x, y, width, height)
{
}

std::u16string CMPasswordEditBox::FormatText(const std::u16string& text) const
{
    return std::u16string(text.size(), u'*');
}

void CMPasswordEditBox::ShowText(const std::u16string& text)
{
    CMEditBox::ShowText(FormatText(text));
}

CMPasswordDialog::CMPasswordDialog(CMWindowManager* windowManager, const CMResultHandler& handler)
    : CMUiElement(windowManager, 0.0f, 0.0f, 1280.0f, 960.0f), m_handler(handler)
{
    const CMLanguageTable& texts = *windowManager->GetLanguageTable();
    m_overlay.Reset(new CMDimOverlay(windowManager));
    m_overlay->SetColour(0x000000u);
    m_overlay->SetAlpha(85);
    AddChild(m_overlay.Get());
    m_panel.Reset(new CMNineSlicePanel(windowManager, 290.0f, 392.0f, 700.0f, 175.0f));
    m_panel->SetAlpha(kDialogPanelAlpha);
    AddChild(m_panel.Get());
    m_title.Reset(new CMLabel(windowManager, 20.0f, 20.0f, texts.GetText(u"OGSPW"), kDefaultFont, 28.0f, 0xFFFF77u,
                              1.0f, 1.0f, 0, 0, -1.0f, -1.0f));
    m_panel->AddChild(m_title.Get());
    m_edit.Reset(new CMPasswordEditBox(windowManager, kMaxLength, 20.0f, 60.0f, 253.0f, 30.0f));
    m_edit->Connect(13, this, &CMPasswordDialog::OnButton, 0);
    m_edit->Connect(14, this, &CMPasswordDialog::OnButton, 1);
    m_panel->AddChild(m_edit.Get());
    m_ok.Reset(new CMTextButton(windowManager, texts.GetText(u"OK"), 20.0f, 120.0f, 110.0f, 35.0f));
    m_ok->Connect(0, this, &CMPasswordDialog::OnButton, 0);
    m_panel->AddChild(m_ok.Get());
    m_cancel.Reset(new CMTextButton(windowManager, texts.GetText(u"CANCEL"), 140.0f, 120.0f, 110.0f, 35.0f));
    m_cancel->Connect(0, this, &CMPasswordDialog::OnButton, 1);
    m_panel->AddChild(m_cancel.Get());
}

CMPasswordDialog::~CMPasswordDialog() = default;

void CMPasswordDialog::Show()
{
    CMWindowManager* windowManager = GetWindowManager();
    windowManager->ClearInputTargets();
    windowManager->SetModal(this);
    m_edit->SetText(std::u16string(), true);
    m_edit->SetKeyboardFocus(true);
}

std::u16string CMPasswordDialog::GetText() const
{
    return m_edit->GetRawText();
}

std::u16string CMPasswordDialog::TakeText()
{
    std::u16string text = m_edit->GetRawText();
    m_edit->SetText(std::u16string(), true);
    return text;
}

void CMPasswordDialog::OnButton(int32_t answer)
{
    Finish(answer);
}

void CMPasswordDialog::Finish(int32_t answer)
{
    const CMResultHandler handler = m_handler;
    CloseModalDialog(this);
    if (answer != 0)
        m_edit->SetText(std::u16string(), true);
    if (handler.IsSet())
        handler(answer);
}

bool CMPasswordDialog::OnKeyDown(uint32_t key, uint16_t, uint16_t, uint8_t)
{
    if (key == kKeyEscape)
        Finish(1);
    else if (key == kKeyReturn)
        Finish(0);
    else
        return false;
    return true;
}
