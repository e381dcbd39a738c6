/*
 * Turns an ordered list of polygons into a grid of allowed and forbidden cells and answers point
 * queries from it. Build resets the grid, lets Fill paint the polygons in list order, then
 * collects the allowed cells. Contains reads the grid and GetRandomPoint the cell list, so a
 * changed polygon takes effect only at the next Build.
 */
#include "hill/terrain_mask.h"

#include "hill/scenery/placement_grid.h"

#include <algorithm>

CMTerrainMask::CMTerrainMask() : m_generator(false) {}

CMTerrainMask::~CMTerrainMask() = default;

CMTerrainPolygon* CMTerrainMask::AddPolygon()
{
    m_polygons.emplace_back(new CMTerrainPolygon());
    return m_polygons.back().Get();
}

int32_t CMTerrainMask::CellIndex(float v)
{
    // The masks share the placement grid's cells.
    return CMPlacementGrid::CellIndex(v);
}

float CMTerrainMask::CellCoordinate(int32_t i)
{
    return static_cast<float>(i) * 0.001001001f * 2400.0f - 1200.0f;
}

void CMTerrainMask::Build(uint32_t seed)
{
    if (m_polygons.empty())
        return;
    m_grid.assign(static_cast<size_t>(kCells) * kCells, m_firstInclude != 0 ? 0 : 1);
    m_generator.Seed(seed);
    for (const CMCountedPtr<CMTerrainPolygon>& polygon : m_polygons)
        Fill(*polygon);
    m_included.clear();
    m_included.reserve(
        static_cast<size_t>(std::count_if(m_grid.begin(), m_grid.end(), [](uint8_t b) { return b != 0; })));
    // The list order decides which cell a given draw picks; swapping the two loops would change
    // the points a seed yields.
    for (int32_t column = 0; column < kCells; ++column)
    {
        for (int32_t row = 0; row < kCells; ++row)
        {
            if (m_grid[static_cast<size_t>(row) * kCells + column] != 0)
                m_included.push_back(static_cast<uint32_t>(column + kCells * row));
        }
    }
}

void CMTerrainMask::Fill(const CMTerrainPolygon& polygon)
{
    const uint32_t count = polygon.GetPointCount();
    if (count == 0)
        return;
    float zmin = polygon.GetPoint(0).y;
    float zmax = zmin;
    for (uint32_t i = 1; i < count; ++i)
    {
        zmin = std::min(zmin, polygon.GetPoint(i).y);
        zmax = std::max(zmax, polygon.GetPoint(i).y);
    }
    const int32_t r0 = std::clamp(CellIndex(zmin), 0, kCells - 1);
    const int32_t r1 = std::clamp(CellIndex(zmax), 0, kCells - 1);
    const uint8_t value = polygon.IsInclude() ? 1 : 0;
    std::vector<int32_t> crossings;
    crossings.reserve(count);
    for (int32_t row = r0; row <= r1; ++row)
    {
        // Each row is sampled on a single line. A polygon from z = 0.1 to 1.0 spans only row 500,
        // whose line lies near 1.2, so it paints nothing.
        const float z = CellCoordinate(row);
        crossings.clear();
        for (uint32_t i = 0; i < count; ++i)
        {
            const CMVector2& p = polygon.GetPoint(i);
            const CMVector2& q = polygon.GetPoint(i == 0 ? count - 1 : i - 1);
            // A corner exactly on the line counts as below it, so a closed outline gives an even
            // number of crossings. Level edges never pass the test, which keeps q.y - p.y from
            // being zero.
            if ((z > p.y) != (z > q.y))
                crossings.push_back(CellIndex(p.x + (z - p.y) / (q.y - p.y) * (q.x - p.x)));
        }
        std::sort(crossings.begin(), crossings.end());
        uint8_t* cells = &m_grid[static_cast<size_t>(row) * kCells];
        for (size_t i = 0; i + 1 < crossings.size(); i += 2)
        {
            const int32_t c0 = crossings[i];
            const int32_t c1 = crossings[i + 1];
            // Spans wholly off the site are skipped, the others are cut to it with both ends
            // painted: crossings -1 and 3 paint columns 0 to 3.
            if (c0 < kCells && c1 >= 0)
                std::fill(cells + std::max(c0, 0), cells + std::min(c1, kCells - 1) + 1, value);
        }
    }
}

bool CMTerrainMask::Contains(float x, float z) const
{
    if (m_grid.empty())
        return false;
    const int32_t column = CellIndex(x);
    const int32_t row = CellIndex(z);
    if (column < 0 || column >= kCells || row < 0 || row >= kCells)
        return false;
    return m_grid[static_cast<size_t>(row) * kCells + column] != 0;
}

std::optional<CMVector2> CMTerrainMask::GetRandomPoint()
{
    if (m_included.empty())
        return std::nullopt;
    // Separate statements fix the order of the draws: cell, x, z. Cell 2005 is column 5 of row 2.
    const uint32_t cell = m_included[m_generator.Next() % m_included.size()];
    const float x = CellCoordinate(static_cast<int32_t>(cell % kCells)) + m_generator.Uniform(0.0f, 2.4f);
    const float z = CellCoordinate(static_cast<int32_t>(cell / kCells)) + m_generator.Uniform(0.0f, 2.4f);
    return CMVector2(x, z);
}

void CMTerrainMask::Release()
{
    // Swapping with an empty vector gives the memory back; clear() would keep the capacity.
    std::vector<uint8_t>().swap(m_grid);
    std::vector<uint32_t>().swap(m_included);
}
