// The jumper preview without OpenGL: its assembly, the drag through the
// window manager's mouse dispatch, the decay of the turn with a clock of the
// test's own, the tilt's limits and the suit cut.
#include "core/math_constants.h"
#include "jumpers/jumper_preview.h"

#include <cmath>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "engine/app/clock.h"
#include "engine/graphics/texture.h"
#include "engine/scene/mesh_object.h"
#include "engine/scene/scene.h"
#include "engine/scene/skeleton.h"
#include "engine/sprites/cursor.h"
#include "jumpers/bib_renderer.h"
#include "jumpers/jumper_models.h"
#include "jumpers/outfit_texture_builder.h"
#include "platform/input_messages.h"
#include "tests/engine/ui_fixture.h"
#include "tests/jumpers/figure_test_support.h"
#include "tests/jumpers/jumper_test_support.h"
#include "tests/support/user_folder_test.h"

namespace
{

// About 1.496 radians, or 85.7 degrees, so a little short of a quarter turn. The tilt test expects
// the pitch to come to rest on exactly this value, with either sign.
constexpr float kLimit = 0.4761905f * kPi;

// Compares element by element with an absolute tolerance, because the expected matrices are
// multiplied up here and may differ from the preview's own in the last bits of a float.
bool NearMatrix(const CMMatrix4& a, const CMMatrix4& b)
{
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
            if (std::fabs(a(row, column) - b(row, column)) > 1.0e-5f)
                return false;
    return true;
}

class PreviewTest : public hvr4test::UserFolderTest
{
protected:
    // A skip returns from here before anything is built. GoogleTest still calls TearDown after it,
    // with the pointers null. The folder scope is entered before Make, which registers the models.
    void SetUp() override
    {
        UserFolderTest::SetUp();
        if (!jumpertest::HasBuiltGameFolder())
            GTEST_SKIP() << "the program folder has not been built (target hvr4_game_data)";
        m_folder = std::make_unique<jumpertest::ProgramFolderScope>();
        Make(1280, 960);
    }

    // Takes things down in the reverse order of their making. The root holds a plain pointer to
    // the preview, so the link is cut before the preview is destroyed, and the models are let go
    // while the device with their cache still exists.
    void TearDown() override
    {
        if (m_preview != nullptr)
            m_fixture->GetRoot()->RemoveChild(m_preview.get());
        m_preview.reset();
        m_models = CMJumperModels();
        m_fixture.reset();
        m_folder.reset();
        UserFolderTest::TearDown();
    }

    // Can be called again within a test to get another back buffer size: the old preview, models
    // and fixture are released first, in the same order as in TearDown. The preview covers x 200
    // to 600 and y 100 to 700, which decides the mouse positions that hit it.
    void Make(uint32_t width, uint32_t height)
    {
        if (m_preview != nullptr)
            m_fixture->GetRoot()->RemoveChild(m_preview.get());
        m_preview.reset();
        m_models = CMJumperModels();
        m_fixture = std::make_unique<uitest::UiFixture>(width, height);
        // The mouse reaches elements while the cursor shows.
        m_fixture->GetDevice()->GetCursor()->SetVisible(true);
        m_models = RegisterJumperModels(*m_fixture->GetDevice()->GetModelCache());
        // The clock reads m_time from here on, so time passes just when a test says so. The Tick
        // takes in the starting value before the preview is made, so that the first Frame is
        // measured from there.
        m_fixture->GetWindowManager()->GetClock()->SetTimeSource([this] { return m_time; });
        m_fixture->GetWindowManager()->GetClock()->Tick();
        m_preview =
            std::make_unique<CMJumperPreview>(m_fixture->GetWindowManager(), 200.0f, 100.0f, 400.0f, 600.0f);
        m_fixture->GetRoot()->AddChild(m_preview.get());
    }

    // The clock must tick before Update, or the preview would still work with the time of the
    // previous frame. Zero milliseconds is allowed and gives a frame in which no time has passed.
    void Frame(uint32_t milliseconds)
    {
        m_time += milliseconds;
        m_fixture->GetWindowManager()->GetClock()->Tick();
        m_preview->Update();
    }

    // A mouse record at a virtual position (the back buffer is 1280 x 960).
    bool Mouse(uint32_t message, uint32_t x, uint32_t y, uint32_t buttons)
    {
        // The position is packed as in a Windows mouse message, y in the upper 16 bits and x in
        // the lower: (700, 300) becomes 0x012C02BC. An x above 65535 or a negative one would spill
        // into y.
        return m_fixture->GetWindowManager()->DispatchMouse(message, buttons, (y << 16) | x, 0);
    }

