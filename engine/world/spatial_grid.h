#pragma once

#include <cstdint>
#include <set>

// Keeps objects scattered over the ground plane apart: a position is accepted
// only when its cell of 0.4 x 0.4 units and the eight around it are free, and
// accepting it claims all nine. The first of two close positions wins.
class CMSpatialGrid
{
public:
    CMSpatialGrid() = default;
    virtual ~CMSpatialGrid() = default;

    // Positions in the ground plane (x and z in metres). False, changing
    // nothing, when the position's cell is taken; else claims it with its
    // neighbours and returns true.
    bool TryOccupy(float a, float b);

private:
    std::set<uint32_t> m_cells;
};
