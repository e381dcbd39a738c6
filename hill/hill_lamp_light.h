#pragma once

#include "hill/hill_attribute.h"

// The light of a row of lamps beside the inrun or the landing hill: its colour
// (r, g, b), attenuation and range.
class CMHillLampLight
{
public:
    float GetR() const { return m_r; }
    float GetG() const { return m_g; }
    float GetB() const { return m_b; }
    float GetAttn() const { return m_attn; }
    float GetRange() const { return m_range; }

protected:
    CMHillLampLight(float r, float g, float b, float attn, float range)
        : m_r(r), m_g(g), m_b(b), m_attn(attn), m_range(range)
    {
    }

    // range, attn, b, g, r, all required.
    static const CMHillAttributeTable<CMHillLampLight>& LightAttributes();

private:
    float m_r;
    float m_g;
    float m_b;
    float m_attn;
    float m_range;
};
