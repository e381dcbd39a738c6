// Where the built-in hills put their cameras and floodlight masts. The jump
// view's own cameras stand where the view puts them: the landing-hill cameras
// at 25 m either side of the axis, the follow cameras 12 m beside the jumper.
// The hill data must keep its masts out of their way, and its judges' camera
// must look from the judges' tower, whatever the terrain under it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>

#include "hill/hill.h"
#include "hill/hill_camera.h"
#include "hill/hill_profile.h"
#include "tests/support/builtin_hills.h"
#include "tests/support/narrow_text.h"

namespace
{

// The landing-hill cameras stand 25 m from the axis; a mast nearer the axis
// stands in their view of the landing hill or beside the follow cameras.
constexpr float kCameraSide = 25.0f;
constexpr float kMastClearance = 2.0f;

class BuiltinHillCameras : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!std::filesystem::exists(hvr4test::GameFolder() / "Data Files" / "Keys.xml"))
            GTEST_SKIP() << "the program folder has not been built (target hvr4_game_data)";
    }
};

// Calls `visit` with the foot (x, z) of every mast of the hill's landing-hill
// lights, placed as the jump view places them.
template <typename Visit> void ForEachMast(const CMHill& hill, Visit visit)
{
    const CMHillProfile& landing = *hill.GetLandingProfile();
    for (uint32_t i = 0; i < hill.GetLandingLightsCount(); ++i)
    {
        const CMHillLandingLights& lights = hill.GetLandingLights(i);
        ASSERT_GT(lights.GetStep(), 0.0f);
        for (float x = landing.GetFirstX() + lights.GetX0(); x < landing.GetLastX() - 10.0f;
             x += lights.GetStep())
        {
            const float z = lights.IsLeftSide() ? hill.GetLandingLeftProfile()->GetExactY(x) + lights.GetD()
                                                : hill.GetLandingRightProfile()->GetExactY(x) - lights.GetD();
            visit(x, z);
        }
    }
}

} // namespace

TEST_F(BuiltinHillCameras, MastsStandBehindTheLandingHillAndFollowCameras)
{
    for (const char16_t* name : hvr4test::kBuiltinHillNames)
    {
        SCOPED_TRACE(hvr4test::Narrow(name));
        const CMHill& hill = hvr4test::SharedBuiltinHill(name);
        uint32_t masts = 0;
        ForEachMast(hill,
                    [&](float x, float z)
                    {
                        ++masts;
                        EXPECT_GE(std::fabs(z), kCameraSide + kMastClearance) << "mast at x " << x;
                    });
        EXPECT_GT(masts, 4u);
    }
}

// The judges' camera looks over the roofs of the five booths (x from d - 6 to
// d + 1.5, floor at the higher of the terrain and h above the landing hill,
// roof 2.3 m above the floor), from in front of their windows.
TEST_F(BuiltinHillCameras, JudgesCameraLooksFromAboveTheBooths)
{
    for (const char16_t* name : hvr4test::kBuiltinHillNames)
    {
        SCOPED_TRACE(hvr4test::Narrow(name));
        const CMHill& hill = hvr4test::SharedBuiltinHill(name);
        const CMHillJudgeTower& tower = hill.GetJudgeTower();
        ASSERT_TRUE(tower.IsDefined());
        const CMHillCamera* camera = hill.GetCamera(u"judge");
        ASSERT_NE(camera, nullptr);
        const CMVector3 eye = camera->GetPosition();
        const float d = tower.GetD();
        const float q = tower.GetQ();
        float floor = -1e30f;
        for (int k = 0; k < 5; ++k)
        {
            const float x = d - 1.5f * static_cast<float>(k);
            floor = std::max(
                {floor, hill.GetTerrainHeight(x, q), hill.GetLandingProfile()->GetExactY(x) + tower.GetH()});
        }
        EXPECT_GE(eye.x, d - 6.0f);
        EXPECT_LE(eye.x, d + 1.5f);
        EXPECT_GT(eye.y, floor + 2.3f + 0.5f);
        EXPECT_LT(eye.y, floor + 2.3f + 2.0f);
        // Towards the hill's axis from the windows, but not out over the hill.
        const float inFront = q > 0.0f ? q - eye.z : eye.z - q;
        EXPECT_GT(inFront, 0.5f);
        EXPECT_LT(inFront, 2.0f);
        // No mast beside it.
        ForEachMast(hill, [&](float x, float z)
                    { EXPECT_GT(std::hypot(x - eye.x, z - eye.z), 10.0f) << "mast at x " << x; });
    }
}
