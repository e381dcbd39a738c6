// The jump view without OpenGL, on a built-in hill with a simulation at rest:
// construction, cameras, sounds (read back from the sounds of a loopback
// output), scene assembly and placement, lines and banner, pose and update.
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/exception.h"
#include "core/matrix.h"
#include "engine/scene/light.h"
#include "engine/scene/material.h"
#include "engine/scene/mesh_object.h"
#include "engine/scene/scene.h"
#include "engine/scene/stencil_mesh_object.h"
#include "engine/sound/sound.h"
#include "engine/sound/sound_device.h"
#include "engine/world/cloud_layer.h"
#include "engine/world/crowd.h"
#include "hill/hill_profile.h"
#include "jump/countdown.h"
#include "jump/jumper_body.h"
#include "jump/screen/hud_elements.h"
#include "platform/audio_device.h"
#include "platform/image_decoder.h"
#include "tests/engine/graphics_test_support.h"
#include "tests/jump/screen/jump_view_test_support.h"

namespace
{

using viewtest::ViewTest;
using viewtest::Weather;


// Fixture for the tests that need no sound: they drive the view through its setters and read the
// result back through its getters. MakeView comes first. Tests of the view's own state, such as
// zoom or pose blending, stop there, while those that read scene objects, hill geometry or the
// posed jumper go on to Build or Ready.
class JumpViewTest : public ViewTest
{
};

// A view whose window manager plays into a loopback output, so that its
// sounds exist and can be read back.
class JumpViewSoundTest : public ViewTest
{
protected:
    // Builds on the base fixture: the loopback output has to be in place before MakeView, and
    // Ready needs the view that MakeView leaves in m_view.
    void SetUp() override
    {
        ViewTest::SetUp();
        // A skip raised in the base SetUp merely returns from that function, so without this check
        // the lines below would run on a fixture that was not set up.
        if (IsSkipped())
            return;
        // Two channels at 44100 Hz with 16 bits: the pitch test sizes its sample buffers and its
        // one-second count by these numbers.
        m_fixture->GetWindowManager()->GetSoundDevice()->InitWithOutput(platform::AudioDevice::OpenLoopback(), 2,
                                                                        44100, 16);
        MakeView();
        Ready();
    }

    // The pointer is not checked, so this may be called only after SetUp has opened the output and
    // made the view.
    CMSound& Sound(CMJumpView::SoundIndex index) { return *m_view->GetSound(index); }

    // One update with the wind, at least 0.05 s after the last adjustment.
    void UpdateWith(const CMVector3& wind)
    {
        m_wind.SetCurrentWind(wind);
        // 0.051 s passes the 0.05 s limit by itself, so this one call adjusts the loops however
        // little time had gathered before it.
        m_view->UpdateSounds(0.051f);
    }
};

} // namespace

TEST_F(JumpViewTest, FreshViewShowsCameraOneAndNoScene)
{
    CMJumpView& view = MakeView();
    EXPECT_EQ(view.GetCamera(), 1);
    EXPECT_EQ(view.GetLightCount(), 0u);
    EXPECT_EQ(view.GetVertexCount(), 0u);
    EXPECT_EQ(view.GetFaceCount(), 0u);
    EXPECT_TRUE(view.GetHeadModel()->IsVisible());
    EXPECT_FALSE(view.GetStartBannerMesh(0)->IsVisible());
    EXPECT_TRUE(view.GetDistanceLineMesh(0)->IsVisible());
    // Releasing a scene never built does nothing.
    view.ClearScene();
    EXPECT_EQ(view.GetHillMesh(), nullptr);
}

TEST_F(JumpViewTest, ZoomSettingsAreClampedPerCamera)
{
    CMJumpView& view = MakeView();
    // Camera 3 is not the default of 1, so the check after the call with index 12 can tell a
    // selection left alone from one that was reset.
    view.SelectCamera(3);
    const struct
    {
        // The limits belong to the camera: 10 is kept by camera 5 but cut to 4 by camera 3, and
        // 0.5 is raised to 0.7 by camera 3 but to 0.6 by camera 0. Values within the range, such
        // as 2.5 for camera 11, are stored unchanged.
        uint32_t camera;
        float zoom;
        float stored;
    } cases[] = {{5, 10.0f, 10.0f}, {3, 10.0f, 4.0f}, {3, 0.5f, 0.7f}, {0, 0.5f, 0.6f}, {0, 60.0f, 50.0f},
                 {11, 2.5f, 2.5f}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "camera " << c.camera << " zoom " << c.zoom);
        view.SetCameraZoomSetting(c.camera, c.zoom);
        EXPECT_FLOAT_EQ(view.GetCameraZoom(c.camera), c.stored);
    }
    // Index 12 is no camera: nothing changes, nothing is selected.
    view.SetCameraZoom(12, 3.0f);
    view.SelectCamera(12);
    EXPECT_EQ(view.GetCamera(), 3);
    // None of the cases above stores 3.0, so finding it here would mean that the write with index
    // 12 had landed on a real camera.
    for (uint32_t i = 0; i < CMJumpView::kCameraCount; ++i)
        EXPECT_NE(view.GetCameraZoom(i), 3.0f);
}

