// The intro: its timeline on a clock the test drives, the skip, the logo
// tracks, the typed notice, the locale's nation, and reference pictures of
// the intro and the main menu under the OpenGL device.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/matrix.h"
#include "engine/app/window_manager.h"
#include "engine/graphics/render_device.h"
#include "engine/scene/mesh_object.h"
#include "engine/sprites/cursor.h"
#include "frontend/front_end.h"
#include "frontend/intro_jumper.h"
#include "frontend/intro_logos.h"
#include "frontend/intro_screen.h"
#include "frontend/intro_tracks.h"
#include "gui/dim_overlay.h"
#include "gui/label.h"
#include "jumpers/jumper_models.h"
#include "platform/user_locale.h"
#include "tests/frontend/front_end_fixture.h"
#include "tests/support/reference_image.h"
#include "tests/support/text_span.h"

namespace
{

// Fixture that hangs a started intro under the screen's root and moves its clock by running
// frames. Finished events land in m_events, where a test takes them out and checks them.
class IntroTest : public fetest::ScreenFixture
{
protected:
    explicit IntroTest(uint32_t width = 1280, uint32_t height = 960) : ScreenFixture(width, height) {}

    void SetUp() override
    {
        // A skip raised in the base SetUp returns only from that function, so this one has to look
        // for it and leave before it touches m_screen or the device.
        fetest::ScreenFixture::SetUp();
        if (IsSkipped())
            return;
        m_models = RegisterJumperModels(*m_screen->device->GetModelCache());
        m_intro.Reset(new CMIntroScreen(WindowManager()));
        m_screen->root->AddChild(m_intro.Get());
        m_intro->Start();
        m_intro->Connect(CMIntroScreen::kFinishedEvent, &m_events, &guitest::EventLog::On,
                         CMIntroScreen::kFinishedEvent);
    }

    void TearDown() override
    {
        // Null when SetUp left early on a skipped test, since TearDown runs even then.
        if (m_intro.Get() != nullptr)
            m_intro->RemoveFromParent();
        m_intro.Reset();
        m_models = CMJumperModels();
        fetest::ScreenFixture::TearDown();
    }

    // Runs frames to intro time `t`.
    void RunTo(uint32_t t)
    {
        // One call covers the whole gap. The subtraction is unsigned, so t must not lie before the
        // intro's current time: at 500, a call with 400 would ask for a step of 4294967196 ms.
        // Tests therefore visit their times in rising order.
        Frame(t - m_intro->GetTime());
        // A failed ASSERT leaves only this helper; the calling test goes on.
        ASSERT_EQ(m_intro->GetTime(), t);
    }

