// Pixel tests of 3-D scenes on the OpenGL device: a lit textured panel under
// each kind of light, fog, a clip plane, a skinned and a vertex-blended bar
// in two poses, the stencil shadow and the texture-stage setups, drawn
// through CMScene and CMMeshObject on a small hidden window, read back and
// compared with tests/engine/references/scene-<name>.png (tolerance 2 per
// channel), and a second layer drawn in one pass beside the same layer drawn
// in a pass of its own. HVR4_BLESS=1 writes the references instead; a failed comparison
// writes the actual, expected and difference images into the build folder
// (test-output/pixels/).
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/graphics/render_device.h"
#include "engine/scene/fog.h"
#include "engine/scene/light.h"
#include "engine/scene/material.h"
#include "engine/scene/material_cache.h"
#include "engine/scene/mesh_object.h"
#include "engine/scene/model.h"
#include "engine/scene/scene.h"
#include "engine/scene/skeleton.h"
#include "engine/scene/stencil_mesh_object.h"
#include "engine/sprites/sprite_renderer.h"
#include "platform/gl_device.h"
#include "platform/gl_target.h"
#include "platform/image_decoder.h"
#include "platform/main_window.h"
#include "tests/engine/graphics_test_support.h"
#include "tests/engine/pixel_test_support.h"
#include "tests/support/reference_image.h"
#include "tests/support/text_bytes.h"

namespace
{

namespace fs = std::filesystem;
using hvr4test::Bytes;
using platform::LightType;

// The pixel positions and pixel counts in the tests below are tied to this 96 x 72 size and to the
// cameras, so changing it means working them out again and writing new references.
constexpr uint32_t kSceneWidth = 96;
constexpr uint32_t kSceneHeight = 72;
using gfxtest::kBackground;
using gfxtest::kTolerance;

using Image = std::vector<uint32_t>;

// Compares with tests/engine/references/scene-<name>.png, or writes it when blessing.
::testing::AssertionResult MatchesSceneReference(const std::string& name, const Image& actual)
{
    return hvr4test::MatchesReferenceImage("tests/engine/references", "scene-" + name, actual, kSceneWidth,
                                           kSceneHeight, kTolerance);
}

// Pixels whose colour channels differ by more than the tolerance.
size_t CountDiffering(const Image& a, const Image& b)
{
    // Alpha is forced to opaque on both sides, so only red, green and blue can make a pixel count.
    // Pixels that one image has and the other lacks are added at the end, so an empty image
    // against a full 96 x 72 one counts 6912 rather than 0.
    size_t differing = 0;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i)
    {
        if (!gfxtest::Near(a[i] | 0xFF000000u, b[i] | 0xFF000000u, kTolerance))
            ++differing;
    }
    return differing + (a.size() > b.size() ? a.size() - b.size() : b.size() - a.size());
}

std::vector<uint32_t> Checker(uint32_t size, uint32_t a, uint32_t b)
{
    // The integer divisions make squares of 2 x 2 texels: (0,0) and (1,1) give sum 0 and colour a,
    // (2,0) gives sum 1 and colour b, (2,2) gives sum 2 and colour a again.
    std::vector<uint32_t> pixels(size * size);
    for (uint32_t y = 0; y < size; ++y)
        for (uint32_t x = 0; x < size; ++x)
            pixels[y * size + x] = ((x / 2 + y / 2) % 2 == 0) ? a : b;
    return pixels;
}

// Vertical stripes: opaque green on the left half, fading to transparent
// magenta on the right.
std::vector<uint32_t> Mask(uint32_t size)
{
    std::vector<uint32_t> pixels(size * size);
    for (uint32_t y = 0; y < size; ++y)
        for (uint32_t x = 0; x < size; ++x)
        {
            // The fade is computed in whole numbers and stops short of zero. With size 16, column
            // 8 gives 255 and column 15 gives 255 - 7 * 255 / 8 = 32.
            const uint32_t alpha = x < size / 2 ? 0xFF : 0xFF - (x - size / 2) * 0xFF / (size / 2);
            // The colour changes every two columns across the whole width, independently of the
            // alpha, so both colours occur in the opaque half and in the fading half.
            pixels[y * size + x] = alpha << 24 | (x % 4 < 2 ? 0x20C040u : 0xC020C0u);
        }
    return pixels;
}

std::string Text(const std::string& s)
{
    // Puts the UTF-8 byte order mark in front of the text.
    return "\xEF\xBB\xBF" + s;
}

