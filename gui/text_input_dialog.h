#pragma once

#include <cstdint>
#include <string>

#include "core/counted_ptr.h"
#include "gui/modal_box.h"
#include "gui/panel_dialog.h"

class CMEditBox;

// A modal dialog asking for one line of text (at most 36 characters) under
// the title "GHR018", with OK and CANCEL. It reports 0 (OK, Enter) or 1
// (CANCEL, Escape) to its result handler once it has closed; the owner then
// reads the text.
class CMTextInputDialog : public CMPanelDialog
{
public:
    CMTextInputDialog(CMWindowManager* windowManager, const CMResultHandler& handler);
    template <typename Target, typename Class>
    CMTextInputDialog(CMWindowManager* windowManager, Target* target, void (Class::*method)(int32_t))
        : CMTextInputDialog(windowManager, CMResultHandler(target, method))
    {
    }
    ~CMTextInputDialog() override;

    // The owner has added the dialog to its screen: it becomes modal with an
    // empty field that has the keyboard focus.
    void Show();
    std::u16string GetText() const;
    CMEditBox* GetEditBox() const { return m_edit.Get(); }

protected:
    // The layout a dialog of this kind changes: the title's key, the panel's
    // width, the field's maximum length and width; with `scaled` the panel
    // and the buttons keep their proportions on wide displays (horizontal
    // sizes over the halfway UI scale, left margins over the UI scale) and
    // the panel is centred; with `fixedButtons` both buttons are 110 wide
    // whatever their captions.
    struct Layout
    {
        const char16_t* titleKey;
        float panelWidth;
        uint32_t maxLength;
        float fieldWidth;
        bool scaled = false;
        bool fixedButtons = false;
    };
    // `edit`, when given, is the field (at 20, 60, as wide as the layout's
    // field and 30 high) in place of a plain edit box; the dialog owns it.
    CMTextInputDialog(CMWindowManager* windowManager, const CMResultHandler& handler, const Layout& layout,
                      CMEditBox* edit = nullptr);

    // Closes the dialog with `result` (0 OK, 1 CANCEL) and tells the handler.
    void Finish(int32_t result);
    // The dialog has closed with `result`; the handler is told next.
    virtual void OnClosed(int32_t result);
    void AnswerOk() override { Finish(0); }
    void AnswerCancel() override { Finish(1); }

private:
    CMCountedPtr<CMEditBox> m_edit;
    CMResultHandler m_handler;
};