    CMJumperModels m_models;
    CMCountedPtr<CMIntroScreen> m_intro;
    guitest::EventLog m_events;
};

// SetUp has already called Start, so the test checks its effects without running a frame of its
// own. 11250 is the end time when nobody skips.
TEST_F(IntroTest, StartHidesTheCursorAndClearsToBlack)
{
    EXPECT_FALSE(m_screen->device->GetCursor()->IsVisible());
    EXPECT_EQ(m_screen->device->GetClearColour(), 0xFF000000u);
    EXPECT_EQ(m_intro->GetEndTime(), 11250u);
}

// The figure, far beyond the far plane at first, is made and dressed only
// in the frame after the first one drawn, so that the intro's first picture
// comes without that work; a first frame late by a second dresses it at once.
TEST_F(IntroTest, TheFigureIsMadeInTheSecondFrameOrAfterASecond)
{
    EXPECT_EQ(m_intro->GetFigure()->GetBodyMesh(), nullptr) << "started";
    Frame(40);
    EXPECT_EQ(m_intro->GetFigure()->GetBodyMesh(), nullptr) << "first frame";
    Frame(40);
    ASSERT_NE(m_intro->GetFigure()->GetBodyMesh(), nullptr) << "second frame";
    EXPECT_TRUE(m_intro->GetFigure()->GetBodyMesh()->IsVisible());

    // A second intro beside the fixture's, because that one has already had its early frames. Here
    // the very first frame is the 1000 ms one.
    CMCountedPtr<CMIntroScreen> late(new CMIntroScreen(WindowManager()));
    m_screen->root->AddChild(late.Get());
    late->Start();
    Frame(1000);
    EXPECT_NE(late->GetFigure()->GetBodyMesh(), nullptr);
    late->RemoveFromParent();
}

// The skip makes the current time the end, and the closing fade counts from there. The overlay
// takes 512 ms to become opaque and stays so until more than 1012 ms have passed, hence no event
// at 1512 and one at 1513.
TEST_F(IntroTest, ASkipAt500FadesOutAndEndsAfter1512)
{
    RunTo(500);
    EXPECT_TRUE(m_intro->OnKeyDown(65, 1, 0, 0));
    EXPECT_EQ(m_intro->GetEndTime(), 500u);
    RunTo(756);
    EXPECT_TRUE(m_intro->GetOverlay()->IsVisible());
    // 756 is 256 ms after the skip, half of the fade: 256 * 255 / 512 is 127 in whole numbers.
    EXPECT_EQ(m_intro->GetOverlay()->GetAlpha(), 256u * 255u / 512u);
    RunTo(1512);
    EXPECT_EQ(m_intro->GetOverlay()->GetAlpha(), 255u);
    EXPECT_TRUE(m_events.Take().empty());
    RunTo(1513);
    EXPECT_EQ(m_events.Take(), (std::vector<int32_t>{CMIntroScreen::kFinishedEvent}));
    EXPECT_EQ(m_screen->device->GetClearColour(), 0u);
    RunTo(1600);
    // Frames after the end must not report it a second time.
    EXPECT_TRUE(m_events.Take().empty());
}

// At 11300 the regular end of 11250 has already passed. A skip that just stored the current time
// would push the end 50 ms later and delay the finish.
TEST_F(IntroTest, ALaterSkipNeverMovesTheEndBack)
{
    RunTo(11300);
    m_intro->OnLeftDown(10.0f, 10.0f, 0, 0);
    EXPECT_EQ(m_intro->GetEndTime(), 11250u);
    // The right button does nothing.
    EXPECT_FALSE(m_intro->OnRightDown(10.0f, 10.0f, 0, 0));
}

TEST_F(IntroTest, TheMakerLogoFadesInAndOutWhileItGrows)
{
    CMMakerLogo* logo = m_intro->GetMakerLogo();
    // The alpha rises over 2100 ms from 1000, holds until 3200 and falls over another 2100 ms to 0
    // at 5300. At 2050 that is 1050 * 255 / 2100, about 127. The logo stays visible at alpha 0
    // until 5500.
    const struct
    {
        uint32_t t;
        bool shown;
        uint32_t alpha;
    } cases[] = {{999, false, 255}, {1000, true, 0}, {2050, true, 127}, {3100, true, 255}, {3199, true, 255},
                 {4250, true, 127}, {5299, true, 0}, {5300, true, 0},   {5500, true, 0},   {5501, false, 0}};
    for (const auto& c : cases)
    {
        RunTo(c.t);
        EXPECT_EQ(logo->IsVisible(), c.shown) << c.t;
        if (c.t >= 1000)
            EXPECT_NEAR(static_cast<double>(logo->GetAlpha()), c.alpha, 1.0) << c.t;
    }
    // Zoom 1 / (1 - 0.0002 (t - S)): about 7.14 at S + 4300.
    EXPECT_NEAR(logo->GetTransform().m[5], 1.0f / (1.0f - 4300.0f * 0.0002f), 0.01f);
    // The time is 5501 by now, where the formula would give about 10, so the expected 7.14 also
    // shows that the growth stops at 5300. Equal x and y scales keep the logo's shape.
    EXPECT_NEAR(logo->GetTransform().m[0], logo->GetTransform().m[5], 0.01f);
}

// The zoom is 1 / (0.1 + 0.0004 (t - 6300)), just under 10 at 6301. The divisor reaches 0.7 at
// 7800 and stays there; without that stop the logo would have shrunk to about half size by 11000.
TEST_F(IntroTest, TheProductLogoShrinksFromTenTimesAndStays)
{
    CMProductLogo* logo = m_intro->GetProductLogo();
    RunTo(6299);
    EXPECT_FALSE(logo->IsVisible());
    RunTo(6301);
    EXPECT_TRUE(logo->IsVisible());
    EXPECT_NEAR(logo->GetTransform().m[5], 1.0f / (0.0004f + 0.1f), 0.05f);
    RunTo(7800);
    EXPECT_NEAR(logo->GetTransform().m[5], 1.0f / 0.7f, 0.001f);
    // 1500 ms into a fade of 2100 ms: 1500 * 255 / 2100 is 182.
    EXPECT_EQ(logo->GetAlpha(), 182u);
    RunTo(11000);
    EXPECT_EQ(logo->GetAlpha(), 255u);
    EXPECT_TRUE(logo->IsVisible());
    EXPECT_NEAR(logo->GetTransform().m[5], 1.0f / 0.7f, 0.001f);
}

TEST_F(IntroTest, ATextOfThirtyCharactersIsTypedBy8250)
{
    CMLabel label(WindowManager(), 0.0f, 0.0f, u"", u"Fonts\\default.xml", 28.0f, 0, 1.0f, 1.0f, 0, 0, -1.0f,
                  -1.0f);
    // The track starts at 7800 and adds a character every 15 ms, rounded down: 29 ms give one, 449
    // ms give 29 and 450 ms all 30. Later updates leave the text whole.
    CMIntroText track(&label, u"abcdefghijklmnopqrstuvwxyz1234", 7800);
    const struct
    {
        uint32_t t;
        size_t count;
    } cases[] = {{7800, 0}, {7815, 1}, {7829, 1}, {8249, 29}, {8250, 30}, {9000, 30}};
    for (const auto& c : cases)
    {
        track.Update(c.t);
        EXPECT_EQ(label.GetText().size(), c.count) << c.t;
    }
}

TEST_F(IntroTest, TheNoticeIsPlacedForItsWholeText)
{
    RunTo(11000);
    EXPECT_EQ(m_intro->GetNotice()->GetText(), WindowManager()->GetLanguageTable()->GetText(u"COPYRIGHT"));
    EXPECT_EQ(m_intro->GetNotice()->GetY(), 546.0f);
}

class IntroAtSize : public IntroTest, public ::testing::WithParamInterface<hvr4test::DisplaySize>
{
protected:
    IntroAtSize() : IntroTest(GetParam().width, GetParam().height) {}
};

// The typed notice reads well on the black screen: its brightest pixels
// stand out from the black as a text should.
TEST_P(IntroAtSize, TheNoticeStandsOutFromTheBlack)
{
    RunTo(11000);
    const CMLabel& notice = *m_intro->GetNotice();
    const auto span = hvr4test::TextSpan(notice);
    const guitest::Image image = m_screen->Draw(0xFF000000u);
    // The notice's position is in units of a 1280 by 960 layout, while the image has the display's
    // own pixels; a width of 1920 gives a factor of 1.5.
    const float sx = static_cast<float>(m_width) / 1280.0f;
    const float sy = static_cast<float>(m_height) / 960.0f;
    // Starting from the background means that a notice which draws nothing compares black with
    // black and fails the test.
    uint32_t brightest = 0xFF000000u;
    for (auto y = static_cast<uint32_t>(notice.GetY() * sy);
         y < static_cast<uint32_t>((notice.GetY() + 34.0f) * sy); ++y)
    {
        for (auto x = static_cast<uint32_t>(span.first * sx); x < static_cast<uint32_t>(span.second * sx);
             ++x)
        {
            const uint32_t pixel = image[y * m_width + x];
            if (hvr4test::Luminance(pixel) > hvr4test::Luminance(brightest))
                brightest = pixel;
        }
    }
    EXPECT_GE(hvr4test::Contrast(brightest, 0xFF000000u), 4.5f) << std::hex << brightest;
}

INSTANTIATE_TEST_SUITE_P(Sizes, IntroAtSize, ::testing::ValuesIn(hvr4test::kDisplaySizes));

// Both ROM and ROU lead to ROU. A country without an entry, such as MEX, and an empty one fall
// back to FIN.
TEST(IntroNation, TheLocaleTableGivesTheGamesNationCodes)
{
    const struct
    {
        const char16_t* country;
        const char16_t* nation;
    } cases[] = {{u"CHE", u"SUI"}, {u"ROM", u"ROU"}, {u"ROU", u"ROU"}, {u"GEO", u"GEO"},
                 {u"MEX", u"FIN"}, {u"DEU", u"GER"}, {u"", u"FIN"}};
    for (const auto& c : cases)
        EXPECT_EQ(LocaleToNation(c.country), c.nation);
}

TEST(IntroNation, TheUsersNationComesFromTheLocalesTerritory)
{
    hvr4test::EnvironmentOverride environment;
    // LC_ALL goes before LC_MESSAGES, and that before LANG. An empty LC_ALL counts as unset, as
    // the second row shows, but "C" is a real choice without a territory: it gives FIN although
    // the other two name Germany. An encoding or modifier after the territory is ignored.
    const struct
    {
        const char* all;
        const char* messages;
        const char* lang;
        const char16_t* nation;
    } cases[] = {{"de_CH.UTF-8", "fi_FI", "nb_NO", u"SUI"}, {"", "de_AT.UTF-8@euro", "nb_NO", u"AUT"},
                 {nullptr, nullptr, "es_MX.UTF-8", u"FIN"}, {nullptr, nullptr, "ro_RO", u"ROU"},
                 {"C", "de_DE", "de_DE", u"FIN"},           {nullptr, nullptr, nullptr, u"FIN"}};
    for (const auto& c : cases)
    {
        const auto set = [&](const char* name, const char* value)
        {
            // Null removes the variable, while an empty string sets it to empty; the table has
            // rows for both.
            if (value == nullptr)
                environment.Unset(name);
            else
                environment.Set(name, value);
        };
        set("LC_ALL", c.all);
        set("LC_MESSAGES", c.messages);
        set("LANG", c.lang);
        EXPECT_EQ(GetUserNation(), c.nation) << (c.lang != nullptr ? c.lang : "none");
    }
    environment.Restore();
}

// Pictures. The screen's own clear colour stands for the device's.
constexpr uint32_t kIntroTolerance = 4;

TEST_F(IntroTest, PictureAt3150Ms)
{
    // Between 3100 and 3200 the maker logo is at full alpha.
    RunTo(3150);
    EXPECT_TRUE(hvr4test::MatchesReferenceImage("tests/frontend/references", "intro-3150",
                                                m_screen->Draw(0xFF000000u), 1280, 960, kIntroTolerance));
}

TEST_F(IntroTest, PictureAt6000Ms)
{
    // A moment between the logos: the maker's is hidden from 5501 and the product's appears only
    // after 6299.
    RunTo(6000);
    EXPECT_TRUE(hvr4test::MatchesReferenceImage("tests/frontend/references", "intro-6000",
                                                m_screen->Draw(0xFF000000u), 1280, 960, kIntroTolerance));
}

class MainMenuPicture : public fetest::ScreenFixture
{
protected:
    void Check(const std::string& name)
    {
        CMFrontEnd frontEnd(WindowManager());
        m_screen->root->AddChild(&frontEnd);
        frontEnd.Restart();
        Frame();
        const auto image = m_screen->Draw(0xFF000000u);
        // frontEnd lives on the stack, so it must leave the root before this function returns. The
        // picture is drawn before that, while it is still attached.
        frontEnd.RemoveFromParent();
        EXPECT_TRUE(hvr4test::MatchesReferenceImage("tests/frontend/references", name, image, m_width,
                                                    m_height, kIntroTolerance));
    }
};

TEST_F(MainMenuPicture, At1280By960)
{
    Check("main-menu-1280x960");
}

class WideMainMenuPicture : public MainMenuPicture
{
protected:
    // googletest constructs the fixture before it calls SetUp, so the size is in place by then.
    WideMainMenuPicture() { m_width = 1920, m_height = 1080; }
};

TEST_F(WideMainMenuPicture, At1920By1080)
{
    Check("main-menu-1920x1080");
}

} // namespace
