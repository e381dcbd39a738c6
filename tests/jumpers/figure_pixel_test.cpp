// Pixel tests of the dressed jumper on OpenGL: the preview as the menus show
// it (reset, turned after a drag, tilted to the limit), outfits in the modern
// and the classic cut with and without the built-in designs, and the figure
// on its skis with the skeleton in a flight pose as the jump view sets it.
// Drawn with the program folder's models, layers and bibs under a hidden
// window at 1280 x 960 and compared with tests/jumpers/references/ at a
// tolerance of 3 per channel. HVR4_BLESS=1 writes the references instead.
#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/file_list.h"
#include "core/math_constants.h"
#include "core/matrix.h"
#include "engine/app/clock.h"
#include "engine/app/window_manager.h"
#include "engine/scene/light.h"
#include "engine/scene/mesh_object.h"
#include "engine/scene/scene.h"
#include "engine/scene/skeleton.h"
#include "engine/sprites/sprite_renderer.h"
#include "engine/world/flag_texture.h"
#include "gui/drop_down_list.h"
#include "gui/scene_view.h"
#include "jumpers/bib_renderer.h"
#include "jumpers/jumper_materials.h"
#include "jumpers/jumper_models.h"
#include "jumpers/jumper_preview.h"
#include "jumpers/outfit.h"
#include "jumpers/outfit_editor.h"
#include "jumpers/outfit_editor_host.h"
#include "jumpers/outfit_texture_builder.h"
#include "tests/gui/gl_screen.h"
#include "tests/gui/widget_fixture.h"
#include "tests/jumpers/figure_test_support.h"
#include "tests/support/reference_image.h"

namespace
{

constexpr uint32_t kScreenWidth = 1280;
constexpr uint32_t kScreenHeight = 960;
// The preview's rectangle on the screen.
constexpr uint32_t kLeft = 400;
constexpr uint32_t kTop = 200;
constexpr uint32_t kWidth = 480;
constexpr uint32_t kHeight = 560;
constexpr uint32_t kTolerance = 3;

::testing::AssertionResult MatchesReference(const std::string& name, const std::vector<uint32_t>& screen,
                                            uint32_t x = kLeft, uint32_t y = kTop, uint32_t width = kWidth,
                                            uint32_t height = kHeight)
{
    return hvr4test::MatchesReferenceImage("tests/jumpers/references", name,
                                           jumpertest::Crop(screen, kScreenWidth, x, y, width, height), width,
                                           height, kTolerance);
}

// An outfit in strong colours, the suit in the classic cut.
CMOutfit ColouredClassic()
{
    CMOutfit outfit;
    outfit.SetSuitCut(0);
    outfit.SetColour(kHelmetShell, 0xff1060c0u);
    outfit.SetColour(kSuitSleevesFront, 0xffe8c010u);
    outfit.SetColour(kSuitSleevesRear, 0xff10a040u);
    outfit.SetColour(kSuitPantsFront, 0xff2030a0u);
    outfit.SetColour(kSuitPantsRear, 0xff202060u);
    outfit.SetColour(kGlovesMain, 0xffd02020u);
    outfit.SetColour(kBootsMain, 0xfff0f0f0u);
    outfit.SetColour(kSkisTop, 0xffe02090u);
    return outfit;
}

class FigurePixelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!jumpertest::HasBuiltGameFolder())
            GTEST_SKIP() << "the program folder has not been built (target hvr4_game_data)";
        m_folder = std::make_unique<jumpertest::ProgramFolderScope>();
        m_screen =
            std::make_unique<guitest::GlScreen>(kScreenWidth, kScreenHeight, m_folder->ReadAllEntries());
        // The screen's archive is a copy of the program folder's.
        m_models = RegisterJumperModels(*m_screen->device->GetModelCache());
        m_screen->GetWindowManager()->GetClock()->SetTimeSource([this] { return m_time; });
    }

    void TearDown() override
    {
        m_models = CMJumperModels();
        m_screen.reset();
        m_folder.reset();
    }

    // A preview showing the outfit and the default bib of "Anna Berg".
    CMJumperPreview* MakePreview(const CMOutfit& outfit)
    {
        auto* preview = m_screen->Keep(std::make_unique<CMJumperPreview>(
            m_screen->GetWindowManager(), static_cast<float>(kLeft), static_cast<float>(kTop),
            static_cast<float>(kWidth), static_cast<float>(kHeight)));
        preview->GetTextureBuilder()->Build(outfit);
        preview->SetSuitCut(outfit.GetSuitCut() != 0);
        preview->SetBibName(u"Anna Berg");
        preview->SetBibNation(u"NOR");
        preview->RenderBib();
        preview->ResetView();
        return preview;
    }

    // One frame of `milliseconds` through the window manager's clock.
    void Frame(CMJumperPreview* preview, uint32_t milliseconds)
    {
        m_time += milliseconds;
        m_screen->GetWindowManager()->GetClock()->Tick();
        preview->Update();
    }

    std::unique_ptr<jumpertest::ProgramFolderScope> m_folder;
    std::unique_ptr<guitest::GlScreen> m_screen;
    CMJumperModels m_models;
    uint32_t m_time = 5000;
};

