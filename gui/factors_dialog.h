#pragma once

#include <cstdint>
#include <string>

#include "core/counted_ptr.h"
#include "engine/app/ui_element.h"
#include "gui/selection_dialog.h"

class CMDimOverlay;
class CMEditBox;
class CMLabel;
class CMNineSlicePanel;
class CMTextButton;

// The small modal dialog in which the player overrides a hill's three
// compensation factors (head wind, tail wind, start gate): three numeric
// fields with the hill's own value beside each, OK and CANCEL. A field holds
// nothing or a number with two decimals from -20.00 to 20.00. The result
// handler gets false for OK and Enter, true for CANCEL and Escape, after the
// dialog has closed.
class CMFactorsDialog : public CMUiElement
{
public:
    CMFactorsDialog(CMWindowManager* windowManager, const CMDialogHandler& handler);
    template <typename Target, typename Class>
    CMFactorsDialog(CMWindowManager* windowManager, Target* target, void (Class::*method)(bool))
        : CMFactorsDialog(windowManager, CMDialogHandler(target, method))
    {
    }
    ~CMFactorsDialog() override;

    // The fields' texts (two decimals or empty) and the hill's own values.
    void Show(const std::u16string& headWind, const std::u16string& tailWind, const std::u16string& gate,
              const std::u16string& hillHeadWind, const std::u16string& hillTailWind,
              const std::u16string& hillGate);
    const std::u16string& GetValue1() const;
    const std::u16string& GetValue2() const;
    const std::u16string& GetValue3() const;
    CMEditBox* GetField(uint32_t index) const { return index < 3 ? m_fields[index].Get() : nullptr; }
    CMLabel* GetHint(uint32_t index) const { return index < 3 ? m_hints[index].Get() : nullptr; }
    CMTextButton* GetOkButton() const { return m_ok.Get(); }
    CMTextButton* GetCancelButton() const { return m_cancel.Get(); }
    CMLabel* GetTitle() const { return m_title.Get(); }

    bool OnKeyDown(uint32_t key, uint16_t repeatCount, uint16_t keyFlags, uint8_t modifiers) override;
    // Field k's text read, clamped to -20 .. 20 and written with two
    // decimals; a text that is no number is emptied.
    void Normalise(int32_t field);
    void Finish(int32_t cancelled);

    // The hint beside a field: "(" + text + ")", or "(-)" without a text.
    static std::u16string HintText(const std::u16string& hillText);

private:
    CMCountedPtr<CMDimOverlay> m_overlay;
    CMCountedPtr<CMNineSlicePanel> m_panel;
    CMCountedPtr<CMLabel> m_title;
    CMCountedPtr<CMLabel> m_labels[3];
    CMCountedPtr<CMEditBox> m_fields[3];
    CMCountedPtr<CMLabel> m_hints[3];
    CMCountedPtr<CMTextButton> m_ok;
    CMCountedPtr<CMTextButton> m_cancel;
    CMDialogHandler m_handler;
};
