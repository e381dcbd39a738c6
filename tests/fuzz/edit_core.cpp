// Drives an edit box and a date field with arbitrary input: keys with repeat
// counts and modifiers, typed characters, clicks and drags, pastes of
// arbitrary clipboard bytes and SetText. After every step the cursor lies
// within the text, the selection inside it, the text within the maximum
// length and every stored character passes the field's filter.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "gui/edit_box.h"
#include "gui/typed_fields.h"
#include "tests/fuzz/fuzz_target.h"
#include "tests/gui/widget_fixture.h"

namespace
{

// Runs on both fields after each step. The selection ends are tested only against the text length,
// not against each other, so either may be the larger.
void CheckField(const CMEditCore& field)
{
    const std::u16string& text = field.GetRawText();
    const auto length = static_cast<uint32_t>(text.size());
    if (field.GetCursor() > length || field.GetSelectionStart() > length || field.GetSelectionEnd() > length)
        std::abort();
    // A maximum length of 0 is taken as no limit.
    if (field.GetMaxLength() != 0 && length > field.GetMaxLength())
        std::abort();
    for (char16_t c : text)
    {
        // A stored character must come through the filter unchanged, so a filter that maps a
        // character to another has to accept its own result.
        if (field.FilterChar(c) != c)
            std::abort();
    }
}

struct EditReader
{
    const uint8_t* data;
    size_t size;
    size_t at = 0;
    bool More() const { return at < size; }
    // Past the end this yields 0, so an operation cut short by the input still completes with
    // zeros before the loop stops.
    uint8_t Byte() { return at < size ? data[at++] : 0; }
    uint16_t Word() { return static_cast<uint16_t>(Byte() | (Byte() << 8)); }
};

} // namespace

HVR4_FUZZ_TARGET(edit_core)
{
    if (size > 4096)
        return 0;
    // The fixture is kept across inputs, while the two fields are created and deleted for each
    // one.
    static guitest::WidgetFixture* fixture = new guitest::WidgetFixture();
    CMWindowManager* wm = fixture->GetWindowManager();
    fuzztest::StartInput(*wm);
    auto* box = new CMEditBox(wm, 12, 100, 100, 150, 35, u"hint");
    auto* date = new CMDateField(wm, 100, 200, 150, 35);
    fixture->GetRoot()->AddChild(box);
    fixture->GetRoot()->AddChild(date);
    EditReader in{data, size};
    static const uint32_t keys[] = {0x08, 0x0D, 0x1B, 0x23, 0x24, 0x25, 0x27,
                                    0x2D, 0x2E, 0x41, 0x43, 0x56, 0x58};
    while (in.More())
    {
        const uint8_t op = in.Byte();
        // The low three bits choose the operation, and bits 0x80 and 0x40 vary it: 0xC6 is 198,
        // 198 % 8 is 6, so it sets the date field's text with the flag true.
        CMEditCore* field = (op & 0x80) != 0 ? static_cast<CMEditCore*>(date) : box;
        switch (op % 8)
        {
        case 0:
            fixture->Key(keys[in.Byte() % 13], static_cast<uint16_t>(in.Byte() % 40), in.Byte() & 7);
            break;
        case 1:
            fixture->Char(static_cast<char16_t>(in.Word()), static_cast<uint16_t>(in.Byte() % 40));
            break;
        case 2:
        {
            // x runs from 50 to 432.5, so presses also land beside the field.
            const float x = 50.0f + in.Byte() * 1.5f;
            const float y = (op & 0x80) != 0 ? 210.0f : 110.0f;
            fixture->Move(x, y);
            fixture->Press(x, y);
            break;
        }
        case 3:
            // A press stays held until some later release operation, so moves in between act as
            // drags.
            fixture->Move(in.Byte() * 4.0f, 100.0f + in.Byte());
            break;
        case 4:
            fixture->Release(in.Byte() * 4.0f, 110.0f);
            break;
        case 5:
        {
            const size_t length = in.Byte() % 24;
            std::string bytes;
            for (size_t i = 0; i < length; ++i)
                bytes.push_back(static_cast<char>(in.Byte()));
            fixture->GetLink().WriteClipboard(bytes);
            // The paste goes through the window's key input, not to the chosen field directly.
            fixture->Key(0x56, static_cast<uint16_t>(1 + in.Byte() % 4), 2);
            break;
        }
        case 6:
        {
            const size_t length = in.Byte() % 24;
            std::u16string text;
            for (size_t i = 0; i < length; ++i)
                text.push_back(static_cast<char16_t>(in.Word()));
            field->SetText(text, (op & 0x40) != 0);
            break;
        }
        default:
            field->SetKeyboardFocus((op & 0x40) != 0);
            fixture->Frame(in.Byte());
            break;
        }
        // Keys and mouse input need not reach the field picked by the operation byte, so both are
        // checked.
        CheckField(*box);
        CheckField(*date);
    }
    // The window manager outlives these fields, so its input targets are cleared before they are
    // deleted.
    wm->ClearInputTargets();
    delete box;
    delete date;
    return 0;
}
