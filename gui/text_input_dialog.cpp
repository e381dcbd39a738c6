/*
 * Asks for one text in a modal panel. The constructor builds the panel, the field and the buttons,
 * and Show opens it with the field as its focus. Either answer goes through Finish, which closes
 * the dialog, lets a subclass act in OnClosed and then calls the result handler.
 */
#include "gui/text_input_dialog.h"

#include "core/language_table.h"
#include "engine/app/window_manager.h"
#include "engine/graphics/render_device.h"
#include "gui/buttons.h"
#include "gui/edit_box.h"
#include "gui/panels.h"

namespace
{

float Scale(CMWindowManager* windowManager, bool scaled)
{
    return scaled ? DeviceOf(windowManager)->GetUiScale() : 1.0f;
}

float HalfwayScale(CMWindowManager* windowManager, bool scaled)
{
    return scaled ? DeviceOf(windowManager)->GetHalfwayUiScale() : 1.0f;
}

} // namespace

CMTextInputDialog::CMTextInputDialog(CMWindowManager* windowManager, const CMResultHandler& handler)
    : CMTextInputDialog(windowManager, handler, Layout{u"GHR018", 700.0f, 36, 445.0f})
{
}

// The scaled panel is centred on x = 640: a width of 700 at a halfway scale of 1.25 becomes 560,
// starting at 360. Unscaled, the fixed x of 290 centres a panel of 700 only.
CMTextInputDialog::CMTextInputDialog(CMWindowManager* windowManager, const CMResultHandler& handler,
                                     const Layout& layout, CMEditBox* edit)
    : CMPanelDialog(windowManager,
                    layout.scaled
                        ? 640.0f - layout.panelWidth / 2.0f / HalfwayScale(windowManager, layout.scaled)
                        : 290.0f,
                    392.0f, layout.panelWidth / HalfwayScale(windowManager, layout.scaled), 175.0f,
                    windowManager->GetLanguageTable()->GetText(layout.titleKey),
                    20.0f / Scale(windowManager, layout.scaled)),
      m_handler(handler)
{
    m_edit.Reset(edit != nullptr ? edit
                                 : new CMEditBox(windowManager, layout.maxLength, 20.0f, 60.0f,
                                                 layout.fieldWidth, 30.0f));
    AddField(*m_edit);
    AddButtons(20.0f / Scale(windowManager, layout.scaled), 120.0f,
               HalfwayScale(windowManager, layout.scaled), !layout.fixedButtons);
}

CMTextInputDialog::~CMTextInputDialog() = default;

void CMTextInputDialog::Show()
{
    OpenModal(m_edit.Get());
}

std::u16string CMTextInputDialog::GetText() const
{
    return m_edit->GetRawText();
}

void CMTextInputDialog::Finish(int32_t result)
{
    // Copied because OnClosed or the handler itself may destroy the dialog, and m_handler with it.
    const CMResultHandler handler = m_handler;
    CloseModalDialog(this);
    OnClosed(result);
    if (handler.IsSet())
        handler(result);
}

void CMTextInputDialog::OnClosed(int32_t) {}
