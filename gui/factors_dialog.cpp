/*
 * Builds a modal panel of three numeric fields for a hill's factors, fills them and hands the
 * outcome to a handler. Show writes the given texts and hints and then opens the dialog. When
 * editing of a field ends, its kChange event runs Normalise, which clamps and rewrites the text.
 * Confirming and cancelling both end in Finish, which closes the dialog before it calls the
 * handler; the values stay in the fields and are read from there through the getters.
 */
#include "gui/factors_dialog.h"

#include "core/exception.h"
#include "core/language_table.h"
#include "core/text_conversion.h"
#include "engine/app/window_manager.h"
#include "engine/graphics/render_device.h"
#include "gui/buttons.h"
#include "gui/edit_box.h"
#include "gui/label.h"
#include "gui/modal_box.h"
#include "gui/panels.h"
#include "gui/widget_sheet.h"
#include "platform/input_messages.h"

namespace
{

CMLabel* DialogLabel(CMWindowManager* windowManager, float x, float y, const std::u16string& text, float size,
                     uint32_t colour)
{
    return new CMLabel(windowManager, x, y, text, kDefaultFont, size, colour, 1.0f, 1.0f, 0, 0, -1.0f, -1.0f);
}

} // namespace

CMFactorsDialog::CMFactorsDialog(CMWindowManager* windowManager, const CMDialogHandler& handler)
    : CMPanelDialog(windowManager, 490.0f, 290.0f, 300.0f, 380.0f,
                    windowManager->GetLanguageTable()->GetText(u"EDITCOMP"),
                    20.0f / DeviceOf(windowManager)->GetUiScale()),
      m_handler(handler)
{
    const CMLanguageTable& texts = *windowManager->GetLanguageTable();
    const float margin = 20.0f / DeviceOf(windowManager)->GetUiScale();
    // As far from the panel's right border as from its left.
    GetTitle()->FitTextBefore(GetPanel()->GetWidth() - margin);
    static const char16_t* const kKeys[3] = {u"FACTOR1", u"FACTOR2", u"FACTOR3"};
    for (int32_t k = 0; k < 3; ++k)
    {
        // The three groups stand 80 apart: labels at 70, 150 and 230, each with its field and hint
        // 30 below it.
        const float y = 70.0f + 80.0f * static_cast<float>(k);
        m_labels[k].Reset(DialogLabel(windowManager, margin, y, texts.GetText(kKeys[k]), 24.0f, 0xFFFF77u));
        GetPanel()->AddChild(m_labels[k].Get());
        // The factors range from -20 to 20: a minus sign, and room for
        // "-20.00", so that a stored factor below zero is shown and written
        // back as it is.
        m_fields[k].Reset(new CMEditBox(windowManager, 6, margin, y + 30.0f, 60.0f, 30.0f));
        m_fields[k]->SetAllowedCharacters(u"-.0123456789");
        // Our font is wider than the field was laid out for: the widest
        // value is written smaller so that every value is read whole.
        m_fields[k]->FitText(u"-20.00");
        // The index k travels with the event, so one method serves the three fields.
        // Notify-each-change is not switched on here, so half-typed text such as "-" is left alone
        // until editing ends.
        m_fields[k]->Connect(CMUiEvent::kChange, this, &CMFactorsDialog::Normalise, k);
        GetPanel()->AddChild(m_fields[k].Get());
        m_hints[k].Reset(
            DialogLabel(windowManager, margin + 80.0f, y + 30.0f, std::u16string(), 20.0f, 0xDEB702u));
        GetPanel()->AddChild(m_hints[k].Get());
    }
    AddButtons(margin, 320.0f, DeviceOf(windowManager)->GetHalfwayUiScale());
}

CMFactorsDialog::~CMFactorsDialog() = default;

std::u16string CMFactorsDialog::HintText(const std::u16string& hillText)
{
    return hillText.empty() ? u"(-)" : u"(" + hillText + u")";
}

void CMFactorsDialog::Show(const std::u16string& headWind, const std::u16string& tailWind,
                           const std::u16string& gate, const std::u16string& hillHeadWind,
                           const std::u16string& hillTailWind, const std::u16string& hillGate)
{
    const std::u16string* values[3] = {&headWind, &tailWind, &gate};
    const std::u16string* hills[3] = {&hillHeadWind, &hillTailWind, &hillGate};
    for (int k = 0; k < 3; ++k)
    {
        // Set without an event, the texts bypass Normalise, so the caller must pass them already
        // clamped and with two decimals.
        m_fields[k]->SetText(*values[k], false);
        m_hints[k]->SetText(HintText(*hills[k]));
    }
    OpenModal(nullptr);
}

const std::u16string& CMFactorsDialog::GetValue1() const
{
    // This refers to the field's live text, not to a copy: a later edit or Show changes what the
    // caller reads through it.
    return m_fields[0]->GetRawText();
}

const std::u16string& CMFactorsDialog::GetValue2() const
{
    return m_fields[1]->GetRawText();
}

const std::u16string& CMFactorsDialog::GetValue3() const
{
    return m_fields[2]->GetRawText();
}

void CMFactorsDialog::Normalise(int32_t field)
{
    if (field < 0 || field > 2)
        return;
    CMEditBox& box = *m_fields[field];
    // An empty field stands for no value and stays empty instead of becoming a number.
    if (box.GetRawText().empty())
        return;
    try
    {
        // "25" becomes "20.00" and "7.5" becomes "7.50". No event is asked for, because kChange
        // would call this method again.
        box.SetText(FloatToText(Clamp(-20.0f, 20.0f, TextToFloat(box.GetRawText())), 2), false);
    }
    catch (const CMExceptionInvalidData&)
    {
        box.SetText(std::u16string(), false);
    }
}

void CMFactorsDialog::Finish(int32_t cancelled)
{
    // Copied before closing, so that the call below needs nothing from the dialog any more.
    const CMDialogHandler handler = m_handler;
    CloseModalDialog(this);
    if (handler.IsSet())
        handler(cancelled != 0);
}

bool CMFactorsDialog::OnKeyDown(uint32_t key, uint16_t, uint16_t, uint8_t)
{
    if (key != kKeyEscape && key != kKeyReturn)
        return false;
    // Closed once more before finishing: only the forgetting repeats.
    CloseModalDialog(this);
    Finish(key == kKeyEscape ? 1 : 0);
    return true;
}
