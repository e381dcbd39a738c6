#pragma once

#include <cstdint>

class CMScene;

// The fog a scene draws with (CMScene::SetFog): exponential with the density
// when the density is above 0, else linear from the start to the end
// distance. The creator owns it; the scene only points to it. A fog that is
// destroyed while it is its scene's fog takes itself out of the scene.
class CMFog
{
public:
    CMFog(CMScene* scene, uint32_t colour, float start, float end, float density);
    virtual ~CMFog();
    CMFog(const CMFog&) = delete;
    CMFog& operator=(const CMFog&) = delete;

    // 0xAARRGGBB.
    void SetColor(uint32_t colour) { m_colour = colour; }
    uint32_t GetColor() const { return m_colour; }
    void SetDensity(float density) { m_density = density; }
    float GetDensity() const { return m_density; }
    float GetStart() const { return m_start; }
    float GetEnd() const { return m_end; }
    CMScene* GetScene() const { return m_scene; }

private:
    uint32_t m_colour;
    float m_start;
    float m_end;
    float m_density;
    CMScene* m_scene;
};