TEST_F(JumpViewTest, ZoomJumpsOnSelectionAndEasesWithoutOvershoot)
{
    CMJumpView& view = MakeView();
    view.SetCameraZoom(4, 3.0f);
    // Selecting a camera takes over its stored zoom at once. A zoom set afterwards on the selected
    // camera is a goal that ApplyCameraInput approaches.
    view.SelectCamera(4);
    EXPECT_FLOAT_EQ(view.GetCurrentZoom(), 3.0f);
    view.SetCameraZoom(4, 5.0f);
    // 10 per second of the remaining difference.
    view.ApplyCameraInput(0.05f);
    // From 3 to 5 the difference is 2, and 0.05 s at 10 per second covers half of it, giving 4.
    // The next step covers half of the remaining 1, giving 4.5.
    EXPECT_NEAR(view.GetCurrentZoom(), 4.0f, 1e-5f);
    view.ApplyCameraInput(0.05f);
    EXPECT_NEAR(view.GetCurrentZoom(), 4.5f, 1e-5f);
    // 0.5 s would give a factor of 5 and carry the zoom from 4.5 to 7, so the step has to be
    // limited to the remaining difference and end on 5.
    view.ApplyCameraInput(0.5f);
    EXPECT_FLOAT_EQ(view.GetCurrentZoom(), 5.0f);
}

TEST_F(JumpViewTest, OrbitIsKeptAsAnOffsetAndLimited)
{
    CMJumpView& view = MakeView();
    Ready();
    view.SelectCamera(1);
    view.UpdateCamera();
    // Without any input the orbit values read zero although the camera stands away from its
    // target: they are offsets added to the base placement.
    EXPECT_EQ(view.GetCameraAlpha(1), 0.0f);
    EXPECT_EQ(view.GetCameraBeta(1), 0.0f);
    EXPECT_EQ(view.GetCameraDistance(1), 0.0f);

    // The distance is added to a base offset about 12.39 m long. Adding -1000 would pass through
    // the target and is held at 0.5 m, and adding 5000 is held at 750 m.
    const struct
    {
        float distance;
        float low;
        float high;
    } cases[] = {{-1000.0f, 0.5f, 0.51f}, {5000.0f, 749.9f, 750.1f}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.distance);
        // UpdateCamera leaves the limited orbit in the camera's position, so it is cleared here or
        // the second case would start from the result of the first.
        view.SetCameraPosition(1, 0.0f, 0.0f, 0.0f);
        view.SetCameraDistance(1, c.distance);
        view.UpdateCamera();
        const CMVector3 target = view.GetShownVector(u"camera-target-position");
        // The stored position is relative to camera 1's base place, (1.8, 2.5, -12) from the
        // target. Adding that back gives the full offset whose length is limited.
        const CMVector3 offset = view.GetCameraPosition(1) + CMVector3(1.8f, 2.5f, -12.0f);
        EXPECT_GE(offset.Length(), c.low);
        EXPECT_LE(offset.Length(), c.high);
        EXPECT_GE((view.GetCameraEye() - target).Length(), c.low - 0.01f);
    }
}

TEST_F(JumpViewTest, CameraTwoFollowsTheSlopeAndReportsItNeutral)
{
    CMJumpView& view = MakeView();
    Ready();
    view.SelectCamera(2);
    view.SetCameraBeta2(2, 0.1f);
    // The slope changes between passes while the reported angle must stay 0.1. A slope left over
    // from an earlier pass would show up here as drift.
    for (const float angle : {-0.6f, -0.3f, 0.0f})
    {
        SCOPED_TRACE(angle);
        // The camera takes the slope from the pose under this name, so the test can set it
        // directly without moving the jumper along the hill.
        view.SetPoseValue(u"hill-angle", angle);
        view.UpdateCamera();
        EXPECT_FLOAT_EQ(view.GetSlopeAngle(), angle);
        // Behind the jumper the line of sight runs along +x: h = 1.
        EXPECT_NEAR(view.GetCameraBeta2(2), 0.1f, 1e-4f);
    }
    view.ResetSlopeAngle();
    EXPECT_EQ(view.GetSlopeAngle(), 0.0f);
}

TEST_F(JumpViewTest, FreeLookStartsWhereTheCameraLooksAndTurnsBack)
{
    CMJumpView& view = MakeView();
    Ready();
    view.SelectCamera(3);
    // Camera 3 has no free look: the call still returns the selected camera's number, but the flag
    // stays off.
    EXPECT_EQ(view.ToggleFreeLook(), 3);
    EXPECT_FALSE(view.GetCameraFreeLook(3));

    view.SelectCamera(0);
    view.UpdateCamera();
    // Both directions are normalised, so their dot product is the cosine of the angle between
    // them. The tolerance of 1e-4 used below allows a turn of about 0.8 degrees.
    const CMVector3 before = (view.GetCameraTarget() - view.GetCameraEye()).Normalized();
    EXPECT_EQ(view.ToggleFreeLook(), 0);
    EXPECT_TRUE(view.GetCameraFreeLook(0));
    view.UpdateCamera();
    const CMVector3 free = (view.GetCameraTarget() - view.GetCameraEye()).Normalized();
    // Switching to free look must not make the picture jump: its angles start from the direction
    // the camera had while it was following the target.
    EXPECT_NEAR(free.Dot(before), 1.0f, 1e-4f);

    // Look the other way, then switch free look off: within 0.5 s the view
    // is back on the target.
    view.SetCameraAlpha2(0, view.GetCameraAlpha2(0) + 2.5f);
    view.UpdateCamera();
    view.ToggleFreeLook();
    EXPECT_EQ(view.GetFreeLookReturnTime(), 0.0f);
    // Half of the 0.5 s return has passed, so the view must still be off the target: a dot product
    // under 0.999 means more than about 2.5 degrees. The next step brings the total to 0.55 s,
    // past the end.
    view.ApplyCameraInput(0.25f);
    view.UpdateCamera();
    const CMVector3 halfway = (view.GetCameraTarget() - view.GetCameraEye()).Normalized();
    EXPECT_LT(halfway.Dot(before), 0.999f);
    view.ApplyCameraInput(0.3f);
    view.UpdateCamera();
    const CMVector3 back = (view.GetCameraTarget() - view.GetCameraEye()).Normalized();
    EXPECT_NEAR(back.Dot(before), 1.0f, 1e-4f);
}

