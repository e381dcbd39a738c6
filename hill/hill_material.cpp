/*
 * Stores the seven surface values of a hill part in one call, as given and without checks.
 */
#include "hill/hill_material.h"

void CMHillMaterial::Set(const std::u16string& t, const std::u16string& m, uint32_t c, bool pt, float scale,
                         const std::u16string& textureRefy, float ta)
{
    m_texture = t;
    m_material = m;
    m_colour = c;
    m_pt = pt;
    m_scale = scale;
    m_textureRefY = textureRefy;
    m_angle = ta;
}
