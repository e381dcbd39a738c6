#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/counted_ptr.h"
#include "core/vector.h"
#include "engine/graphics/dynamic_vertex_buffer.h"
#include "engine/scene/render_object.h"
#include "engine/graphics/resource.h"

class CMMaterial;
class CMTexture;

// The snow or grass thrown up where the skis touch the ground: particles
// emitted at the contacts, slowed by the air, pulled down by gravity, growing
// and fading out; drawn as camera-facing triangles lit once when emitted.
// A budget of 0 switches the effect off: nothing is loaded, emitted or
// drawn.
class CMSplash : public CMRenderObject
{
public:
    struct Particle
    {
        CMVector3 position;
        CMVector3 velocity;
        uint32_t colour;
        float birth;
        float size;
        float strength;
    };

    CMSplash(CMScene* scene, const std::u16string& textureFile, const std::u16string& materialFile,
             uint32_t maximumCount);
    ~CMSplash() override;

    // Summer: grass and wet snow, lit a little darker, weaker with little rain.
    void SetSummer(bool summer) { m_summer = summer; }
    void SetPrecipitation(float precipitation) { m_precipitation = precipitation; }
    // A particle at a contact, coloured by the scene's lights at the point.
    // Nothing when the effect is off or the size is not positive; beyond the
    // budget the weakest particle goes.
    void Emit(const CMVector3& position, const CMVector3& normal, const CMVector3& velocity, float size);
    // Once a frame: ages, moves and drops the particles that faded out.
    void Update(float dt, const CMVector3& wind);
    void Clear() { m_particles.clear(); }

    void Render() override;

    // How strong a particle of that size born then is now.
    float ComputeStrength(float size, float birth) const;

    const std::vector<Particle>& GetParticles() const { return m_particles; }
    uint32_t GetMaximumCount() const { return m_maximumCount; }
    float GetTime() const { return m_time; }
    CMDynamicVertexBuffer* GetVertexBuffer() const { return m_vertexBuffer.Get(); }

private:
    std::vector<Particle> m_particles;
    CMCountedPtr<CMDynamicVertexBuffer> m_vertexBuffer;
    CMResourceRef<CMTexture> m_texture;
    CMResourceRef<CMMaterial> m_material;
    float m_time = 0.0f;
    bool m_summer = false;
    float m_precipitation = 0.0f;
    uint32_t m_maximumCount;
};