TEST_F(JumpViewSoundTest, LoopsFollowTheAirAndTheWind)
{
    // The air loop follows the speed through the air: 40000 Hz plus 500 per m/s, and a volume of
    // 0.1 plus 1/75 per m/s, so 30 m/s gives 55000 Hz and 0.5. The wind loop follows the wind
    // alone: plus 5000 Hz and 0.2 in volume per m/s, held at 50000 Hz and 1.0. At 2 m/s it has
    // reached its top pitch but only 0.8 in volume.
    const struct
    {
        float wind;
        uint32_t airHertz;
        float airVolume;
        uint32_t windHertz;
        float windVolume;
    } cases[] = {{0.0f, 40000, 0.1f, 40000, 0.4f},   {1.0f, 40500, 0.11333f, 45000, 0.6f},
                 {2.0f, 41000, 0.12667f, 50000, 0.8f}, {30.0f, 55000, 0.5f, 50000, 1.0f},
                 {40.0f, 60000, 0.63333f, 50000, 1.0f}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.wind);
        // A jumper at rest against a wind from +x.
        UpdateWith(CMVector3(c.wind, 0.0f, 0.0f));
        const float v = (m_simulation->GetJumperBody()->GetVelocity() - CMVector3(c.wind, 0.0f, 0.0f)).Length();
        // The air values in the table hold for a jumper who is not moving, so they are compared
        // only when the speed through the air equals the wind speed. The wind loop does not depend
        // on him and is checked in each case.
        if (std::fabs(v - c.wind) < 1e-3f)
        {
            EXPECT_EQ(Sound(CMJumpView::kAirSound).GetFrequency(), c.airHertz);
            EXPECT_NEAR(Sound(CMJumpView::kAirSound).GetVolume(), c.airVolume, 1e-4f);
        }
        EXPECT_EQ(Sound(CMJumpView::kWindSound).GetFrequency(), c.windHertz);
        EXPECT_NEAR(Sound(CMJumpView::kWindSound).GetVolume(), c.windVolume, 1e-4f);
    }
}

TEST_F(JumpViewSoundTest, AdjustsOnlyAfterMoreThanFiftyMilliseconds)
{
    // Starts from a known state: the loops are set for calm air and the time gathered since the
    // last adjustment is used up.
    UpdateWith(CMVector3());
    EXPECT_EQ(Sound(CMJumpView::kWindSound).GetFrequency(), 40000u);
    m_wind.SetCurrentWind(CMVector3(2.0f, 0.0f, 0.0f));
    m_view->UpdateSounds(0.0f);
    // Exactly 0.05 s has now gathered, which is not yet more than the limit, so the new wind must
    // not be heard. The further 0.001 s below tips it over.
    m_view->UpdateSounds(0.05f);
    EXPECT_EQ(Sound(CMJumpView::kWindSound).GetFrequency(), 40000u);
    m_view->UpdateSounds(0.001f);
    EXPECT_EQ(Sound(CMJumpView::kWindSound).GetFrequency(), 50000u);
    // The first update after a preparation adjusts at once.
    m_view->PrepareJump();
    m_wind.SetCurrentWind(CMVector3());
    // No time passes in this call, so the change back to 40000 Hz can come only from the
    // preparation having asked for an adjustment.
    m_view->UpdateSounds(0.0f);
    EXPECT_EQ(Sound(CMJumpView::kWindSound).GetFrequency(), 40000u);
    // At rest nothing slides.
    EXPECT_EQ(Sound(CMJumpView::kSkiSlideSound).GetVolume(), 0.0f);
}

// Every event of the simulation that has a sound.
constexpr CMJumpSimulation::Event kSoundEvents[] = {
    CMJumpSimulation::kEventStartLight, CMJumpSimulation::kEventTimeout,   CMJumpSimulation::kEventStart,
    CMJumpSimulation::kEventTakeoff,    CMJumpSimulation::kEventTouchdown, CMJumpSimulation::kEventBodyHit};

TEST_F(JumpViewSoundTest, EventsStartTheirSounds)
{
    // All six events are raised before a single update, which shows that one call serves several
    // events and does not stop at the first.
    for (const CMJumpSimulation::Event event : kSoundEvents)
        m_simulation->RaiseEvent(event);
    m_view->UpdateSounds(0.0f);
    const struct
    {
        CMJumpView::SoundIndex sound;
        // A negative volume marks a sound that is only checked for playing. The -1 is never
        // compared with the sound's own volume.
        float volume;
    } cases[] = {{CMJumpView::kLightSound, 0.5f},
                 {CMJumpView::kTimeoutSound, 0.5f},
                 {CMJumpView::kStartSound, 0.5f},
                 {CMJumpView::kTakeoffSound, 0.0f},
                 {CMJumpView::kLandingSound, 0.35f},
                 {CMJumpView::kBodyHitSound, -1.0f}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(static_cast<int>(c.sound));
        EXPECT_TRUE(Sound(c.sound).IsPlaying());
        if (c.volume >= 0.0f)
            EXPECT_NEAR(Sound(c.sound).GetVolume(), c.volume, 0.01f);
    }
    // The update must have taken the events it served. One left raised would be found again by a
    // later update and start its sound a second time.
    for (const CMJumpSimulation::Event event : kSoundEvents)
        EXPECT_FALSE(m_simulation->TakeEvent(event));
    m_view->StopSounds();
    EXPECT_FALSE(Sound(CMJumpView::kLightSound).IsPlaying());
}

