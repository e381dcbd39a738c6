/*
 * Builds a strip of quads from the contact points of successive steps and draws it in one call.
 * Within a step, TrackContact widens the pair m_left and m_right, and Update either hands it to
 * AddPoint or ends the strip. AddPoint smooths the pair, derives an alpha from load, speed and
 * width, and appends two vertices, plus six indices when a previous point exists. Separate strips
 * share the same buffers; they stay apart because no indices join them. m_recentAlphas keeps the
 * target alphas that FadeRecentPoints works towards.
 */
#include "engine/world/trails.h"

#include <algorithm>
#include <cmath>

#include "core/exception.h"
#include "engine/graphics/render_device.h"
#include "engine/graphics/texture.h"
#include "engine/scene/scene.h"
#include "engine/world/precipitation.h"

using platform::RenderState;
using platform::SamplerState;

namespace
{

// An alpha as the vertex colour's top byte.
uint32_t AlphaBits(uint32_t alpha)
{
    // Capping keeps a large value from losing its high bits in the shift: 300 becomes 255, not 44.
    return std::min(alpha, 255u) << 24;
}

} // namespace

// A fade length of 1 would make FadeRecentPoints divide by zero, hence the 2. The colours lose
// their top byte so that an alpha can be OR-ed in.
CMTrails::CMTrails(CMScene* scene, uint32_t fadeLength, float alphaLow, float alphaHigh, float loadLow,
                   float loadHigh, uint32_t leftColour, uint32_t rightColour)
    : CMRenderObject(scene), m_fadeLength(fadeLength == 1 ? 2 : fadeLength), m_alphaLow(alphaLow),
      m_alphaHigh(alphaHigh), m_loadLow(loadLow), m_loadHigh(loadHigh), m_smoothedLoad(loadLow),
      m_leftColour(leftColour & 0xFFFFFFu), m_rightColour(rightColour & 0xFFFFFFu)
{
    m_texture =
        CMResourceRef<CMTexture>(m_device->GetTextureCache()->GetTexture(u"Textures\\trail.png", 1, 0));
    Rebuild();
}

CMTrails::~CMTrails() = default;

void CMTrails::Rebuild()
{
    // The old buffers are let go before new ones are made, so both sets need not exist at once.
    m_vertexBuffer = CMCountedPtr<CMDynamicVertexBuffer>();
    m_indexBuffer = CMCountedPtr<CMDynamicIndexBuffer>();
    m_indexBuffer = CMCountedPtr<CMDynamicIndexBuffer>(new CMDynamicIndexBuffer(m_device, kIndexCapacity));
    m_vertexBuffer = CMCountedPtr<CMDynamicVertexBuffer>(
        new CMDynamicVertexBuffer(m_device, kVertexCapacity, kParticleVertexFormat));
    m_pointCount = 0;
    m_triangleCount = 0;
    m_pointsSinceBegin = 0;
    m_pointsTracked = false;
    m_previousExists = false;
    m_loadSum = 0.0f;
    m_recentAlphas.clear();
}

void CMTrails::Reset(const CMVector3& direction)
{
    m_direction = direction;
    m_pointsTracked = false;
    m_loadSum = 0.0f;
}

void CMTrails::TrackContact(const CMVector3& point)
{
    const CMVector3& v = m_direction;
    // Needs more than 0.5 of horizontal speed (0.25 squared); below that the direction is too weak
    // to tell left from right.
    if (!(v.x * v.x + v.z * v.z > 0.25f))
        return;
    // Signed offset across the direction of travel, scaled by speed, which does not matter for
    // comparisons. With v = (0, 0, 2), a point at x = 1 gives 2 and one at x = -1 gives -2; the
    // larger becomes the left edge.
    auto side = [&v](const CMVector3& q) { return v.z * q.x - v.x * q.z; };
    if (!m_pointsTracked)
    {
        // The first contact is both edges, so a step with a single contact has no width of its
        // own.
        m_left = point;
        m_right = point;
        m_pointsTracked = true;
        return;
    }
    if (side(m_left) < side(point))
        m_left = point;
    if (side(m_right) > side(point))
        m_right = point;
}

