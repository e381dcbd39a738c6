/*
 * Draws a crowd as upright quads that are rebuilt on the processor for each frame. The two add
 * methods append figures with their colours already lit, Build sizes the buffers for the figures
 * present, and Render sorts those figures by view, writes their quads and draws clothes and then
 * bodies. m_builtCount ties the steps together: figures added after a Build stay undrawn until the
 * next one. Adding and Update draw from the same generator, so the order of these calls decides
 * how a seeded crowd looks.
 */
#include "engine/world/crowd.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <string>

#include "core/exception.h"
#include "core/text_conversion.h"
#include "engine/graphics/dynamic_vertex_buffer.h"
#include "engine/graphics/hue_colour.h"
#include "engine/graphics/quad_index_buffer.h"
#include "engine/graphics/render_device.h"
#include "engine/graphics/texture.h"
#include "engine/scene/material.h"
#include "engine/scene/material_cache.h"
#include "engine/scene/scene.h"

namespace
{

using platform::RenderState;
using platform::TextureArg;
using platform::TextureOp;
using platform::TextureStageState;

constexpr float kTwoPi = static_cast<float>(2.0 * std::numbers::pi);
// A quarter turn sets where view 0 lies, and the two full turns keep the sum in SelectView
// positive. The difference of two bearings is at least -2 pi and sway at least -0.4, so fmod never
// sees a negative angle.
constexpr float kFourAndAHalfPi = static_cast<float>(4.5 * std::numbers::pi);
constexpr uint32_t kOpaque = 0xFF000000u;
// Texture type of the crowd's images: a full mip chain.
constexpr uint32_t kTextureType = 2;

// Render copies this struct byte for byte into the vertex buffer, so the member order must follow
// the vertex format: position, diffuse, specular, coordinates.
struct ClothesVertex
{
    float x, y, z;
    uint32_t top;
    uint32_t bottom;
    float u, v;
};
// Seven members of 4 bytes make 28. The check covers the size only; swapping top and bottom would
// still compile.
static_assert(sizeof(ClothesVertex) == CMSpectatorCrowd::kClothesVertexSize);

struct BodyVertex
{
    float x, y, z;
    uint32_t body;
    float u, v;
};
static_assert(sizeof(BodyVertex) == CMSpectatorCrowd::kBodyVertexSize);

// Winter, "top-" and 3 give Textures\spectator-winter-top-3.png; in summer the "winter-" part
// drops out.
std::u16string ImageName(bool summer, const char16_t* part, uint32_t number)
{
    return std::u16string(u"Textures\\spectator-") + (summer ? u"" : u"winter-") + part +
           UnsignedToText(number) + u".png";
}

} // namespace

CMSpectatorCrowd::CMSpectatorCrowd(CMScene* scene, bool summer, uint32_t seed)
    : CMRenderObject(scene), m_random(false)
{
    m_random.Seed(seed);
    CMTextureCache* textures = m_device->GetTextureCache();
    // Image numbers start at 1 and array slots at 0, so view 0 shows image 1 and view 35 image 36.
    for (uint32_t k = 1; k <= kViewCount; ++k)
    {
        m_bodyTextures[k - 1] =
            CMResourceRef<CMTexture>(textures->GetTexture(ImageName(summer, u"body-", k), kTextureType, 0));
        m_topTextures[k - 1] =
            CMResourceRef<CMTexture>(textures->GetTexture(ImageName(summer, u"top-", k), kTextureType, 0));
        m_bottomTextures[k - 1] =
            CMResourceRef<CMTexture>(textures->GetTexture(ImageName(summer, u"bottom-", k), kTextureType, 0));
    }
    // Serves only the lighting sum in Light; it is not set on the device when the figures are
    // drawn.
    m_material =
        CMResourceRef<CMMaterial>(m_device->GetMaterialCache()->GetMaterial(u"Materials\\spectator.xml"));
}

CMSpectatorCrowd::~CMSpectatorCrowd() = default;

float CMSpectatorCrowd::ClothesLightness(float u)
{
    const long double x = u;
    return static_cast<float>(((2.527233115467L * x - 3.690631808277L) * x + 2.16339869281L) * x +
                              1.632027846199e-14L);
}