TEST_F(FigurePixelTest, ThePreviewFacesTheViewerAfterAReset)
{
    MakePreview(CMOutfit());
    EXPECT_TRUE(MatchesReference("preview-reset", m_screen->Draw()));
}

TEST_F(FigurePixelTest, ADragToTheRightTurnsTheFigure)
{
    CMJumperPreview* preview = MakePreview(CMOutfit());
    m_screen->GetWindowManager()->GetClock()->Tick();
    preview->OnLeftDown(600.0f, 400.0f, 0, 0);
    for (int step = 1; step <= 6; ++step)
    {
        preview->OnMouseMove(600.0f + 12.0f * step, 400.0f, 0, 0);
        Frame(preview, 16);
    }
    preview->OnLeftUp(672.0f, 400.0f, 0, 0);
    for (int step = 0; step < 30; ++step)
        Frame(preview, 16);
    EXPECT_TRUE(MatchesReference("preview-turned", m_screen->Draw()));
}

TEST_F(FigurePixelTest, ADragFarDownTiltsTheFigureToTheLimit)
{
    CMJumperPreview* preview = MakePreview(CMOutfit());
    m_screen->GetWindowManager()->GetClock()->Tick();
    preview->OnLeftDown(600.0f, 200.0f, 0, 0);
    for (int step = 1; step <= 40; ++step)
    {
        preview->OnMouseMove(600.0f, 200.0f + 20.0f * step, 0, 0);
        Frame(preview, 16);
    }
    preview->OnLeftUp(600.0f, 1000.0f, 0, 0);
    ASSERT_FLOAT_EQ(preview->GetPitch(), 0.4761905f * kPi);
    EXPECT_TRUE(MatchesReference("preview-tilted", m_screen->Draw()));
}

TEST_F(FigurePixelTest, AColouredClassicCut)
{
    MakePreview(ColouredClassic());
    EXPECT_TRUE(MatchesReference("outfit-classic", m_screen->Draw()));
}

TEST_F(FigurePixelTest, TheBuiltInDesignsOverTheColours)
{
    CMJumperPreview* preview = MakePreview(jumpertest::DesignedOutfit());
    m_screen->GetWindowManager()->GetClock()->Tick();
    preview->OnLeftDown(600.0f, 400.0f, 0, 0);
    preview->OnMouseMove(640.0f, 400.0f, 0, 0);
    Frame(preview, 5);
    preview->OnLeftUp(640.0f, 400.0f, 0, 0);
    EXPECT_TRUE(MatchesReference("outfit-designs", m_screen->Draw()));
}