void CMTrails::Update()
{
    if (m_pointsTracked && m_direction.Length() > 0.5f)
    {
        if (m_previousExists)
        {
            // The normal gives the sign of "ahead": a new point whose cross product with the old
            // edge points against it lies behind that edge. Points 3 units or more away are not
            // held.
            const CMVector3 across = m_previousRight - m_previousLeft;
            const CMVector3 normal = Cross(across, m_direction);
            // A point that fell behind the last edge of the strip is held
            // there, so the strip never folds back on itself.
            if (Dot(Cross(across, m_left - m_previousLeft), normal) < 0.0f &&
                (m_left - m_previousLeft).Length() < 3.0f)
                m_left = m_previousLeft;
            if (Dot(Cross(across, m_right - m_previousRight), normal) < 0.0f &&
                (m_right - m_previousRight).Length() < 3.0f)
                m_right = m_previousRight;
        }
        AddPoint();
        return;
    }
    // Ends the strip: the next point joins to nothing, and its load and fade-in start afresh.
    // Points still fading in keep the alpha they have reached.
    m_smoothedLoad = m_loadLow;
    m_previousExists = false;
    m_pointsSinceBegin = 0;
    m_recentAlphas.clear();
}

void CMTrails::FadeRecentPoints()
{
    const auto count = static_cast<uint32_t>(m_recentAlphas.size());
    if (count == 0)
        return;
    // The fading points are the last ones in the buffer, two vertices each. This counts back from
    // m_pointCount, so it must run before the new point is added.
    const uint32_t firstVertex = 2 * (m_pointCount - count);
    const uint32_t vertexSize = sizeof(CMParticleVertex);
    // Locks the written range again without discarding it, since only the colours are replaced.
    uint8_t* bytes = m_vertexBuffer->GetBuffer()->Lock(firstVertex * vertexSize, 2 * count * vertexSize, 0);
    CheckDeviceCall(bytes != nullptr);
    auto* vertex = reinterpret_cast<CMParticleVertex*>(bytes);
    const float fadeSteps = static_cast<float>(m_fadeLength - 1);
    for (uint32_t i = 0; i < count; ++i)
    {
        // With a fade length of 4 and three waiting points, the factors from oldest to newest are
        // 3/3, 2/3 and 1/3. The oldest has then reached its target and leaves the queue below.
        const float remaining = static_cast<float>(m_fadeLength - i - 1);
        const auto alpha =
            static_cast<uint32_t>(static_cast<float>(m_recentAlphas[i]) * remaining / fadeSteps);
        vertex[2 * i].colour = m_leftColour | AlphaBits(alpha);
        vertex[2 * i + 1].colour = m_rightColour | AlphaBits(alpha);
    }
    CheckDeviceCall(m_vertexBuffer->GetBuffer()->Unlock());
    if (count == m_fadeLength - 1)
        m_recentAlphas.pop_front();
}

