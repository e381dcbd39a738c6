// Every widget of the basic toolkit on one screen, drawn with OpenGL on back
// buffers of 1280 x 960 and 1920 x 1080 with the build's generated sheet,
// fonts and pictures and a stopped clock, compared with the reference images
// tests/gui/references/widgets-*.png (2 per channel). HVR4_BLESS=1 writes
// them.
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "core/vector.h"
#include "gui/buttons.h"
#include "gui/check_box.h"
#include "gui/edit_box.h"
#include "gui/hud_text_box.h"
#include "gui/label.h"
#include "gui/menu_screen.h"
#include "gui/modal_box.h"
#include "gui/panels.h"
#include "gui/typed_fields.h"
#include "gui/wind_widgets.h"
#include "tests/gui/gl_screen.h"
#include "tests/gui/widget_fixture.h"
#include "tests/support/reference_image.h"

namespace
{

struct ScreenSize
{
    uint32_t width;
    uint32_t height;
};

class WidgetPixelTest : public testing::TestWithParam<ScreenSize>
{
protected:
    void SetUp() override
    {
        std::map<std::u16string, CMByteBuffer> entries = guitest::WidgetEntries();
        ASSERT_GT(entries.size(), 1u) << "build gen_sprites, gen_font_default and gen_gui_data";
        screen = std::make_unique<guitest::GlScreen>(GetParam().width, GetParam().height, entries);
    }
    void TearDown() override { screen.reset(); }

    CMWindowManager* Wm() { return screen->GetWindowManager(); }
    template <typename Element, typename... Args> Element* Make(Args&&... args)
    {
        return screen->Keep(std::make_unique<Element>(Wm(), std::forward<Args>(args)...));
    }
    ::testing::AssertionResult Matches(const std::string& name, const guitest::Image& image)
    {
        return hvr4test::MatchesReferenceImage("tests/gui/references",
                                               name + "-" + std::to_string(GetParam().width) + "x" +
                                                   std::to_string(GetParam().height),
                                               image, GetParam().width, GetParam().height, 2);
    }

    std::unique_ptr<guitest::GlScreen> screen;
};

TEST_P(WidgetPixelTest, EveryBasicWidgetInItsLooks)
{
    CMMenuPageFrame* page = Make<CMMenuPageFrame>();
    page->SetTitle(u"Widgets");
    // Buttons in their three looks, emphasised, frameless and as icons.
    Make<CMTextButton>(u"Normal", 40.0f, 150.0f, 180.0f, 35.0f);
    Make<CMTextButton>(u"Highlighted", 40.0f, 195.0f, 180.0f, 35.0f)->SetVisualState(2);
    Make<CMTextButton>(u"Pressed", 40.0f, 240.0f, 180.0f, 35.0f)->SetVisualState(1);
    Make<CMTextButton>(u"Emphasised", 40.0f, 285.0f, 180.0f, 35.0f)->SetEmphasis(true);
    Make<CMCaptionButton>(u"Caption", 40.0f, 330.0f, 180.0f, 30.0f);
    Make<CMCaptionButton>(u"Highlighted", 40.0f, 365.0f, 180.0f, 30.0f)->SetVisualState(2);
    Make<CMMenuItemButton>(u"A menu item whose text is far too long", 40.0f, 400.0f, 180.0f, 30.0f);
    Make<CMImageButton>(40.0f, 440.0f, 42.0f, 32.0f);
    Make<CMSheetButton>(90.0f, 440.0f, 42.0f, 32.0f);
    Make<CMSheetButton2>(140.0f, 440.0f, 33.0f, 33.0f);
    Make<CMIconButton>(190.0f, 440.0f, 24.0f, 24.0f);
    Make<CMCheckBox>(40.0f, 490.0f, 24.0f, 24.0f);
    Make<CMCheckBox>(80.0f, 490.0f, 24.0f, 24.0f)->SetChecked(true);
    // Panels and frames.
    Make<CMNineSlicePanel>(260.0f, 150.0f, 220.0f, 120.0f);
    Make<CMFrameBar>(260.0f, 290.0f, 220.0f, 40.0f, 0xAA5533u);
    Make<CMFrameBox>(260.0f, 345.0f, 220.0f, 40.0f);
    Make<CMFramedPanel>(260.0f, 400.0f, 220.0f, 40.0f);
    Make<CMHudTextBox>(260.0f, 455.0f, u"Speed")->SetText(u"91.5", 1, false);
    // Labels in their alignments.
    Make<CMLabel>(620.0f, 150.0f, u"Left, top", u"Fonts\\default.xml", 24.0f, 0xFFFFFFu, 1.0f, 1.0f, 0, 0,
                  -1.0f, -1.0f);
    Make<CMLabel>(620.0f, 200.0f, u"Centred\nin two lines", u"Fonts\\default.xml", 20.0f, 0x77FFFFu, 1.0f,
                  1.0f, 1, 1, -1.0f, -1.0f);
    Make<CMLabel>(620.0f, 260.0f, u"Right, bottom: \u00c5\u00e9\u00df\u0141", u"Fonts\\hill.xml", 28.0f,
                  0xFFAA44u, 1.0f, 1.0f, 2, 2, -1.0f, -1.0f);
    // Edit fields: a text with a selection, the hints, digits with separators.
    CMEditBox* edit = Make<CMEditBox>(0u, 520.0f, 300.0f, 260.0f, 35.0f, nullptr);
    edit->SetText(u"Selected text", false);
    edit->SetKeyboardFocus(true);
    edit->SetSelection(0, 8);
    Make<CMDateField>(520.0f, 345.0f, 200.0f, 35.0f);
    Make<CMTimeField>(520.0f, 390.0f, 120.0f, 35.0f)->SetText(u"1234", false);
    Make<CMNumericEditBox>(520.0f, 435.0f, 320.0f, 35.0f)->SetText(u"12345678901234567890", false);
    CMEditBox2* chat = Make<CMEditBox2>(256u, 520.0f, 480.0f, 320.0f, 30.0f);
    chat->SetAlwaysActive(true);
    chat->SetText(u"Chat line", false);
    // The wind widgets.
    CMWindMeter* meter = Make<CMWindMeter>(900.0f, 150.0f);
    meter->SetWind(0.7f);
    CMJumpWindDisplay* wind = Make<CMJumpWindDisplay>(1000.0f, 150.0f);
    wind->SetViewDirection(CMVector3(1.0f, -0.3f, 0.4f), CMVector3(0.0f, 1.0f, 0.0f));
    wind->Update(3.0f, 0.0f, 4.0f);
    // A question over everything.
    CMMessageBox* box =
        Make<CMMessageBox>(u"Overwrite the file?", CMResultHandler(), u"Yes", u"No", u"Cancel");
    ShowModalBox(box);
    const guitest::Image image = screen->Draw();
    EXPECT_TRUE(Matches("widgets", image));
    CloseModalBox(box);
}

INSTANTIATE_TEST_SUITE_P(Screens, WidgetPixelTest,
                         testing::Values(ScreenSize{1280, 960}, ScreenSize{1920, 1080}),
                         [](const testing::TestParamInfo<ScreenSize>& info) {
                             return std::to_string(info.param.width) + "x" +
                                    std::to_string(info.param.height);
                         });

} // namespace
