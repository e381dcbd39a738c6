#pragma once

#include <string>

#include "core/vector.h"

class CMHill;

// A camera position that a hill file fixes for one camera type ("judge",
// "audience", "startgate", "takeoff"). The hill holds one per type; once the
// whole file is read, the position is resolved against the hill's x
// references, profiles and terrain. The camera belongs to its hill and keeps
// a borrowed pointer to it.
class CMHillCamera
{
public:
    // x, y, z as the file gives them; refx names an x reference added to x,
    // refz a profile whose height at the resolved x is added to z, refy is
    // only kept (y is always above the terrain).
    CMHillCamera(const CMHill& hill, float x, float y, float z, std::u16string refx, std::u16string refy,
                 std::u16string refz);

    // X = x + the x reference refx (none when empty); Z = z + the exact height
    // of the profile refz at X (none when refz is empty, "terrain" or names no
    // profile); Y = y + the terrain height at (X, Z). An undefined refx throws
    // CMHill::GetRefX's error and leaves the position unchanged.
    void ResolvePosition();
    // (0, 0, 0) until resolved.
    const CMVector3& GetPosition() const { return m_position; }

    float GetX() const { return m_x; }
    float GetY() const { return m_y; }
    float GetZ() const { return m_z; }
    const std::u16string& GetRefX() const { return m_refX; }
    const std::u16string& GetRefY() const { return m_refY; }
    const std::u16string& GetRefZ() const { return m_refZ; }

private:
    const CMHill* m_hill;
    float m_x;
    float m_y;
    float m_z;
    std::u16string m_refX;
    std::u16string m_refY;
    std::u16string m_refZ;
    CMVector3 m_position;
};