void CMTrails::AddPoint()
{
    // Six indices a quad fill the index buffer after 3333 quads, so one unbroken strip stops at
    // 3334 points, before the vertex limit.
    if (2 * m_pointCount + 2 > kVertexCapacity || 3 * m_triangleCount + 6 > kIndexCapacity)
        return;
    if (m_previousExists && m_fadeLength > 0)
        FadeRecentPoints();
    if (m_previousExists)
    {
        // Averages the tracked contact with the last edge moved on by a 150th of the direction,
        // which damps jitter.
        const CMVector3 left = 0.5f * m_left + 0.5f * (m_previousLeft + m_direction / 150.0f);
        const CMVector3 right = 0.5f * m_right + 0.5f * (m_previousRight + m_direction / 150.0f);
        // The smoothed point is refused only where it would carry the edge from negative to
        // positive x; the tracked point then stands.
        if (m_previousLeft.x >= 0.0f || left.x <= 0.0f)
            m_left = left;
        if (m_previousRight.x >= 0.0f || right.x <= 0.0f)
            m_right = right;
    }
    // A tenth of the new load enters each step: with limits 0 and 10, a steady load of 5 gives
    // 0.5, then 0.95. The low limit must not exceed the high one.
    m_smoothedLoad = std::clamp(0.1f * m_loadSum + 0.9f * m_smoothedLoad, m_loadLow, m_loadHigh);
    // Crossing with the unit direction leaves only the extent across the travel.
    const float width = Cross(m_left - m_right, m_direction.Normalized()).Length();

    uint32_t alpha = 0;
    if (m_previousExists)
    {
        // A new strip rises to full opacity over its first points: with a fade length of 4, the
        // second point gets 1/4.
        const float ramp = m_fadeLength > 0 ? static_cast<float>(std::min(m_pointsSinceBegin, m_fadeLength)) /
                                                  static_cast<float>(m_fadeLength)
                                            : 1.0f;
        const float speed = std::sqrt(m_direction.x * m_direction.x + m_direction.z * m_direction.z);
        // Zero up to a speed of 0.5, full from 5.5.
        const float speedFactor = std::clamp(0.2f * (speed - 0.5f), 0.0f, 1.0f);
        const float loadRange = m_loadHigh - m_loadLow;
        const float loadFraction = loadRange != 0.0f ? (m_smoothedLoad - m_loadLow) / loadRange : 0.0f;
        const float value = speedFactor * (m_alphaLow + (m_alphaHigh - m_alphaLow) * loadFraction) * ramp /
                            std::clamp(width * 2.857143f, 1.0f, 1.5f);
        // Non-finite or out-of-range values cannot become an alpha.
        alpha = value > 0.0f ? static_cast<uint32_t>(std::min(value, 255.0f)) : 0u;
    }
    // The target is queued even though the vertex starts transparent; later steps raise the vertex
    // towards it.
    m_recentAlphas.push_back(alpha);
    const uint32_t newAlpha = m_fadeLength > 0 ? 0u : alpha;

    auto* vertex = reinterpret_cast<CMParticleVertex*>(m_vertexBuffer->Lock(2));
    vertex[0] = {m_left.x, m_left.y, m_left.z, m_leftColour | AlphaBits(newAlpha), 0.05f, 0.5f};
    vertex[1] = {m_right.x, m_right.y, m_right.z, m_rightColour | AlphaBits(newAlpha), 0.95f, 0.5f};
    m_vertexBuffer->Unlock();

    if (m_previousExists)
    {
        // For n = 1 the triangles are 2, 3, 1 and 2, 1, 0: vertices 0 and 1 are the previous edge,
        // 2 and 3 the new one. The vertex capacity keeps the indices within 16 bits.
        const auto n = static_cast<uint16_t>(m_pointCount);
        uint16_t* index = m_indexBuffer->Lock(6);
        index[0] = static_cast<uint16_t>(2 * n);
        index[1] = static_cast<uint16_t>(2 * n + 1);
        index[2] = static_cast<uint16_t>(2 * n - 1);
        index[3] = static_cast<uint16_t>(2 * n);
        index[4] = static_cast<uint16_t>(2 * n - 1);
        index[5] = static_cast<uint16_t>(2 * n - 2);
        m_indexBuffer->Unlock();
        m_triangleCount += 2;
    }
    // The smoothed points are remembered, so the next step continues from what was drawn.
    m_previousLeft = m_left;
    m_previousRight = m_right;
    m_previousExists = true;
    ++m_pointCount;
    ++m_pointsSinceBegin;
}

void CMTrails::Render()
{
    if (m_triangleCount == 0)
        return;
    ApplyParticleStates(m_device, platform::BlendFactor::InvSrcAlpha, false, m_texture.Get(),
                        m_vertexBuffer.Get());
    m_device->SetRenderState(RenderState::FogEnable, m_scene->HasFog() ? 1u : 0u);
    m_device->SetSamplerState(0, SamplerState::MipMapLodBias, platform::FloatBits(-1.0f));
    m_scene->SetProjection(11.0f);
    platform::GraphicsDevice* gd = m_device->GetGraphicsDevice();
    CheckDeviceCall(gd->SetIndices(m_indexBuffer->GetBuffer()));
    CheckDeviceCall(gd->SetTransform(platform::TransformSlot::World, platform::Matrix::Identity()));
    CheckDeviceCall(gd->DrawIndexedPrimitive(platform::PrimitiveType::TriangleList, 0, 0, 2 * m_pointCount, 0,
                                             m_triangleCount));
    // Unbinds the strip's indices so that the device does not hold on to them after the draw.
    CheckDeviceCall(gd->SetIndices(nullptr));
    ReleaseParticleStates(m_device);
}
