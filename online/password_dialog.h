#pragma once

#include <string>

#include "core/counted_ptr.h"
#include "engine/app/bound_method.h"
#include "engine/app/ui_element.h"
#include "gui/edit_box.h"
#include "gui/text_input_dialog.h"

// An edit box that shows a "*" for every character; copying takes the stars,
// so the typed text never leaves through the clipboard or the screen.
class CMPasswordEditBox : public CMEditBox
{
public:
    CMPasswordEditBox(CMWindowManager* windowManager, uint32_t maxLength, float x, float y, float width,
                      float height);
    std::u16string FormatText(const std::u16string& text) const override;
    void ShowText(const std::u16string& text) override;
};

// The modal dialog in which the player types the password of a cup server
// (at most 20 characters): the text-input dialog with the OGSPW title, a
// starred field and buttons of one width. The result is 0 (confirmed: the
// text is still in the box) or 1 (cancelled: the box was emptied first). The
// owner reads the text with TakeText, which empties the box.
class CMPasswordDialog : public CMTextInputDialog
{
public:
    using CMResultHandler = CMBoundMethod<void(int32_t)>;
    static constexpr uint32_t kMaxLength = 20;

    CMPasswordDialog(CMWindowManager* windowManager, const CMResultHandler& handler);
    template <typename Target, typename Class>
    CMPasswordDialog(CMWindowManager* windowManager, Target* target, void (Class::*method)(int32_t))
        : CMPasswordDialog(windowManager, CMResultHandler(target, method))
    {
    }
    ~CMPasswordDialog() override;

    // The text, and the box emptied, so the password stays in memory no
    // longer than the join needs it.
    std::u16string TakeText();
    void OnButton(int32_t answer);

    CMPasswordEditBox* GetEditBox() const;

private:
    void OnClosed(int32_t answer) override;
};
