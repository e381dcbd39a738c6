#pragma once

#include <cstdint>
#include <vector>

// Keeps the objects of a hill scene from overlapping: a square occupancy grid
// of 1000 x 1000 cells of 2.4 m over the hill site, -1200 to +1200 m in x and
// z (the cell layout of the terrain masks). A rectangle is placed only where
// all the cells it covers are free, and placing it takes them; cells never
// become free again. The jump view claims the hill's own footprint first,
// the building builder places houses and blocks, trees and spectators only
// read it.
//
// Rectangles are rasterised as two triangles, row by row across z. The row
// through a triangle's first corner (the smallest z row) is scanned only
// when a second corner shares it, so a small rectangle can be accepted next
// to a taken cell that it touches only at that corner.
class CMPlacementGrid
{
public:
    static constexpr int32_t kCells = 1000;

    // All cells free.
    CMPlacementGrid();
    virtual ~CMPlacementGrid();

    CMPlacementGrid(const CMPlacementGrid&) = delete;
    CMPlacementGrid& operator=(const CMPlacementGrid&) = delete;

    // The cell column (x) or row (z) of a coordinate: (v + 1200) x 0.41666666
    // truncated towards zero. Valid cells are 0 to 999; coordinates down to
    // -1202.4 still give 0. Saturated to -1 ... 1000 before the conversion (a
    // NaN gives -1), so any coordinate gives an index outside the site rather
    // than an undefined one.
    static int32_t CellIndex(float v);

    // False outside the site (a non-finite coordinate included), else whether
    // the cell of (x, z) is taken.
    bool IsOccupied(float x, float z) const;
    // The rectangle centred at (x, z) whose length axis points along angle
    // (radians, from +x toward +z), widened by margin on every side: taken
    // when every cell under it is free and it lies inside the site; nothing
    // is marked otherwise.
    bool TryPlace(float x, float z, float angle, float length, float width, float margin);

    // The rasterisation steps of TryPlace over cell index pairs (i x column,
    // k z row). test: false at the first taken cell, nothing marked; else
    // marks every cell and returns true. Cells outside the site are skipped.
    bool ScanTriangle(int32_t i1, int32_t k1, int32_t i2, int32_t k2, int32_t i3, int32_t k3, bool test);
    bool ScanRow(int32_t from, int32_t to, int32_t k, bool test);

private:
    std::vector<uint8_t> m_cells;
};
