// The wind meter and the jump screen's wind display: their arrow's matrix,
// the speed text and their sizes.
#include <cmath>
#include <memory>
#include <numbers>

#include <gtest/gtest.h>

#include "core/matrix.h"
#include "engine/scene/mesh_object.h"
#include "gui/label.h"
#include "gui/scene_view.h"
#include "gui/wind_widgets.h"
#include "tests/gui/widget_fixture.h"

namespace
{

using guitest::WidgetFixture;

// Returns a reference into the mesh, so it is valid only as long as the mesh lives.
const CMMatrix4& World(CMMeshObject* mesh)
{
    return mesh->GetTransform();
}

TEST(JumpWindDisplay, TurnsTheArrowAndPrintsTheSpeed)
{
    WidgetFixture fixture;
    auto* display = fixture.Add(std::make_unique<CMJumpWindDisplay>(fixture.GetWindowManager(), 10, 10));
    // Row 0 is the horizontal direction divided by its length and row 2 is the same turned by a
    // right angle: (3, 0, 4) gives (0.6, 0, 0.8) and (-0.8, 0, 0.6). The speed uses all three
    // parts, so a wind straight up still reads 2.0.
    const struct
    {
        float x, y, z;
        const char16_t* text;
        float row0[3];
        float row2[3];
    } cases[] = {
        {0, 0, 0, u"0.0 m/s", {1, 0, 0}, {0, 0, 1}},
        {3, 0, 4, u"5.0 m/s", {0.6f, 0, 0.8f}, {-0.8f, 0, 0.6f}},
        {-2, 0, 0, u"2.0 m/s", {-1, 0, 0}, {0, 0, -1}},
        // Straight up: no horizontal direction, rows of zeros, no NaN.
        {0, 2, 0, u"2.0 m/s", {0, 0, 0}, {0, 0, 0}},
    };
    for (const auto& c : cases)
    {
        display->Update(c.x, c.y, c.z);
        EXPECT_EQ(display->GetSpeedLabel()->GetText(), c.text);
        const CMMatrix4& m = World(display->GetArrow());
        for (int i = 0; i < 3; ++i)
        {
            EXPECT_NEAR(m(0, i), c.row0[i], 1e-6f) << c.x << "," << c.y << "," << c.z;
            EXPECT_NEAR(m(2, i), c.row2[i], 1e-6f) << c.x << "," << c.y << "," << c.z;
            EXPECT_FALSE(std::isnan(m(0, i)));
        }
        // The arrow turns about the vertical axis only, so this entry stays exactly 1.
        EXPECT_EQ(m(1, 1), 1.0f);
    }
    display->Update(0, 0, 0);
    // A calm wind is stored with a tiny x, which gives the arrow a direction, (1, 0, 0), while the
    // text still rounds to 0.0. Reset stores a true zero instead.
    EXPECT_EQ(display->GetWind().x, 0.01f);
    display->Reset();
    EXPECT_EQ(display->GetWind().x, 0.0f);
    EXPECT_EQ(display->GetSpeedLabel()->GetText(), u"0.0 m/s");
}

TEST(WindMeter, TurnsItsNeedleToTheAngle)
{
    WidgetFixture fixture;
    auto* meter = fixture.Add(std::make_unique<CMWindMeter>(fixture.GetWindowManager(), 10, 10));
    // At a quarter turn the cosine is 0 and the sine 1, which shows the sign of each sine entry.
    meter->SetWind(std::numbers::pi_v<float> / 2);
    const CMMatrix4& m = World(meter->GetNeedle());
    EXPECT_NEAR(m(0, 0), 0.0f, 1e-6f);
    EXPECT_NEAR(m(0, 2), 1.0f, 1e-6f);
    EXPECT_NEAR(m(2, 0), -1.0f, 1e-6f);
}

struct Sizes
{
    uint32_t width, height;
    float meterWidth, viewWidth, displayWidth;
};

class WindSizes : public testing::TestWithParam<Sizes>
{
};

TEST_P(WindSizes, KeepTheirProportionsOnWideScreens)
{
    WidgetFixture fixture(GetParam().width, GetParam().height);
    auto* meter = fixture.Add(std::make_unique<CMWindMeter>(fixture.GetWindowManager(), 10, 10));
    // The expected widths are rounded to two decimals, hence the tolerance. Heights do not change
    // with the screen and are compared exactly.
    EXPECT_NEAR(meter->GetWidth(), GetParam().meterWidth, 0.05f);
    EXPECT_EQ(meter->GetHeight(), 60.0f);
    EXPECT_NEAR(meter->GetView()->GetWidth(), GetParam().viewWidth, 0.05f);
    auto* display = fixture.Add(std::make_unique<CMJumpWindDisplay>(fixture.GetWindowManager(), 10, 100));
    EXPECT_NEAR(display->GetWidth(), GetParam().displayWidth, 0.05f);
    // The inner parts scale with the display: at a width of 109.09 the view is about 105.45 wide
    // and the label's x is about 101.82.
    EXPECT_NEAR(display->GetView()->GetWidth(), 116.0f * GetParam().displayWidth / 120.0f, 0.05f);
    EXPECT_EQ(display->GetView()->GetHeight(), 92.0f);
    EXPECT_NEAR(display->GetSpeedLabel()->GetX(), 112.0f * GetParam().displayWidth / 120.0f, 0.05f);
}

// At 1280 x 800 the outer widths are divided by 1.1, 60 to 54.55 and 120 to 109.09. The meter's
// view is divided by it twice, 60 to 49.59.
INSTANTIATE_TEST_SUITE_P(Screens, WindSizes,
                         testing::Values(Sizes{1280, 960, 60.0f, 60.0f, 120.0f},
                                         Sizes{1280, 800, 54.55f, 49.59f, 109.09f}));

} // namespace
