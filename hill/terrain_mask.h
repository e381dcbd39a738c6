#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "core/counted_ptr.h"
#include "core/random.h"
#include "core/vector.h"

// One polygon of an area mask in the ground plane: points (x, z) in metres,
// closed from the last point back to the first; it includes or excludes its
// inside.
class CMTerrainPolygon
{
public:
    CMTerrainPolygon() = default;
    virtual ~CMTerrainPolygon() = default;

    void SetInclude(bool include) { m_include = include; }
    bool IsInclude() const { return m_include; }
    void AddPoint(float x, float z) { m_points.emplace_back(x, z); }
    // No bounds test: callers stay below the count.
    const CMVector2& GetPoint(uint32_t index) const { return m_points[index]; }
    uint32_t GetPointCount() const { return static_cast<uint32_t>(m_points.size()); }

private:
    bool m_include = true;
    std::vector<CMVector2> m_points;
};

// Where trees, spectators, blocks or houses may stand: a list of include and
// exclude polygons turned into a raster of 1000 x 1000 cells of 2.4 m over the
// hill site (-1200 ... +1200 m in x and z). Later polygons overwrite earlier
// ones. Build rasterises and lists the allowed cells; random points are drawn
// from the mask's own generator, seeded by Build; Release frees the raster.
//
// Bounds: the raster is 1,000,000 bytes and the cell list at most 1,000,000
// entries; filling costs one pass over a polygon's edges per row it spans.
// Coordinates of any size (NaN included) are safe: cell numbers saturate.
class CMTerrainMask
{
public:
    static constexpr int32_t kCells = 1000;

    // No polygons, first-include flag off, no raster.
    CMTerrainMask();
    virtual ~CMTerrainMask();

    CMTerrainMask(const CMTerrainMask&) = delete;
    CMTerrainMask& operator=(const CMTerrainMask&) = delete;

    // On: the raster starts empty (the first polygon includes); off: full.
    void SetFirstInclude(bool include) { m_firstInclude = include ? 1 : 0; }
    // A new, empty include polygon at the end of the list, owned by the mask.
    CMTerrainPolygon* AddPolygon();
    uint32_t GetPolygonCount() const { return static_cast<uint32_t>(m_polygons.size()); }
    CMTerrainPolygon* GetPolygon(uint32_t index) const { return m_polygons[index].Get(); }

    // Rasterises the polygons into a fresh raster, lists the allowed cells
    // column by column and seeds the generator. Without polygons nothing
    // happens (no raster).
    void Build(uint32_t seed);
    // No allowed cell (also before Build and after Release).
    bool IsEmpty() const { return m_included.empty(); }
    // The cell of (x, z) is allowed; false outside the site or without raster.
    bool Contains(float x, float z) const;
    // A random point in a random allowed cell: the cell (one draw), then x and
    // z within 2.4 m of the cell's corner. No point, and no draw, when no cell
    // is allowed.
    std::optional<CMVector2> GetRandomPoint();
    // Frees the raster and the cell list; the polygons stay.
    void Release();

    // The cell column or row of a coordinate: (v + 1200) x 0.41666666
    // truncated towards zero, saturated to -1 ... 1000 (valid: 0 ... 999).
    static int32_t CellIndex(float v);
    // The coordinate of a column or row: -1200 + 2400 i / 999.
    static float CellCoordinate(int32_t i);

private:
    void Fill(const CMTerrainPolygon& polygon);

    std::vector<uint8_t> m_grid;
    std::vector<uint32_t> m_included;
    std::vector<CMCountedPtr<CMTerrainPolygon>> m_polygons;
    uint8_t m_firstInclude = 0;
    CMRandom m_generator;
};