// The air's pitch rises with the speed through the air: the rendered rush
// crosses zero more often at 40 m/s (played at 60000 Hz) than at rest
// (40000 Hz).
TEST_F(JumpViewSoundTest, AirPitchRisesWithSpeedOnTheOutput)
{
    // Silences the other sounds, so that the zero crossings counted below come from the air loop
    // alone.
    for (uint32_t i = 0; i < CMJumpView::kSoundCount; ++i)
    {
        if (i != CMJumpView::kAirSound)
            m_view->GetSound(i)->StopAndRewind();
    }
    platform::AudioDevice* output = m_fixture->GetWindowManager()->GetSoundDevice()->GetAudioDevice();
    // Renders 2048 frames and drops them, so whatever happens right at the change of pitch is not
    // counted, then renders one second. The samples are interleaved stereo, so stepping by 2
    // compares neighbouring samples of the first channel. A zero counts as positive.
    const auto crossings = [output]()
    {
        std::vector<int16_t> samples(2 * 2048);
        output->Render(samples.data(), 2048);
        samples.assign(2 * 44100, 0);
        output->Render(samples.data(), 44100);
        uint32_t count = 0;
        for (size_t i = 2; i < samples.size(); i += 2)
            count += (samples[i - 2] < 0) != (samples[i] < 0) ? 1 : 0;
        return count;
    };
    UpdateWith(CMVector3());
    // This has to follow UpdateWith, which sets the volume along with the pitch: 0.1 at rest and
    // about 0.63 at 40 m/s. Equal volumes leave pitch as the difference between the two counts.
    Sound(CMJumpView::kAirSound).SetVolume(1.0f);
    const uint32_t slow = crossings();
    UpdateWith(CMVector3(40.0f, 0.0f, 0.0f));
    Sound(CMJumpView::kAirSound).SetVolume(1.0f);
    const uint32_t fast = crossings();
    // Guards the comparison below: with a silent first recording, almost any second one would
    // pass.
    EXPECT_GT(slow, 100u);
    // The played rates differ by 60000 / 40000 = 1.5. Asking for 1.3 leaves room for a count that
    // does not scale exactly with the pitch.
    EXPECT_GT(static_cast<float>(fast), 1.3f * static_cast<float>(slow));
}

TEST_F(JumpViewTest, NightLevelDecidesTheLights)
{
    CMJumpView& view = MakeView();
    // Day and night are tried both with snow and without, on one view, so each later case also
    // checks that a build replaces the lights of the scene before it.
    const struct
    {
        float snowiness;
        float time;
        bool night;
    } cases[] = {{0.8f, 13.0f, false}, {0.8f, 23.0f, true}, {0.0f, 13.0f, false}, {0.0f, 1.0f, true}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.snowiness << " at " << c.time);
        Weather weather;
        weather.snowiness = c.snowiness;
        weather.timeOfDay = c.time;
        Build(weather);
        EXPECT_EQ(view.IsNight(), c.night);
        if (c.night)
            EXPECT_GT(view.GetLampLevel(), 0.0f);
        // Sun, moon, the start lamp first and five judge booths; stadium
        // spot lights and in-run lights only at night.
        EXPECT_EQ(view.GetLight(0), view.GetStartLight());
        if (c.night)
            EXPECT_GT(view.GetLightCount(), 8u);
        else
            EXPECT_EQ(view.GetLightCount(), 8u);
        EXPECT_GT(view.GetVertexCount(), 0u);
    }
}

TEST_F(JumpViewTest, TwoBuildsAreTheSame)
{
    CMJumpView& view = MakeView();
    // Gathers counts, cloud drift and spectator places into one list of floats. The lists are
    // compared exactly, without a tolerance, so whatever the build places by chance has to come
    // out the same from the same inputs.
    const auto snapshot = [&view]()
    {
        std::vector<float> values = {static_cast<float>(view.GetVertexCount()),
                                     static_cast<float>(view.GetFaceCount()),
                                     static_cast<float>(view.GetLightCount()),
                                     static_cast<float>(view.GetNearTreeCount()),
                                     static_cast<float>(view.GetFarTreeCount())};
        for (uint32_t i = 0; i < 3; ++i)
        {
            const CMCloudLayer& layer = *view.GetCloudLayer(i);
            values.push_back(layer.GetDriftVelocity().x);
            values.push_back(layer.GetDriftVelocity().z);
            values.push_back(layer.GetTextureShiftU());
        }
        for (const CMSpectator& s : view.GetSpectators()->GetSpectators())
        {
            values.push_back(s.position.x);
            values.push_back(s.position.z);
        }
        return values;
    };
    Build();
    const std::vector<float> first = snapshot();
    view.ClearScene();
    Build();
    EXPECT_EQ(snapshot(), first);
    // These two checks keep the comparison from passing on an empty scene: there must be
    // spectators and trees whose placement could have differed.
    EXPECT_GT(view.GetSpectators()->GetSpectators().size(), 10u);
    EXPECT_GT(view.GetNearTreeCount() + view.GetFarTreeCount(), 0u);
}

