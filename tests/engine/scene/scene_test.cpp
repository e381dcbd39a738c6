/*
 * Runs a scene against a recording device and checks what comes out: projection, view and frustum
 * maths, draw order, frame state, fog, the lights given to the device and vertex colours lit on
 * the CPU. A test sets up the camera, objects or lights, calls the scene, then reads the returned
 * values or the recorder's last states and light slots. Objects, fog and lights take the scene's
 * pointer and are locals of the test body, so they die before the scene that the fixture owns.
 * Light slots are filled by SetupLights for one position, so expectations on them hold for the
 * latest such call.
 */
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/exception.h"
#include "engine/scene/fog.h"
#include "engine/scene/light.h"
#include "engine/scene/render_object.h"
#include "engine/scene/scene.h"
#include "tests/engine/scene_test_support.h"
#include "tests/support/expect_message.h"

namespace
{

using platform::LightType;
using platform::RenderState;
using scenetest::SceneFixture;

// GoogleTest builds a new instance for each test, so the scene, device and recorder start fresh
// and nothing carries over from one test to the next.
class SceneTest : public testing::Test, public SceneFixture
{
};

// Writes its name into a shared list when drawn.
class NamedObject : public CMRenderObject
{
public:
    // The list is held by reference, so it must be declared before the objects that write to it
    // and outlive them.
    NamedObject(CMScene* scene, std::string name, std::vector<std::string>& drawn)
        : CMRenderObject(scene), m_name(std::move(name)), m_drawn(drawn)
    {
    }
    void Render() override { m_drawn.push_back(m_name); }

private:
    std::string m_name;
    std::vector<std::string>& m_drawn;
};

// The tolerance is absolute, 1e-5 per element, which leaves room for the rounding of tangents and
// divisions. A failing element does not stop the loop, so one run reports each element that is
// off.
void ExpectMatrixNear(const CMMatrix4& actual, const CMMatrix4& expected)
{
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(actual.m[i], expected.m[i], 1e-5f) << "element " << i;
}

TEST_F(SceneTest, TheDefaultProjectionMapsNearAndFarOntoMinusOneAndOne)
{
    const CMMatrix4 p = scene->GetProjection(0.0f);
    const float s = 1.0f / std::tan(0.75f);
    // The last two rows come from near 1 and far 100. After the division by w = z, a point at z =
    // 1 gives (101 - 200) / 99 = -1 and one at z = 100 gives (10100 - 200) / 99 / 100 = 1.
    ExpectMatrixNear(p, CMMatrix4(s, 0, 0, 0, 0, s, 0, 0, 0, 0, 101.0f / 99.0f, 1, 0, 0, -200.0f / 99.0f, 0));
    EXPECT_NEAR(s, 1.0734f, 1e-4f);
    // A depth offset moves the near plane out by min(near, 0.3) x e x 0.0007.
    scene->SetPerspective(1.0f, 2.0f, 0.2f, 50.0f);
    const CMMatrix4 q = scene->GetProjection(10.0f);
    // Near is 0.2, below the 0.3 limit, so it scales its own offset: 0.2 + 0.2 x 10 x 0.0007 =
    // 0.2014.
    const float n = 0.2f + 0.2f * 10.0f * 0.0007f;
    const float ys = 1.0f / std::tan(0.25f);
    ExpectMatrixNear(q, CMMatrix4(ys / 2.0f, 0, 0, 0, 0, ys, 0, 0, 0, 0, (50.0f + n) / (50.0f - n), 1, 0, 0,
                                  2.0f * 50.0f * n / (n - 50.0f), 0));
    scene->SetPerspective(1.0f, 1.0f, 2.0f, 50.0f);
    // Here near is 2, so the limit of 0.3 applies: 2 + 0.3 x 1 x 0.0007 = 2.00021.
    EXPECT_NEAR(scene->GetProjection(1.0f)(3, 2), 2.0f * 50.0f * 2.00021f / (2.00021f - 50.0f), 1e-4f);
    // The offset goes into the returned matrix alone; the stored near plane stays as it was set.
    EXPECT_EQ(scene->GetNear(), 2.0f);
}

TEST_F(SceneTest, LookAtBuildsTheLeftHandedViewMatrix)
{
    scene->SetLookAt(CMVector3(0, 0, -5), CMVector3(0, 0, 0), CMVector3(0, 1, 0));
    // The eye looks along +z already, so the rotation part is the identity and the last row moves
    // the world by +5, the negated eye position.
    ExpectMatrixNear(scene->GetViewMatrix(), CMMatrix4(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 5, 1));
    // Looking down +x from (1, 2, 3): x axis = up x z = (0, 0, -1).
    scene->SetLookAt(CMVector3(1, 2, 3), CMVector3(5, 2, 3), CMVector3(0, 1, 0));
    // The view axes stand in the columns, and the last row holds minus the dot product of each
    // axis with the eye: -(0, 0, -1).(1, 2, 3) = 3, then -2 for up and -1 for the viewing
    // direction.
    ExpectMatrixNear(scene->GetViewMatrix(), CMMatrix4(0, 0, 1, 0, 0, 1, 0, 0, -1, 0, 0, 0, 3, -2, -1, 1));
    EXPECT_EQ(scene->GetEyePosition(), CMVector3(1, 2, 3));
    // A point ahead of the eye lands on the view's +z axis.
    const CMVector4 ahead = CMVector4(3, 2, 3, 1).Transform(scene->GetViewMatrix());
    EXPECT_NEAR(ahead.x, 0.0f, 1e-6f);
    EXPECT_NEAR(ahead.y, 0.0f, 1e-6f);
    // The point (3, 2, 3) is 2 units from the eye along +x, so its view depth is 2.
    EXPECT_NEAR(ahead.z, 2.0f, 1e-6f);
}

TEST_F(SceneTest, BoxesOutsideTheFrustumAreFound)
{
    scene->SetLookAt(CMVector3(0, 0, 0), CMVector3(0, 0, 1), CMVector3(0, 1, 0));
    // The camera is placed before the frustum is updated, and the boxes are tested after both. The
    // projection is the default one, with near 1 and far 100.
    scene->UpdateFrustum();
    struct Case
    {
        // The minimum corner x, y, z, followed by the maximum corner, in the order IsBoxOutside
        // takes them.
        float box[6];
        bool outside;
    };
    // At depth 10 the view reaches 10 / 1.07, about 9.3, to each side. The box that starts at x =
    // 8 therefore reaches in, while those that start or end at 40 stay out. The box around the
    // view has no corner inside the frustum, so a test that looked for a corner inside would
    // wrongly drop it.
    const Case cases[] = {
        {{-1, -1, 10, 1, 1, 11}, false},       // straight ahead
        {{-1, -1, -6, 1, 1, -5}, true},        // behind the eye
        {{-50, -1, 10, -40, 1, 11}, true},     // far to the left (the opening is 1 / 1.07 per unit)
        {{40, -1, 10, 50, 1, 11}, true},       // right
        {{-1, 40, 10, 1, 50, 11}, true},       // above
        {{-1, -1, 150, 1, 1, 160}, true},      // beyond the far plane
        {{-1, -1, 90, 1, 1, 120}, false},      // across the far plane
        {{-100, -100, 5, 100, 100, 6}, false}, // around the view
        {{8, -1, 9, 12, 1, 10}, false},        // reaching in from the right
    };
    for (const Case& c : cases)
        EXPECT_EQ(scene->IsBoxOutside(c.box[0], c.box[1], c.box[2], c.box[3], c.box[4], c.box[5]), c.outside)
            << c.box[0] << " " << c.box[1] << " " << c.box[2];
}

TEST_F(SceneTest, ObjectsDrawInRenderOrderThenInTheOrderTheyWereShown)
{
    std::vector<std::string> drawn;
    NamedObject a(scene.get(), "a", drawn);
    NamedObject b(scene.get(), "b", drawn);
    NamedObject c(scene.get(), "c", drawn);
    NamedObject last(scene.get(), "last", drawn);
    NamedObject hidden(scene.get(), "hidden", drawn);
    // The largest 32-bit order still has to sort behind the others, although this object is shown
    // first.
    last.SetRenderOrder(0xFFFFFFFFu);
    last.SetVisible(true);
    b.SetRenderOrder(2);
    b.SetVisible(true);
    a.SetRenderOrder(2);
    a.SetVisible(true);
    c.SetRenderOrder(1);
    c.SetVisible(true);
    // Showing an object that is already visible must not enter it twice, or "c" would be drawn
    // twice.
    c.SetVisible(true);
    // Order 0 would put this object first if it were drawn, but it is never made visible, so its
    // name must not appear.
    hidden.SetRenderOrder(0);
    scene->Render();
    // Orders 1, 2, 2 and the maximum give c, then b and a, then last. Between b and a the order of
    // the SetVisible calls decides, not the order of construction.
    EXPECT_EQ(drawn, (std::vector<std::string>{"c", "b", "a", "last"}));

    // A new order puts a visible object after the others of that order.
    drawn.clear();
    // Going to 3 and back to 2 leaves the number unchanged but moves b behind a, which kept its
    // place.
    b.SetRenderOrder(3);
    b.SetRenderOrder(2);
    c.SetVisible(false);
    scene->Render();
    EXPECT_EQ(drawn, (std::vector<std::string>{"a", "b", "last"}));
    {
        NamedObject gone(scene.get(), "gone", drawn);
        // The object is still visible when the block ends. Its destructor has to take it out of
        // the scene, as the next Render would otherwise call a destroyed object.
        gone.SetVisible(true);
    }
    drawn.clear();
    scene->Render();
    EXPECT_EQ(drawn, (std::vector<std::string>{"a", "b", "last"}));
}

// A backdrop, or an object that draws an opaque part, then asks for the
// held backdrop, then draws the rest.
class LayeredObject : public CMRenderObject
{
public:
    // The two flags are independent: a backdrop passes true and false, an object that asks for the
    // backdrop false and true, and a plain object false twice.
    LayeredObject(CMScene* scene, std::string name, std::vector<std::string>& drawn, bool backdrop,
                  bool asks)
        : CMRenderObject(scene), m_name(std::move(name)), m_drawn(drawn), m_backdrop(backdrop), m_asks(asks)
    {
    }
    void Render() override
    {
        if (!m_asks)
        {
            m_drawn.push_back(m_name);
            return;
        }
        // The held backdrops write their own names during the call below, so they land between
        // this entry and the "blended" one. That makes the moment of the call visible in the list.
        m_drawn.push_back(m_name + " opaque");
        // Asking again finds nothing: the held objects are drawn once.
        m_scene->DrawHeldBackdrop();
        EXPECT_FALSE(m_scene->DrawHeldBackdrop());
        m_drawn.push_back(m_name + " blended");
    }
    // True makes the scene hold this object back instead of drawing it in its turn.
    bool IsBackdrop() const override { return m_backdrop; }
    // True tells the scene not to draw the held backdrop ahead of this object, which then calls
    // DrawHeldBackdrop from its own Render.
    bool DrawsHeldBackdrop() const override { return m_asks; }

private:
    std::string m_name;
    std::vector<std::string>& m_drawn;
    bool m_backdrop;
    bool m_asks;
};

TEST_F(SceneTest, BackdropsWaitForTheFirstDrawThatIsNotOpaque)
{
    std::vector<std::string> drawn;
    LayeredObject sky(scene.get(), "sky", drawn, true, false);
    LayeredObject clouds(scene.get(), "clouds", drawn, true, false);
    LayeredObject hill(scene.get(), "hill", drawn, false, true);
    LayeredObject crowd(scene.get(), "crowd", drawn, false, false);
    sky.SetRenderOrder(1);
    clouds.SetRenderOrder(2);
    hill.SetRenderOrder(6);
    crowd.SetRenderOrder(8);
    // The objects are shown in the reverse of their render order, so the expected result can come
    // from the order numbers alone.
    for (LayeredObject* object : {&crowd, &hill, &clouds, &sky})
        object->SetVisible(true);
    scene->Render();
    // Sky and clouds come first by number, 1 and 2, but are held until hill, at 6, asks for them.
    // Among themselves they keep their render order, and crowd, at 8, finds nothing left to wait
    // for.
    EXPECT_EQ(drawn, (std::vector<std::string>{"hill opaque", "sky", "clouds", "hill blended", "crowd"}));

    // An object that does not ask gets the backdrop before it draws.
    drawn.clear();
    hill.SetVisible(false);
    scene->Render();
    EXPECT_EQ(drawn, (std::vector<std::string>{"sky", "clouds", "crowd"}));

    // With nothing after them the backdrops draw at the end, once per frame.
    drawn.clear();
    crowd.SetVisible(false);
    scene->Render();
    scene->Render();
    EXPECT_EQ(drawn, (std::vector<std::string>{"sky", "clouds", "sky", "clouds"}));
    // Render leaves nothing held, so a call outside a frame draws nothing and returns false.
    EXPECT_FALSE(scene->DrawHeldBackdrop());
}

TEST_F(SceneTest, RenderClearsDepthAndStencilOfItsRectangleOnly)
{
    scene->SetPosition(640, 480);
    scene->SetSize(320, 240);
    scene->Render();
    EXPECT_EQ(recorder->Lines("viewport"), std::vector<std::string>{"viewport 640 480 320 240"});
    // The flags add up: 2 is depth, as the test without a stencil shows, and 4 is the stencil. No
    // colour bit is set, so whatever was drawn in the rectangle before stays.
    EXPECT_EQ(recorder->Lines("clear"), std::vector<std::string>{"clear 6 0"});
    EXPECT_EQ(recorder->LastRender(RenderState::ZFunc),
              static_cast<int64_t>(platform::CompareFunc::LessEqual));
    // No fog was given to the scene, and the state is switched off explicitly rather than left as
    // it was.
    EXPECT_EQ(recorder->LastRender(RenderState::FogEnable), 0);
    EXPECT_EQ(recorder->LastSampler(2, platform::SamplerState::MinFilter),
              static_cast<int64_t>(platform::TextureFilter::Linear));
    EXPECT_EQ(recorder->LastSampler(0, platform::SamplerState::MipFilter),
              static_cast<int64_t>(platform::TextureFilter::Linear));
    EXPECT_EQ(recorder->Count("transform 0"), 1u);
    EXPECT_EQ(recorder->Count("transform 1"), 0u);
}

TEST_F(SceneTest, WithoutAStencilOnlyDepthIsCleared)
{
    // A second fixture with its own scene and recorder, built without a stencil. The scene of the
    // test class itself takes no part here.
    SceneFixture plain(false);
    plain.scene->Render();
    EXPECT_EQ(plain.recorder->Lines("clear"), std::vector<std::string>{"clear 2 0"});
}

TEST_F(SceneTest, AnisotropicFilteringFollowsTheDeviceSetting)
{
    device.SetTextureFiltering(3);
    scene->Render();
    // Samplers 0 to 2 must all follow the setting; without it the minification filter is linear,
    // as the clear test above checks.
    for (uint32_t sampler = 0; sampler < 3; ++sampler)
    {
        EXPECT_EQ(recorder->LastSampler(sampler, platform::SamplerState::MinFilter),
                  static_cast<int64_t>(platform::TextureFilter::Anisotropic));
        EXPECT_EQ(recorder->LastSampler(sampler, platform::SamplerState::MaxAnisotropy), 8);
    }
}

TEST_F(SceneTest, FogIsExponentialWithADensityElseLinear)
{
    // The arguments after the scene are colour, start, end and density. A density of 0 selects
    // linear fog, which uses start and end.
    CMFog fog(scene.get(), 0xFF336699u, 10.0f, 80.0f, 0.0f);
    scene->SetFog(&fog);
    scene->Render();
    EXPECT_EQ(recorder->LastRender(RenderState::FogEnable), 1);
    EXPECT_EQ(recorder->LastRender(RenderState::FogVertexMode),
              static_cast<int64_t>(platform::FogMode::Linear));
    EXPECT_EQ(recorder->LastRender(RenderState::FogTableMode), static_cast<int64_t>(platform::FogMode::None));
    EXPECT_EQ(recorder->LastRender(RenderState::FogColor), 0xFF336699);
    // Render states carry integers, so a float is passed as its bit pattern and compared in that
    // form.
    EXPECT_EQ(recorder->LastRender(RenderState::FogStart), platform::FloatBits(10.0f));
    EXPECT_EQ(recorder->LastRender(RenderState::FogEnd), platform::FloatBits(80.0f));
    // The fog is changed after SetFog and not set again, yet the next Render has to pick up the
    // new density and colour.
    fog.SetDensity(0.002f);
    fog.SetColor(0xFF000000u);
    scene->Render();
    EXPECT_EQ(recorder->LastRender(RenderState::FogVertexMode), static_cast<int64_t>(platform::FogMode::Exp));
    EXPECT_EQ(recorder->LastRender(RenderState::FogDensity), platform::FloatBits(0.002f));
    EXPECT_EQ(recorder->LastRender(RenderState::FogColor), 0xFF000000);
}

TEST_F(SceneTest, AFogThatGoesLeavesItsScene)
{
    {
        // The fog is destroyed while the scene still uses it. Its destructor has to detach it, or
        // the Render below would read a dead object.
        CMFog fog(scene.get(), 0, 0, 0, 0.01f);
        scene->SetFog(&fog);
        EXPECT_TRUE(scene->HasFog());
    }
    EXPECT_FALSE(scene->HasFog());
    scene->Render();
    EXPECT_EQ(recorder->LastRender(RenderState::FogEnable), 0);
}

TEST_F(SceneTest, LightsJoinTheListWhenEnabledAndLeaveItWhenDestroyed)
{
    // Held by a pointer so that it can be destroyed in the middle of the test, while it is still
    // enabled.
    auto first = std::make_unique<CMLight>(scene.get());
    CMLight second(scene.get());
    first->Enable(true);
    // Enabling twice must not list the light twice, as its contribution would then be counted
    // twice.
    first->Enable(true);
    second.Enable(true);
    EXPECT_EQ(scene->GetLights(), (std::vector<CMLight*>{first.get(), &second}));
    // This light is the last in the list, so the expected order is the same whether it kept its
    // place or was added again at the end.
    second.Enable(false);
    second.Enable(true);
    EXPECT_EQ(scene->GetLights(), (std::vector<CMLight*>{first.get(), &second}));
    first.reset();
    EXPECT_EQ(scene->GetLights(), std::vector<CMLight*>{&second});
    // Removing a null pointer is accepted and leaves the list as it is.
    scene->RemoveLight(nullptr);
    EXPECT_EQ(scene->GetLights().size(), 1u);
}

TEST_F(SceneTest, ANewLightIsBlackDirectionalAndPointsAlongZ)
{
    CMLight light(scene.get());
    // A reference to the light's own data, so the setters called further down show through it
    // without fetching it again.
    const platform::Light& deviceLight = light.GetDeviceLight();
    EXPECT_EQ(deviceLight.type, LightType::Directional);
    EXPECT_EQ(deviceLight.diffuse.r, 0.0f);
    EXPECT_EQ(deviceLight.diffuse.a, 1.0f);
    EXPECT_EQ(deviceLight.ambient.a, 1.0f);
    // The zero direction has no length to divide by.
    EXPECT_EQ(deviceLight.direction.x, 0.0f);
    EXPECT_EQ(deviceLight.direction.y, 0.0f);
    EXPECT_EQ(deviceLight.direction.z, 1.0f);
    light.SetDirection(0, -4, 3);
    // The direction is normalised: (0, -4, 3) has length 5, which gives -4 / 5 and 3 / 5.
    EXPECT_FLOAT_EQ(deviceLight.direction.y, -0.8f);
    EXPECT_FLOAT_EQ(deviceLight.direction.z, 0.6f);
    light.SetDirection(0, 0, 0);
    // Setting a zero vector later falls back to +z as well, instead of keeping the previous
    // direction.
    EXPECT_EQ(deviceLight.direction.z, 1.0f);
    light.SetSpotAngles(1.0f, 2.0f);
    // SetSpotAngles takes the full cone angles, inner then outer. The light keeps the cosines of
    // their halves, so 1 and 2 become cos 0.5 and cos 1.
    EXPECT_FLOAT_EQ(light.GetCosHalfTheta(), std::cos(0.5f));
    EXPECT_FLOAT_EQ(light.GetCosHalfPhi(), std::cos(1.0f));
    EXPECT_FALSE(light.IsEnabled());
    EXPECT_FALSE(light.IsCombined());
    EXPECT_FALSE(light.IsDynamic());
}

TEST_F(SceneTest, ClipPlanesKeepLightFromPointsBehindThem)
{
    CMLight light(scene.get());
    // Without clip planes no point is clipped, however far away it is.
    EXPECT_FALSE(light.IsClipped(0, -100, 0));
    light.AddClipPlane(0, 1, 0, 0);
    light.AddClipPlane(1, 0, 0, -5);
    // A point is clipped when a x + b y + c z + d is negative for at least one plane. The first
    // plane rejects y = -1, and the second gives 4 - 5 = -1 for the next point.
    EXPECT_TRUE(light.IsClipped(6, -1, 0));
    EXPECT_TRUE(light.IsClipped(4, 1, 0));
    EXPECT_FALSE(light.IsClipped(6, 1, 0));
    // Both planes give exactly 0 here, and a point on a plane still receives light.
    EXPECT_FALSE(light.IsClipped(5, 0, 0));
}

// A light of the scene, enabled.
CMLight* AddLight(std::vector<std::unique_ptr<CMLight>>& lights, CMScene* scene, LightType type,
                  bool combined)
{
    // The vector owns the light. The returned pointer stays valid when the vector grows, since
    // only the owning pointers move. Declared in the test body, the vector also releases the
    // lights while the scene is alive.
    lights.push_back(std::make_unique<CMLight>(scene));
    CMLight* light = lights.back().get();
    light->SetType(type);
    light->SetCombined(combined);
    light->Enable(true);
    return light;
}

TEST_F(SceneTest, PlainPointLightsReachThreeUnitsBeyondTheirRange)
{
    std::vector<std::unique_ptr<CMLight>> lights;
    CMLight* near = AddLight(lights, scene.get(), LightType::Point, false);
    near->SetPosition(10, 0, 0);
    near->SetRange(5);
    CMLight* far = AddLight(lights, scene.get(), LightType::Point, false);
    far->SetPosition(-8.5f, 0, 0);
    far->SetRange(5);
    CMLight* sun = AddLight(lights, scene.get(), LightType::Directional, false);
    // A directional light has no range, so this distant position must not exclude it.
    sun->SetPosition(1000, 0, 0);
    // At x = 10 the light would be 5 beyond its range and skipped. Moving it after it was enabled
    // must count at the next SetupLights.
    near->SetPosition(7.5f, 0, 0);
    scene->SetupLights(0, 0, 0, false);
    // near is 2.5 beyond its range (set), far 3.5 (skipped), then the sun and
    // the combined slot 0.
    EXPECT_EQ(scene->GetLightsUsed(), 3u);
    EXPECT_EQ(recorder->lights[0].position.x, 7.5f);
    EXPECT_EQ(recorder->lights[1].type, LightType::Directional);
    // No combined light exists, yet the slot after the plain lights is still filled: black, with
    // (1, 0, 0) as its direction.
    EXPECT_EQ(recorder->lights[2].ambient.r, 0.0f);
    EXPECT_EQ(recorder->lights[2].direction.x, 1.0f);
    EXPECT_TRUE(recorder->enabled[2]);

    // Indices the next call does not use are switched off.
    recorder->log.clear();
    near->Enable(false);
    scene->SetupLights(0, 0, 0, false);
    EXPECT_EQ(scene->GetLightsUsed(), 2u);
    // Two slots are now in use, the sun in 0 and the combined one in 1, so slot 2 from the call
    // before has to go dark.
    EXPECT_FALSE(recorder->enabled[2]);
}

TEST_F(SceneTest, APreLitBatchGetsOnlyDynamicLights)
{
    std::vector<std::unique_ptr<CMLight>> lights;
    CMLight* sun = AddLight(lights, scene.get(), LightType::Directional, false);
    sun->SetDiffuse(1, 1, 1);
    CMLight* lamp = AddLight(lights, scene.get(), LightType::Directional, true);
    lamp->SetDiffuse(1, 1, 1);
    lamp->SetAmbient(0.5f, 0.5f, 0.5f);
    scene->SetupLights(0, 0, 0, true);
    // Neither light is dynamic, so both are left out and the single slot is the black combined
    // one.
    EXPECT_EQ(scene->GetLightsUsed(), 1u);
    EXPECT_EQ(recorder->lights[0].diffuse.r, 0.0f);
    EXPECT_EQ(recorder->lights[0].ambient.r, 0.0f);
    EXPECT_EQ(recorder->lights[0].type, LightType::Directional);

    lamp->SetDynamic(true);
    scene->SetupLights(0, 0, 0, true);
    EXPECT_EQ(scene->GetLightsUsed(), 1u);
    // Now dynamic, the lamp fills the combined slot. The sun is still missing, or a second slot
    // would be in use.
    EXPECT_EQ(recorder->lights[0].diffuse.r, 1.0f);
    EXPECT_EQ(recorder->lights[0].ambient.r, 0.5f);
    EXPECT_EQ(recorder->lights[0].ambient.a, 1.0f);
}

TEST_F(SceneTest, TheEighthEqualCombinedLightGoesToAmbient)
{
    std::vector<std::unique_ptr<CMLight>> lights;
    for (int i = 0; i < 8; ++i)
    {
        CMLight* light = AddLight(lights, scene.get(), LightType::Directional, true);
        light->SetDiffuse(0.4f, 0.2f, 0.6f);
        // Each light gets its own direction, so the expectations below can tell which light sits
        // in which slot although the colours are equal.
        light->SetDirection(static_cast<float>(i + 1), -1, 0);
    }
    scene->SetupLights(0, 0, 0, false);
    EXPECT_EQ(scene->GetLightsUsed(), 7u);
    for (uint32_t i = 0; i < 7; ++i)
    {
        EXPECT_FLOAT_EQ(recorder->lights[i].diffuse.g, 0.2f) << i;
        // An equal light does not displace one that already has a slot, so the first seven keep
        // theirs in list order.
        EXPECT_FLOAT_EQ(recorder->lights[i].direction.x, lights[i]->GetDeviceLight().direction.x) << i;
    }
    // A quarter of the eighth light's diffuse colour is added to the ambient of slot 0: 0.4 / 4 =
    // 0.1, 0.2 / 4 = 0.05 and 0.6 / 4 = 0.15.
    EXPECT_FLOAT_EQ(recorder->lights[0].ambient.r, 0.1f);
    EXPECT_FLOAT_EQ(recorder->lights[0].ambient.g, 0.05f);
    EXPECT_FLOAT_EQ(recorder->lights[0].ambient.b, 0.15f);
}

TEST_F(SceneTest, AStrongerCombinedLightPushesTheWeakestIntoAmbient)
{
    std::vector<std::unique_ptr<CMLight>> lights;
    for (int i = 0; i < 7; ++i)
    {
        CMLight* light = AddLight(lights, scene.get(), LightType::Directional, true);
        // Red rises from 0.50 to 0.56, which makes the first light the one weakest.
        light->SetDiffuse(0.5f + 0.01f * static_cast<float>(i), 0.5f, 0.5f);
    }
    CMLight* strong = AddLight(lights, scene.get(), LightType::Directional, true);
    strong->SetDiffuse(1, 1, 1);
    strong->SetDirection(0, -1, 0);
    scene->SetupLights(0, 0, 0, false);
    // Slot 0 held the weakest (0.5, 0.5, 0.5): a quarter of it went to ambient.
    EXPECT_EQ(recorder->lights[0].diffuse.r, 1.0f);
    // The direction is replaced along with the colour; the displaced light pointed along +z, with
    // y = 0.
    EXPECT_EQ(recorder->lights[0].direction.y, -1.0f);
    EXPECT_FLOAT_EQ(recorder->lights[0].ambient.r, 0.125f);
}

TEST_F(SceneTest, CombinedPointLightsAreAttenuatedAndPointFromTheLight)
{
    std::vector<std::unique_ptr<CMLight>> lights;
    CMLight* lamp = AddLight(lights, scene.get(), LightType::Point, true);
    lamp->SetPosition(0, 10, 0);
    lamp->SetRange(20);
    lamp->SetAttenuation(0, 0, 0.01f);
    lamp->SetDiffuse(1, 1, 1);
    lamp->SetAmbient(1, 0, 0);
    CMLight* away = AddLight(lights, scene.get(), LightType::Point, true);
    away->SetPosition(0, 100, 0);
    away->SetRange(20);
    away->SetDiffuse(1, 1, 1);
    scene->SetupLights(0, 0, 0, false);
    // The second lamp is 100 away with a range of 20, so it takes no slot of its own.
    EXPECT_EQ(scene->GetLightsUsed(), 1u);
    // Attenuation divides by 0.01 x distance squared: at distance 10 that is 1, so the colour
    // passes unchanged.
    EXPECT_FLOAT_EQ(recorder->lights[0].diffuse.r, 1.0f);
    EXPECT_FLOAT_EQ(recorder->lights[0].direction.y, -1.0f);
    EXPECT_FLOAT_EQ(recorder->lights[0].ambient.r, 1.0f);
    scene->SetupLights(0, -10, 0, false);
    // At distance 20 the divisor is 0.01 x 400 = 4. The distance equals the range and still
    // counts, and ambient fades in step with diffuse.
    EXPECT_FLOAT_EQ(recorder->lights[0].diffuse.r, 0.25f);
    EXPECT_FLOAT_EQ(recorder->lights[0].ambient.r, 0.25f);
    // At the light's own position the direction is (1, 0, 0).
    scene->SetupLights(0, 10, 0, false);
    EXPECT_FLOAT_EQ(recorder->lights[0].direction.x, 1.0f);
    // A clipped light is left out.
    lamp->AddClipPlane(0, 1, 0, 0);
    // The distance is 11, well within the range, so the plane alone removes the light.
    scene->SetupLights(0, -1, 0, false);
    EXPECT_EQ(recorder->lights[0].diffuse.r, 0.0f);
    EXPECT_EQ(recorder->lights[0].ambient.r, 0.0f);
}

TEST_F(SceneTest, ACombinedSpotLightFadesBetweenItsCones)
{
    std::vector<std::unique_ptr<CMLight>> lights;
    CMLight* spot = AddLight(lights, scene.get(), LightType::Spot, true);
    spot->SetPosition(0, 0, 0);
    spot->SetDirection(0, 0, 1);
    spot->SetRange(100);
    spot->SetAttenuation(1, 0, 0);
    spot->SetDiffuse(1, 1, 1);
    spot->SetFalloff(1);
    spot->SetSpotAngles(0.5f, 1.0f);
    // Places the lit point 10 units away at the given angle from the spot's axis. The attenuation
    // is a constant 1, so the red value that comes back is the cone fade by itself.
    auto strengthAt = [&](float angle)
    {
        scene->SetupLights(10 * std::sin(angle), 0, 10 * std::cos(angle), false);
        return recorder->lights[0].diffuse.r;
    };
    EXPECT_FLOAT_EQ(strengthAt(0.1f), 1.0f);
    EXPECT_EQ(strengthAt(0.6f), 0.0f);
    const float c = std::cos(0.375f);
    // The half angles are 0.25 and 0.5. The fade is linear in the cosine, not in the angle, so the
    // middle angle 0.375 gives about 0.58 rather than 0.5.
    const float expected = (c - std::cos(0.5f)) / (std::cos(0.25f) - std::cos(0.5f));
    EXPECT_NEAR(strengthAt(0.375f), expected, 1e-3f);
    // Exactly on the outer cone: nothing.
    spot->SetSpotAngles(0.0f, 0.0f);
    // With both angles 0 the two cosines and that of the point are all 1, and the fade would
    // divide 0 by 0. Treating the outer cone's edge as outside avoids this.
    scene->SetupLights(0, 0, 10, false);
    EXPECT_EQ(recorder->lights[0].diffuse.r, 0.0f);
}

TEST_F(SceneTest, RenderSwitchesOffTheLightsOfTheLastBatch)
{
    std::vector<std::unique_ptr<CMLight>> lights;
    AddLight(lights, scene.get(), LightType::Directional, false);
    scene->SetupLights(0, 0, 0, false);
    // The sun and the combined slot. The checks below mean nothing unless both were on, hence the
    // ASSERT.
    ASSERT_EQ(scene->GetLightsUsed(), 2u);
    scene->Render();
    EXPECT_FALSE(recorder->enabled[0]);
    EXPECT_FALSE(recorder->enabled[1]);
    // Render switches the device lights off but leaves the count of the last SetupLights alone.
    EXPECT_EQ(scene->GetLightsUsed(), 2u);
}

TEST_F(SceneTest, NoMoreLightsAreSetThanTheDeviceHas)
{
    std::vector<std::unique_ptr<CMLight>> lights;
    // Ten plain lights and the combined slot ask for more than the device offers, so the count has
    // to stop at its limit.
    for (int i = 0; i < 10; ++i)
        AddLight(lights, scene.get(), LightType::Directional, false);
    scene->SetupLights(0, 0, 0, false);
    EXPECT_EQ(scene->GetLightsUsed(), platform::kLightCount);
}

// White diffuse and ambient let the light's own terms through unscaled, so the expected colours
// follow from the lights and the vertex colour.
platform::Material WhiteMaterial()
{
    platform::Material m;
    m.diffuse = {1, 1, 1, 1};
    m.ambient = {1, 1, 1, 1};
    return m;
}

TEST_F(SceneTest, ComputeLightingDarkensSurfacesFacingDown)
{
    std::vector<std::unique_ptr<CMLight>> lights;
    CMLight* sun = AddLight(lights, scene.get(), LightType::Directional, false);
    sun->SetDirection(0, -1, 0);
    sun->SetDiffuse(0.5f, 0.5f, 0.5f);
    sun->SetAmbient(0.4f, 0.2f, 1.0f);
    const platform::Material white = WhiteMaterial();
    // Facing straight down under a light from above: 0.7 x the ambient term.
    EXPECT_EQ(scene->ComputeLighting(0, 0, 0, 0, -1, 0, 0x80FFFFFFu, white),
              0x80000000u | static_cast<uint32_t>(0.4f * 0.7f * 255) << 16 |
                  static_cast<uint32_t>(0.2f * 0.7f * 255) << 8 | static_cast<uint32_t>(0.7f * 255));
    // Facing up: the full diffuse term, no ambient.
    EXPECT_EQ(scene->ComputeLighting(0, 0, 0, 0, 1, 0, 0xFFFFFFFFu, white), 0xFF7F7F7Fu);
    // A zero normal: full diffuse as well.
    EXPECT_EQ(scene->ComputeLighting(0, 0, 0, 0, 0, 0, 0xFF818181u, white), 0xFF404040u);
    // Sideways: ambient only; the colour scales the result.
    EXPECT_EQ(scene->ComputeLighting(0, 0, 0, 1, 0, 0, 0xFFFF0000u, white), 0xFF660000u);
}

TEST_F(SceneTest, ComputeLightingSaturatesAndAddsEmissive)
{
    std::vector<std::unique_ptr<CMLight>> lights;
    for (int i = 0; i < 3; ++i)
    {
        CMLight* light = AddLight(lights, scene.get(), LightType::Directional, false);
        light->SetDirection(0, -1, 0);
        light->SetDiffuse(0.6f, 0.1f, 0.0f);
    }
    platform::Material material = WhiteMaterial();
    material.emissive = {0.0f, 0.0f, 0.5f, 1.0f};
    // Red sums to 1.8 and is held at 255 instead of wrapping. Green is 0.3 x 255 = 76, or 0x4C,
    // and blue is the emissive 0.5 alone, 127.
    EXPECT_EQ(scene->ComputeLighting(0, 0, 0, 0, 1, 0, 0x12FFFFFFu, material), 0x12FF4C7Fu);
    // Dynamic lights are left out; so are clipped ones (tested 0.01 along
    // the normal).
    lights[0]->SetDynamic(true);
    // The tested point is at y = 0.01, and 0.01 - 0.02 is negative, so this light is clipped. One
    // light is left: 0.6 x 255 = 153 or 0x99, and 0.1 x 255 = 25 or 0x19.
    lights[1]->AddClipPlane(0, 1, 0, -0.02f);
    EXPECT_EQ(scene->ComputeLighting(0, 0, 0, 0, 1, 0, 0xFFFFFFFFu, material), 0xFF99197Fu);
    EXPECT_EQ(scene->ComputeLighting(0, 0, 0, 0, -1, 0, 0xFFFFFFFFu, material), 0xFF00007Fu);
}

TEST_F(SceneTest, ComputeLightingOfPointAndSpotLights)
{
    std::vector<std::unique_ptr<CMLight>> lights;
    CMLight* lamp = AddLight(lights, scene.get(), LightType::Point, true);
    lamp->SetPosition(0, 2, 0);
    lamp->SetRange(3);
    lamp->SetAttenuation(0, 0.5f, 0);
    lamp->SetDiffuse(1, 1, 1);
    const platform::Material white = WhiteMaterial();
    // Distance 2: factor 1; straight down onto an upward normal: full diffuse.
    EXPECT_EQ(scene->ComputeLighting(0, 0, 0, 0, 1, 0, 0xFFFFFFFFu, white), 0xFFFFFFFFu);
    // The point is 4 below the lamp, beyond its range of 3, so only the alpha is left.
    EXPECT_EQ(scene->ComputeLighting(0, -2, 0, 0, 1, 0, 0xFFFFFFFFu, white), 0xFF000000u);
    lamp->SetAttenuation(0, 1, 0);
    // The divisor is now 1 x 2, which halves the light: 127.5, cut to 0x7F.
    EXPECT_EQ(scene->ComputeLighting(0, 0, 0, 0, 1, 0, 0xFFFFFFFFu, white), 0xFF7F7F7Fu);
    lamp->SetType(LightType::Spot);
    lamp->SetDirection(0, -1, 0);
    lamp->SetSpotAngles(0.2f, 0.4f);
    EXPECT_EQ(scene->ComputeLighting(0, 0, 0, 0, 1, 0, 0xFFFFFFFFu, white), 0xFF7F7F7Fu);
    // The angle off the axis is atan(1 / 2), about 0.46, outside the half cone of 0.2. The
    // distance of about 2.24 is within range, so the cone alone makes the point dark.
    EXPECT_EQ(scene->ComputeLighting(1, 0, 0, 0, 1, 0, 0xFFFFFFFFu, white), 0xFF000000u);
}

} // namespace
