/*
 * Draws snow or rain as one 10-unit cube of particles repeated around the camera. Advance moves
 * the clock, the wind drift and the exposure on; Render turns them into one set of triangles in
 * cube coordinates, then picks the particles that may show in each cube near the view. The
 * vertices are written once per draw and reused by the cubes, which differ only in their world
 * translation and their stretch of the index buffer. The list of picks, the counts per cube and
 * the draw loop therefore have to follow the same cube order.
 */
#include "engine/world/precipitation.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/graphics/device_matrix.h"
#include "engine/graphics/render_device.h"
#include "engine/graphics/texture.h"
#include "engine/scene/scene.h"

using platform::RenderState;
using platform::SamplerState;
using platform::TextureArg;
using platform::TextureOp;
using platform::TextureStageState;

namespace
{

constexpr float kCubeSize = 10.0f;
// From -3 to 2 makes six cubes along an axis, three on either side of the cube corner nearest the
// centre.
constexpr int kTilesBelow = -3;
constexpr int kTilesAbove = 2;
// The single-precision third the flake's corners are placed with.
constexpr float kThird = 0.33333331f;
// The flakes' vertices are drawn through 16-bit indices.
constexpr uint32_t kMaxParticles = 65535 / 3;
// The most cube copies of the flakes a frame draws.
constexpr uint32_t kCubeCount =
    (kTilesAbove - kTilesBelow + 1) * (kTilesAbove - kTilesBelow + 1) * (kTilesAbove - kTilesBelow + 1);

// fmod keeps the sign of its argument, so -3 stays -3 and needs the cube size added to reach 7,
// while 23 gives 3 at once.
float WrapIntoCube(float value)
{
    float wrapped = std::fmod(value, kCubeSize);
    if (wrapped < 0.0f)
        wrapped += kCubeSize;
    // A tiny negative value rounds to the cube size itself.
    if (wrapped >= kCubeSize)
        wrapped -= kCubeSize;
    return wrapped;
}

} // namespace

void ApplyParticleStates(CMRenderDevice* device, platform::BlendFactor destBlend, bool alphaTestOff,
                         CMTexture* texture, CMDynamicVertexBuffer* buffer)
{
    platform::GraphicsDevice* gd = device->GetGraphicsDevice();
    const bool hardware = device->HasHardwareTnL();
    CheckDeviceCall(gd->SetSoftwareVertexProcessing(!hardware));
    device->SetRenderState(RenderState::Lighting, 0u);
    device->SetRenderState(RenderState::SpecularEnable, 0u);
    device->SetRenderState(RenderState::AlphaBlendEnable, 1u);
    if (alphaTestOff)
        device->SetRenderState(RenderState::AlphaTestEnable, 0u);
    device->SetRenderState(RenderState::BlendOp, platform::BlendOp::Add);
    device->SetRenderState(RenderState::SrcBlend, platform::BlendFactor::SrcAlpha);
    device->SetRenderState(RenderState::DestBlend, destBlend);
    if (!hardware && device->AllowsClippingOff())
        device->SetRenderState(RenderState::Clipping, 0u);
    device->SetRenderState(RenderState::CullMode, platform::CullMode::None);
    device->SetRenderState(RenderState::ZEnable, 1u);
    // Without depth writes the blended triangles do not hide one another, whatever order they are
    // drawn in.
    device->SetRenderState(RenderState::ZWriteEnable, 0u);
    device->SetRenderState(RenderState::IndexedVertexBlendEnable, 0u);
    device->SetRenderState(RenderState::VertexBlend, platform::VertexBlend::Disable);
    device->SetTextureStageState(0, TextureStageState::ResultArg, TextureArg::Current);
    device->SetTextureStageState(0, TextureStageState::ColorOp, TextureOp::Modulate);
    device->SetTextureStageState(0, TextureStageState::ColorArg1, TextureArg::Texture);
    device->SetTextureStageState(0, TextureStageState::ColorArg2, TextureArg::Diffuse);
    device->SetTextureStageState(0, TextureStageState::AlphaOp, TextureOp::Modulate);
    device->SetTextureStageState(0, TextureStageState::AlphaArg1, TextureArg::Texture);
    device->SetTextureStageState(0, TextureStageState::AlphaArg2, TextureArg::Diffuse);
    device->SetTextureStageState(1, TextureStageState::ColorOp, TextureOp::Disable);
    device->SetTextureStageState(1, TextureStageState::AlphaOp, TextureOp::Disable);
    CheckDeviceCall(gd->SetVertexFormat(kParticleVertexFormat));
    CheckDeviceCall(gd->SetTexture(0, texture != nullptr ? texture->GetDeviceTexture() : nullptr));
    CheckDeviceCall(gd->SetStreamSource(buffer->GetBuffer(), 0, sizeof(CMParticleVertex)));
}

