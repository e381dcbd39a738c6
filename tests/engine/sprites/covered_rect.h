#pragma once

#include <ostream>

#include "core/matrix.h"
#include "engine/sprites/sprite_quad.h"

namespace spritetest
{

// A rectangle in virtual units, as a quad covers it before the half-unit
// shift.
struct Rect
{
    float left, top, right, bottom;
    bool operator==(const Rect& other) const
    {
        return left == other.left && top == other.top && right == other.right && bottom == other.bottom;
    }
};

inline std::ostream& operator<<(std::ostream& out, const Rect& r)
{
    return out << "(" << r.left << ", " << r.top << ")-(" << r.right << ", " << r.bottom << ")";
}

// Where a quad lies.
inline Rect Covered(CMSpriteQuad& quad)
{
    quad.UpdateVertices(CMMatrix4::Identity());
    const CMSpriteVertex* v = quad.GetVertices();
    return {v[0].x + 0.5f, v[0].y + 0.5f, v[3].x + 0.5f, v[3].y + 0.5f};
}

} // namespace spritetest