std::map<std::u16string, CMByteBuffer> ArchiveEntries()
{
    // The keys are the very paths that the tests pass to SetTexture, SetMaterial and the mesh
    // constructors, backslashes included, so a renamed entry has to be renamed there too.
    std::map<std::u16string, CMByteBuffer> entries;
    entries[u"Textures\\checker.png"] = gfxtest::Png(16, 16, Checker(16, 0xFFF0A040u, 0xFFF8F8F0u));
    entries[u"Textures\\mask.png"] = gfxtest::Png(16, 16, Mask(16));
    entries[u"Textures\\floor.png"] = gfxtest::Png(16, 16, Checker(16, 0xFF808890u, 0xFFE0E0E0u));
    entries[u"Materials\\white.xml"] = Bytes(Text("<material>\n"
                                                  "  <diffuse r=\"1\" g=\"1\" b=\"1\" a=\"1\"/>\n"
                                                  "  <ambient r=\"1\" g=\"1\" b=\"1\" a=\"1\"/>\n"
                                                  "</material>\n"));
    // Two overlapping half-transparent triangles, drawn a little in front of
    // the ground.
    entries[u"3DModels\\shadow.xml"] =
        Bytes(Text("<3dmodel>\n"
                   "  <batch id=\"shadow\" fvf=\"0x42\" type=\"custom\" blending=\"true\" zbias=\"8\" "
                   "culling=\"false\">\n"
                   "    <vertex id=\"0\" x=\"-0.8\" y=\"-0.6\" diffuse=\"0x80000000\"/>\n"
                   "    <vertex id=\"1\" x=\"-0.2\" y=\"0.7\" diffuse=\"0x80000000\"/>\n"
                   "    <vertex id=\"2\" x=\"0.4\" y=\"-0.6\" diffuse=\"0x80000000\"/>\n"
                   "    <vertex id=\"3\" x=\"-0.4\" y=\"-0.5\" diffuse=\"0x80000000\"/>\n"
                   "    <vertex id=\"4\" x=\"0.2\" y=\"0.6\" diffuse=\"0x80000000\"/>\n"
                   "    <vertex id=\"5\" x=\"0.8\" y=\"-0.5\" diffuse=\"0x80000000\"/>\n"
                   "    <face v1=\"0\" v2=\"1\" v3=\"2\"/>\n"
                   "    <face v1=\"3\" v2=\"4\" v3=\"5\"/>\n"
                   "  </batch>\n"
                   "</3dmodel>\n"));
    return entries;
}

// A grid of n x n quads over x, y in -1 .. 1 at z 0, facing -z (towards
// the camera), with coordinates 0 .. 1 in set 0 and 0 .. 2 in set 1.
CMModelBatch* AddGrid(CMModel& model, const std::u16string& name, uint32_t flags, uint32_t n)
{
    CMModelBatch* batch = model.AddBatch(name, flags);
    for (uint32_t j = 0; j <= n; ++j)
    {
        for (uint32_t i = 0; i <= n; ++i)
        {
            // Ids run row by row from the bottom left, with n + 1 vertices to a row. Tests depend
            // on this: id % 5 with n = 4, or id % 9 with n = 8, is the column of a vertex.
            CMModelVertex* vertex = batch->AddVertex(j * (n + 1) + i);
            const float u = static_cast<float>(i) / static_cast<float>(n);
            const float v = static_cast<float>(j) / static_cast<float>(n);
            vertex->SetPosition(-1.0f + 2.0f * u, -1.0f + 2.0f * v, 0.0f);
            // The second coordinate is flipped because v grows upwards with y while texture rows
            // run downwards: the top edge, y = 1, gets coordinate 0.
            vertex->SetTexCoord(0, u, 1.0f - v);
            vertex->SetTexCoord(1, 2.0f * u, 2.0f - 2.0f * v);
        }
    }
    for (uint32_t j = 0; j < n; ++j)
    {
        for (uint32_t i = 0; i < n; ++i)
        {
            // With n = 2 the first quad has v00 = 0, v10 = 1, v01 = 3 and v11 = 4, which gives the
            // faces (0, 3, 1) and (1, 3, 4).
            const uint32_t v00 = j * (n + 1) + i;
            const uint32_t v10 = v00 + 1;
            const uint32_t v01 = v00 + n + 1;
            const uint32_t v11 = v01 + 1;
            // Both triangles run the same way round: the cross product of the first two edges, up
            // and then right, points to -z. Swapping two indices would turn a face away from the
            // camera and reverse its normal.
            batch->AddFace(v00, v01, v10);
            batch->AddFace(v10, v01, v11);
        }
    }
    return batch;
}

