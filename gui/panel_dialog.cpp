/*
 * Builds the shared body of the modal dialogs and brings every way of answering down to two
 * virtual calls. A subclass constructs the panel, then adds its fields and buttons, and opens the
 * dialog with OpenModal; until AddButtons has run, the OK and CANCEL pointers are null. Clicks and
 * field events arrive as index 0 or 1, keys through OnKeyDown, and both end in AnswerOk or
 * AnswerCancel. Closing is left to those overrides, since nothing here does it.
 */
#include "gui/panel_dialog.h"

#include <algorithm>

#include "core/language_table.h"
#include "engine/app/window_manager.h"
#include "gui/buttons.h"
#include "gui/dim_overlay.h"
#include "gui/edit_box.h"
#include "gui/label.h"
#include "gui/panels.h"
#include "gui/widget_sheet.h"
#include "platform/input_messages.h"

CMPanelDialog::CMPanelDialog(CMWindowManager* windowManager, float panelX, float panelY, float panelWidth,
                             float panelHeight, const std::u16string& title, float titleX)
    : CMUiElement(windowManager, 0.0f, 0.0f, 1280.0f, 960.0f)
{
    m_overlay.Reset(new CMDimOverlay(windowManager));
    m_overlay->SetColour(0x000000u);
    m_overlay->SetAlpha(85);
    AddChild(m_overlay.Get());
    m_panel.Reset(new CMNineSlicePanel(windowManager, panelX, panelY, panelWidth, panelHeight));
    m_panel->SetAlpha(kDialogPanelAlpha);
    AddChild(m_panel.Get());
    m_title.Reset(new CMLabel(windowManager, titleX, 20.0f, title, kDefaultFont, 28.0f, 0xFFFF77u, 1.0f, 1.0f,
                              0, 0, -1.0f, -1.0f));
    m_panel->AddChild(m_title.Get());
}

CMPanelDialog::~CMPanelDialog() = default;

void CMPanelDialog::AddField(CMEditBox& field)
{
    // A field with the keyboard focus gets the keys before the modal dialog does, so its Enter and
    // Escape are connected here as well as handled in OnKeyDown.
    field.Connect(CMUiEvent::kEnter, this, &CMPanelDialog::OnButtonClick, 0);
    field.Connect(CMUiEvent::kEscape, this, &CMPanelDialog::OnButtonClick, 1);
    m_panel->AddChild(&field);
}

void CMPanelDialog::AddButtons(float x, float y, float scale, bool captionWidths)
{
    CMWindowManager* windowManager = GetWindowManager();
    const CMLanguageTable& texts = *windowManager->GetLanguageTable();
    // At scale 1 a caption measuring 40 gives 110 and one measuring 80 gives 130. CANCEL starts
    // after OK's real width, so x = 20 and an OK of 130 put it at 160.
    const auto width = [&](const std::u16string& caption)
    {
        return captionWidths
                   ? std::max(110.0f / scale, MeasureCaption(windowManager, caption) + 50.0f / scale)
                   : 110.0f;
    };
    const std::u16string& okText = texts.GetText(u"OK");
    const float okWidth = width(okText);
    m_ok.Reset(new CMTextButton(windowManager, okText, x, y, okWidth, 35.0f));
    m_ok->Connect(CMUiEvent::kClick, this, &CMPanelDialog::OnButtonClick, 0);
    m_panel->AddChild(m_ok.Get());
    const std::u16string& cancelText = texts.GetText(u"CANCEL");
    m_cancel.Reset(
        new CMTextButton(windowManager, cancelText, x + okWidth + 10.0f, y, width(cancelText), 35.0f));
    m_cancel->Connect(CMUiEvent::kClick, this, &CMPanelDialog::OnButtonClick, 1);
    m_panel->AddChild(m_cancel.Get());
}

void CMPanelDialog::OnButtonClick(int32_t button)
{
    if (button == 0)
        AnswerOk();
    else
        AnswerCancel();
}

bool CMPanelDialog::OnKeyDown(uint32_t key, uint16_t, uint16_t, uint8_t)
{
    if (key == kKeyEscape)
        AnswerCancel();
    else if (key == kKeyReturn)
        AnswerOk();
    else
        return false;
    return true;
}

// The old targets are cancelled before the new ones are set, so the clearing cannot undo them.
// Unlike ShowModalBox this leaves the cursor override alone, as CloseModalDialog does.
void CMPanelDialog::OpenModal(CMEditBox* field)
{
    CMWindowManager* windowManager = GetWindowManager();
    windowManager->ClearInputTargets();
    windowManager->SetModal(this);
    if (field == nullptr)
        return;
    field->SetText(std::u16string(), true);
    field->SetKeyboardFocus(true);
}