// Only the bindings are taken back; the render and stage states set by ApplyParticleStates stay in
// force for whatever draws next.
void ReleaseParticleStates(CMRenderDevice* device)
{
    platform::GraphicsDevice* gd = device->GetGraphicsDevice();
    CheckDeviceCall(gd->SetTexture(0, nullptr));
    CheckDeviceCall(gd->SetStreamSource(nullptr, 0, 0));
}

CMPrecipitation::CMPrecipitation(CMScene* scene, uint32_t particleCount, const std::u16string& textureFile)
    : CMRenderObject(scene), m_particleCount(std::min(particleCount, kMaxParticles)), m_random(false)
{
    // The parameter takes over the limited count, so the buffer and the particle list below are
    // sized for the number Render uses.
    particleCount = m_particleCount;
    if (particleCount > 0)
    {
        m_vertexBuffer = CMCountedPtr<CMDynamicVertexBuffer>(
            new CMDynamicVertexBuffer(m_device, 3 * particleCount, kParticleVertexFormat));
    }
    m_texture = CMResourceRef<CMTexture>(m_device->GetTextureCache()->GetTexture(textureFile, 1, 0));
    m_random.SeedFromClock();
    m_particles.resize(particleCount);
    for (Particle& particle : m_particles)
    {
        particle.position.x = m_random.Uniform(0.0f, kCubeSize);
        particle.position.y = m_random.Uniform(0.0f, kCubeSize);
        particle.position.z = m_random.Uniform(0.0f, kCubeSize);
        particle.phase.x = m_random.Uniform(0.0f, kCubeSize);
        particle.phase.y = m_random.Uniform(0.0f, kCubeSize);
        particle.phase.z = m_random.Uniform(0.0f, kCubeSize);
    }
}

CMPrecipitation::~CMPrecipitation() = default;

void CMPrecipitation::Reset()
{
    m_time = 0.0f;
    m_drift = CMVector3();
}

void CMPrecipitation::Advance(float dt, const CMVector3& wind, float exposure)
{
    if (dt > 0.0f)
    {
        m_time += dt;
        m_drift += wind * dt;
        m_windPerStep = wind / 150.0f;
    }
    m_exposure = exposure;
}

CMVector3 CMPrecipitation::ComputeStreak(uint32_t& colour) const
{
    const float fall = m_rain ? 7.0f : 1.0f;
    const float s = m_exposure;
    // The bracket is the camera's motion less the particle's own over the exposure, so the
    // negative factor points the streak the way the particle moves relative to the camera. Rain in
    // still air, with an exposure of 1 and a still camera, gives y = -2 x 7 / 150, about -0.093.
    CMVector3 streak =
        -2.0f * ((m_viewMotion + m_viewShift) - m_windPerStep * s + CMVector3(0.0f, fall * s / 150.0f, 0.0f));
    const float length = streak.Length();
    if (length > 1.0f)
        streak /= length;
    // The length before the cut to 1 sets the alpha, so faster motion gives a fainter streak. A
    // length of 0.093 fades to about 0.35, an alpha byte of 53; from 0.45 on the fade stays at 0.1
    // and the byte at 15.
    const float fade = std::clamp(0.05f / (length + 0.05f), 0.1f, 1.0f);
    colour = (static_cast<uint32_t>(fade * 0.6f * 255.0f) << 24) | 0xFFFFFFu;
    return streak;
}

CMVector3 CMPrecipitation::ComputeLocalPosition(const Particle& particle) const
{
    const float fall = m_rain ? 7.0f : 1.0f;
    const float t = 0.75f * m_time;
    const CMVector3& p = particle.position;
    const CMVector3& q = particle.phase;
    // Each coordinate sways by up to 0.75 around its drifting place. Wrapping comes after the
    // fall, so a particle that leaves the bottom returns at the top: with p.y = 3 in rain at time
    // 2, sway and drift aside, 3 - 14 = -11 wraps to 9.
    return CMVector3(WrapIntoCube(0.75f * std::cos(t + q.x) + p.x + m_drift.x),
                     WrapIntoCube(0.75f * std::cos(t + q.y) + p.y + m_drift.y - fall * m_time),
                     WrapIntoCube(0.75f * std::cos(t + q.z) + p.z + m_drift.z));
}