// Fixture that gives each test its own window, device, archive and scene. Tests create meshes and
// lights as locals on the scene, so these are gone before TearDown releases it, and call Draw for
// each picture they want.
class ScenePixelTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // A failed assertion here skips the test body, but GoogleTest still runs TearDown, which
        // copes because resetting an empty pointer does nothing.
        ASSERT_TRUE(platform::InitVideo());
        m_window = std::make_unique<platform::HiddenGlWindow>();
        ASSERT_TRUE(m_window->Create(kSceneWidth, kSceneHeight));
        device = std::make_unique<CMRenderDevice>();
        // The GL device is built on a reference to the window, so the window has to exist first
        // and stay alive until the device is gone.
        device->InitWithDevice(
            std::make_unique<platform::GlDevice>(*m_window, kSceneWidth, kSceneHeight, 0, false), 22, false,
            1280, 960);
        device->BeginRenderThread();
        archive = std::make_unique<gfxtest::ArchiveScope>(ArchiveEntries());
        // CreateScene hands back a plain pointer that the fixture now owns. The scene comes from
        // the device's sprite renderer and is therefore released before the device.
        scene.reset(device->GetSpriteRenderer()->CreateScene());
        const float aspect = static_cast<float>(kSceneWidth) / static_cast<float>(kSceneHeight);
        scene->SetPerspective(0.9f * aspect, aspect, 0.5f, 50.0f);
        // The camera stands 3 units in front of the origin and looks along +z, straight at the
        // side that AddGrid's faces turn to it.
        scene->SetLookAt(CMVector3(0, 0, -3), CMVector3(0, 0, 0), CMVector3(0, 1, 0));
    }

    void TearDown() override
    {
        // The order matters: the scene goes before the device that made it, and the device before
        // the window it draws on. Leaving this to the destructor would destroy m_window first,
        // since it is the member declared last.
        scene.reset();
        device.reset();
        archive.reset();
        m_window.reset();
        platform::QuitVideo();
    }

    // The scene drawn over the background colour, as the sprite renderer
    // draws it.
    Image Draw()
    {
        platform::GraphicsDevice* gd = device->GetGraphicsDevice();
        CheckDeviceCall(gd->SetViewport(device->GetViewport()));
        // Colour, depth and stencil are all cleared, so a test can draw several times and compare
        // the pictures without one frame's depth or stencil values reaching the next.
        CheckDeviceCall(gd->Clear(platform::clear_flags::kTarget | platform::clear_flags::kZBuffer |
                                      platform::clear_flags::kStencil,
                                  kBackground, 1.0f, 0));
        scene->Render();
        Image pixels;
        CheckDeviceCall(gd->ReadBackBuffer(pixels));
        return pixels;
    }

    static uint32_t At(const Image& image, uint32_t x, uint32_t y)
    {
        // Alpha is set to opaque so that a pixel can be compared directly with an opaque colour.
        // The position is not checked against the image size.
        return image[y * kSceneWidth + x] | 0xFF000000u;
    }

    // A textured, lit panel facing the camera.
    std::unique_ptr<CMMeshObject> LitPanel(const CMMatrix4* transform = nullptr)
    {
        CMResourceRef<CMModel> model(new CMModel(u"%panel"));
        CMModelBatch* batch = AddGrid(*model, u"panel", 0x152, 12);
        batch->SetTexture(0, u"Textures\\checker.png");
        batch->SetMaterial(u"Materials\\white.xml");
        // Normals are derived from the faces, so this has to follow AddGrid and precede AddModel
        // and Build.
        model->ComputeNormals();
        auto mesh = std::make_unique<CMMeshObject>(scene.get());
        // The mesh is returned and drawn after the local reference to the model has ended.
        mesh->AddModel(model.Get(), nullptr, transform, CMVector3());
        mesh->Build(false, false);
        mesh->SetVisible(true);
        return mesh;
    }

    std::unique_ptr<CMLight> NewLight(LightType type, bool combined = false)
    {
        // The light is enabled before the caller sets its position, direction or colours, so those
        // setters have to work on a light already in use. The caller must keep the returned
        // pointer for as long as the light should shine.
        auto light = std::make_unique<CMLight>(scene.get());
        light->SetType(type);
        light->SetCombined(combined);
        light->Enable(true);
        return light;
    }

    std::unique_ptr<CMRenderDevice> device;
    std::unique_ptr<gfxtest::ArchiveScope> archive;
    std::unique_ptr<CMScene> scene;

private:
    std::unique_ptr<platform::HiddenGlWindow> m_window;
};

