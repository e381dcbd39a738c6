// The jump screen's widgets with a recording device: the HUD boxes, the
// replay bar and its save dialog, the jumper bars and the hill panels.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "core/file_list.h"
#include "core/file_system.h"
#include "core/language_table.h"
#include "core/text_conversion.h"
#include "engine/app/clock.h"
#include "engine/app/window_manager.h"
#include "gui/buttons.h"
#include "gui/colour_functions.h"
#include "gui/flag_sprite.h"
#include "gui/hud_text_box.h"
#include "gui/label.h"
#include "gui/panels.h"
#include "gui/sliders.h"
#include "gui/text_band.h"
#include "hill/custom_hill_factors.h"
#include "hill/hill.h"
#include "jump/screen/hill_panels.h"
#include "jump/screen/hud_elements.h"
#include "jump/screen/jumper_panels.h"
#include "jump/screen/replay_controls.h"
#include "jumpers/season/competition_settings.h"
#include "jumpers/season/cup.h"
#include "tests/engine/ui_fixture.h"
#include "tests/support/builtin_hills.h"
#include "tests/support/temp_folder.h"
#include "tests/support/text_span.h"
#include "tests/support/user_folder_test.h"

namespace
{

using hvr4test::U8;

// Tests single widgets without a jump screen. Most are locals of the test body and are gone before
// TearDown destroys the window manager they were made with.
class WidgetTest : public hvr4test::UserFolderTest
{
protected:
    void SetUp() override
    {
        // The skip leaves all pointers empty, and the resets in TearDown accept that.
        if (!std::filesystem::exists(hvr4test::GameFolder() / "Data Files" / "Keys.xml"))
            GTEST_SKIP() << "the program folder has not been built (target hvr4_game_data)";
        UserFolderTest::SetUp();
        m_folder = std::make_unique<hvr4test::ProgramFolder>();
        m_archive = std::make_unique<hvr4test::ProgramArchive>(*m_folder);
        m_fixture = std::make_unique<uitest::UiFixture>(m_width, m_height);
        Manager()->GetClock()->SetTimeSource([this] { return m_now; });
        Manager()->GetClock()->Tick();
    }
    void TearDown() override
    {
        // Reverse order of SetUp: the archive was built from the folder, so the folder goes last.
        m_fixture.reset();
        m_archive.reset();
        m_folder.reset();
        UserFolderTest::TearDown();
    }
    CMWindowManager* Manager() { return m_fixture->GetWindowManager(); }

    template <typename T> T& Add(std::unique_ptr<T>& holder)
    {
        m_fixture->GetRoot()->AddChild(holder.get());
        return *holder;
    }