    std::unique_ptr<jumpertest::ProgramFolderScope> m_folder;
    std::unique_ptr<uitest::UiFixture> m_fixture;
    CMJumperModels m_models;
    std::unique_ptr<CMJumperPreview> m_preview;
    uint32_t m_time = 1000;
};

TEST_F(PreviewTest, TheFigureIsAssembledFacingTheViewer)
{
    EXPECT_EQ(m_preview->GetBib().GetName(), u"Default");
    EXPECT_EQ(m_preview->GetBib().GetVariant(), u"Default");
    EXPECT_TRUE(m_preview->IsModernCut());
    // Half a turn brings the figure round to the viewer, and the pitch of 0.15 tilts it by about
    // 8.6 degrees. The matrices further down are built from these two values.
    EXPECT_FLOAT_EQ(m_preview->GetYaw(), kPi);
    EXPECT_FLOAT_EQ(m_preview->GetPitch(), 0.15f);
    EXPECT_FALSE(m_preview->IsDragging());
    for (CMMeshObject* mesh : {m_preview->GetFigure().GetBody(), m_preview->GetFigure().GetHead(),
                               m_preview->GetFigure().GetLeftSki(), m_preview->GetFigure().GetRightSki()})
    {
        EXPECT_TRUE(mesh->IsVisible());
        EXPECT_GT(mesh->GetVertexCount(), 500u);
    }
    // The feet turned 5 degrees about the ankles' axis.
    const CMMatrix4 feet = CMMatrix4::Translation(0.0f, 1.01f, 0.01f) * CMMatrix4::RotationX(kPi / 36.0f) *
                           CMMatrix4::Translation(0.0f, -1.01f, -0.01f);
    EXPECT_TRUE(NearMatrix(m_preview->GetFigure().GetBodySkeleton()->FindJoint(u"lankle")->GetPose(), feet));
    EXPECT_TRUE(NearMatrix(m_preview->GetFigure().GetBodySkeleton()->FindJoint(u"rankle")->GetPose(), feet));
    EXPECT_TRUE(NearMatrix(m_preview->GetFigure().GetBodySkeleton()->FindJoint(u"lknee")->GetPose(),
                           CMMatrix4::Identity()));
    // The camera: A is 1 on a 4:3 display.
    const CMScene& scene = *m_preview->GetPreviewScene();
    // With A at 1 the angle is about 0.816 radians, or 46.8 degrees. The aspect is that of the
    // preview's own rectangle, 400 by 600, not that of the display.
    EXPECT_FLOAT_EQ(scene.GetFieldOfView(), kPi * 0.25974026f);
    EXPECT_FLOAT_EQ(scene.GetAspect(), 400.0f / 600.0f);
    EXPECT_FLOAT_EQ(scene.GetNear(), 0.1f);
    EXPECT_FLOAT_EQ(scene.GetFar(), 6.0f);
    EXPECT_FLOAT_EQ(scene.GetEyePosition().z, 2.6f);
    EXPECT_TRUE(scene.IsVisible());
    // The figure and the skis standing beside it.
    const CMMatrix4 figure = CMMatrix4::RotationY(kPi) * CMMatrix4::RotationX(0.15f);
    EXPECT_TRUE(NearMatrix(m_preview->GetFigure().GetBody()->GetTransform(), figure));
    EXPECT_TRUE(NearMatrix(m_preview->GetFigure().GetHead()->GetTransform(), figure));
    // The skis have the body's matrix as their last factor, so they turn and tilt together with
    // the figure. Their own part differs between left and right just in the sign of the 0.3 shift
    // in x.
    EXPECT_TRUE(NearMatrix(m_preview->GetFigure().GetLeftSki()->GetTransform(),
                           CMMatrix4::RotationX(1.8f) * CMMatrix4::Translation(0.3f, 0.0f, -0.3f) * figure));
    EXPECT_TRUE(NearMatrix(m_preview->GetFigure().GetRightSki()->GetTransform(),
                           CMMatrix4::RotationX(1.8f) * CMMatrix4::Translation(-0.3f, 0.0f, -0.3f) * figure));
}

TEST_F(PreviewTest, OnAWideDisplayTheFieldOfViewWidens)
{
    Make(1920, 1080);
    // The width of the display measured against 4:3: 0.75 x 1920 / 1080 is 1.333, while 1280 x 960
    // gives 1. It scales both values, so the angle grows to about 62.3 degrees and the aspect from
    // 0.667 to 0.889.
    const float a = 0.75f * 1920.0f / 1080.0f;
    EXPECT_FLOAT_EQ(m_preview->GetPreviewScene()->GetFieldOfView(), kPi * a * 0.25974026f);
    EXPECT_FLOAT_EQ(m_preview->GetPreviewScene()->GetAspect(), 400.0f / 600.0f * a);
}

TEST_F(PreviewTest, AMoveWithoutTheButtonChangesNothing)
{
    EXPECT_FALSE(m_preview->OnMouseMove(300.0f, 300.0f, 0, 0));
    // The second move lies 200 to the right and 100 up from the first. Taken as a drag it would
    // leave an impulse that the following frame would turn into yaw and pitch.
    EXPECT_FALSE(m_preview->OnMouseMove(500.0f, 200.0f, 0, 0));
    Frame(16);
    EXPECT_FLOAT_EQ(m_preview->GetYaw(), kPi);
    EXPECT_FLOAT_EQ(m_preview->GetPitch(), 0.15f);
}

TEST_F(PreviewTest, ADragTurnsTheFigureAndTheTurnDiesAwayAfterRelease)
{
    CMWindowManager* wm = m_fixture->GetWindowManager();
    // The press has to hit the preview's rectangle, as it is this press that gives it the mouse
    // capture. The moves that follow leave the rectangle at the eighth step, where x is 620.
    EXPECT_TRUE(Mouse(kInputLeftButtonDown, 300, 300, kMouseStateLeft));
    EXPECT_TRUE(m_preview->IsDragging());
    EXPECT_EQ(wm->GetMouseCapture(), m_preview.get());
    float yaw = m_preview->GetYaw();
    float previous = 0.0f;
    for (uint32_t step = 1; step <= 10; ++step)
    {
        // Outside the element too: the preview holds the mouse.
        Mouse(kInputMouseMove, 300 + 40 * step, 300, kMouseStateLeft);
        Frame(16);
        // Each move is an impulse of 40 x 0.02, folded in by 1 - 0.95^3.2.
        const float keep = std::pow(0.95f, 3.2f);
        // The factor kept is about 0.849, so the velocity is 0.121 after the first frame and 0.224
        // after the second, creeping up towards the impulse of 0.8. The previous value is read
        // back from the preview, so rounding errors do not add up over the ten steps.
        EXPECT_NEAR(m_preview->GetYawVelocity(), (1.0f - keep) * 0.8f + keep * previous, 1.0e-5f);
        previous = m_preview->GetYawVelocity();
        // The yaw wraps at a full turn, so a plain difference can be negative although the figure
        // turned on. Going from 6.2 to 0.1 gives -6.1; with 4 pi added and whole turns removed,
        // 0.18 remains. Both yaws are smaller than 2 pi in size, so 4 pi is enough to make the sum
        // positive.
        EXPECT_GT(std::fmod(m_preview->GetYaw() - yaw + 4.0f * kPi, 2.0f * kPi), 0.0f);
        yaw = m_preview->GetYaw();
        EXPECT_LT(std::fabs(m_preview->GetYaw()), 2.0f * kPi);
    }
    // The release at x 700 is outside the rectangle and still reaches the preview through the
    // capture, which must be given up with it.
    EXPECT_TRUE(Mouse(kInputLeftButtonUp, 700, 300, 0));
    EXPECT_FALSE(m_preview->IsDragging());
    EXPECT_EQ(wm->GetMouseCapture(), nullptr);
    // At the drag's factor of 0.849 a frame, 200 frames shrink the velocity far below the bound
    // checked after the loop. The comparison allows equality, since a tiny value may stop
    // changing.
    for (int frame = 0; frame < 200; ++frame)
    {
        const float velocity = m_preview->GetYawVelocity();
        Frame(16);
        EXPECT_LE(m_preview->GetYawVelocity(), velocity);
        EXPECT_LT(std::fabs(m_preview->GetYaw()), 2.0f * kPi);
    }
    EXPECT_LT(m_preview->GetYawVelocity(), 1.0e-4f);
    // The pitch was never touched.
    EXPECT_FLOAT_EQ(m_preview->GetPitch(), 0.15f);
}

TEST_F(PreviewTest, AFrameOfNoTimeKeepsTheVelocitiesAndAddsThem)
{
    m_preview->OnLeftDown(300.0f, 300.0f, 0, 0);
    // Moves in both directions, so that neither velocity is zero. The handlers are called
    // directly, as the dispatch plays no part in this test.
    m_preview->OnMouseMove(330.0f, 320.0f, 0, 0);
    Frame(10);
    m_preview->OnLeftUp(330.0f, 320.0f, 0, 0);
    const float yawVelocity = m_preview->GetYawVelocity();
    const float pitchVelocity = m_preview->GetPitchVelocity();
    const float yaw = m_preview->GetYaw();
    const float pitch = m_preview->GetPitch();
    ASSERT_GT(yawVelocity, 0.0f);
    // With no time passed the decay factor is 0.95 to the power of 0, which is 1, so the
    // velocities stay. They are still added once in full: a velocity is an angle per Update, not
    // per second. The yaw wraps at a full turn, while the pitch is simply summed.
    Frame(0);
    EXPECT_FLOAT_EQ(m_preview->GetYawVelocity(), yawVelocity);
    EXPECT_FLOAT_EQ(m_preview->GetPitchVelocity(), pitchVelocity);
    EXPECT_FLOAT_EQ(m_preview->GetYaw(), std::fmod(yaw + yawVelocity, 2.0f * kPi));
    EXPECT_FLOAT_EQ(m_preview->GetPitch(), pitch + pitchVelocity);
}

TEST_F(PreviewTest, TheTiltStopsAtTheLimitEitherWay)
{
    for (const float direction : {1.0f, -1.0f})
    {
        // The second direction must not start from the limit and the motion that the first one
        // ended with.
        m_preview->ResetView();
        m_preview->OnLeftDown(300.0f, 400.0f, 0, 0);
        for (int step = 1; step <= 30; ++step)
        {
            // The y runs to 1300 one way and to -500 the other. A packed mouse record could not
            // carry the negative values, so the handler is called directly. The 30 steps are far
            // more than the tilt needs to reach its limit.
            m_preview->OnMouseMove(300.0f, 400.0f + direction * 30.0f * step, 0, 0);
            Frame(16);
            EXPECT_LE(std::fabs(m_preview->GetPitch()), kLimit);
        }
        m_preview->OnLeftUp(300.0f, 0.0f, 0, 0);
        EXPECT_FLOAT_EQ(m_preview->GetPitch(), direction * kLimit);
        const CMMatrix4 figure =
            CMMatrix4::RotationY(m_preview->GetYaw()) * CMMatrix4::RotationX(direction * kLimit);
        EXPECT_TRUE(NearMatrix(m_preview->GetFigure().GetBody()->GetTransform(), figure));
    }
}

TEST_F(PreviewTest, TheClassicCutChangesOnlyTheBody)
{
    CMMeshObject* modern = m_preview->GetFigure().GetBody();
    const uint32_t modernVertices = modern->GetVertexCount();
    CMMeshObject* head = m_preview->GetFigure().GetHead();
    // Turns the figure away from its starting yaw first; otherwise a change of cut that reset the
    // view would go unnoticed.
    m_preview->OnLeftDown(300.0f, 300.0f, 0, 0);
    m_preview->OnMouseMove(350.0f, 300.0f, 0, 0);
    Frame(16);
    m_preview->OnLeftUp(350.0f, 300.0f, 0, 0);
    const float yaw = m_preview->GetYaw();
    m_preview->SetSuitCut(false);
    EXPECT_FALSE(m_preview->IsModernCut());
    EXPECT_NE(m_preview->GetFigure().GetBody(), modern);
    EXPECT_EQ(m_preview->GetFigure().GetHead(), head);
    EXPECT_TRUE(m_preview->GetFigure().GetBody()->IsVisible());
    EXPECT_NE(m_preview->GetFigure().GetBody()->GetVertexCount(), modernVertices);
    EXPECT_FLOAT_EQ(m_preview->GetYaw(), yaw);
    // No frame has run since the change, so the new body must have been given the figure's
    // transform by SetSuitCut itself.
    EXPECT_TRUE(NearMatrix(m_preview->GetFigure().GetBody()->GetTransform(),
                           m_preview->GetFigure().GetHead()->GetTransform()));
    m_preview->SetSuitCut(true);
    EXPECT_EQ(m_preview->GetFigure().GetBody()->GetVertexCount(), modernVertices);
}

TEST_F(PreviewTest, ABibThatCannotBeLoadedPrintsOnRed)
{
    EXPECT_FALSE(m_preview->SetBib(u"No such bib", u"Default", false));
    EXPECT_TRUE(m_preview->GetBib().GetName().empty());
    m_preview->SetBibName(u"Jon Eik");
    m_preview->SetBibNation(u"N/A");
    m_preview->RenderBib();
    CMResourceRef<CMTexture> front(m_fixture->GetDevice()->GetTextureCache()->GetNamedTexture(u"%bib-front"));
    // The pixel in row 5, column 5 of a texture 512 wide, as 0xAARRGGBB. Red is in bits 16 to 23,
    // and a lower half of zero means there is neither green nor blue.
    const uint32_t corner = front->GetDeviceTexture()->GetLevelPixels(0)[5 * 512 + 5];
    // Red, shaded.
    EXPECT_GT((corner >> 16) & 0xff, 0x90u);
    EXPECT_EQ(corner & 0xffffu, 0u);
    // The built-in bib is back with the fallback.
    EXPECT_TRUE(m_preview->SetBib(u"Default", u"Default", false));
    m_preview->RenderBib();
    EXPECT_NE(front->GetDeviceTexture()->GetLevelPixels(0)[5 * 512 + 5] & 0xffffu, 0u);
}

// What the owner screens show: the bib's "Default" variant, else the
// built-in "Default" bib; a bib that cannot be read or printed is replaced
// too, and its failure told.
TEST_F(PreviewTest, WearBibFallsBackToTheBuiltInDefaultAndTellsWhy)
{
    // The bib names a picture that is written just for the "Picture" case. "Fine" is worn without
    // a message although its p.png does not exist: a missing picture is accepted, an unreadable
    // one is not.
    const std::string bib = "<bib version=\"HVR4-1.11.0\"><front texture=\"p.png\"/></bib>";
    const struct
    {
        const char16_t* name;
        const char* variant;
        std::string file;
        bool brokenPicture;
        const char16_t* worn;
        std::u16string message;
    } cases[] = {
        {u"Fine", "Default", bib, false, u"Fine", u""},
        {u"Leader", "Leader", bib, false, u"Default", u""},
        {u"Malformed", "Default", "<bib version=", false, u"Default", u"Invalid file: "},
        {u"Bad:Name", "Default", bib, false, u"Default", u"Invalid file: Invalid bib name \"Bad:Name\""},
        {u"Picture", "Default", bib, true, u"Default", u"Graphics device exception."},
    };
    UserFolder(u"Custom Outfits");
    UserFolder(u"Custom Outfits\\Bibs");
    for (const auto& c : cases)
    {
        SCOPED_TRACE(hvr4test::U8(c.name));
        const std::u16string folder = UserFolder(u"Custom Outfits\\Bibs\\" + std::u16string(c.name));
        hilltest::WriteOnDisk(folder + hvr4test::U16(c.variant) + u".xml", c.file);
        if (c.brokenPicture)
            hilltest::WriteOnDisk(folder + u"p.png", "not a picture");
        const std::u16string message = m_preview->WearBib(c.name, true);
        EXPECT_EQ(hvr4test::U8(message.substr(0, c.message.size())), hvr4test::U8(c.message));
        // An empty expectation matches the start of whatever message comes back, so the check
        // above proves nothing for it. This one makes sure that success and the missing "Default"
        // variant stay silent.
        EXPECT_EQ(c.message.empty(), message.empty());
        EXPECT_EQ(m_preview->GetBib().GetName(), c.worn);
        EXPECT_EQ(m_preview->GetBib().IsCustom(), c.worn != std::u16string(u"Default"));
    }
    // A bib already worn whose picture breaks: printing it again falls back.
    EXPECT_EQ(m_preview->WearBib(u"Fine", true), u"");
    hilltest::WriteOnDisk(UserFolder(u"Custom Outfits\\Bibs\\Fine") + u"p.png", "not a picture");
    EXPECT_EQ(m_preview->PrintBib(), u"Graphics device exception.");
    EXPECT_EQ(m_preview->GetBib().GetName(), u"Default");
    // The failed print has already put on the built-in bib, so the same call now succeeds.
    EXPECT_EQ(m_preview->PrintBib(), u"");
}

TEST_F(PreviewTest, TheTextureBuilderDressesTheSharedTextures)
{
    CMOutfit outfit;
    outfit.SetColour(kHelmetShell, 0xff336699u);
    m_preview->GetTextureBuilder()->Build(outfit);
    CMResourceRef<CMTexture> top(m_fixture->GetDevice()->GetTextureCache()->GetNamedTexture(u"%helmet-top"));
    // The colour arrives in the texture unchanged, without the shading that the bib's red gets.
    EXPECT_EQ(top->GetDeviceTexture()->GetLevelPixels(0)[10], 0xff336699u);
}

} // namespace