TEST_F(ScenePixelTest, ADirectionalLight)
{
    auto panel = LitPanel();
    auto sun = NewLight(LightType::Directional);
    // The direction is the way the light travels: to the right, down and into the panel. It is not
    // of unit length; normalised, its z part is 1 / 1.233, so the flat panel is lit at about 0.81
    // of full strength.
    sun->SetDirection(0.6f, -0.4f, 1.0f);
    sun->SetDiffuse(1.0f, 0.9f, 0.7f);
    sun->SetAmbient(0.15f, 0.15f, 0.3f);
    const Image image = Draw();
    EXPECT_TRUE(MatchesSceneReference("light-directional", image));
    // These two checks need no reference image, so they also hold while references are being
    // written: the centre must show the panel and the corner must stay empty.
    EXPECT_NE(At(image, 48, 36), kBackground);
    EXPECT_EQ(At(image, 1, 1), kBackground);
}

TEST_F(ScenePixelTest, APointLight)
{
    auto panel = LitPanel();
    auto lamp = NewLight(LightType::Point);
    // The lamp hangs 0.6 in front of the panel, up and to the left. The farthest corner, (1, -1,
    // 0), is about 2.14 away and so within the range of 2.5, which means the range cuts off no
    // part of the panel.
    lamp->SetPosition(-0.5f, 0.4f, -0.6f);
    lamp->SetRange(2.5f);
    lamp->SetAttenuation(0.2f, 0.8f, 0.0f);
    lamp->SetDiffuse(1.0f, 1.0f, 1.0f);
    const Image image = Draw();
    EXPECT_TRUE(MatchesSceneReference("light-point", image));
}

TEST_F(ScenePixelTest, ASpotLight)
{
    auto panel = LitPanel();
    auto spot = NewLight(LightType::Spot);
    // From here the axis meets the panel at x = 0.3 - 0.1 * 2 = 0.1, a little right of the centre.
    // The distance of about 2 is far below the range of 10, so the cone and not the range bounds
    // the lit spot.
    spot->SetPosition(0.3f, 0.0f, -2.0f);
    spot->SetDirection(-0.1f, 0.0f, 1.0f);
    spot->SetRange(10.0f);
    spot->SetAttenuation(1.0f, 0.0f, 0.0f);
    spot->SetFalloff(1.0f);
    spot->SetSpotAngles(0.3f, 0.6f);
    spot->SetDiffuse(0.9f, 1.0f, 0.8f);
    spot->SetAmbient(0.1f, 0.1f, 0.1f);
    const Image image = Draw();
    EXPECT_TRUE(MatchesSceneReference("light-spot", image));
}

TEST_F(ScenePixelTest, CombinedLightsFoldIntoDirectionalSlots)
{
    auto panel = LitPanel();
    auto red = NewLight(LightType::Point, true);
    // The red light stands to the left of the panel and the blue one below shines from the right,
    // so losing either of them changes the picture. The farthest panel corner is about 3.3 from
    // the red light, inside its range of 5.
    red->SetPosition(-2.0f, 0.0f, -1.0f);
    red->SetRange(5.0f);
    red->SetAttenuation(1.0f, 0.0f, 0.0f);
    red->SetDiffuse(1.0f, 0.2f, 0.2f);
    auto blue = NewLight(LightType::Directional, true);
    blue->SetDirection(-1.0f, 0.0f, 0.5f);
    blue->SetDiffuse(0.2f, 0.3f, 1.0f);
    blue->SetAmbient(0.1f, 0.1f, 0.1f);
    const Image image = Draw();
    EXPECT_TRUE(MatchesSceneReference("light-combined", image));
}

// A floor 24 units wide running from the camera to z = 19, unlit, textured.
std::unique_ptr<CMMeshObject> Floor(CMScene* scene)
{
    CMResourceRef<CMModel> model(new CMModel(u"%floor"));
    CMModelBatch* batch = AddGrid(*model, u"floor", 0x142, 24);
    batch->SetTexture(0, u"Textures\\floor.png");
    model->ComputeNormals();
    auto mesh = std::make_unique<CMMeshObject>(scene);
    // The factors apply from left to right. The rotation lays the grid flat with its face up,
    // turning y into z; the scaling gives x -12 .. 12 and z -10 .. 10; the translation moves z to
    // -1 .. 19 and the height to -1. Translating before scaling would multiply the offset of 9 by
    // 10.
    const CMMatrix4 place = CMMatrix4::RotationX(1.5707964f) * CMMatrix4::Scaling(12.0f, 1.0f, 10.0f) *
                            CMMatrix4::Translation(0, -1, 9);
    mesh->AddModel(model.Get(), nullptr, &place, CMVector3());
    mesh->Build(false, false);
    mesh->SetVisible(true);
    return mesh;
}