// A front end with no saved outfits and no designs of the user's own.
class EmptyHost : public CMOutfitEditorHost
{
public:
    explicit EmptyHost(CMUiElement* parent)
        : m_parent(parent), m_none(u"Data Files\\No such folder\\", nullptr, false, true),
          m_helmets(u"Data Files\\Outfits\\Helmets\\", nullptr, false, true),
          m_suits(u"Data Files\\Outfits\\Suits\\", nullptr, false, true)
    {
    }
    CMFileList* GetOutfitPartFiles(uint32_t part) override
    {
        return part == kOutfitHelmet ? &m_helmets : part == kOutfitSuit ? &m_suits : &m_none;
    }
    CMFileList* GetCustomOutfitPartFiles(uint32_t) override { return &m_none; }
    CMFileList* GetOutfitFiles() override { return &m_none; }
    void RefreshOutfits() override {}
    CMUiElement* GetDialogParent() override { return m_parent; }

private:
    CMUiElement* m_parent;
    CMFileList m_none;
    CMFileList m_helmets;
    CMFileList m_suits;
};

// The editor beside its preview, on the suit's page, the suit design chosen.
TEST_F(FigurePixelTest, TheOutfitEditorBesideThePreview)
{
    guitest::LoadEnglishTexts(*m_screen->GetWindowManager()->GetLanguageTable());
    CMJumperPreview* preview = MakePreview(CMOutfit());
    EmptyHost host(m_screen->root.get());
    auto* editor = m_screen->Keep(std::make_unique<CMOutfitEditor>(&host, 20.0f, 240.0f, preview));
    editor->GetOutfit().SetSuitTexture(u"Blocks", false);
    editor->GetOutfit().SetSuitCut(0);
    editor->Refresh();
    editor->GetPartList()->Select(kOutfitSuit);
    for (int i = 0; i < 4; ++i)
        m_screen->GetWindowManager()->RunDeferredCalls();
    EXPECT_TRUE(MatchesReference("outfit-editor", m_screen->Draw(), 0, 200, 900, 640));
}

// The jumper as the jump view shows him in flight: the body leaning far
// forward, the arms back along it, the head up and the skis spread in a V
// with their tips raised. Each part's matrix is its motion away from the
// body frame, turned about its joint and carried by the part it hangs on.
class FlightPose
{
public:
    FlightPose()
    {
        const CMMatrix4 lean = CMMatrix4::RotationX(-1.05f);
        Set(u"tail", lean);
        Set(u"back", lean);
        Set(u"neck", lean);
        Set(u"head", About(0.0f, 0.53f, 0.0f, CMMatrix4::RotationX(0.55f)) * lean);
        Set(u"lshoulder", About(0.19f, 0.38f, 0.0f, CMMatrix4::RotationZ(-1.45f)) * lean);
        Set(u"rshoulder", About(-0.19f, 0.38f, 0.0f, CMMatrix4::RotationZ(1.45f)) * lean);
        for (const char16_t* side : {u"l", u"r"})
        {
            const std::u16string s(side);
            const float sign = s == u"l" ? 1.0f : -1.0f;
            const CMMatrix4& shoulder = m_matrices[s + u"shoulder"];
            Set(s + u"elbow", shoulder);
            Set(s + u"wrist", About(sign * 0.75f, 0.38f, 0.0f, CMMatrix4::RotationX(-0.3f)) * shoulder);
            Set(s + u"hip", lean);
            Set(s + u"knee", lean);
            Set(s + u"ankle", lean);
            // The ski turns about the binding: tips out and up.
            const CMMatrix4 ski = About(sign * 0.15f, -1.09f, -0.23f,
                                        CMMatrix4::RotationY(-sign * 0.16f) * CMMatrix4::RotationX(1.3f)) *
                                  lean;
            m_skis[s] = ski;
        }
    }

