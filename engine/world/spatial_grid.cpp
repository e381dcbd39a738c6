#include "engine/world/spatial_grid.h"

#include <cmath>

namespace
{

// trunc(v x 2.5 + 32768) kept to its low 16 bits. The offset keeps positions
// from about -13107 to +13107 non-negative, so there truncation is the floor.
// Computed in double, where the sum is exact for every float. Values whose
// index does not fit a 64-bit integer (and NaN) give index 0 instead of an
// undefined conversion.
uint32_t CellIndex(float value)
{
    double scaled = std::trunc(static_cast<double>(value) * 2.5 + 32768.0);
    if (!(std::fabs(scaled) < 9.0e18))
    {
        return 0;
    }
    return static_cast<uint32_t>(static_cast<uint64_t>(static_cast<int64_t>(scaled)) & 0xFFFFu);
}

} // namespace

bool CMSpatialGrid::TryOccupy(float a, float b)
{
    uint32_t key = CellIndex(b) * 65536u + CellIndex(a);
    if (m_cells.count(key) != 0)
    {
        return false;
    }
    // Unsigned wrap-around is intended: the neighbours of row 0 lie in row 65535.
    const uint32_t offsets[9] = {0u - 65535u, 0u - 65536u, 0u - 65537u, 0u - 1u, 0u,
                                 1u,          65537u,      65536u,      65535u};
    for (uint32_t offset : offsets)
    {
        m_cells.insert(key + offset);
    }
    return true;
}