TEST_F(JumpViewTest, MirroredJudgeTowerLightsFaceTheOtherWay)
{
    // Lindvika's tower stands at q = -28.
    CMJumpView& view = MakeView();
    Build();
    // The expected z below holds for a tower on the negative side, so the test stops if the hill's
    // data no longer places it there.
    ASSERT_LT(m_hill->GetJudgeTower().GetQ(), 0.0f);
    const float q = m_hill->GetJudgeTower().GetQ();
    // Lights 3 to 7 are the five judge booths, 1.5 m apart along the hill: light 3 stands at d +
    // 0.75 and light 7 at d - 5.25. With q = -28 their z is -28.3.
    for (uint32_t i = 3; i < 8; ++i)
    {
        const platform::Light& light = view.GetLight(i)->GetDeviceLight();
        EXPECT_EQ(light.type, platform::LightType::Point);
        EXPECT_NEAR(light.position.z, q - 0.3f, 1e-4f);
        EXPECT_NEAR(light.position.x, m_hill->GetJudgeTower().GetD() - 1.5f * static_cast<float>(i - 3) + 0.75f,
                    1e-4f);
    }
}

TEST_F(JumpViewTest, FlagsOffMakeNoFlags)
{
    CMJumpView& view = MakeView();
    Build();
    EXPECT_NE(view.GetInrunFlag(), nullptr);
    // Each counted wind flag is placed twice, hence the factor of 2.
    EXPECT_EQ(view.GetWindFlagCount(), 2u * static_cast<uint32_t>(m_hill->GetWindFlags().GetCount()));
    SetFlagsSetting(false);
    // The setting is read while the scene is built, so the flags already standing are checked
    // again only after a new build.
    Build();
    EXPECT_EQ(view.GetInrunFlag(), nullptr);
    EXPECT_EQ(view.GetWindFlagCount(), 0u);
}

// Each banner mesh draws its lamp in its own colour, whatever the shared
// lamp material holds when it draws.
TEST_F(JumpViewTest, EachBannerMeshKeepsItsLampColour)
{
    CMJumpView& view = MakeView();
    Ready();
    // The rows are in the order of the banner meshes, which is also that of the timer states:
    // yellow, green, red.
    const float expected[3][3] = {{0.9f, 0.9f, 0.0f}, {0.0f, 0.85f, 0.0f}, {0.9f, 0.0f, 0.0f}};
    for (uint32_t i = 0; i < 3; ++i)
    {
        SCOPED_TRACE(i);
        uint32_t lamps = 0;
        for (const auto& group : view.GetStartBannerMesh(i)->GetGroups())
        {
            for (const auto& batch : group->drawBatches)
            {
                const CMMaterial* material = batch->material.Get();
                // With a start position of 0, rfind can match only at the beginning, so this tests
                // for the prefix. Batches without a material are passed over.
                if (material == nullptr || material->GetNameText().rfind(u"%startbanner-light", 0) != 0)
                    continue;
                ++lamps;
                EXPECT_FLOAT_EQ(material->GetEmissive().r, expected[i][0]);
                EXPECT_FLOAT_EQ(material->GetEmissive().g, expected[i][1]);
                EXPECT_FLOAT_EQ(material->GetEmissive().b, expected[i][2]);
            }
        }
        // Without this count, a mesh in which no lamp material was found would pass, as none of
        // the colour checks would have run.
        EXPECT_EQ(lamps, 1u);
    }
    EXPECT_TRUE(view.GetStartLight()->IsEnabled());
    // A second banner (another gate) keeps them apart as well.
    view.ShowStartBanner(static_cast<int32_t>(m_simulation->GetGate()) + 1);
    const CMMaterial* first = nullptr;
    for (const auto& group : view.GetStartBannerMesh(0)->GetGroups())
        for (const auto& batch : group->drawBatches)
            if (batch->material.Get() != nullptr &&
                batch->material->GetNameText().rfind(u"%startbanner-light", 0) == 0)
                first = batch->material.Get();
    ASSERT_NE(first, nullptr);
    // 0.9 is the green part of yellow. A lamp sharing the green banner's material would give 0.85,
    // and one sharing the red banner's would give 0.
    EXPECT_FLOAT_EQ(first->GetEmissive().g, 0.9f);
}

TEST_F(JumpViewTest, LinesShowOnlyOnTheHillAndWithTheirSwitch)
{
    CMJumpView& view = MakeView();
    Ready();
    const float f = m_hill->GetF();
    // A line is shown for distances above 0 and below f. Both ends are left out: f itself shows
    // nothing, f - 0.5 does.
    const struct
    {
        float distance;
        bool shown;
    } cases[] = {{0.0f, false}, {-5.0f, false}, {f, false}, {f + 10.0f, false}, {f - 0.5f, true}, {90.0f, true}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.distance);
        view.ShowWorldRecordLine(c.distance);
        // A line that is not to be shown has an empty mesh, so the vertex count tells the state
        // here, not the visibility flag.
        EXPECT_EQ(view.GetDistanceLineMesh(1)->GetVertexCount() > 0, c.shown);
        view.ShowQualifyLine(c.distance);
        EXPECT_EQ(view.GetDistanceLineMesh(5)->GetVertexCount() > 0, c.shown);
    }
    // Draws the line first, so that the call with the switch off has to remove existing vertices
    // and not merely refrain from adding them.
    view.ShowWorldRecordLine(90.0f);
    SetWrLineSetting(false);
    view.ShowWorldRecordLine(90.0f);
    EXPECT_EQ(view.GetDistanceLineMesh(1)->GetVertexCount(), 0u);
    SetWrLineSetting(true);
    // One switch governs both lead lines, meshes 3 and 4.
    SetLeadLineSetting(false);
    view.ShowLeadLine(90.0f);
    view.ShowSecondLeadLine(90.0f);
    EXPECT_EQ(view.GetDistanceLineMesh(3)->GetVertexCount(), 0u);
    EXPECT_EQ(view.GetDistanceLineMesh(4)->GetVertexCount(), 0u);
    // The switches are global and outlive the view, so they are put back for the tests that
    // follow.
    SetLeadLineSetting(true);
}

