/*
 * Fills the material records that geoms point at and builds the lookup key for a pair of
 * materials.
 */
#include "jump/geom_data.h"

#include <algorithm>

CMGeomData::CMGeomData(int32_t material, int32_t kind, const float (&coefficients)[6])
    : m_material(material), m_kind(kind)
{
    std::copy(coefficients, coefficients + 6, m_coefficients);
}

CMGeomData::CMGeomData(int32_t material, int32_t kind, float side, float capPlusZ, float capMinusZ)
    : m_material(material), m_kind(kind), m_coefficients{side, side, side, side, capPlusZ, capMinusZ}
{
}

CMGeomData::CMGeomData(int32_t material, int32_t kind) : m_material(material), m_kind(kind) {}

uint64_t MakeMaterialPairKey(uint32_t a, uint32_t b)
{
    // Widened to 64 bits so that the shift by 32 is defined; materials 7 and 2 give
    // 0x0000000200000007 in either order.
    const uint64_t larger = std::max(a, b);
    const uint64_t smaller = std::min(a, b);
    return (smaller << 32) | larger;
}