    void Apply(CMSkeleton& body, CMSkeleton& leftSki, CMSkeleton& rightSki) const
    {
        for (const auto& [name, matrix] : m_matrices)
            body.FindJoint(name)->BlendToward(matrix, 0.0f);
        for (const char16_t* joint : {u"tail", u"mid", u"head", u"pin", u"connector"})
        {
            leftSki.FindJoint(joint)->BlendToward(m_skis.at(u"l"), 0.0f);
            rightSki.FindJoint(joint)->BlendToward(m_skis.at(u"r"), 0.0f);
        }
    }

private:
    static CMMatrix4 About(float x, float y, float z, const CMMatrix4& turn)
    {
        return CMMatrix4::Translation(-x, -y, -z) * turn * CMMatrix4::Translation(x, y, z);
    }
    void Set(const std::u16string& joint, const CMMatrix4& matrix) { m_matrices[joint] = matrix; }

    std::map<std::u16string, CMMatrix4> m_matrices;
    std::map<std::u16string, CMMatrix4> m_skis;
};

// The figure put together as the jump view does: body and head on the body
// skeleton, each ski on its own with its offset from the body frame.
TEST_F(FigurePixelTest, TheSkeletonInAFlightPose)
{
    CMRenderDevice* device = m_screen->device;
    std::unique_ptr<CMScene> scene(device->GetSpriteRenderer()->CreateScene());
    auto* view = m_screen->Keep(std::make_unique<CMSceneView>(m_screen->GetWindowManager(), scene.get(),
                                                              320.0f, 280.0f, 640.0f, 400.0f));
    CMJumperMaterials materials(device->GetMaterialCache());
    CMOutfitTextureBuilder textures(device);
    textures.Build(ColouredClassic());
    CMBibRenderer bibs(device);
    CMBib bib;
    ASSERT_TRUE(bib.Load(u"Default", u"Leader", false));
    bibs.Render(bib, 17, 0, u"Jon Eik", u"NOR", u"", u"");
    CMFlagTexture flag(device);
    flag.SetNation(u"NOR");

    CMSkeleton body;
    body.Load(u"3DModels\\sj-skeleton.xml");
    CMSkeleton leftSki;
    CMSkeleton rightSki;
    for (const char16_t* joint : {u"tail", u"mid", u"head", u"pin", u"connector"})
    {
        leftSki.AddJoint(joint);
        rightSki.AddJoint(joint);
    }
    FlightPose().Apply(body, leftSki, rightSki);
    const CMMatrix4 leftOffset = CMMatrix4::Translation(0.15f, -1.09f, -0.23f);
    const CMMatrix4 rightOffset = CMMatrix4::Translation(-0.15f, -1.09f, -0.23f);
    CMMeshObject bodyMesh(scene.get(), u"%skijumper-classic", &body, nullptr, false);
    CMMeshObject headMesh(scene.get(), u"%skijumper-head", &body, nullptr, false);
    CMMeshObject leftMesh(scene.get(), u"3DModels\\lski.xml", &leftSki, &leftOffset, false);
    CMMeshObject rightMesh(scene.get(), u"3DModels\\rski.xml", &rightSki, &rightOffset, false);
    for (CMMeshObject* mesh : {&bodyMesh, &headMesh, &leftMesh, &rightMesh})
        mesh->SetVisible(true);

    CMLight light(scene.get());
    light.SetType(platform::LightType::Directional);
    light.SetDiffuse(0.7f, 0.7f, 0.7f);
    light.SetSpecular(1.0f, 1.0f, 1.0f);
    light.SetAmbient(0.6f, 0.6f, 0.6f);
    light.SetDirection(3.0f, -15.0f, -10.0f);
    light.Enable(true);
    scene->SetPerspective(0.9f, 1.6f, 0.1f, 20.0f);
    scene->SetLookAt(CMVector3(-2.2f, -1.6f, -2.4f), CMVector3(0.0f, -0.35f, -0.55f),
                     CMVector3(0.0f, 1.0f, 0.0f));

    const std::vector<uint32_t> screen = m_screen->Draw();
    view->SetScene(nullptr);
    EXPECT_TRUE(MatchesReference("figure-flight", screen, 320, 280, 640, 400));
}

} // namespace