TEST_F(JumpViewTest, FractionBlendsTheShownPose)
{
    CMJumpView& view = MakeView();
    view.SetPoseVector(u"v", CMVector3(2.0f, 4.0f, 6.0f));
    view.SetPoseValue(u"a", 1.0f);
    // Makes the values set so far the older pose and sets the fraction to 0.5. The values set next
    // are the newer pose, so x is shown as halfway between 2 and 4, which is 3, and z as halfway
    // between 6 and 10, which is 8.
    view.PoseJumper(0.0f, false, 0.5f, 1.0f);
    view.SetPoseVector(u"v", CMVector3(4.0f, 8.0f, 10.0f));
    view.SetPoseValue(u"a", 3.0f);
    EXPECT_FLOAT_EQ(view.GetShownVector(u"v").x, 3.0f);
    EXPECT_FLOAT_EQ(view.GetShownVector(u"v").z, 8.0f);
    // The unblended getter still returns the older pose, 2, although 4 has been set since.
    EXPECT_FLOAT_EQ(view.GetPoseVector(u"v").x, 2.0f);
    EXPECT_FLOAT_EQ(view.GetShownValue(u"a"), 2.0f);
    // A name never set reads as zero.
    EXPECT_EQ(view.GetShownValue(u"never"), 0.0f);
}

TEST_F(JumpViewTest, HillAngleRampsOverTheTableEdge)
{
    CMJumpView& view = MakeView();
    Build();
    const float edge = m_hill->GetTakeoffZ();
    // The ramp runs from 2 m before the table edge to 18 m after it and blends the angles found at
    // its two ends. A quarter of the way along, at x1 + 5, the result is 0.75 * a1 + 0.25 * a2.
    const float x1 = edge - 2.0f;
    const float x2 = x1 + 20.0f;
    const float a1 = m_hill->GetHeightProfileAt(x1)->GetExactAngle(x1);
    const float a2 = m_hill->GetHeightProfileAt(x2)->GetExactAngle(x2);
    const struct
    {
        float x;
        float angle;
    } cases[] = {{x1, a1}, {x2, a2}, {x1 + 5.0f, 0.75f * a1 + 0.25f * a2}, {x1 + 10.0f, 0.5f * (a1 + a2)}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.x);
        EXPECT_NEAR(view.ComputeHillAngle(c.x), c.angle, 1e-4f);
    }
    // Past the end of the ramp the profile's own angle is returned unblended, hence the tighter
    // tolerance.
    EXPECT_NEAR(view.ComputeHillAngle(x2 + 10.0f),
                m_hill->GetHeightProfileAt(x2 + 10.0f)->GetExactAngle(x2 + 10.0f), 1e-6f);
}

TEST_F(JumpViewTest, StartLampStaysGreenAfterTheStart)
{
    CMJumpView& view = MakeView();
    Ready();
    CMCountdown& timer = *m_simulation->GetCountdown();
    timer.Reset();
    // The view reads the timer when it is updated, so an update has to follow every change of the
    // timer, even if no time passes.
    view.Update(0.0f, 1.0f);
    EXPECT_TRUE(view.GetStartBannerMesh(0)->IsVisible());
    timer.Update(1.0f);
    ASSERT_EQ(timer.GetState(), 1);
    view.Update(0.0f, 1.0f);
    EXPECT_TRUE(view.GetStartBannerMesh(1)->IsVisible());
    EXPECT_FALSE(view.GetStartBannerMesh(0)->IsVisible());
    // Stopping the timer gives the view's lamp state 3. There are just three banner meshes, so
    // state 3 goes on showing the green one, mesh 1.
    timer.Stop();
    view.Update(0.0f, 1.0f);
    EXPECT_EQ(view.GetStartLightState(), 3);
    EXPECT_TRUE(view.GetStartBannerMesh(1)->IsVisible());
    const platform::Light& light = view.GetStartLight()->GetDeviceLight();
    EXPECT_FLOAT_EQ(light.diffuse.r, 0.0f);
    EXPECT_FLOAT_EQ(light.diffuse.g, 0.4f);
}

TEST_F(JumpViewTest, ShadowsFollowTheJumperAtTheGate)
{
    CMJumpView& view = MakeView();
    Ready();
    view.Update(1.0f / 60.0f, 1.0f);
    // At the gate the jumper is on the in-run, far before the table edge.
    EXPECT_TRUE(view.GetInrunShadow(0)->IsVisible());
    EXPECT_FALSE(view.GetLandingShadow(0)->IsVisible());
    EXPECT_GT(view.GetViewTime(), -1.0f);
    view.ClearScene();
    EXPECT_EQ(view.GetSky(), nullptr);
    // The shadow objects belong to the view and not to the scene: ClearScene drops the sky but
    // must leave them in place.
    EXPECT_NE(view.GetInrunShadow(0), nullptr);
}