CMVector3 CMPrecipitation::ComputeCubeCentre() const
{
    const CMMatrix4& view = m_scene->GetViewMatrix();
    // Vectors are rows here, so the last row of the inverted view matrix is the camera's position,
    // and the view's third column its forward direction.
    const CMMatrix4 inverse = view.Inverse();
    const CMVector3 forward(view(0, 2), view(1, 2), view(2, 2));
    return CMVector3(inverse(3, 0), inverse(3, 1), inverse(3, 2)) + forward * m_viewOffset;
}

std::vector<CMVector3> CMPrecipitation::ComputeVisibleCubes(const CMVector3& centre) const
{
    // Finds the multiple of 10 nearest the centre: 12 gives 1, and the cubes then span -20 to 40.
    // Origins stay on multiples of 10 in the world, so the pattern does not slide along with the
    // camera.
    const float baseX = std::floor((centre.x + 5.0f) * 0.1f);
    const float baseY = std::floor((centre.y + 5.0f) * 0.1f);
    const float baseZ = std::floor((centre.z + 5.0f) * 0.1f);
    std::vector<CMVector3> cubes;
    for (int i = kTilesBelow; i <= kTilesAbove; ++i)
    {
        for (int j = kTilesBelow; j <= kTilesAbove; ++j)
        {
            for (int k = kTilesBelow; k <= kTilesAbove; ++k)
            {
                const CMVector3 origin((baseX + static_cast<float>(i)) * kCubeSize,
                                       (baseY + static_cast<float>(j)) * kCubeSize,
                                       (baseZ + static_cast<float>(k)) * kCubeSize);
                if (!m_scene->IsBoxOutside(origin.x, origin.y, origin.z, origin.x + kCubeSize,
                                           origin.y + kCubeSize, origin.z + kCubeSize))
                    cubes.push_back(origin);
            }
        }
    }
    return cubes;
}

void CMPrecipitation::ComputeShowPlanes()
{
    for (uint32_t p = 0; p < 6; ++p)
    {
        float widened[4];
        m_scene->GetWidenedFrustumPlane(p, widened);
        // Dividing all four terms by the length of the normal turns the plane test in MayShow into
        // a distance that can be compared with reach.
        const float length =
            std::sqrt(widened[0] * widened[0] + widened[1] * widened[1] + widened[2] * widened[2]);
        // A plane without a direction (no frustum yet) leaves every flake in.
        for (int k = 0; k < 4; ++k)
            m_showPlanes[p][k] = length > 0.0f ? widened[k] / length : (k == 3 ? 1.0f : 0.0f);
    }
}

// Tests against the planes of the last ComputeShowPlanes call, one at a time. It drops only
// particles wholly beyond a single plane, so one outside near a corner of the frustum can still
// pass and is merely drawn for nothing.
bool CMPrecipitation::MayShow(const CMVector3& point, float reach) const
{
    for (const float* plane : m_showPlanes)
    {
        if (plane[0] * point.x + plane[1] * point.y + plane[2] * point.z + plane[3] < -reach)
            return false;
    }
    return true;
}

