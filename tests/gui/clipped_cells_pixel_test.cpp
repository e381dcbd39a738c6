// Texts that must be read whole or kept to their place, drawn with OpenGL and
// the build's font at both screen sizes and read back: a long player's or
// hill's name in a list row ends before the row's next column, and the
// compensation factors' fields show their whole values.
#include <functional>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "engine/sprites/bitmap_font.h"
#include "gui/edit_box.h"
#include "gui/factors_dialog.h"
#include "gui/label.h"
#include "gui/list_buttons.h"
#include "gui/modal_box.h"
#include "tests/gui/gl_screen.h"
#include "tests/gui/widget_fixture.h"
#include "tests/support/narrow_text.h"
#include "tests/support/text_span.h"

namespace
{

class ClippedCellsPixelTest : public testing::TestWithParam<hvr4test::DisplaySize>
{
protected:
    void SetUp() override
    {
        screen = guitest::MakeWidgetScreen(GetParam().width, GetParam().height);
        ASSERT_NE(screen, nullptr);
    }
    void TearDown() override { screen.reset(); }

    CMWindowManager* Wm() { return screen->GetWindowManager(); }
    float Across() const { return static_cast<float>(GetParam().width) / 1280.0f; }
    float Down() const { return static_cast<float>(GetParam().height) / 960.0f; }
    // The pixel columns a change drew between the rows' units top and bottom.
    std::pair<int, int> Changed(const guitest::Image& before, const guitest::Image& after, float top,
                                float bottom) const
    {
        return guitest::ChangedColumns(before, after, GetParam().width, static_cast<uint32_t>(top * Down()),
                                       static_cast<uint32_t>(bottom * Down()));
    }

    std::unique_ptr<guitest::GlScreen> screen;
};

} // namespace

// The helpers have a namespace of their own: the unity build joins this
// file with others whose unnamed namespaces use the same short names.
namespace clipped_cells
{

// One text of one kind of list row and the column, in the row's units, that
// it must keep to.
struct NameCase
{
    const char* what;
    std::function<CMUiElement*(CMWindowManager*)> make;
    std::function<void(CMUiElement&, const std::u16string&)> fill;
    float left;
    float right;
};

CMUiElement* JumperRow(CMWindowManager* windowManager)
{
    return new CMFlagListButton(windowManager, u"", u"FIN", u"key", 0.0f, 0.0f, 363.0f, 25.0f, true, 0.0f);
}

CMUiElement* HillRow(CMWindowManager* windowManager)
{
    return new CMNameBox(windowManager, u"", u"NOR", u"", 0.0f, 0.0f, 368.0f, 25.0f, false, false, false);
}

CMUiElement* HolderRow(CMWindowManager* windowManager)
{
    return new CMReplayListButton(windowManager, u"", u"NOR", 0.0f, 0.0f, 360.0f, 24.0f);
}

const NameCase kNameCases[] = {
    // A jumper's row: the name, then the nation code ending before the flag
    // (at 335 on the 4:3 screen).
    {"jumper's name", JumperRow,
     [](CMUiElement& row, const std::u16string& text) { static_cast<CMFlagListButton&>(row).SetName(text); },
     0.0f, 266.0f},
    {"jumper's nation", JumperRow,
     [](CMUiElement& row, const std::u16string& text)
     { static_cast<CMFlagListButton&>(row).SetNationCode(text); },
     250.0f, 340.0f},
    // A hill's row: the name, then the size ending at 283 before the flag.
    {"hill's name", HillRow,
     [](CMUiElement& row, const std::u16string& text) { static_cast<CMNameBox&>(row).SetName(text); }, 0.0f,
     205.0f},
    {"hill's size", HillRow,
     [](CMUiElement& row, const std::u16string& text) { static_cast<CMNameBox&>(row).SetSecondText(text); },
     190.0f, 303.0f},
    // A record holder's row: the name, then the nation code before the flag.
    {"holder's name", HolderRow,
     [](CMUiElement& row, const std::u16string& text)
     { static_cast<CMReplayListButton&>(row).SetName(text); },
     0.0f, 235.0f},
    {"holder's nation", HolderRow,
     [](CMUiElement& row, const std::u16string& text)
     { static_cast<CMReplayListButton&>(row).SetNationCode(text); },
     230.0f, 310.0f},
};

} // namespace clipped_cells