// Keeps most clothes muted: for inputs up to 0.75 the result stays below about 0.27, and only the
// last quarter climbs to 1. The curve is not monotonic; it dips slightly between about 0.25 and
// 0.57.
float CMSpectatorCrowd::ClothesSaturation(float u)
{
    const long double x = u;
    return static_cast<float>(((4.963880288955L * x - 6.100619195044L) * x + 2.136738906088L) * x +
                              2.176384072961e-14L);
}

uint32_t CMSpectatorCrowd::RandomBodyColour()
{
    // The draws are separate statements because C++ leaves the evaluation order of call arguments
    // open. Reordering them would change the crowd that a seed produces.
    const float lightness = m_random.Uniform(0.9f, 1.0f);
    const float saturation = m_random.Uniform(0.0f, 0.1f);
    const float hue = m_random.Uniform(0.0f, 1.0f);
    return HueToColour(hue, saturation, lightness) | kOpaque;
}

uint32_t CMSpectatorCrowd::RandomClothesColour()
{
    const float lightness = ClothesLightness(m_random.Uniform(0.0f, 1.0f));
    const float saturation = ClothesSaturation(m_random.Uniform(0.0f, 1.0f));
    const float hue = m_random.Uniform(0.0f, 1.0f);
    return HueToColour(hue, saturation, lightness) | kOpaque;
}

uint32_t CMSpectatorCrowd::Light(float x, float y, float z, uint32_t colour) const
{
    // The direction passed is straight up whichever way the figure faces, so turning or swaying
    // never calls for relighting.
    return m_scene->ComputeLighting(x, y, z, 0.0f, 1.0f, 0.0f, colour, m_material->GetDeviceMaterial());
}

void CMSpectatorCrowd::Append(float x, float y, float z, float sway, float scale, uint32_t body, uint32_t top,
                              uint32_t bottom, uint32_t facing)
{
    CMSpectator spectator;
    // Only the stored position is lowered; the lighting below uses the height as given. The quad's
    // axis stays unset until Render computes it.
    spectator.position = CMVector3(x, y - 0.05f, z);
    spectator.sway = sway;
    spectator.scale = scale;
    spectator.bodyColour = Light(x, y, z, body);
    spectator.topColour = Light(x, y, z, top);
    spectator.bottomColour = Light(x, y, z, bottom);
    spectator.facing = facing;
    m_spectators.push_back(spectator);
}

void CMSpectatorCrowd::AddSpectator(float x, float y, float z)
{
    // One figure takes eleven draws in a fixed order: sway (up to 18 degrees either way), scale,
    // then three for each of the three colours.
    const float sway = m_random.Uniform(static_cast<float>(-0.1 * std::numbers::pi),
                                        static_cast<float>(0.1 * std::numbers::pi));
    const float scale = m_random.Uniform(0.9f, 1.0f);
    const uint32_t body = RandomBodyColour();
    const uint32_t top = RandomClothesColour();
    const uint32_t bottom = RandomClothesColour();
    Append(x, y, z, sway, scale, body, top, bottom, 0);
}

void CMSpectatorCrowd::AddSpectatorOfKind1(float x, float y, float z, uint32_t topColour,
                                           uint32_t bottomColour)
{
    const float sway = m_random.Uniform(static_cast<float>(-0.1 * std::numbers::pi),
                                        static_cast<float>(0.1 * std::numbers::pi));
    const float scale = m_random.Uniform(0.9f, 1.0f);
    const uint32_t body = RandomBodyColour();
    // The given colours still pass through the lighting in Append. Setting the alpha first lets
    // callers pass plain 0xRRGGBB values.
    Append(x, y, z, sway, scale, body, topColour | kOpaque, bottomColour | kOpaque, 1);
}