TEST_F(ScenePixelTest, FogOffLinearAndExponential)
{
    // Looking down by 1 in 9 from height 0.5, the centre ray meets the floor about 13.5 units
    // ahead, so the rows near the middle of the image show distant floor.
    scene->SetLookAt(CMVector3(0, 0.5f, -3), CMVector3(0, -0.5f, 6), CMVector3(0, 1, 0));
    auto floor = Floor(scene.get());
    const Image clear = Draw();
    EXPECT_TRUE(MatchesSceneReference("fog-off", clear));

    // With density 0 the fog is linear between 2 and 14; the later density of 0.25 selects the
    // exponential kind. The floor runs on to about 22 units from the camera, well past the linear
    // end.
    CMFog fog(scene.get(), 0xFFD0A070u, 2.0f, 14.0f, 0.0f);
    scene->SetFog(&fog);
    const Image linear = Draw();
    EXPECT_TRUE(MatchesSceneReference("fog-linear", linear));
    // The fog is already attached to the scene, so the change has to show in the next Draw without
    // another SetFog.
    fog.SetDensity(0.25f);
    const Image exponential = Draw();
    EXPECT_TRUE(MatchesSceneReference("fog-exp", exponential));
    // The far rows take the fog's colour.
    EXPECT_TRUE(gfxtest::Near(At(linear, 48, 35), 0xFFD0A070u, 24)) << std::hex << At(linear, 48, 35);
    // Without fog the same pixel must not resemble the fog's colour, or the check before it would
    // prove nothing. At about 13.5 units linear fog has reached some (13.5 - 2) / 12 = 0.96 of its
    // strength, hence the wide tolerance of 24.
    EXPECT_FALSE(gfxtest::Near(At(clear, 48, 35), 0xFFD0A070u, 24)) << std::hex << At(clear, 48, 35);
    // A mesh can stay out of the fog.
    floor->SetFogEnabled(false);
    // The fog is still set on the scene here, so only the mesh's own switch can bring the first
    // picture back.
    const Image unfogged = Draw();
    EXPECT_EQ(CountDiffering(unfogged, clear), 0u);
}

TEST_F(ScenePixelTest, AClipPlaneCutsTheMesh)
{
    auto panel = LitPanel();
    auto sun = NewLight(LightType::Directional);
    sun->SetDirection(0.0f, 0.0f, 1.0f);
    sun->SetDiffuse(1.0f, 1.0f, 1.0f);
    // The plane keeps points with x + y >= 0. The panel has no transform, so this test cannot tell
    // a plane given in world space from one given in the mesh's space.
    panel->SetClipPlane(0, 1.0f, 1.0f, 0.0f, 0.0f);
    panel->EnableClipPlane(0, true);
    const Image image = Draw();
    EXPECT_TRUE(MatchesSceneReference("clip-plane", image));
    // The lower left half (x + y < 0) is cut away.
    EXPECT_EQ(At(image, 30, 50), kBackground);
    // This pixel mirrors the previous one through the centre, 18 columns and 14 rows away on the
    // other side, and must survive the cut.
    EXPECT_NE(At(image, 66, 22), kBackground);
}

// A vertical bar of 8 segments following joint "lower" at the bottom and
// "upper" at the top, the weight moving smoothly between them.
CMResourceRef<CMModel> BarModel(uint32_t flags)
{
    CMResourceRef<CMModel> model(new CMModel(u"%bar"));
    CMModelBatch* batch = AddGrid(*model, u"bar", flags, 8);
    // Without bit 0x1000 the batch itself names the joints for bones 1 and 2, which the device's
    // vertex blending uses. With the bit set only the names on the vertices are given.
    if ((flags & 0x1000) == 0)
    {
        batch->SetBoneName(1, u"lower");
        batch->SetBoneName(2, u"upper");
    }
    batch->SetCulling(false);
    for (auto& [id, vertex] : batch->GetVertices())
    {
        // t is 0 at the bottom of the bar and 1 at the top.
        const float t = (vertex.GetY() + 1.0f) * 0.5f;
        vertex.SetPosition(vertex.GetX() * 0.25f, vertex.GetY(), 0.0f);
        // The weight of "lower" falls along a smooth curve that is level at both ends: 1 at t = 0,
        // about 0.84 at t = 0.25, 0.5 in the middle and 0 at the top. No weight is set for bone 2.
        vertex.SetWeight(1, 1.0f - t * t * (3.0f - 2.0f * t));
        vertex.SetBone(1, u"lower");
        vertex.SetBone(2, u"upper");
        // The colour goes from red at the bottom to green at the top, which shows in the picture
        // which part of the bar moved where. The fractions are cut off: t = 0.5 gives 127 for
        // both.
        const uint32_t red = static_cast<uint32_t>(255.0f * (1.0f - t));
        vertex.SetColor(0, 0xFF000000u | red << 16 | static_cast<uint32_t>(255.0f * t) << 8 | 0x40u);
    }
    model->ComputeNormals();
    return model;
}