// The base eye of every camera on Wolkenried, worked out from the hill's
// own points as the camera rules give them, after one update without any
// offset, orbit or free look; only the ground clearance may lift it.
TEST_F(JumpViewTest, EveryCameraStandsAtItsBaseEye)
{
    CMJumpView& view = MakeView(u"Wolkenried-HS137-AUT");
    Ready();
    // No slope tilt for camera 2.
    view.SetPoseValue(u"hill-angle", 0.0f);
    CMHill& hill = *m_hill;
    const CMVector3 target = view.GetShownVector(u"camera-target-position");
    const CMMatrix4 eyes = view.GetShownMatrix(u"eyes");
    // The simulation was prepared with a start light time of 1000 ms.
    const float t = 1.0f + view.GetViewTime();
    const auto inrunY = [&](float x) { return hill.GetInrunProfile()->GetExactY(x); };
    // A camera defined by the hill's own data wins over the computed place. The fallback is an
    // argument and is therefore worked out in either case.
    const auto fixedOr = [&](const char16_t* type, const CMVector3& fallback)
    {
        const CMHillCamera* camera = hill.GetCamera(type);
        return camera != nullptr ? camera->GetPosition() : fallback;
    };
    const CMVector3 gate = hill.GetGatePosition(static_cast<int32_t>(m_simulation->GetGate()));
    const float judgeX = hill.GetJudgeTower().GetD() - 3.0f;
    const float q = hill.GetJudgeTower().GetQ();
    const float audienceX = hill.GetFPointX() + 5.0f;
    const float topX = hill.GetInrunTopX() + 10.0f;
    // Two slow sines of different periods are added, so the helicopter drifts by up to 145 m along
    // the hill around the K point and up to 140 m to the side.
    const float helicopterX =
        hill.GetKPointX() + 55.0f * std::sin(t / 30.0f + 0.5f) + 90.0f * std::sin(-0.05f * t);
    const float helicopterZ = 80.0f * std::sin(1.9f - t / 26.0f) + 60.0f * std::sin(0.025f * t + 0.2f);
    const struct
    {
        int32_t camera;
        CMVector3 eye;
        // The least height above the ground. Zero means that the camera is not lifted at all, as
        // with camera 3, which sits in the jumper's eyes.
        float clearance;
    } cameras[] = {
        {0, CMVector3(50.0f, 1.0f, -25.0f), 0.2f},
        {1, target + CMVector3(1.8f, 2.5f, -12.0f), 0.2f},
        {2, target + CMVector3(-7.0f, 0.0f, 0.0f), 0.2f},
        {3, CMVector3(eyes(3, 0), eyes(3, 1), eyes(3, 2)), 0.0f},
        {4,
         fixedOr(u"startgate",
                 CMVector3(gate.x + 2.0f,
                           hill.GetHeightProfileAt(gate.x + 2.0f)->GetExactY(gate.x + 2.0f) + 1.0f,
                           gate.z + 1.5f)),
         0.2f},
        {5,
         fixedOr(u"takeoff",
                 CMVector3(hill.GetTakeoffZ(), inrunY(hill.GetTakeoffZ()) + 0.12f, hill.GetInrunZ0())),
         0.2f},
        {6,
         fixedOr(u"judge", CMVector3(judgeX + 0.85f,
                                     std::max(hill.GetTerrainHeight(judgeX, q),
                                              hill.GetLandingProfile()->GetExactY(judgeX) +
                                                  hill.GetJudgeTower().GetH()) +
                                         1.7f,
                                     q > 0.0f ? q - 0.2f : q + 0.2f)),
         0.2f},
        {7,
         fixedOr(u"audience",
                 CMVector3(audienceX, hill.GetLandingProfile()->GetExactY(audienceX) + 1.7f,
                           q > 0.0f ? hill.GetLandingLeftProfile()->GetExactY(audienceX) + 0.1f
                                    : hill.GetLandingRightProfile()->GetExactY(audienceX) - 0.1f)),
         0.2f},
        // High above the top of the in-run: its height there plus 40 m and the sway.
        {8,
         CMVector3(topX + 40.0f + 55.0f * std::sin(3.1f - t / 7.0f) + 70.0f * std::sin(0.2f * t + 9.1f),
                   inrunY(topX) + 40.0f + 7.0f * std::sin(3.1f - 0.1388889f * t) +
                       10.0f * std::sin(0.17857143f * t + 1.8f),
                   55.0f * std::sin(6.2f - t / 8.0f) + 65.0f * std::sin(t / 4.0f + 5.7f)),
         10.0f},
        {9,
         CMVector3(helicopterX,
                   hill.GetTerrainHeight(helicopterX, helicopterZ) + 40.0f +
                       10.0f * std::sin(0.9f - t / 35.0f) + 7.0f * std::sin(0.02f * t + 2.2f),
                   helicopterZ),
         10.0f},
        {10, CMVector3(50.0f, 1.0f, 25.0f), 0.2f},
        {11, target + CMVector3(1.8f, 2.5f, 12.0f), 0.2f},
    };
    // Camera 6's expected eye has a meaning only if the hill has a judge tower or names a judge
    // camera.
    ASSERT_TRUE(hill.GetJudgeTower().IsDefined() || hill.GetCamera(u"judge") != nullptr);
    for (const auto& c : cameras)
    {
        SCOPED_TRACE(c.camera);
        view.SelectCamera(c.camera);
        view.UpdateCamera();
        CMVector3 expected = c.eye;
        if (c.clearance > 0.0f)
        {
            // Takes the highest ground among the point below the eye and four corners half a metre
            // away from it in x and z, so a slope or step right beside the camera counts too. The
            // eye is only ever raised: one already above that height plus the clearance keeps its
            // own.
            float ground = hill.GetGroundHeight(expected.x, expected.z);
            for (const float dx : {-0.5f, 0.5f})
            {
                for (const float dz : {-0.5f, 0.5f})
                    ground = std::max(ground, hill.GetGroundHeight(expected.x + dx, expected.z + dz));
            }
            expected.y = std::max(expected.y, ground + c.clearance);
        }
        const CMVector3 eye = view.GetCameraEye();
        EXPECT_NEAR(eye.x, expected.x, 0.01f);
        EXPECT_NEAR(eye.y, expected.y, 0.01f);
        EXPECT_NEAR(eye.z, expected.z, 0.01f);
    }
    // Camera 8 flies well above the in-run's top.
    view.SelectCamera(8);
    view.UpdateCamera();
    // The sway can take at most 7 + 10 m from the 40 m, which leaves 23 m above the in-run's top,
    // and the ground clearance can only add to that.
    EXPECT_GT(view.GetCameraEye().y, inrunY(topX) + 20.0f);
}