void CMSpectatorCrowd::Build()
{
    const auto count = static_cast<uint32_t>(m_spectators.size());
    if (count == 0)
        return;
    // A failed build leaves nothing to draw rather than buffers of another size.
    m_builtCount = 0;
    // The old buffers are released before new ones are requested, so the two sets need not exist
    // side by side. The new ones are held in locals and stored, with the count last, once all
    // three exist.
    m_clothesBuffer = CMCountedPtr<CMDynamicVertexBuffer>();
    m_bodyBuffer = CMCountedPtr<CMDynamicVertexBuffer>();
    m_indexBuffer = CMCountedPtr<platform::IndexBuffer>();
    CMCountedPtr<CMDynamicVertexBuffer> clothes(
        new CMDynamicVertexBuffer(m_device, 4 * count, kClothesFormat));
    CMCountedPtr<CMDynamicVertexBuffer> body(new CMDynamicVertexBuffer(m_device, 4 * count, kBodyFormat));
    CheckDeviceCall(clothes->GetBuffer() != nullptr && body->GetBuffer() != nullptr);

    // 16-bit indices reach 16384 figures; draws of later figures start from a
    // base vertex and use the same slots again.
    const uint32_t slots = std::min(count, kMaxFiguresPerDraw);
    // 16384 figures of 4 vertices use the indices 0 to 65535, the whole 16-bit range. A crowd of
    // 20000 therefore still gets an index buffer for 16384.
    CMCountedPtr<platform::IndexBuffer> indices = CreateQuadIndexBuffer(m_device, slots);

    m_clothesBuffer = clothes;
    m_bodyBuffer = body;
    m_indexBuffer = indices;
    m_builtCount = count;
}

void CMSpectatorCrowd::SetViewPoint(float x, float y, float z)
{
    m_viewPoint = CMVector3(x, y, z);
}

void CMSpectatorCrowd::Update(float stepLength)
{
    (void)stepLength;
    // The largest single change of sway, 7.5 degrees.
    const auto step = static_cast<float>(std::numbers::pi / 24.0);
    for (CMSpectator& spectator : m_spectators)
    {
        // Each figure costs one draw per call and has a chance of about 1 in 1000 to move, so a
        // crowd of 1000 changes about one figure per Update. The limit of 0.4 radians, about 23
        // degrees, is a little wider than the starting range.
        if (m_random.Next() % 1000 == 0)
            spectator.sway = Clamp(-0.4f, 0.4f, spectator.sway + m_random.Uniform(-step, step));
    }
}

CMVector3 CMSpectatorCrowd::FacingDirection(const CMSpectator& spectator, const CMVector3& viewPoint)
{
    // The result is not normalised and may have a vertical part; SelectView takes only the bearing
    // from it.
    if (spectator.facing == 0)
        return viewPoint - spectator.position;
    return CMVector3(0.0f, 0.0f, spectator.position.z > 0.0f ? -1.0f : 1.0f);
}

uint32_t CMSpectatorCrowd::SelectView(const CMVector3& position, float sway, const CMVector3& facing,
                                      const CMVector3& eye, CMVector3& right)
{
    // Both bearings are measured from +z towards +x. For an eye at the origin, a figure at (0, 0,
    // 10), facing (0, 0, -1) and sway 0.1, beta is 0 and gamma is pi. The angle is 5.5 pi + 0.1, t
    // is 0.766, and 36 t = 27.6 selects view 27. Each view spans 10 degrees.
    const float beta = std::atan2(position.x - eye.x, position.z - eye.z);
    const float gamma = std::atan2(facing.x, facing.z);
    const float angle = gamma + kFourAndAHalfPi + sway - beta;
    const float t = std::fmod(angle, kTwoPi) / kTwoPi;
    // A unit vector at right angles to the line of sight in the ground plane, which turns the quad
    // to the eye. The 0.99 below caps the product at 35.64, so a fraction rounded up to 1 cannot
    // yield index 36.
    right = CMVector3(-std::cos(beta), 0.0f, std::sin(beta));
    // Clamp takes an undefined angle (a NaN position) to view 0.
    return static_cast<uint32_t>(Clamp(0.0f, 0.99f, t) * static_cast<float>(kViewCount));
}

