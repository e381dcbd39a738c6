#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/counted_ptr.h"
#include "core/random.h"
#include "core/vector.h"
#include "engine/graphics/dynamic_index_buffer.h"
#include "engine/graphics/dynamic_vertex_buffer.h"
#include "engine/graphics/resource.h"
#include "engine/scene/render_object.h"
#include "platform/graphics_types.h"

class CMTexture;

// The vertex of the particle objects: position, colour 0xAARRGGBB, one
// coordinate pair (format 0x142, 24 bytes).
struct CMParticleVertex
{
    float x, y, z;
    uint32_t colour;
    float u, v;
};
constexpr uint32_t kParticleVertexFormat = 0x142;

// The draw states the precipitation, the splash and the trails share:
// unlit, alpha blended from the source alpha with the given destination
// factor, depth tested without writing, texture times vertex colour; then the
// format, the texture and the vertex stream. `alphaTestOff` switches the
// alpha test off (the trails leave it as it is).
void ApplyParticleStates(CMRenderDevice* device, platform::BlendFactor destBlend, bool alphaTestOff,
                         CMTexture* texture, CMDynamicVertexBuffer* buffer);
// Unbinds the texture and the stream again.
void ReleaseParticleStates(CMRenderDevice* device);

// Snow or rain around the camera: one fixed set of particles in a 10-unit
// cube, tiled 6 x 6 x 6 times around the view (cubes outside the frustum are
// skipped, and so are the copies of particles that lie outside it), each
// particle drawn as a small screen-facing triangle stretched
// into a streak along its motion relative to the camera. The pattern moves
// only through time, the wind's drift and the fall; nothing is created or
// destroyed while it runs.
class CMPrecipitation : public CMRenderObject
{
public:
    struct Particle
    {
        CMVector3 position;
        CMVector3 phase;
    };

    // Count 0 makes no buffer and draws nothing. The particles come from a
    // generator seeded from the clock (tests pin it with
    // SetClockSeedSourceForTesting).
    CMPrecipitation(CMScene* scene, uint32_t particleCount, const std::u16string& textureFile);
    ~CMPrecipitation() override;

    // Rain (long, fast, thin streaks) or snow.
    void SetRain(bool rain) { m_rain = rain; }
    bool IsRain() const { return m_rain; }
    // Time and drift back to 0.
    void Reset();
    // Once per simulation step: with dt > 0 the clock and the drift advance
    // and the wind per step (wind / 150) is kept; the exposure (how many steps
    // a streak spans) is always kept.
    void Advance(float dt, const CMVector3& wind, float exposure);
    // The camera's motion in the current step: following the target (motion)
    // and the player's own camera input (shift). ResetViewMotion zeroes both
    // at the next draw.
    void SetViewMotion(const CMVector3& motion) { m_viewMotion = motion; }
    void SetViewShift(const CMVector3& shift) { m_viewShift = shift; }
    void ResetViewMotion() { m_viewMotionReset = true; }
    // Centres the tiled volume this far ahead of the camera (for far cameras).
    void SetViewOffset(float metres) { m_viewOffset = metres; }

    void Render() override;

    // The parts of a draw, for tests and the benchmark.
    // The streak vector (limited to length 1) for the current motion and the
    // colour whose alpha the unlimited length gives.
    CMVector3 ComputeStreak(uint32_t& colour) const;
    // A particle's place inside its cube, each coordinate in [0, 10).
    CMVector3 ComputeLocalPosition(const Particle& particle) const;
    // The origins of the cubes of the 6 x 6 x 6 tiling round a centre that
    // the scene's current frustum does not exclude.
    std::vector<CMVector3> ComputeVisibleCubes(const CMVector3& centre) const;
    // The camera position plus the view offset along the view direction.
    CMVector3 ComputeCubeCentre() const;
    // Whether a flake reaching `reach` round a point may show: not wholly
    // outside the scene's frustum, widened a little.
    bool MayShow(const CMVector3& point, float reach) const;

    const std::vector<Particle>& GetParticles() const { return m_particles; }
    uint32_t GetParticleCount() const { return m_particleCount; }
    float GetTime() const { return m_time; }
    float GetExposure() const { return m_exposure; }
    const CMVector3& GetDrift() const { return m_drift; }
    const CMVector3& GetWindPerStep() const { return m_windPerStep; }
    const CMVector3& GetViewMotion() const { return m_viewMotion; }
    const CMVector3& GetViewShift() const { return m_viewShift; }
    CMDynamicVertexBuffer* GetVertexBuffer() const { return m_vertexBuffer.Get(); }
    uint32_t GetFirstVertex() const { return m_firstVertex; }
    CMDynamicIndexBuffer* GetIndexBuffer() const { return m_indexBuffer.get(); }

private:
    // The scene's frustum planes, widened and scaled to metres.
    void ComputeShowPlanes();

    std::vector<Particle> m_particles;
    CMCountedPtr<CMDynamicVertexBuffer> m_vertexBuffer;
    // The flakes each cube draws, by their vertices in m_vertexBuffer.
    std::unique_ptr<CMDynamicIndexBuffer> m_indexBuffer;
    std::vector<CMVector3> m_locals;
    std::vector<uint32_t> m_shown;
    float m_showPlanes[6][4] = {};
    uint32_t m_firstVertex = 0;
    CMResourceRef<CMTexture> m_texture;
    uint32_t m_particleCount;
    float m_time = 0.0f;
    float m_exposure = 1.0f;
    bool m_rain = false;
    CMVector3 m_drift;
    CMVector3 m_windPerStep;
    CMRandom m_random;
    bool m_viewMotionReset = false;
    CMVector3 m_viewMotion;
    CMVector3 m_viewShift;
    float m_viewOffset = 0.0f;
};
