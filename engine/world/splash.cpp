/*
 * Simulates and draws a budgeted pool of short-lived spray particles. Emit stamps each one with
 * the running clock m_time, which Update alone advances, so ages are differences on that clock.
 * ComputeStrength turns age and size into one value that decides which particle gives way, when a
 * particle is dropped and how opaque it is drawn. Render rebuilds all vertices from the surviving
 * particles on every call.
 */
#include "engine/world/splash.h"

#include <algorithm>
#include <cstring>

#include "engine/graphics/render_device.h"
#include "engine/graphics/texture.h"
#include "engine/scene/material.h"
#include "engine/scene/material_cache.h"
#include "engine/scene/scene.h"
#include "engine/world/precipitation.h"

using platform::RenderState;
using platform::SamplerState;

CMSplash::CMSplash(CMScene* scene, const std::u16string& textureFile, const std::u16string& materialFile,
                   uint32_t maximumCount)
    : CMRenderObject(scene), m_maximumCount(maximumCount)
{
    // With no budget the buffer, texture and material stay null; Emit then adds nothing, so Render
    // returns before it could touch them.
    if (maximumCount == 0)
        return;
    m_vertexBuffer = CMCountedPtr<CMDynamicVertexBuffer>(
        new CMDynamicVertexBuffer(m_device, 3 * maximumCount, kParticleVertexFormat));
    m_texture = CMResourceRef<CMTexture>(m_device->GetTextureCache()->GetTexture(textureFile, 1, 0));
    m_material = CMResourceRef<CMMaterial>(m_device->GetMaterialCache()->GetMaterial(materialFile));
}

CMSplash::~CMSplash() = default;

float CMSplash::ComputeStrength(float size, float birth) const
{
    // Same growth term as the triangle scale in Render, so strength falls with the fourth power of
    // the drawn size. In winter without precipitation, size 0.1 gives 0.2 / 1.5^4 = 0.04 at birth
    // and 0.2 / 3.5^4 = 0.0013 one second later.
    const float age = 2.0f * (m_time - birth) + 1.5f;
    const float age2 = age * age;
    const float base = m_summer ? 0.3f * (m_precipitation + 1.0f) : 0.5f * m_precipitation + 1.0f;
    // The cap of 0.1 holds for large particles only: at birth it takes over from a size of about
    // 0.25.
    return std::min(2.0f * size / (age2 * age2), 0.1f) * base;
}

void CMSplash::Emit(const CMVector3& position, const CMVector3& normal, const CMVector3& velocity, float size)
{
    // Written as a negated comparison so that a NaN size is turned away too.
    if (m_maximumCount == 0 || !(size > 0.0f))
        return;
    Particle particle;
    particle.position = position;
    particle.velocity = velocity;
    particle.colour = m_scene->ComputeLighting(position, normal, m_summer ? 0xF2F2F2u : 0xFFFFFFu,
                                               m_material->GetDeviceMaterial());
    particle.birth = m_time;
    particle.size = size;
    particle.strength = ComputeStrength(size, m_time);
    m_particles.push_back(particle);
    // One particle is added per call, so one removal restores the budget, and with it the 3 *
    // maximumCount vertices the buffer holds. The new particle can itself be the weakest.
    if (m_particles.size() > m_maximumCount)
    {
        // The weakest goes; among equals the oldest.
        auto weakest = m_particles.begin();
        for (auto it = m_particles.begin(); it != m_particles.end(); ++it)
        {
            if (it->strength < weakest->strength)
                weakest = it;
        }
        m_particles.erase(weakest);
    }
}

void CMSplash::Update(float dt, const CMVector3& wind)
{
    m_time += dt;
    // A 16-bit display drops particles earlier. At 1/180, the size 0.1 particle above lasts until
    // its growth term passes 2.45, about 0.47 seconds.
    const float threshold = m_device->Is16BitDisplay() ? 1.0f / 22.0f : 1.0f / 180.0f;
    std::vector<Particle> survivors;
    survivors.reserve(m_particles.size());
    for (Particle& particle : m_particles)
    {
        const float strength = ComputeStrength(particle.size, particle.birth);
        if (!(strength > threshold))
            continue;
        // Gravity acts before drag, and the position uses the new velocity. Drag removes 10 * dt
        // of the difference to the wind: a tenth of it at dt = 0.01.
        particle.velocity.y -= 9.81f * dt;
        particle.velocity -= 10.0f * dt * (particle.velocity - wind);
        particle.position += dt * particle.velocity;
        particle.strength = strength;
        survivors.push_back(particle);
    }
    m_particles.swap(survivors);
}

void CMSplash::Render()
{
    if (m_particles.empty())
        return;
    const CMMatrix4& view = m_scene->GetViewMatrix();
    // The view matrix's rotation part holds the camera's axes in world space; corners built from
    // them always face the viewer.
    const CMVector3 right(view(0, 0), view(1, 0), view(2, 0));
    const CMVector3 up(view(0, 1), view(1, 1), view(2, 1));
    // The three corners sum to zero, so the triangle grows around the particle's position.
    const CMVector3 corners[3] = {-0.6f * right - 0.3333333f * up, 0.6666667f * up,
                                  0.6f * right - 0.3333333f * up};
    static constexpr float kTexCoords[3][2] = {{-0.1f, 1.0f}, {0.5f, 0.0f}, {1.1f, 1.0f}};

    const auto count = static_cast<uint32_t>(m_particles.size());
    auto* vertex = reinterpret_cast<CMParticleVertex*>(m_vertexBuffer->Lock(3 * count));
    for (const Particle& particle : m_particles)
    {
        const float age = m_time - particle.birth;
        const float scale = 2.0f * age + 1.5f;
        // Fades in over the first 0.05 seconds to avoid popping: at age 0.025 half the strength is
        // used.
        const float opacity = std::clamp(std::min(1.0f, 20.0f * age) * particle.strength, 0.0f, 1.0f);
        const uint32_t colour =
            (particle.colour & 0xFFFFFFu) | (static_cast<uint32_t>(opacity * 255.0f) << 24);
        for (int c = 0; c < 3; ++c)
        {
            const CMVector3 p = particle.position + scale * corners[c];
            *vertex++ = {p.x, p.y, p.z, colour, kTexCoords[c][0], kTexCoords[c][1]};
        }
    }
    m_vertexBuffer->Unlock();

    ApplyParticleStates(m_device, platform::BlendFactor::InvSrcAlpha, true, m_texture.Get(),
                        m_vertexBuffer.Get());
    m_device->SetRenderState(RenderState::DitherEnable, 1u);
    // Fogged like the scene around it; a scene without fog has set no fog
    // states to draw with.
    m_device->SetRenderState(RenderState::FogEnable, m_scene->HasFog() ? 1u : 0u);
    m_device->SetSamplerState(0, SamplerState::MipMapLodBias, platform::FloatBits(0.0f));
    m_scene->SetProjection(0.0f);
    platform::GraphicsDevice* gd = m_device->GetGraphicsDevice();
    // The vertices are already in world space.
    CheckDeviceCall(gd->SetTransform(platform::TransformSlot::World, platform::Matrix::Identity()));
    CheckDeviceCall(
        gd->DrawPrimitive(platform::PrimitiveType::TriangleList, m_vertexBuffer->GetRangeStart(), count));
    ReleaseParticleStates(m_device);
}