namespace
{

using clipped_cells::kNameCases;
using clipped_cells::NameCase;

TEST_P(ClippedCellsPixelTest, ALongNameStaysInItsColumn)
{
    // A name as long as a player may type into a file, and longer.
    const std::u16string text = u"Wolfgang Amadeus Wilhelmina " + std::u16string(2000, u'W');
    for (const NameCase& c : kNameCases)
    {
        CMCountedPtr<CMUiElement> row(c.make(Wm()));
        row->SetPosition(20.0f, 100.0f);
        screen->root->AddChild(row.Get());
        const guitest::Image empty = screen->Draw(0xFF000000u);
        c.fill(*row, text);
        const guitest::Image filled = screen->Draw(0xFF000000u);
        const auto span = Changed(empty, filled, 100.0f, 124.0f);
        screen->root->RemoveChild(row.Get());
        ASSERT_GE(span.first, 0) << c.what << ": nothing drawn";
        // In screen pixels, a pixel of rounding either way.
        EXPECT_GE(static_cast<float>(span.first) + 1.0f, (20.0f + c.left) * Across()) << c.what;
        EXPECT_LE(static_cast<float>(span.second), (20.0f + c.right) * Across() + 1.0f) << c.what;
    }
}

TEST_P(ClippedCellsPixelTest, TheFactorsFieldsShowTheirWholeValues)
{
    CMFactorsDialog* dialog = screen->Keep(std::make_unique<CMFactorsDialog>(Wm(), CMDialogHandler()));
    // Stored factors are shown as they are, the widest ones too.
    const std::u16string valueSets[2][3] = {{u"19.00", u"20.00", u"25.00"}, {u"-20.00", u"-12.57", u"0.00"}};
    for (const auto& values : valueSets)
    {
        dialog->Show(u"", u"", u"", u"", u"", u"");
        const guitest::Image empty = screen->Draw(0xFF000000u);
        dialog->Show(values[0], values[1], values[2], u"", u"", u"");
        const guitest::Image filled = screen->Draw(0xFF000000u);
        for (uint32_t k = 0; k < 3; ++k)
        {
            CMEditBox& field = *dialog->GetField(k);
            const CMLabel& label = *field.GetTextLabel();
            const std::string what = hvr4test::Narrow(values[k]);
            // The label shows the value from its first character.
            EXPECT_EQ(field.GetFirstShown(), 0u) << what;
            EXPECT_EQ(label.GetText(), values[k]) << what;
            const float left = field.GetParentOriginX() + field.GetX();
            const float top = field.GetParentOriginY() + field.GetY();
            const auto span = Changed(empty, filled, top + 3.0f, top + field.GetHeight() - 3.0f);
            ASSERT_GE(span.first, 0) << what;
            // Drawn inside the field's frame, and wider than the value
            // without its first character would be: "19.00", not "9.00".
            EXPECT_GE(static_cast<float>(span.first) + 1.0f, left * Across()) << what;
            EXPECT_LE(static_cast<float>(span.second), (left + field.GetWidth()) * Across() + 1.0f) << what;
            const std::u16string rest = values[k].substr(1);
            const float restWidth = -label.GetFont()
                                         ->MeasureText(static_cast<uint32_t>(rest.size()), 0, rest,
                                                       label.GetTextSize(), 1.0f, 1.0f, 0, 1)
                                         .first;
            EXPECT_GT(static_cast<float>(span.second - span.first + 1), restWidth * Across()) << what;
        }
    }
    CloseModalDialog(dialog);
}

INSTANTIATE_TEST_SUITE_P(Sizes, ClippedCellsPixelTest, testing::ValuesIn(hvr4test::kDisplaySizes),
                         [](const testing::TestParamInfo<hvr4test::DisplaySize>& info) {
                             return std::to_string(info.param.width) + "x" +
                                    std::to_string(info.param.height);
                         });

} // namespace
