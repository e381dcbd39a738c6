#pragma once

#include <cstdint>
#include <string>

#include "core/counted_ptr.h"
#include "gui/panel_dialog.h"
#include "gui/selection_dialog.h"

class CMEditBox;
class CMLabel;

// The small modal dialog in which the player overrides a hill's three
// compensation factors (head wind, tail wind, start gate): three numeric
// fields with the hill's own value beside each, OK and CANCEL. A field holds
// nothing or a number with two decimals from -20.00 to 20.00. The result
// handler gets false for OK and Enter, true for CANCEL and Escape, after the
// dialog has closed.
class CMFactorsDialog : public CMPanelDialog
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

    bool OnKeyDown(uint32_t key, uint16_t repeatCount, uint16_t keyFlags, uint8_t modifiers) override;
    // Field k's text read, clamped to -20 .. 20 and written with two
    // decimals; a text that is no number is emptied.
    void Normalise(int32_t field);
    void Finish(int32_t cancelled);

    // The hint beside a field: "(" + text + ")", or "(-)" without a text.
    static std::u16string HintText(const std::u16string& hillText);

protected:
    void AnswerOk() override { Finish(0); }
    void AnswerCancel() override { Finish(1); }

private:
    CMCountedPtr<CMLabel> m_labels[3];
    CMCountedPtr<CMEditBox> m_fields[3];
    CMCountedPtr<CMLabel> m_hints[3];
    CMDialogHandler m_handler;
};