void CMPrecipitation::Render()
{
    if (m_particleCount == 0)
        return;
    // The reset waits for the draw, so a motion set between ResetViewMotion and Render is cleared
    // as well.
    if (m_viewMotionReset)
    {
        m_viewMotion = CMVector3();
        m_viewShift = CMVector3();
        m_viewMotionReset = false;
    }
    const CMMatrix4& view = m_scene->GetViewMatrix();
    const CMVector3 forward(view(0, 2), view(1, 2), view(2, 2));
    const float size = m_rain ? 0.017f : 0.03f;

    uint32_t colour = 0;
    const CMVector3 streak = ComputeStreak(colour);
    // The small offset leaves a direction to normalise when the streak is zero.
    const CMVector3 direction = (streak + CMVector3(0.001f, 0.001f, 0.001f)).Normalized();
    const CMVector3 up = (direction - forward * Dot(direction, forward)).Normalized();
    const CMVector3 right = Cross(up, forward);
    // The two base corners move back by 0.4 of the streak and the tip ahead by 0.8, so the shifts
    // cancel and the triangle stays centred on its particle. A rain streak of 0.093 across the
    // view makes it 0.017 + 1.2 x 0.093, about 0.13 long.
    const CMVector3 corners[3] = {size * (-0.5f * right - up * kThird) - 0.4f * streak,
                                  (2.0f / 3.0f) * size * up + 0.8f * streak,
                                  size * (0.5f * right - up * kThird) - 0.4f * streak};
    static constexpr float kTexCoords[3][2] = {{0.0f, 1.0f}, {0.5f, 0.0f}, {1.0f, 1.0f}};

    m_locals.resize(m_particleCount);
    float reach = 0.0f;
    for (const CMVector3& corner : corners)
        reach = std::max(reach, corner.Length());
    auto* vertex = reinterpret_cast<CMParticleVertex*>(m_vertexBuffer->Lock(3 * m_particleCount));
    for (uint32_t i = 0; i < m_particleCount; ++i)
    {
        const CMVector3 local = ComputeLocalPosition(m_particles[i]);
        m_locals[i] = local;
        for (int c = 0; c < 3; ++c)
        {
            const CMVector3 p = local + corners[c];
            *vertex++ = {p.x, p.y, p.z, colour, kTexCoords[c][0], kTexCoords[c][1]};
        }
    }
    m_vertexBuffer->Unlock();
    m_firstVertex = m_vertexBuffer->GetRangeStart();

    // Each cube draws only the copies of flakes that may show: the rest
    // would cost the drawing thread their vertices for no pixel.
    ComputeShowPlanes();
    const std::vector<CMVector3> cubes = ComputeVisibleCubes(ComputeCubeCentre());
    std::vector<uint32_t> counts(cubes.size(), 0);
    // Holds the picks of the cubes end to end, while counts keeps the length of each cube's run.
    m_shown.clear();
    for (size_t c = 0; c < cubes.size(); ++c)
    {
        for (uint32_t i = 0; i < m_particleCount; ++i)
        {
            if (MayShow(cubes[c] + m_locals[i], reach))
            {
                m_shown.push_back(i);
                ++counts[c];
            }
        }
    }
    if (m_shown.empty())
        return;
    // Made on first need and large enough for the full particle set in all 216 cubes, so no later
    // frame can outgrow it.
    if (!m_indexBuffer)
        m_indexBuffer = std::make_unique<CMDynamicIndexBuffer>(m_device, 3 * m_particleCount * kCubeCount);
    uint16_t* index = m_indexBuffer->Lock(3 * static_cast<uint32_t>(m_shown.size()));
    for (const uint32_t i : m_shown)
    {
        *index++ = static_cast<uint16_t>(3 * i);
        *index++ = static_cast<uint16_t>(3 * i + 1);
        *index++ = static_cast<uint16_t>(3 * i + 2);
    }
    m_indexBuffer->Unlock();

    // A destination factor of One adds the particles to the picture, so the order of the cubes
    // does not change the result.
    ApplyParticleStates(m_device, platform::BlendFactor::One, true, m_texture.Get(), m_vertexBuffer.Get());
    m_device->SetRenderState(RenderState::FogEnable, 0u);
    m_device->SetSamplerState(0, SamplerState::MipMapLodBias, platform::FloatBits(-2.0f));
    m_scene->SetProjection(0.0f);

    platform::GraphicsDevice* gd = m_device->GetGraphicsDevice();
    CheckDeviceCall(gd->SetIndices(m_indexBuffer->GetBuffer()));
    uint32_t start = m_indexBuffer->GetRangeStart();
    for (size_t c = 0; c < cubes.size(); ++c)
    {
        if (counts[c] == 0)
            continue;
        CheckDeviceCall(gd->SetTransform(platform::TransformSlot::World,
                                         ToDeviceMatrix(CMMatrix4::Translation(cubes[c]))));
        // The device adds m_firstVertex to each index, so the 16-bit indices can count from 0
        // wherever the buffer placed this frame's vertices.
        CheckDeviceCall(gd->DrawIndexedPrimitive(platform::PrimitiveType::TriangleList,
                                                 static_cast<int32_t>(m_firstVertex), 0, 3 * m_particleCount,
                                                 start, counts[c]));
        // Steps over this cube's run, three indices to a particle: with counts 2, 0 and 5 the
        // third cube starts 6 indices in.
        start += 3 * counts[c];
    }
    CheckDeviceCall(gd->SetIndices(nullptr));
    ReleaseParticleStates(m_device);
}