TEST_F(ScenePixelTest, ASkinnedBarInTwoPoses)
{
    // Both meshes below are given a pointer to this skeleton, so it is declared before them and
    // destroyed after them.
    CMSkeleton skeleton;
    skeleton.AddJoint(u"lower");
    CMSkeletonJoint* upper = skeleton.AddJoint(u"upper");
    CMResourceRef<CMModel> model = BarModel(0x1048);
    CMMeshObject bar(scene.get());
    bar.AddModel(model.Get(), &skeleton, nullptr, CMVector3());
    bar.Build(false, false);
    bar.SetVisible(true);
    const Image straight = Draw();
    EXPECT_TRUE(MatchesSceneReference("skinned-straight", straight));
    // Only the joint changes; the mesh is not built again. With 0 as the second argument the new
    // pose has to be in place for the very next Draw.
    upper->BlendToward(CMMatrix4::RotationZ(-0.9f) * CMMatrix4::Translation(0.3f, -0.2f, 0.0f), 0.0f);
    const Image bent = Draw();
    EXPECT_TRUE(MatchesSceneReference("skinned-bent", bent));
    // This guards the references themselves: if the pose had no effect, both pictures could be
    // written and matched while being the same.
    EXPECT_GT(CountDiffering(straight, bent), 100u);

    // The device's vertex blending over the batch's bones bends it alike.
    bar.SetVisible(false);
    CMResourceRef<CMModel> blendModel = BarModel(0x46);
    CMMeshObject blended(scene.get());
    blended.AddModel(blendModel.Get(), &skeleton, nullptr, CMVector3());
    blended.Build(false, false);
    blended.SetVisible(true);
    const Image hardware = Draw();
    // The result is held against the skinned picture and not a reference of its own, so the two
    // ways of bending are tied together. A few pixels may differ because the positions are
    // computed along different paths.
    EXPECT_LT(CountDiffering(hardware, bent), 8u);
}

TEST_F(ScenePixelTest, TheStencilShadowDarkensEachPixelOnce)
{
    CMResourceRef<CMModel> groundModel(new CMModel(u"%ground"));
    AddGrid(*groundModel, u"ground", 0x142, 2)->SetTexture(0, u"Textures\\floor.png");
    groundModel->ComputeNormals();
    CMMeshObject ground(scene.get());
    ground.AddModel(groundModel.Get(), nullptr, nullptr, CMVector3());
    ground.Build(false, false);
    ground.SetVisible(true);

    // Taken before the shadow exists, this picture supplies the ground brightness that the probes
    // multiply.
    const Image groundOnly = Draw();
    CMStencilMeshObject shadow(scene.get(), u"3DModels\\shadow.xml", nullptr, nullptr, true);
    // The shadow must be drawn after the ground, since blending darkens what is already in the
    // target.
    shadow.SetRenderOrder(1);
    shadow.SetVisible(true);
    const Image once = Draw();
    EXPECT_TRUE(MatchesSceneReference("stencil-shadow", once));

    // A plain mesh of the same model darkens the overlap twice.
    shadow.SetVisible(false);
    CMMeshObject plain(scene.get(), u"3DModels\\shadow.xml", nullptr, nullptr, true);
    plain.SetRenderOrder(1);
    plain.SetVisible(true);
    const Image twice = Draw();
    // A pixel to sample, with the share of the ground's brightness expected there under the
    // stencil mesh and under the plain mesh.
    struct Probe
    {
        uint32_t x, y;
        float onceFactor, twiceFactor;
    };
    // Covered by one triangle, and by both.
    const Probe probes[] = {{33, 48, 0.5f, 0.5f}, {48, 41, 0.5f, 0.25f}};
    for (const Probe& p : probes)
    {
        // Shifts 0, 8 and 16 pick blue, green and red; alpha is left out.
        for (int shift = 0; shift < 24; shift += 8)
        {
            // Black with alpha 0x80 leaves 1 - 128 / 255, about 0.498, of the ground. A channel of
            // 200 becomes about 100 under one layer and 50 under two; the tolerance of 3 takes up
            // the difference from 0.5 and 0.25 and the rounding.
            const float ground = static_cast<float>(gfxtest::Channel(At(groundOnly, p.x, p.y), shift));
            EXPECT_NEAR(static_cast<float>(gfxtest::Channel(At(once, p.x, p.y), shift)),
                        ground * p.onceFactor, 3.0f)
                << p.x << ", " << p.y;
            EXPECT_NEAR(static_cast<float>(gfxtest::Channel(At(twice, p.x, p.y), shift)),
                        ground * p.twiceFactor, 3.0f)
                << p.x << ", " << p.y;
        }
    }
}

