#include "hill/scenery/placement_grid.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace
{

bool IsValidCell(int32_t index)
{
    return index >= 0 && index < CMPlacementGrid::kCells;
}

// The slope of an edge in cells of i per row; between corners of one row the
// plain difference of the i.
float EdgeSlope(int32_t iFrom, int32_t kFrom, int32_t iTo, int32_t kTo)
{
    const auto di = static_cast<float>(iTo - iFrom);
    if (kTo == kFrom)
        return di;
    return di / static_cast<float>(kTo - kFrom);
}

} // namespace

CMPlacementGrid::CMPlacementGrid() : m_cells(static_cast<size_t>(kCells) * kCells, 0) {}

CMPlacementGrid::~CMPlacementGrid() = default;

int32_t CMPlacementGrid::CellIndex(float v)
{
    const float cell = (v + 1200.0f) * 0.41666666f;
    // Saturated before the conversion, which is undefined beyond the range
    // of int; between -1 and 0 it truncates to 0.
    if (!(cell > -1.0f))
        return -1;
    if (cell >= static_cast<float>(kCells))
        return kCells;
    return static_cast<int32_t>(cell);
}

bool CMPlacementGrid::IsOccupied(float x, float z) const
{
    const int32_t i = CellIndex(x);
    const int32_t k = CellIndex(z);
    if (!IsValidCell(i) || !IsValidCell(k))
        return false;
    return m_cells[static_cast<size_t>(i) * kCells + k] != 0;
}

bool CMPlacementGrid::TryPlace(float x, float z, float angle, float length, float width, float margin)
{
    const float dx = std::cos(angle);
    const float dz = std::sin(angle);
    const float a = length / 2.0f + margin;
    const float b = width / 2.0f + margin;
    // Corners: P1 = C + aD + bN, P2 = C + aD - bN, P3 = C - aD + bN, P4 = C - aD - bN
    // with D = (cos, sin) and N = (-sin, cos).
    const float cornerX[4] = {x + a * dx - b * dz, x + a * dx + b * dz, x - a * dx - b * dz,
                              x - a * dx + b * dz};
    const float cornerZ[4] = {z + a * dz + b * dx, z + a * dz - b * dx, z - a * dz + b * dx,
                              z - a * dz - b * dx};
    int32_t i[4];
    int32_t k[4];
    for (int corner = 0; corner < 4; ++corner)
    {
        i[corner] = CellIndex(cornerX[corner]);
        k[corner] = CellIndex(cornerZ[corner]);
        if (!IsValidCell(i[corner]) || !IsValidCell(k[corner]))
            return false;
    }
    if (!ScanTriangle(i[0], k[0], i[1], k[1], i[2], k[2], true) ||
        !ScanTriangle(i[2], k[2], i[1], k[1], i[3], k[3], true))
        return false;
    ScanTriangle(i[0], k[0], i[1], k[1], i[2], k[2], false);
    ScanTriangle(i[2], k[2], i[1], k[1], i[3], k[3], false);
    return true;
}

bool CMPlacementGrid::ScanTriangle(int32_t i1, int32_t k1, int32_t i2, int32_t k2, int32_t i3, int32_t k3,
                                   bool test)
{
    // Two bubble passes order the corners by row.
    for (int pass = 0; pass < 2; ++pass)
    {
        if (k1 > k2)
        {
            std::swap(i1, i2);
            std::swap(k1, k2);
        }
        if (k2 > k3)
        {
            std::swap(i2, i3);
            std::swap(k2, k3);
        }
    }
    const float s12 = EdgeSlope(i1, k1, i2, k2);
    const float s13 = EdgeSlope(i1, k1, i3, k3);
    const float s23 = EdgeSlope(i2, k2, i3, k3);

    const auto scan = [&](float left, float right, int32_t k)
    {
        // Only rows of some width: the first corner's own row has none.
        if (!(right > left))
            return true;
        return ScanRow(static_cast<int32_t>(left), static_cast<int32_t>(right), k, test);
    };

    float leftSlope = std::min(s12, s13);
    float rightSlope = std::max(s12, s13);
    float left = static_cast<float>(i1);
    float right = left;
    if (k1 == k2)
    {
        left += leftSlope;
        right += rightSlope;
    }
    else
    {
        for (int32_t k = k1; k < k2; ++k)
        {
            if (!scan(left, right, k))
                return false;
            left += leftSlope;
            right += rightSlope;
        }
    }
    leftSlope = std::max(s13, s23);
    rightSlope = std::min(s13, s23);
    for (int32_t k = k2; k <= k3; ++k)
    {
        if (!scan(left, right, k))
            return false;
        left += leftSlope;
        right += rightSlope;
    }
    return true;
}

bool CMPlacementGrid::ScanRow(int32_t from, int32_t to, int32_t k, bool test)
{
    // Edges extended past a corner can reach beyond the site by a cell.
    if (!IsValidCell(k))
        return true;
    from = std::max(from, 0);
    to = std::min(to, kCells - 1);
    for (int32_t i = from; i <= to; ++i)
    {
        uint8_t& cell = m_cells[static_cast<size_t>(i) * kCells + k];
        if (test)
        {
            if (cell != 0)
                return false;
        }
        else
            cell = 1;
    }
    return true;
}