void CMSpectatorCrowd::Render()
{
    const uint32_t count = m_builtCount;
    if (count == 0)
        return;

    // Sort the built figures into views.
    const CMVector3 eye = m_scene->GetEyePosition();
    // Clearing keeps each list's storage, so after the first frames sorting seldom allocates.
    for (std::vector<uint32_t>& list : m_views)
        list.clear();
    // Runs to the built count and not to the end of m_spectators, because the buffers have room
    // for just that many quads.
    for (uint32_t i = 0; i < count; ++i)
    {
        CMSpectator& spectator = m_spectators[i];
        const uint32_t view = SelectView(spectator.position, spectator.sway,
                                         FacingDirection(spectator, m_viewPoint), eye, spectator.right);
        m_views[view].push_back(i);
    }

    // The quads, view by view: figure slot i is the i-th figure in view order.
    auto* clothes = reinterpret_cast<ClothesVertex*>(m_clothesBuffer->Lock(4 * count));
    // If the second lock throws, the handler releases the first, so the clothes buffer is not left
    // locked when the exception leaves Render.
    BodyVertex* body = nullptr;
    try
    {
        body = reinterpret_cast<BodyVertex*>(m_bodyBuffer->Lock(4 * count));
    }
    catch (...)
    {
        m_clothesBuffer->Unlock();
        throw;
    }
    std::array<uint32_t, kViewCount> counts{};
    for (uint32_t k = 0; k < kViewCount; ++k)
    {
        counts[k] = static_cast<uint32_t>(m_views[k].size());
        for (uint32_t index : m_views[k])
        {
            const CMSpectator& s = m_spectators[index];
            const float w = 0.4f * s.scale;
            const float h = 2.0f * s.scale;
            const CMVector3 left = s.position - s.right * w;
            const CMVector3 right = s.position + s.right * w;
            // Bottom left, bottom right, top left, top right. The v values below pair 1 with the
            // feet and 0 with the head, which puts the image's top row at the top of the quad.
            const CMVector3 corners[4] = {left, right, CMVector3(left.x, left.y + h, left.z),
                                          CMVector3(right.x, right.y + h, right.z)};
            const float us[4] = {0.0f, 1.0f, 0.0f, 1.0f};
            const float vs[4] = {1.0f, 1.0f, 0.0f, 0.0f};
            for (int c = 0; c < 4; ++c)
            {
                const ClothesVertex cv = {corners[c].x,   corners[c].y, corners[c].z, s.topColour,
                                          s.bottomColour, us[c],        vs[c]};
                const BodyVertex bv = {corners[c].x, corners[c].y, corners[c].z, s.bodyColour, us[c], vs[c]};
                // Both pointers advance together, so a figure has the same slot in both buffers
                // and one set of offsets serves both passes.
                std::memcpy(clothes++, &cv, sizeof cv);
                std::memcpy(body++, &bv, sizeof bv);
            }
        }
    }
    // Both buffers are unlocked before either result is checked, so a failure of the first does
    // not leave the second locked.
    const bool clothesUnlocked = m_clothesBuffer->GetBuffer()->Unlock();
    const bool bodyUnlocked = m_bodyBuffer->GetBuffer()->Unlock();
    CheckDeviceCall(clothesUnlocked && bodyUnlocked);

    SetStates();
    platform::GraphicsDevice* gd = m_device->GetGraphicsDevice();

    // Clothes: the tinted top image where it is opaque, the tinted bottom
    // image elsewhere.
    m_device->SetTextureStageState(0, TextureStageState::ResultArg, TextureArg::Current);
    m_device->SetTextureStageState(0, TextureStageState::ColorOp, TextureOp::Modulate);
    m_device->SetTextureStageState(0, TextureStageState::ColorArg1, TextureArg::Texture);
    m_device->SetTextureStageState(0, TextureStageState::ColorArg2, TextureArg::Diffuse);
    m_device->SetTextureStageState(0, TextureStageState::AlphaOp, TextureOp::SelectArg1);
    m_device->SetTextureStageState(0, TextureStageState::AlphaArg1, TextureArg::Texture);
    m_device->SetTextureStageState(0, TextureStageState::TexCoordIndex, 0u);
    // The tinted bottom image goes to the temporary register, so stage 0's colour and alpha
    // survive in Current for the blend in stage 2.
    m_device->SetTextureStageState(1, TextureStageState::ResultArg, TextureArg::Temp);
    m_device->SetTextureStageState(1, TextureStageState::ColorOp, TextureOp::Modulate);
    m_device->SetTextureStageState(1, TextureStageState::ColorArg1, TextureArg::Texture);
    m_device->SetTextureStageState(1, TextureStageState::ColorArg2, TextureArg::Specular);
    m_device->SetTextureStageState(1, TextureStageState::AlphaOp, TextureOp::SelectArg1);
    m_device->SetTextureStageState(1, TextureStageState::AlphaArg1, TextureArg::Texture);
    m_device->SetTextureStageState(1, TextureStageState::TexCoordIndex, 0u);
    m_device->SetTextureStageState(2, TextureStageState::ResultArg, TextureArg::Current);
    m_device->SetTextureStageState(2, TextureStageState::ColorOp, TextureOp::BlendCurrentAlpha);
    m_device->SetTextureStageState(2, TextureStageState::ColorArg1, TextureArg::Current);
    m_device->SetTextureStageState(2, TextureStageState::ColorArg2, TextureArg::Temp);
    // AddSmooth computes a + b - a * b: two alphas of 0.5 give 0.75. A pixel thus counts as
    // covered where either garment covers it, and the alpha test does not cut away trousers below
    // a clear top image.
    m_device->SetTextureStageState(2, TextureStageState::AlphaOp, TextureOp::AddSmooth);
    m_device->SetTextureStageState(2, TextureStageState::AlphaArg1, TextureArg::Current);
    m_device->SetTextureStageState(2, TextureStageState::AlphaArg2, TextureArg::Temp);
    m_device->SetTextureStageState(3, TextureStageState::ColorOp, TextureOp::Disable);
    m_device->SetTextureStageState(3, TextureStageState::AlphaOp, TextureOp::Disable);
    CheckDeviceCall(gd->SetVertexFormat(kClothesFormat));
    CheckDeviceCall(gd->SetStreamSource(m_clothesBuffer->GetBuffer(), 0, kClothesVertexSize));
    // The slot of the current view's first figure. View counts of 3, 0 and 5 start at slots 0, 3
    // and 3, matching the order in which the quads were written.
    uint32_t before = 0;
    for (uint32_t k = 0; k < kViewCount; ++k)
    {
        if (counts[k] > 0)
        {
            CheckDeviceCall(gd->SetTexture(0, m_topTextures[k]->GetDeviceTexture()));
            CheckDeviceCall(gd->SetTexture(1, m_bottomTextures[k]->GetDeviceTexture()));
            DrawFigures(before, counts[k], m_clothesBuffer->GetRangeStart());
        }
        before += counts[k];
    }

    // Bodies over the clothes.
    CheckDeviceCall(gd->SetVertexFormat(kBodyFormat));
    // The body quads repeat the corner positions of the clothes, so both passes cover the same
    // pixels at the same depth.
    CheckDeviceCall(gd->SetStreamSource(m_bodyBuffer->GetBuffer(), 0, kBodyVertexSize));
    m_device->SetTextureStageState(0, TextureStageState::ResultArg, TextureArg::Current);
    m_device->SetTextureStageState(0, TextureStageState::ColorOp, TextureOp::Modulate);
    m_device->SetTextureStageState(0, TextureStageState::ColorArg1, TextureArg::Texture);
    m_device->SetTextureStageState(0, TextureStageState::ColorArg2, TextureArg::Diffuse);
    m_device->SetTextureStageState(0, TextureStageState::AlphaOp, TextureOp::Modulate);
    m_device->SetTextureStageState(0, TextureStageState::AlphaArg1, TextureArg::Texture);
    m_device->SetTextureStageState(0, TextureStageState::AlphaArg2, TextureArg::Diffuse);
    // Disabling stage 1 ends the chain there, so the clothes settings left in stage 2 have no
    // effect on this pass.
    m_device->SetTextureStageState(1, TextureStageState::ColorOp, TextureOp::Disable);
    m_device->SetTextureStageState(1, TextureStageState::AlphaOp, TextureOp::Disable);
    before = 0;
    for (uint32_t k = 0; k < kViewCount; ++k)
    {
        if (counts[k] > 0)
        {
            CheckDeviceCall(gd->SetTexture(0, m_bodyTextures[k]->GetDeviceTexture()));
            DrawFigures(before, counts[k], m_bodyBuffer->GetRangeStart());
        }
        before += counts[k];
    }

    // Unbinding keeps the device from holding on to the crowd's textures and buffers, which a
    // later Build may replace.
    CheckDeviceCall(gd->SetTexture(0, nullptr));
    CheckDeviceCall(gd->SetTexture(1, nullptr));
    CheckDeviceCall(gd->SetStreamSource(nullptr, 0, 0));
    CheckDeviceCall(gd->SetIndices(nullptr));
}