// One setup to draw. The name is also part of the reference file's name, so renaming a case leaves
// its image behind.
struct StageCase
{
    const char* name;
    uint32_t format;
    uint32_t mode;
};

TEST_F(ScenePixelTest, TheTextureStageSetups)
{
    const StageCase cases[] = {{"stages-two-sets-mode-0", 0x2C2, 0},
                               {"stages-two-sets-mode-1", 0x2C2, 1},
                               {"stages-two-sets-mode-2", 0x2C2, 2},
                               {"stages-one-set", 0x142, 0},
                               {"stages-no-set", 0x042, 0}};
    for (const StageCase& c : cases)
    {
        CMResourceRef<CMModel> model(new CMModel(u"%stages"));
        CMModelBatch* batch = AddGrid(*model, u"panel", c.format, 4);
        // Both textures are set in every case, even where the format has one coordinate set or
        // none, so the vertex format decides how much of them can be used.
        batch->SetTexture(0, u"Textures\\checker.png");
        batch->SetTexture(1, u"Textures\\mask.png");
        batch->SetMultiTextureMode(c.mode);
        for (auto& [id, vertex] : batch->GetVertices())
        {
            // The grid has 4 quads to a side and so 5 vertices to a row, which makes id % 5 the
            // column: the red value rises from 0x60 on the left to 0xE0 on the right.
            const uint32_t shade = 0x60 + (id % 5) * 0x20;
            vertex.SetColor(0, 0xFF000000u | shade << 16 | 0xFF00u | (0x180 - shade));
            vertex.SetColor(1, 0xFFA0C0FFu);
        }
        model->ComputeNormals();
        // The mesh is local to the loop, so it is gone before the next case is drawn.
        CMMeshObject panel(scene.get());
        panel.AddModel(model.Get(), nullptr, nullptr, CMVector3());
        panel.Build(false, false);
        panel.SetVisible(true);
        const Image image = Draw();
        EXPECT_TRUE(MatchesSceneReference(c.name, image)) << c.name;
    }
}

// How far apart two images are: the largest difference of a colour channel.
uint32_t LargestChannelDifference(const Image& a, const Image& b)
{
    // Images of different sizes start at the greatest possible difference, so they cannot pass
    // under a smaller tolerance.
    uint32_t largest = a.size() == b.size() ? 0 : 255;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i)
    {
        for (uint32_t shift = 0; shift < 24; shift += 8)
        {
            // The channels are made signed before subtracting; with unsigned values 0x10 - 0x20
            // would wrap to a huge number instead of giving a distance of 16.
            const auto x = static_cast<int32_t>((a[i] >> shift) & 0xFF);
            const auto y = static_cast<int32_t>((b[i] >> shift) & 0xFF);
            largest = std::max(largest, static_cast<uint32_t>(std::abs(x - y)));
        }
    }
    return largest;
}

// One pairing of ground and layer: the vertex format both share, the texture mode of each, and
// whether the scene has fog. The name only labels failures.
struct LayerCase
{
    const char* name;
    uint32_t format;
    uint32_t baseMode;
    uint32_t layerMode;
    bool fog;
};

