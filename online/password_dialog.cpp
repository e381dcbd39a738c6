/*
 * Masks a password on its way to the screen and empties its box afterwards. ShowText passes the
 * text through FormatText before the base class sees it.
 */
#include "online/password_dialog.h"

CMPasswordEditBox::CMPasswordEditBox(CMWindowManager* windowManager, uint32_t maxLength, float x, float y,
                                     float width, float height)
    : CMEditBox(windowManager, maxLength, x, y, width, height)
{
}

std::u16string CMPasswordEditBox::FormatText(const std::u16string& text) const
{
    // One star per UTF-16 unit: "abc" gives three, and a character stored as a surrogate pair
    // gives two.
    return std::u16string(text.size(), u'*');
}

void CMPasswordEditBox::ShowText(const std::u16string& text)
{
    CMEditBox::ShowText(FormatText(text));
}

CMPasswordDialog::CMPasswordDialog(CMWindowManager* windowManager, const CMResultHandler& handler)
    : CMTextInputDialog(windowManager, handler, Layout{u"OGSPW", 700.0f, kMaxLength, 253.0f, false, true},
                        new CMPasswordEditBox(windowManager, kMaxLength, 20.0f, 60.0f, 253.0f, 30.0f))
{
}

CMPasswordDialog::~CMPasswordDialog() = default;

std::u16string CMPasswordDialog::TakeText()
{
    // The copy has to be taken before the next line empties the box.
    std::u16string text = GetText();
    GetEditBox()->SetText(std::u16string(), true);
    return text;
}

void CMPasswordDialog::OnButton(int32_t answer)
{
    Finish(answer);
}

CMPasswordEditBox* CMPasswordDialog::GetEditBox() const
{
    // The unchecked cast holds because the constructor gives the base class a CMPasswordEditBox.
    return static_cast<CMPasswordEditBox*>(CMTextInputDialog::GetEditBox());
}

void CMPasswordDialog::OnClosed(int32_t answer)
{
    if (answer != 0)
        GetEditBox()->SetText(std::u16string(), true);
}