    // Read in SetUp, which runs after construction, so a derived fixture can choose another size
    // in its constructor.
    uint32_t m_width = 1280;
    uint32_t m_height = 960;
    uint32_t m_now = 1000;
    std::unique_ptr<hvr4test::ProgramFolder> m_folder;
    std::unique_ptr<hvr4test::ProgramArchive> m_archive;
    std::unique_ptr<uitest::UiFixture> m_fixture;
};

// Repeats widget checks at 16:9 instead of 4:3. Widths that keep their proportions shrink by (4/3)
// / (16/9) = 0.75.
class WideWidgetTest : public WidgetTest
{
protected:
    WideWidgetTest()
    {
        m_width = 1920;
        m_height = 1080;
    }
};

TEST_F(WidgetTest, StartLightLampsAndTime)
{
    CMStartLight light(Manager(), 1140.0f, 12.0f);
    const struct
    {
        // States 0 to 2 light the lamp with the same index and put out the others; state 3 leaves
        // all three dark.
        int32_t state;
        bool lit[3];
    } lamps[] = {{0, {true, false, false}}, {1, {false, true, false}}, {2, {false, false, true}},
                 {3, {false, false, false}}};
    for (const auto& c : lamps)
    {
        light.Update(1.0f, c.state);
        for (uint32_t k = 0; k < 3; ++k)
            EXPECT_EQ(light.IsLampLit(k), c.lit[k]) << c.state << " " << k;
    }
    // The remaining time is rounded up to a tenth, so 0.01 s still reads 0.1 and 0.0 appears only
    // when nothing is left. An exact 3.0 must not be pushed up to 3.1.
    const std::pair<float, const char*> times[] = {{9.91f, "10.0"}, {0.01f, "0.1"}, {0.0f, "0.0"}, {3.0f, "3.0"}};
    for (const auto& [remaining, text] : times)
    {
        light.Update(remaining, 1);
        EXPECT_EQ(U8(light.GetLabel()->GetText()), text) << remaining;
    }
    EXPECT_FLOAT_EQ(light.GetWidth(), 120.0f);
    EXPECT_FLOAT_EQ(light.GetHeight(), 30.0f);
}

TEST_F(WidgetTest, JudgeBoxAndValueBox)
{
    CMHudBox box(Manager(), 1140.0f, 250.0f);
    EXPECT_EQ(box.GetFlag()->GetSprite(), nullptr);
    EXPECT_TRUE(box.GetLabel()->GetText().empty());
    // An empty nation is accepted and leaves the flag without a sprite.
    box.SetNation(u"");
    EXPECT_EQ(box.GetFlag()->GetSprite(), nullptr);
    box.SetNation(u"NOR");
    EXPECT_NE(box.GetFlag()->GetSprite(), nullptr);
    // An unknown code must also clear the sprite of the nation set before it, or the box would go
    // on showing the Norwegian flag.
    box.SetNation(u"XXX");
    EXPECT_EQ(box.GetFlag()->GetSprite(), nullptr);
    box.SetText(u"18.5");
    // A mark that does not count is greyed, and counting it again brings back white.
    box.SetCounted(false);
    EXPECT_EQ(box.GetLabel()->GetColour(), 0x999999u);
    box.SetCounted(true);
    EXPECT_EQ(box.GetLabel()->GetColour(), 0xFFFFFFu);
    box.SetOpacity(0.5f);
    // 0.5 × 255 = 127.5 is cut to 127, not rounded to 128.
    EXPECT_EQ(box.GetLabel()->GetAlpha(), 127u);
    EXPECT_EQ(box.GetFlag()->GetAlpha(), 127u);
    CMHudLabel speed(Manager(), 1140.0f, 182.0f);
    speed.SetText(u"88.1 km/h");
    speed.SetOpacity(1.0f);
    EXPECT_EQ(speed.GetLabel()->GetAlpha(), 255u);
}

TEST_F(WidgetTest, TheSpeedStaysInsideItsFrameAndTheCountdownClearOfTheLamps)
{
    // Where a label's text starts across, whatever its alignment.
    const auto textStart = [](const CMLabel* label) { return label->GetX() - label->MeasureText(0, 0).first; };
    CMHudLabel speed(Manager(), 1140.0f, 182.0f);
    // The second text has one more digit, so it reaches further to the left and is the harder
    // case.
    for (const char16_t* text : {u"84.6 km/h", u"104.9 km/h"})
    {
        speed.SetText(text);
        EXPECT_GE(textStart(speed.GetLabel()), 0.0f) << U8(text);
    }
    CMStartLight light(Manager(), 1140.0f, 12.0f);
    // 10.0 has two digits before the point and so needs more room beside the lamps than 7.3.
    for (const float remaining : {7.3f, 10.0f})
    {
        light.Update(remaining, 0);
        // The last lamp's right edge, plus a small gap.
        float lampsEnd = 0.0f;
        // Lamps are recognised by size: the light is 120 wide, so a child narrower than 60 other
        // than the label counts as one. The largest right edge among them is the limit for the
        // text.
        for (const CMUiElement* child : light.GetChildren())
        {
            // The lamps, not the label or the panel's outline.
            if (child != light.GetLabel() && child->GetWidth() < light.GetWidth() / 2.0f)
                lampsEnd = std::max(lampsEnd, child->GetX() + child->GetWidth());
        }
        EXPECT_GE(textStart(light.GetLabel()), lampsEnd + 2.0f) << remaining;
    }
}

TEST_F(WidgetTest, ATextBandLiesBehindItsLabelsWholeTextAndFollowsIt)
{
    CMLabel label(Manager(), 20.0f, 45.0f, u"Gate 12", u"Fonts\\default.xml", 24.0f, 0xDDFFFFu, 1.0f, 1.0f, 0, 0,
                  -1.0f, -1.0f);
    CMTextBand band(Manager(), &label);
    // The band takes its place from the label when Follow is called, so each change to the label
    // below is followed by another call.
    band.Follow();
    EXPECT_TRUE(band.IsVisible());
    for (const char16_t* text : {u"Gate 12", u"Ctrl+R: watch the replay, Ctrl+S: save it"})
    {
        label.SetText(text);
        band.Follow();
        // MeasureText gives an offset that is subtracted from the label's x. With the text's
        // length as index it yields the end of the text, as index 0 yields its start.
        const float end = label.GetX() - label.MeasureText(static_cast<uint32_t>(label.GetText().size()), 0).first;
        EXPECT_LT(band.GetX(), label.GetX()) << U8(text);
        EXPECT_GT(band.GetX() + band.GetWidth(), end) << U8(text);
        EXPECT_LT(band.GetY(), label.GetY()) << U8(text);
        EXPECT_GE(band.GetY() + band.GetHeight(), label.GetY() + label.GetTextSize()) << U8(text);
    }
    // The band hides for either of two reasons, a hidden label or an empty text. The label is made
    // visible again before its text is emptied, so that each reason is tested alone.
    label.SetVisible(false);
    band.Follow();
    EXPECT_FALSE(band.IsVisible());
    label.SetVisible(true);
    label.SetText(u"");
    band.Follow();
    EXPECT_FALSE(band.IsVisible());
}

TEST_F(WidgetTest, ReplayBarSpeedTexts)
{
    CMReplayControlBar bar(Manager(), nullptr);
    // The speed doubles with each index and is 2^(index - 7): index 0 gives 1/128, index 6 gives
    // 1/2, index 7 normal speed and index 8 double speed.
    const std::pair<uint32_t, const char*> cases[] = {{0, "1/128x"}, {1, "1/64x"}, {6, "1/2x"}, {7, "1x"}, {8, "2x"}};
    for (const auto& [index, text] : cases)
    {
        bar.SetSpeedIndex(index);
        // Runs whatever the change of speed has queued before the bar is read.
        Manager()->RunDeferredCalls();
        EXPECT_EQ(bar.GetSpeedIndex(), index);
        EXPECT_EQ(U8(bar.GetSpeedText()->GetText()), text);
        EXPECT_FLOAT_EQ(bar.GetSpeed(), std::ldexp(1.0f, static_cast<int>(index) - 7));
    }
    EXPECT_FLOAT_EQ(bar.GetX(), 12.0f);
    EXPECT_FLOAT_EQ(bar.GetWidth(), 350.0f);
    // The last button ends at 324 + 21 = 345, inside the bar's width of 350.
    EXPECT_FLOAT_EQ(bar.GetButton(CMReplayControlBar::kLeave)->GetX(), 324.0f);
    EXPECT_FLOAT_EQ(bar.GetButton(CMReplayControlBar::kLeave)->GetWidth(), 21.0f);
    // The frame shows only under the pointer.
    CMReplayIconButton* play = bar.GetButton(CMReplayControlBar::kPlay);
    // A button at rest has a fully transparent frame while its icon is still drawn, in a darker
    // grey than under the pointer.
    EXPECT_EQ(play->GetAlpha(), 0u);
    EXPECT_EQ(play->GetIcon()->GetColour(), 0xCCCCCCu);
    // Sets the state directly, so no pointer has to be moved over the button.
    play->SetVisualState(CMButtonBase::kHighlighted);
    EXPECT_EQ(play->GetAlpha(), 255u);
    EXPECT_EQ(play->GetIcon()->GetColour(), 0xEEEEEEu);
    play->SetVisualState(CMButtonBase::kPressed);
    EXPECT_EQ(play->GetIcon()->GetColour(), 0xDDDDDDu);
    // Index 9 has no icon. The button can still be made, and GetIcon returns null, which callers
    // have to expect.
    CMReplayIconButton none(Manager(), 9, 0.0f, 0.0f);
    EXPECT_EQ(none.GetIcon(), nullptr);
}

TEST_F(WideWidgetTest, WideDisplaysKeepTheProportions)
{
    CMReplayControlBar bar(Manager(), nullptr);
    // 350 × 0.75 = 262.5 for the bar, and below 21 × 0.75 = 15.75 for a button.
    EXPECT_FLOAT_EQ(bar.GetWidth(), 262.5f);
    EXPECT_FLOAT_EQ(bar.GetButton(CMReplayControlBar::kRestart)->GetWidth(), 15.75f);
    // Starts at a value other than the expected 1, so a callback that never comes is noticed.
    int32_t result = -1;
    struct Sink
    {
        int32_t* out;
        void On(int32_t r) { *out = r; }
    } sink{&result};
    CMSaveReplayDialog dialog(Manager(), &sink, &Sink::On);
    const CMUiElement* panel = dialog.GetOkButton()->GetParent();
    EXPECT_FLOAT_EQ(panel->GetWidth(), 600.0f);
    // The middle is 640 although the back buffer is 1920 wide, because positions are given on a
    // layout 1280 wide. A panel of 600 therefore starts at 340.
    EXPECT_FLOAT_EQ(panel->GetX() + panel->GetWidth() / 2.0f, 640.0f);
    m_fixture->GetRoot()->AddChild(&dialog);
    dialog.Show();
    // Key 27 is Escape. It reports 1 to the sink and takes the dialog off its parent, so the root
    // keeps no link to this local object when the test ends.
    dialog.OnKeyDown(27, 1, 0, 0);
    EXPECT_EQ(result, 1);
    EXPECT_EQ(dialog.GetParent(), nullptr);
}

TEST_F(WidgetTest, SaveDialogButtonsFollowTheirCaptions)
{
    struct Sink
    {
        void On(int32_t) {}
    } sink;
    CMSaveReplayDialog dialog(Manager(), &sink, &Sink::On);
    EXPECT_FLOAT_EQ(dialog.GetOkButton()->GetX(), 20.0f);
    // Cancel is placed from OK's actual width, with a gap of 10. If OK has its minimum width of
    // 110, Cancel starts at 20 + 110 + 10 = 140; a longer caption moves it right.
    EXPECT_FLOAT_EQ(dialog.GetCancelButton()->GetX(), 20.0f + dialog.GetOkButton()->GetWidth() + 10.0f);
    EXPECT_GE(dialog.GetOkButton()->GetWidth(), 110.0f);
}

TEST_F(WidgetTest, InfoBarColumns)
{
    CMJumperInfoBar bar(Manager(), true);
    // The constructor's flag chooses the colour of this cell: yellow for true, blue for false.
    EXPECT_EQ(bar.GetCell(3)->GetColour(), 0xFFCA15u);
    CMJumperInfoBar blue(Manager(), false);
    EXPECT_EQ(blue.GetCell(3)->GetColour(), 0x5588BBu);
    bar.SetColumnCount(3);
    // Three columns stand 120 apart. The first position depends on the count: 660 with three
    // columns, 840 for a single one.
    const float expected[3] = {660.0f, 780.0f, 900.0f};
    for (uint32_t i = 0; i < 3; ++i)
    {
        EXPECT_TRUE(bar.GetColumn(i)->IsVisible());
        EXPECT_FLOAT_EQ(bar.GetColumn(i)->GetX(), expected[i]);
    }
    // Columns from the count upwards are hidden, and a count of 0 hides all four.
    EXPECT_FALSE(bar.GetColumn(3)->IsVisible());
    bar.SetColumnCount(0);
    for (uint32_t i = 0; i < 4; ++i)
        EXPECT_FALSE(bar.GetColumn(i)->IsVisible());
    bar.SetColumnCount(1);
    EXPECT_FLOAT_EQ(bar.GetColumn(0)->GetX(), 840.0f);
    bar.SetNation(u"XXX");
    // An unknown nation still shows its code as text; only the flag stays empty.
    EXPECT_EQ(U8(bar.GetLabel(CMJumperInfoBar::kNation)->GetText()), "XXX");
    EXPECT_EQ(bar.GetFlag()->GetSprite(), nullptr);
    bar.ShowExtra(false);
    EXPECT_FALSE(bar.GetLabel(CMJumperInfoBar::kExtra)->IsVisible());
}

TEST_F(WidgetTest, ResultPanelColoursAndFades)
{
    CMJumperResultPanel left(Manager(), true);
    CMJumperResultPanel right(Manager(), false);
    EXPECT_FLOAT_EQ(left.GetX(), 20.0f);
    EXPECT_FLOAT_EQ(right.GetX(), 642.0f);
    right.SetHighlighted(true);
    // Highlighting turns this cell from blue to red, and the dimming further down scales that red.
    EXPECT_EQ(right.GetCell(1)->GetColour(), 0xCC5555u);
    left.SetActive(false);
    // Ends the fade at once at its target, so the factor of 0.7 can be checked without moving the
    // clock.
    left.StopFade();
    EXPECT_EQ(left.GetCell(0)->GetColour(), ScaleColour(0xBBBBBBu, 0.7f));
    EXPECT_EQ(left.GetCell(1)->GetColour(), ScaleColour(0x5588BBu, 0.7f));
    left.Brighten();
    m_now += 50;
    Manager()->GetClock()->Tick();
    left.Update();
    EXPECT_TRUE(left.IsFading());
    // Two brightenings in a row restart from factor 1.
    left.Brighten();
    // This update comes 100 ms after the first call but only 50 ms after the second. From here on
    // the clock is not ticked, so Update alone must notice the new time.
    m_now += 50;
    left.Update();
    EXPECT_TRUE(left.IsFading());
    // Now 110 ms have passed since the second call, and the fade is over.
    m_now += 60;
    left.Update();
    EXPECT_FALSE(left.IsFading());
    // 0xBB is 187, and 187 × 1.5 = 280.5 is more than a byte holds. The expected colour comes from
    // ScaleColour, so it treats the overflow as the panel is expected to.
    EXPECT_EQ(left.GetCell(0)->GetColour(), ScaleColour(0xBBBBBBu, 1.5f));
    EXPECT_EQ(left.GetCell(3)->GetColour(), ScaleColour(0xFFCA15u, 1.5f));
    right.Dim();
    // 100 ms are enough to finish the dimming, which ends at half brightness and half opacity: 127
    // of 255 for the flag.
    m_now += 100;
    right.Update();
    EXPECT_EQ(right.GetCell(1)->GetColour(), ScaleColour(0xCC5555u, 0.5f));
    EXPECT_EQ(right.GetFlag()->GetAlpha(), 127u);
}

TEST_F(WidgetTest, AResultPanelsDistanceStaysClearOfTheFlag)
{
    CMJumperResultPanel panel(Manager(), true);
    panel.SetNation(u"ITA");
    const CMFlagSprite& flag = *panel.GetFlag();
    const CMLabel& distance = *panel.GetLabel(CMJumperResultPanel::kDistance);
    for (const char16_t* text : {u"101.50 m", u"99.5 m", u"245.00 m"})
    {
        panel.SetDistanceText(text);
        EXPECT_EQ(distance.GetText(), text);
        // The room runs from the flag's right edge plus the gap to the label's x, where the
        // distance text ends.
        const float room = distance.GetX() - (flag.GetX() + flag.GetWidth() + kNationCodeGap);
        // Without positive room the fit below would mean nothing, so the test stops here.
        ASSERT_GT(room, 0.0f);
        // If the size that fits the room equals the label's present size, the text already fits.
        // The extra 0.01 absorbs rounding when the text fills the room exactly.
        EXPECT_EQ(distance.GetSizeToFit(text, distance.GetTextSize(), room + 0.01f), distance.GetTextSize())
            << U8(text);
    }
    // A short text keeps the full size.
    panel.SetDistanceText(u"9.5 m");
    // This follows a long text in the same panel, so it also shows that an earlier reduction does
    // not stick.
    EXPECT_EQ(distance.GetTextSize(), 24.0f);
}

// The gate and wind points boxes: a value of two whole digits ("+12.9") is
// written clear of the caption and inside the frame.
void ExpectPointsClearOfTheirCaptions(CMWindowManager* windowManager)
{
    for (const char16_t* caption : {u"Gate", u"Wind"})
    {
        // One box takes all the values in turn, so a size reduced for one of them must not carry
        // over to the next.
        CMHudTextBox box(windowManager, 1140.0f, 470.0f, caption);
        for (const char16_t* value : {u"+3.2", u"+12.9", u"-12.9", u"-18.5"})
        {
            box.SetText(value, 1, false);
            const auto captionSpan = hvr4test::TextSpan(*box.GetCaption());
            const auto valueSpan = hvr4test::TextSpan(*box.GetValue());
            // A span holds the left and right ends of the drawn text. The value must start at
            // least 2 after the caption ends, and the next check keeps its right end within the
            // box.
            EXPECT_GE(valueSpan.first, captionSpan.second + 2.0f) << U8(caption) << " " << U8(value);
            EXPECT_LE(valueSpan.second, box.GetWidth()) << U8(caption) << " " << U8(value);
        }
        // A short value keeps the full size.
        box.SetText(u"0.0", 0, false);
        EXPECT_EQ(box.GetValue()->GetTextSize(), 26.0f);
    }
}

TEST_F(WidgetTest, PointsBoxesKeepTheirValuesClearOfTheCaption)
{
    ExpectPointsClearOfTheirCaptions(Manager());
}

// The same check on the wide display, where widths are scaled differently and a value could run
// into its caption although it fits at 4:3.
TEST_F(WideWidgetTest, PointsBoxesKeepTheirValuesClearOfTheCaption)
{
    ExpectPointsClearOfTheirCaptions(Manager());
}

// Needs no fixture, since the function works only on angles in radians and the four letters passed
// in.
TEST(HillCoordinates, HemispheresPaddingAndCarry)
{
    const float rad = 3.14159265358979323846f / 180.0f;
    // 33°05'07" S, 70°03'09" W.
    const float lat = -(33.0f + 5.0f / 60.0f + 7.0f / 3600.0f) * rad;
    const float lon = -(70.0f + 3.0f / 60.0f + 9.0f / 3600.0f) * rad;
    // The sign only chooses the letter; the digits come from the absolute value. Minutes and
    // seconds are padded to two digits, degrees are not.
    EXPECT_EQ(U8(FormatHillCoordinates(lat, lon, u"N", u"S", u"E", u"W")), "33°05'07\"S 70°03'09\"W");
    // 59'59.7" carries into the next degree.
    const float carry = (10.0f + 59.0f / 60.0f + 59.7f / 3600.0f) * rad;
    // 59.7 seconds round to 60, which makes 60 minutes and so 11 degrees instead of 10°59'60". A
    // longitude of zero takes the eastern letter.
    EXPECT_EQ(U8(FormatHillCoordinates(carry, 0.0f, u"N", u"S", u"E", u"W")), "11°00'00\"N 0°00'00\"E");
}

TEST_F(WidgetTest, HillInfoPanelAndCustomFactors)
{
    CMHillInfoPanel panel(Manager());
    const CMHill& hill = hvr4test::SharedBuiltinHill(u"Lindvika-HS104-NOR");
    panel.Fill(hill);
    const CMLanguageTable& texts = *Manager()->GetLanguageTable();
    EXPECT_EQ(U8(panel.GetValue(CMHillInfoPanel::kPlace)->GetText()), "Lindvika");
    EXPECT_EQ(U8(panel.GetValue(CMHillInfoPanel::kNation)->GetText()), U8(texts.GetText(u"CC-NOR")));
    // A hill size equal to the K-point is shown as a dash, not as a number.
    EXPECT_EQ(U8(panel.GetValue(CMHillInfoPanel::kHillSize)->GetText()),
              hill.GetHs() == hill.GetK() ? "-" : U8(UnsignedToText(hill.GetHs()) + u" m"));
    EXPECT_EQ(U8(panel.GetValue(CMHillInfoPanel::kKPoint)->GetText()), U8(UnsignedToText(hill.GetK()) + u" m"));
    EXPECT_EQ(U8(panel.GetValue(CMHillInfoPanel::kCategory)->GetText()),
              U8(texts.GetText(u"HIC" + IntegerToText(hill.GetHillCategory()))));
    EXPECT_GT(panel.GetFlag()->GetX(), panel.GetValue(CMHillInfoPanel::kNation)->GetX());
    CMCustomFactors factors;
    // Only the gate factor is customised. It appears in green with two decimals, and a star is
    // added when the hill has a gate factor of its own.
    factors.SetGate(-1.5f);
    panel.ShowPointFactors(factors);
    CMLabel* gate = panel.GetValue(CMHillInfoPanel::kGate);
    EXPECT_EQ(gate->GetColour(), 0x93F67Cu);
    EXPECT_EQ(U8(gate->GetText()),
              U8(u"-1.50 " + texts.GetText(u"HIPTS") + (hill.HasGateFactor() ? u"*" : u"")));
    // A new fill takes the custom colour back.
    panel.Fill(hill);
    // The label was fetched before the second Fill and is read after it, so Fill has to reuse its
    // value labels and not replace them.
    EXPECT_EQ(gate->GetColour(), 0xFFFF77u);
}

TEST_F(WidgetTest, CompetitionPanelCupLines)
{
    const std::u16string cupsFolder = UserFolder(u"Cups");
    CMFileList cups(cupsFolder, u"xml", true, false);
    // Eight custom cups: six fit below the four default lines, then "...".
    CMCompetitionSettings settings(true);
    // The default cups take the first four lines, so the custom cups start at index 4.
    settings.SetUsesDefaultCups(true);
    for (int i = 0; i < 8; ++i)
        settings.AddCup(u"Cup" + IntegerToText(i));
    const CMHill& flying = hvr4test::SharedBuiltinHill(u"Gorazdna-HS232-SLO");
    ASSERT_TRUE(flying.IsFlyingHill());
    CMCompetitionHillPanel panel(Manager());
    panel.Fill(flying, settings, cups, true, true);
    // 4 default lines + 6 custom cups + the dots = 11; Cup6 and Cup7 get no line.
    ASSERT_EQ(panel.GetCupLabels().size(), 11u);
    EXPECT_EQ(U8(panel.GetCupLabels()[10]->GetText()), "...");
    // Missing cup files: red with "?".
    EXPECT_EQ(U8(panel.GetCupLabels()[4]->GetText()), "Cup0?");
    EXPECT_EQ(panel.GetCupLabels()[4]->GetColour(), 0xFF3333u);
    EXPECT_EQ(U8(panel.GetTitle()->GetText()).find("Gorazdna"), 0u);
    // A cup file that cannot be read shows as a missing one.
    const std::string cut = "<cup version=\"HVR4-1.13.0\"><ty";
    FileSave(cups.GetPath(u"Cup1"), reinterpret_cast<const uint8_t*>(cut.data()), static_cast<uint32_t>(cut.size()));
    panel.Fill(flying, settings, cups, true, true);
    // Index 5 is the second custom cup, after four default lines and Cup0.
    EXPECT_EQ(U8(panel.GetCupLabels()[5]->GetText()), "Cup1?");
    EXPECT_EQ(panel.GetCupLabels()[5]->GetColour(), 0xFF3333u);

    // Unsafe ids never reach a file; the list is rebuilt on every fill.
    CMCompetitionSettings odd;
    // Without the default cups only the two lines added here may appear.
    odd.SetUsesDefaultCups(false);
    odd.AddCup(u"..\\..\\etc");
    odd.AddCup(u"a/b");
    panel.Fill(flying, odd, cups, false, false);
    // The panel held 11 lines before, so a count of 2 shows that the old ones were dropped and not
    // added to.
    ASSERT_EQ(panel.GetCupLabels().size(), 2u);
    for (const auto& label : panel.GetCupLabels())
        EXPECT_EQ(label->GetColour(), 0xFF3333u);
    // With these settings and both flags false, wind and gate show a dash.
    EXPECT_EQ(U8(panel.GetValue(CMCompetitionHillPanel::kHeadWind)->GetText()), "-");
    EXPECT_EQ(U8(panel.GetValue(CMCompetitionHillPanel::kGate)->GetText()), "-");
}

} // namespace