// A ground with a snow layer over it (as the hill's terrain has): drawn in
// one pass where the device draws layers, it gives the picture of the two
// passes, the layer blended over its base, within the rounding of the bytes
// between them.
TEST_F(ScenePixelTest, ALayerInOnePassMatchesItsOwnPass)
{
    const LayerCase cases[] = {{"terrain stages", 0x2C2, 0, 2, false},
                               {"terrain stages in fog", 0x2C2, 0, 2, true},
                               {"modulating stages", 0x2C2, 1, 1, true},
                               {"one set", 0x142, 0, 0, false}};
    scene->SetLookAt(CMVector3(0, 0.5f, -3), CMVector3(0, -0.5f, 6), CMVector3(0, 1, 0));
    CMFog fog(scene.get(), 0xFFD0A070u, 2.0f, 14.0f, 0.0f);
    // The cast holds because SetUp always installs a GlDevice.
    auto* gl = static_cast<platform::GlDevice*>(device->GetGraphicsDevice());
    for (const LayerCase& c : cases)
    {
        scene->SetFog(c.fog ? &fog : nullptr);
        // A floor reaching into the distance, the layer's alpha rising from
        // nothing on the left to full on the right.
        CMResourceRef<CMModel> model(new CMModel(u"%layers"));
        CMModelBatch* base = AddGrid(*model, u"ground", c.format, 8);
        base->SetTexture(0, u"Textures\\checker.png");
        base->SetTexture(1, u"Textures\\mask.png");
        base->SetMultiTextureMode(c.baseMode);
        base->SetOrder(3);
        CMModelBatch* layer = AddGrid(*model, u"snow", c.format, 8);
        layer->SetTexture(0, u"Textures\\mask.png");
        layer->SetTexture(1, u"Textures\\floor.png");
        layer->SetMultiTextureMode(c.layerMode);
        // The layer's order follows directly on its base's 3, so in two passes it is blended over
        // a ground already drawn.
        layer->SetOrder(4);
        layer->SetBlending(true);
        layer->SetLayerBase(base);
        for (CMModelBatch* batch : {base, layer})
        {
            for (auto& [id, vertex] : batch->GetVertices())
            {
                // The upright grid becomes a floor at height -1, with x from -3 to 3 and the old y
                // turned into a depth from 0 to 12. The old values are read before they are
                // overwritten, so this may run only once for each vertex.
                vertex.SetPosition(vertex.GetX() * 3.0f, -1.0f, 6.0f * vertex.GetY() + 6.0f);
                const uint32_t column = id % 9;
                // With 8 quads a row has 9 vertices. From left to right the layer's alpha rises
                // from 4 to 252 while the base's falls from 255 to 63, so an alpha taken from the
                // wrong batch would show.
                const uint32_t alpha = batch == base ? 0xFF - column * 0x18 : column * 0x1F + 4;
                vertex.SetColor(0, alpha << 24 | (0x40 + (id % 7) * 0x20) << 16 | 0xC0A0u);
                vertex.SetColor(1, (batch == base ? 0xFF000000u : 0x80000000u) | 0x90B0E0u);
            }
        }
        model->ComputeNormals();

        Image pictures[2];
        for (const bool oneLayer : {true, false})
        {
            // The switch is set before the mesh is built, and each turn builds a fresh mesh, so no
            // draw batches are carried over from the other setting.
            gl->SetDrawsLayers(oneLayer);
            CMMeshObject mesh(scene.get());
            mesh.AddModel(model.Get(), nullptr, nullptr, CMVector3());
            mesh.Build(false, false);
            mesh.SetVisible(true);
            // These two sizes are asserted, not just expected, because the elements are indexed
            // right after.
            ASSERT_EQ(mesh.GetGroups().size(), 1u) << c.name;
            const auto& draws = mesh.GetGroups()[0]->drawBatches;
            ASSERT_EQ(draws.size(), 2u) << c.name;
            // One pass where the device draws layers, else two.
            EXPECT_EQ(draws[0]->layer != nullptr, oneLayer) << c.name;
            // In one pass the second batch stays in the list, marked as already drawn, while the
            // first one points to its layer; in two passes neither is set.
            EXPECT_EQ(draws[1]->drawnAsLayer, oneLayer) << c.name;
            // Index 0 holds the one-pass picture and index 1 the two-pass picture.
            pictures[oneLayer ? 0 : 1] = Draw();
        }
        // Turns layer drawing back on for the ground picture below and the next case.
        gl->SetDrawsLayers(true);
        // Two passes round the ground to bytes before blending; one does not.
        EXPECT_LE(LargestChannelDifference(pictures[0], pictures[1]), kTolerance) << c.name;
        // The layer shows: the picture differs from the ground alone.
        CMResourceRef<CMModel> groundOnly(new CMModel(u"%ground"));
        CMModelBatch* ground = AddGrid(*groundOnly, u"ground", c.format, 8);
        ground->SetTexture(0, u"Textures\\checker.png");
        ground->SetTexture(1, u"Textures\\mask.png");
        ground->SetMultiTextureMode(c.baseMode);
        for (auto& [id, vertex] : ground->GetVertices())
        {
            // Both grids were made with the same n, so every id is found and the result is used
            // without a null test. Texture coordinates need no copying, since AddGrid gave both
            // the same.
            const CMModelVertex* original = base->FindVertex(id);
            vertex.SetPosition(original->GetX(), original->GetY(), original->GetZ());
            vertex.SetColor(0, original->GetColor(0));
            vertex.SetColor(1, original->GetColor(1));
        }
        groundOnly->ComputeNormals();
        CMMeshObject mesh(scene.get());
        mesh.AddModel(groundOnly.Get(), nullptr, nullptr, CMVector3());
        mesh.Build(false, false);
        mesh.SetVisible(true);
        // The fog and camera are those of the layered picture, so only the snow can account for
        // the difference. It must reach more than 500 of the 6912 pixels.
        EXPECT_GT(CountDiffering(Draw(), pictures[0]), 500u) << c.name;
    }
    // The fog is a local of this test and the scene lives on until TearDown, so the scene has to
    // let go of it here.
    scene->SetFog(nullptr);
}

} // namespace
