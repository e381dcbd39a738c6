#pragma once

#include <cstdint>

#include "core/counted_ptr.h"
#include "hill/hill_attribute.h"
#include "hill/terrain_mask.h"

// The areas of the hill site that the 3-D view fills with trees, spectators,
// houses or blocks, from the area elements of the hill file's terrain
// element. Each holds the area's mask (its include and exclude polygons),
// empty until the loader attaches one; values only, nothing is checked. Each
// lists its attributes, in the file's order, in its kAttributes table.

// Trees: count trees of minheight to maxheight metres where the terrain's
// fractal value passes fractalthreshold, thinning above normalaltitude up to
// maxaltitude, at least mindistance metres from the landing area.
class CMHillTrees
{
public:
    static const CMHillAttributeTable<CMHillTrees> kAttributes;
    // Shares the mask; one attached before is let go.
    void SetMask(const CMCountedPtr<CMTerrainMask>& mask) { m_mask = mask; }

    int32_t GetCount() const { return m_count; }
    float GetMinHeight() const { return m_minheight; }
    float GetMaxHeight() const { return m_maxheight; }
    float GetFractalThreshold() const { return m_fractalthreshold; }
    float GetMaxAltitude() const { return m_maxaltitude; }
    float GetNormalAltitude() const { return m_normalaltitude; }
    int32_t GetSeed() const { return m_seed; }
    float GetMinDistance() const { return m_mindistance; }
    // Null until a mask is attached.
    CMTerrainMask* GetMask() const { return m_mask.Get(); }

private:
    // Trees keep at least a metre from the landing area.
    void KeepOneMetre();

    int32_t m_count = 0;
    float m_minheight = 0.0f;
    float m_maxheight = 0.0f;
    float m_fractalthreshold = 0.0f;
    float m_maxaltitude = 0.0f;
    float m_normalaltitude = 0.0f;
    int32_t m_seed = 0;
    float m_mindistance = 20.0f;
    CMCountedPtr<CMTerrainMask> m_mask;
};

// Spectators: count of them, d metres from the landing area, from x0 on.
class CMHillAudience
{
public:
    static const CMHillAttributeTable<CMHillAudience> kAttributes;
    void SetMask(const CMCountedPtr<CMTerrainMask>& mask) { m_mask = mask; }

    int32_t GetCount() const { return m_count; }
    float GetD() const { return m_d; }
    float GetX0() const { return m_x0; }
    int32_t GetSeed() const { return m_seed; }
    CMTerrainMask* GetMask() const { return m_mask.Get(); }

private:
    int32_t m_count = 5000;
    float m_d = 20.0f;
    float m_x0 = 0.0f;
    int32_t m_seed = 0;
    CMCountedPtr<CMTerrainMask> m_mask;
};

// Houses, or (blocks set) blocks of flats.
class CMHillHouses
{
public:
    // The attributes of houses or blocks, as set before: they differ in the
    // default distance.
    static const CMHillAttributeTable<CMHillHouses> kAttributes;
    void SetBlocks(bool blocks) { m_blocks = blocks; }
    void SetMask(const CMCountedPtr<CMTerrainMask>& mask) { m_mask = mask; }

    int32_t GetCount() const { return m_count; }
    float GetMinSaturation() const { return m_minsaturation; }
    float GetMaxSaturation() const { return m_maxsaturation; }
    int32_t GetMinFloors() const { return m_minfloors; }
    int32_t GetMaxFloors() const { return m_maxfloors; }
    float GetMaxAltitude() const { return m_maxaltitude; }
    float GetNormalAltitude() const { return m_normalaltitude; }
    float GetFractalThreshold() const { return m_fractalthreshold; }
    int32_t GetSeed() const { return m_seed; }
    float GetMinDistance() const { return m_mindistance; }
    bool IsBlocks() const { return m_blocks; }
    CMTerrainMask* GetMask() const { return m_mask.Get(); }

private:
    bool IsHouses() const { return !m_blocks; }

    int32_t m_count = 0;
    float m_minsaturation = 0.0f;
    float m_maxsaturation = 0.0f;
    int32_t m_minfloors = 0;
    int32_t m_maxfloors = 0;
    float m_maxaltitude = 0.0f;
    float m_normalaltitude = 0.0f;
    float m_fractalthreshold = 0.5f;
    int32_t m_seed = 0;
    float m_mindistance = 0.0f;
    bool m_blocks = false;
    CMCountedPtr<CMTerrainMask> m_mask;
};
