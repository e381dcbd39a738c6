// Drives a list view with its bar, sliders of 0 to 3 steps over any range,
// a drop-down list and a check list with operations read from the input:
// item counts, scrolls, steps, drags, wheels, values (NaN, infinities, huge),
// selections (-1, huge), openings, moves and clears, with the mouse on any
// part (thumb drags included). After every operation
// every position stays within its range and nothing is NaN.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "gui/drop_down_list.h"
#include "gui/grid_viewport.h"
#include "gui/row_list.h"
#include "gui/scroll_bars.h"
#include "gui/sliders.h"
#include "tests/fuzz/fuzz_target.h"
#include "tests/gui/widget_fixture.h"

namespace
{

// Cursor over the input that hands out operands. Past the end it yields zeros without moving, so
// an operation cut short still gets all its operands.
struct WidgetReader
{
    const uint8_t* data;
    size_t size;
    size_t at = 0;
    bool More() const { return at < size; }
    uint8_t Byte() { return at < size ? data[at++] : 0; }
    // The first byte is the highest: 00 00 01 02 gives 258. If only 01 02 are left, the zeros fill
    // in below and give 0x01020000.
    uint32_t Word()
    {
        uint32_t value = 0;
        for (int i = 0; i < 4; ++i)
            value = (value << 8) | Byte();
        return value;
    }
    float Float()
    {
        // The bits are taken as they come, so 3F 80 00 00 is 1.0 and 7F C0 00 00 is a NaN.
        const uint32_t bits = Word();
        float value;
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }
};

using fuzztest::Require;

void CheckWidgets(const CMVerticalScrollBar& bar, const CMSliderBase& slider, const CMDropDownList& list)
{
    const uint32_t count = bar.GetItemCount();
    const uint32_t page = bar.GetPageSize();
    Require(page >= 1);
    // Comparing first keeps the unsigned subtraction from wrapping: 25 items on pages of 10 allow
    // positions up to 15, 3 items only 0.
    Require(bar.GetPosition() <= (count > page ? count - page : 0));
    Require(!std::isnan(bar.GetTrack()->GetThumb()->GetY()) &&
            !std::isnan(bar.GetTrack()->GetThumb()->GetHeight()));
    // Three steps allow positions 0 to 2; with none or one only 0 is left.
    Require(slider.GetPosition() <= (slider.GetSteps() >= 2 ? slider.GetSteps() - 1 : 0));
    Require(!std::isnan(slider.GetKnob()->GetX()) && !std::isnan(slider.GetKnob()->GetY()));
    const int32_t selected = list.GetSelectedIndex();
    // An empty list may report -1 or 0. With items, a negative index other than -1 turns huge in
    // the cast and fails the comparison.
    Require(selected == -1 ||
            (list.GetCount() == 0 ? selected == 0 : static_cast<uint32_t>(selected) < list.GetCount()));
    Require(list.GetScrollPosition() <= list.GetCount());
}

} // namespace

HVR4_FUZZ_TARGET(list_widgets)
{
    if (size > 2048)
        return 0;
    // The fixture outlives the input, so the widgets added to its root must be gone again before
    // the return.
    static guitest::WidgetFixture* fixture = new guitest::WidgetFixture();
    CMWindowManager* wm = fixture->GetWindowManager();
    fuzztest::StartInput(*wm);
    WidgetReader in{data, size};
    // The values made from bytes run from 10 to 520 and from 0 to 39.
    auto* view =
        new CMListView(wm, 100, 100, 300, 10.0f + in.Byte() * 2.0f, 0, static_cast<float>(in.Byte() % 40));
    auto* bar = new CMVerticalScrollBar(wm, 400, 100, 10.0f + in.Byte() * 2.0f);
    const uint32_t steps = in.Byte() % 4;
    // Both floats are raw bits, so the range may be reversed, empty or NaN.
    auto* slider = new CMSlider(wm, 100, 600, 216, in.Float(), in.Float(), steps);
    auto* list = new CMDropDownList(wm, 600, 100, 300, 1 + in.Byte() % 8, (in.Byte() & 1) != 0, 30, 25);
    auto* checks = new CMCheckList(wm, 600, 500, 300, 16, 200, 25);
    CMUiElement* root = fixture->GetRoot();
    for (CMUiElement* element : std::vector<CMUiElement*>{view, bar, slider, list, checks})
        root->AddChild(element);
    bar->SetTarget(view);
    // Ends because each turn takes at least the operation byte.
    while (in.More())
    {
        const uint8_t op = in.Byte();
        // The low four bits pick the operation and leave 0x10 and 0x20 free as flags: 0x16 presses
        // the mouse, 0x06 releases it.
        switch (op % 16)
        {
        case 0:
            bar->SetItemCount(in.Word() % 100000);
            break;
        case 1:
            bar->ScrollTo(in.Word());
            break;
        case 2:
            bar->ScrollToEnd();
            break;
        case 3:
            if ((op & 0x10) != 0)
                bar->LineUp();
            else
                bar->LineDown();
            break;
        case 4:
            slider->SetValue(in.Float());
            break;
        case 5:
            slider->SetPosition(in.Word());
            break;
        case 6:
        {
            const float x = in.Byte() * 5.0f;
            const float y = in.Byte() * 4.0f;
            fixture->Move(x, y);
            if ((op & 0x10) != 0)
                fixture->Press(x, y);
            else
                fixture->Release(x, y);
            break;
        }
        case 7:
            // The low 16 bits of the word go into the upper half. The point is packed with y above
            // x; at most 1020 and 1275, neither spills into the other's half.
            fixture->Send(kInputMouseWheel, static_cast<uint32_t>(static_cast<uint16_t>(in.Word())) << 16,
                          (static_cast<uint32_t>(in.Byte() * 4) << 16) |
                              static_cast<uint32_t>(in.Byte() * 5));
            break;
        case 8:
            // Texts may repeat: operations 8 and 216 both add "Item I".
            list->AddItem(u"Item " + std::u16string(1, static_cast<char16_t>(u'A' + op % 26)));
            break;
        case 9:
            // The cast turns 0xFFFFFFFF into -1.
            list->Select(static_cast<int32_t>(in.Word()));
            break;
        case 10:
            list->SetOpen((op & 0x10) != 0);
            break;
        case 11:
            list->Clear();
            break;
        case 12:
            checks->AddRow(u"Row", u"key", (op & 0x10) != 0);
            if ((op & 0x20) != 0)
                checks->Sort();
            break;
        case 13:
            checks->Clear();
            break;
        case 14:
            fixture->Frame(in.Byte());
            break;
        default:
            fixture->Key(27);
            break;
        }
        CheckWidgets(*bar, *slider, *list);
    }
    // Comes before the deletes, as the window manager lives on and must not keep a target that is
    // gone.
    wm->ClearInputTargets();
    list->SetOpen(false);
    // Reverse order of creation, so the bar goes before the view it was given as target.
    for (CMUiElement* element : std::vector<CMUiElement*>{checks, list, slider, bar, view})
        delete element;
    return 0;
}
