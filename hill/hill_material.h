#pragma once

#include <cstdint>
#include <string>

// The surface of one part of a hill structure: texture and material files, a
// colour, how the texture is laid on and a profile the texture follows.
class CMHillMaterial
{
public:
    // t, m: texture and material file names; c: 0xAARRGGBB; pt: the texture is
    // measured from the face's top edge; scale: texture scale; textureRefy: a
    // profile id for texture placement; ta: texture angle in radians.
    void Set(const std::u16string& t, const std::u16string& m, uint32_t c, bool pt, float scale,
             const std::u16string& textureRefy, float ta);

    const std::u16string& GetTexture() const { return m_texture; }
    const std::u16string& GetMaterial() const { return m_material; }
    const std::u16string& GetTextureRefY() const { return m_textureRefY; }
    uint32_t GetColour() const { return m_colour; }
    bool GetPt() const { return m_pt; }
    float GetScale() const { return m_scale; }
    float GetAngle() const { return m_angle; }

private:
    std::u16string m_texture;
    std::u16string m_material;
    std::u16string m_textureRefY;
    uint32_t m_colour = 0;
    bool m_pt = false;
    float m_scale = 1.0f;
    float m_angle = 0.0f;
};