// The jumper's eyes pitch with the trunk lean the simulation shows, before
// they follow the head; camera 3 looks and stands up along them.
TEST_F(JumpViewTest, TheEyesPitchWithTheTrunkLean)
{
    CMJumpView& view = MakeView();
    Ready();
    m_simulation->MoveTrunkLean(0.3f, 1.0f);
    // Makes sure that the single move reached 0.3, as the expected matrix is built with the full
    // lean.
    ASSERT_FLOAT_EQ(m_simulation->GetTrunkLean(), 0.3f);
    view.PoseJumper(0.0f, true, 0.0f, 1.0f);
    // Vectors are rows here, so the factor on the left acts first: the lean turns the eyes about
    // their own x axis before the head's matrix places them. Swapping the factors would turn them
    // about the world's axis instead.
    const CMMatrix4 expected = CMMatrix4::RotationX(0.3f) * m_simulation->GetJumperBody()->GetEyesMatrix();
    const CMMatrix4 eyes = view.GetShownMatrix(u"eyes");
    for (int row = 0; row < 4; ++row)
    {
        for (int column = 0; column < 4; ++column)
            EXPECT_NEAR(eyes(row, column), expected(row, column), 1e-5f) << row << "," << column;
    }
    view.SelectCamera(3);
    view.UpdateCamera();
    // Row 1 of the eyes matrix is the camera's up direction, row 2 points backwards, against the
    // line of sight, and row 3 holds the position.
    EXPECT_NEAR(view.GetCameraUp().x, expected(1, 0), 1e-5f);
    EXPECT_NEAR(view.GetCameraUp().y, expected(1, 1), 1e-5f);
    EXPECT_NEAR(view.GetCameraUp().z, expected(1, 2), 1e-5f);
    // Left unnormalised on purpose of the check: the target has to lie exactly one row 2 away from
    // the eye, in the opposite direction.
    const CMVector3 look = view.GetCameraTarget() - view.GetCameraEye();
    EXPECT_NEAR(look.x, -expected(2, 0), 1e-4f);
    EXPECT_NEAR(look.y, -expected(2, 1), 1e-4f);
    EXPECT_NEAR(look.z, -expected(2, 2), 1e-4f);
}

// In every start timer state the lamp the HUD lights has the colour the
// gate's banner shows: which of red and green each has lit.
TEST_F(JumpViewTest, TheHudLampAndTheGateLampShowOneColour)
{
    const std::map<std::u16string, CMByteBuffer> entries =
        gfxtest::GeneratedEntries({u"Sprites\\startlight.png"});
    ASSERT_EQ(entries.size(), 1u);
    platform::DecodedImage image;
    const CMByteBuffer& bytes = entries.begin()->second;
    ASSERT_TRUE(platform::DecodeImage(bytes.data(), bytes.size(), image));
    CMJumpView& view = MakeView();
    Ready();
    CMStartLight hud(m_fixture->GetWindowManager(), 1140.0f, 12.0f);
    CMCountdown& timer = *m_simulation->GetCountdown();
    timer.Reset();
    for (const int32_t state : {0, 1, 2})
    {
        SCOPED_TRACE(state);
        // Small steps keep the timer from jumping over a state, and the check after the loop would
        // catch it if it did. The loop ends only because Update moves the state upwards.
        while (timer.GetState() < state)
            timer.Update(0.25f);
        ASSERT_EQ(timer.GetState(), state);
        view.Update(0.0f, 1.0f);
        hud.Update(timer.GetRemaining(), state);
        // Stays at -1 if no lamp is lit. The check after the loop stops the test then, before the
        // number is used to index the image.
        int32_t lamp = -1;
        for (uint32_t k = 0; k < 3; ++k)
            lamp = hud.IsLampLit(k) ? static_cast<int32_t>(k) : lamp;
        ASSERT_GE(lamp, 0);
        // The middle of the lamp's lit cell.
        const uint32_t pixel = image.pixels[9 * image.width + static_cast<uint32_t>(lamp) * 19 + 12];
        const bool red = ((pixel >> 16) & 0xFFu) > 128;
        const bool green = ((pixel >> 8) & 0xFFu) > 128;
        const platform::Light& light = view.GetStartLight()->GetDeviceLight();
        // Red and green together tell the three colours apart: yellow has both, the other two have
        // one each. Comparing colours and not indices leaves the order of the HUD's lamps free.
        EXPECT_EQ(red, light.diffuse.r > 0.0f);
        EXPECT_EQ(green, light.diffuse.g > 0.0f);
        EXPECT_TRUE(view.GetStartBannerMesh(state)->IsVisible());
    }
}

TEST(JumpViewProfiles, ViewProfileAtTakesTheNearerAcrossAGap)
{
    CMHill& hill = hvr4test::SharedBuiltinHill(u"Lindvika-HS104-NOR");
    const float x = 20.0f;
    // The addresses are compared, so the function has to return the hill's own profile object and
    // not a copy of it.
    EXPECT_EQ(&ViewProfileAt(hill, x), hill.GetLandingProfile());
    EXPECT_EQ(&ViewProfileAt(hill, -20.0f), hill.GetInrunProfile());
    // Positions far beyond either end still give a profile, the one on that side, so a caller gets
    // a valid reference for any x tried here.
    EXPECT_EQ(&ViewProfileAt(hill, -1e6f), hill.GetInrunProfile());
    EXPECT_EQ(&ViewProfileAt(hill, 1e6f), hill.GetLandingProfile());
}
