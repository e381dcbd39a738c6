// The outfit editor's colour fields drawn at the sizes the game is played at
// and read back from the screen: each channel's caption stands clear of the
// field before it, and a value of three digits has room in its field. The
// ski jumper editor and the online game's settings show the same editor.
#include <string>
#include <utility>

#include <gtest/gtest.h>

#include "frontend/ski_jumper_edit_screen.h"
#include "gui/edit_box.h"
#include "gui/label.h"
#include "jumpers/outfit_editor.h"
#include "jumpers/ski_jumper.h"
#include "tests/frontend/screens_fixture.h"
#include "tests/gui/gl_screen.h"
#include "tests/support/text_span.h"

// The helpers have a namespace of their own: the unity build joins this
// file with others whose unnamed namespaces use the same short names.
namespace frontend_texts
{

// The room, in units, that reads as a gap between a text and the frame
// beside it.
constexpr float kGap = 6.0f;

class TextsAtSize : public fetest::FrontEndScreens, public ::testing::WithParamInterface<hvr4test::DisplaySize>
{
protected:
    TextsAtSize() : FrontEndScreens(GetParam().width, GetParam().height) {}

    // The columns, in units, in which the screen changes between the units
    // top and bottom when `change` runs.
    template <typename Change> std::pair<float, float> Changed(Change change, float top, float bottom)
    {
        Pump(1);
        const guitest::Image before = m_screen->Draw(0xFF000000u);
        change();
        Pump(1);
        const guitest::Image after = m_screen->Draw(0xFF000000u);
        const auto span = guitest::ChangedUnits(before, after, GetParam().width, GetParam().height, top, bottom);
        EXPECT_GE(span.first, 0.0f) << "nothing drawn";
        return span;
    }

    static float Left(const CMUiElement& element) { return element.GetParentOriginX() + element.GetX(); }
    static float Top(const CMUiElement& element) { return element.GetParentOriginY() + element.GetY(); }
};

TEST_P(TextsAtSize, OutfitColourCaptionsAndValuesKeepClearOfTheirFields)
{
    MakeFrontEnd();
    CMSkiJumper jumper;
    jumper.Save(fetest::UserData::User(u"Hovarin\\Ski Jumpers\\Anna Berg-NOR.xml"));
    m_frontEnd->GetSkiJumperFiles()->Rescan();
    m_frontEnd->GetSkiJumperEditScreen()->Edit(u"Anna Berg-NOR");
    m_frontEnd->PushScreen(ScreenId::SkiJumperEdit);
    Pump();
    CMOutfitEditor& editor = *m_frontEnd->GetSkiJumperEditScreen()->GetOutfitEditor();
    for (uint32_t channel = 0; channel < 3; ++channel)
    {
        CMEditBox& field = *editor.GetRgbField(channel);
        CMLabel& caption = *editor.GetRgbLabel(channel);
        const float top = Top(field) + 3.0f;
        const float bottom = Top(field) + field.GetHeight() - 3.0f;
        const auto drawn = Changed([&] { caption.SetVisible(false); }, top, bottom);
        caption.SetVisible(true);
        // The caption ends before its field and, but for the first, starts
        // clear of the field before it.
        EXPECT_LE(drawn.second + kGap, Left(field) + 1.0f) << channel;
        if (channel > 0)
        {
            const CMEditBox& before = *editor.GetRgbField(channel - 1);
            EXPECT_GE(drawn.first, Left(before) + before.GetWidth() + kGap) << channel;
        }
        // The widest values a channel takes have room in its field: they
        // start after the frame's margin and leave more than that before its
        // end, where the caret stands.
        for (const char16_t* value : {u"228", u"255", u"888"})
        {
            field.SetText(u"", false);
            const auto digits = Changed([&] { field.SetText(value, false); }, top, bottom);
            EXPECT_EQ(field.GetTextLabel()->GetShownText(), value);
            EXPECT_GE(digits.first, Left(field) + kGap - 1.0f) << channel << " " << WideToUtf8(value);
            EXPECT_LE(digits.second, Left(field) + field.GetWidth() - 2.0f * kGap)
                << channel << " " << WideToUtf8(value);
        }
    }
    // "HEX:" clears the blue field.
    const CMEditBox& blue = *editor.GetRgbField(2);
    CMLabel& hex = *editor.GetHexLabel();
    const auto hexDrawn =
        Changed([&] { hex.SetVisible(false); }, Top(blue) + 3.0f, Top(blue) + blue.GetHeight() - 3.0f);
    hex.SetVisible(true);
    EXPECT_GE(hexDrawn.first, Left(blue) + blue.GetWidth() + kGap);
    m_frontEnd->PopAllScreens();
    Pump(1);
}

INSTANTIATE_TEST_SUITE_P(Sizes, TextsAtSize, ::testing::ValuesIn(hvr4test::kDisplaySizes),
                         [](const ::testing::TestParamInfo<hvr4test::DisplaySize>& info)
                         { return std::to_string(info.param.width) + "x" + std::to_string(info.param.height); });

} // namespace frontend_texts