void CMSpectatorCrowd::SetStates()
{
    platform::GraphicsDevice* gd = m_device->GetGraphicsDevice();
    const bool software = !m_device->HasHardwareTnL();
    CheckDeviceCall(gd->SetSoftwareVertexProcessing(software));
    // The vertex colours already contain the light, so lighting them again on the device would
    // count it twice.
    m_device->SetRenderState(RenderState::Lighting, 0u);
    // The specular slot carries the bottom garment's colour; with specular enabled the device
    // would add it to the finished pixel.
    m_device->SetRenderState(RenderState::SpecularEnable, 0u);
    m_device->SetRenderState(RenderState::AlphaBlendEnable, 1u);
    m_device->SetRenderState(RenderState::AlphaTestEnable, 1u);
    m_device->SetRenderState(RenderState::AlphaFunc, platform::CompareFunc::GreaterEqual);
    // Pixels with alpha under 96 of 255 are dropped and write no depth. Figures are drawn in view
    // order and not by distance, so the clear margins of a near quad would otherwise hide figures
    // behind it.
    m_device->SetRenderState(RenderState::AlphaRef, 96u);
    m_device->SetRenderState(RenderState::BlendOp, platform::BlendOp::Add);
    m_device->SetRenderState(RenderState::SrcBlend, platform::BlendFactor::SrcAlpha);
    m_device->SetRenderState(RenderState::DestBlend, platform::BlendFactor::InvSrcAlpha);
    if (software && m_device->AllowsClippingOff())
        m_device->SetRenderState(RenderState::Clipping, 0u);
    // With culling off, the winding of the quads' triangles does not matter.
    m_device->SetRenderState(RenderState::CullMode, platform::CullMode::None);
    // Fog only in a scene that has one: without it the fog states are another
    // scene's or none, and would tint the figures at random.
    m_device->SetRenderState(RenderState::FogEnable, m_scene->HasFog() ? 1u : 0u);
    m_device->SetRenderState(RenderState::ZEnable, 1u);
    m_device->SetRenderState(RenderState::ZWriteEnable, 1u);
    m_device->SetRenderState(RenderState::IndexedVertexBlendEnable, 0u);
    m_device->SetRenderState(RenderState::VertexBlend, platform::VertexBlend::Disable);
    // Picks images one mip level sharper than usual. The state takes an integer, so the float is
    // passed as its bit pattern.
    m_device->SetSamplerState(0, platform::SamplerState::MipMapLodBias, platform::FloatBits(-1.0f));
    m_scene->SetProjection(0.0f);
    CheckDeviceCall(gd->SetIndices(m_indexBuffer.Get()));
    // Render writes the corners in world coordinates, so a leftover world matrix would displace
    // the whole crowd.
    CheckDeviceCall(gd->SetTransform(platform::TransformSlot::World, platform::Matrix::Identity()));
}

void CMSpectatorCrowd::DrawFigures(uint32_t first, uint32_t count, uint32_t rangeStart)
{
    platform::GraphicsDevice* gd = m_device->GetGraphicsDevice();
    while (count > 0)
    {
        const uint32_t chunk = std::min(count, kMaxFiguresPerDraw);
        // Slots within the index buffer's reach are drawn from base vertex 0,
        // later ones from their own first vertex.
        const uint32_t base = first + chunk <= kMaxFiguresPerDraw ? 0 : first;
        // For first 100 and count 50, base is 0 and slot 100: vertices 400 to 599, indices from
        // 600, 100 triangles. For first 10000 and count 10000 the end passes 16384, so base
        // becomes 10000 and slot 0, keeping the indices within 16 bits.
        const uint32_t slot = first - base;
        CheckDeviceCall(gd->DrawIndexedPrimitive(platform::PrimitiveType::TriangleList,
                                                 static_cast<int32_t>(rangeStart + 4 * base), 4 * slot,
                                                 4 * chunk, 6 * slot, 2 * chunk));
        // A view of 20000 figures starting at slot 0 takes two rounds: 16384 figures from base 0,
        // then 3616 from base 16384.
        first += chunk;
        count -= chunk;
    }
}
