#pragma once

#include <cstdint>
#include <string>

#include "core/vector.h"
#include "hill/hill_material.h"

// The steel and concrete of a hill: stairs, railings, pillars, single beams
// and rows of beams, each from one element of the hill file. Values only,
// nothing is checked; x1 and x2 are absolute (the loader has added the x
// references), fields named ref... hold profile ids ("terrain" for the
// terrain, empty for none).

// Rendering types of railings and pillars.
enum : int32_t
{
    kHillRenderNormal = 0,
    kHillRenderBlend = 1,
    kHillRenderGlass = 2,
};

// A flight of stairs from x1 to x2; lz/rz the left and right edges at each end.
class CMHillStairs
{
public:
    void Set(const std::u16string& refz1, const std::u16string& refz2, const std::u16string& refy, float x1,
             float x2, float y1, float y2, float z1, float z2, float lz1, float rz1, float lz2, float rz2,
             float s, float d, bool left, bool right);

    float GetX1() const { return m_x1; }
    float GetX2() const { return m_x2; }
    float GetY1() const { return m_y1; }
    float GetY2() const { return m_y2; }
    float GetZ1() const { return m_z1; }
    float GetZ2() const { return m_z2; }
    float GetLz1() const { return m_lz1; }
    float GetRz1() const { return m_rz1; }
    float GetLz2() const { return m_lz2; }
    float GetRz2() const { return m_rz2; }
    float GetS() const { return m_s; }
    float GetD() const { return m_d; }
    bool HasLeft() const { return m_left; }
    bool HasRight() const { return m_right; }
    CMHillMaterial& GetFirstMaterial() { return m_materials[0]; }
    CMHillMaterial& GetSecondMaterial() { return m_materials[1]; }
    const CMHillMaterial& GetFirstMaterial() const { return m_materials[0]; }
    const CMHillMaterial& GetSecondMaterial() const { return m_materials[1]; }
    const std::u16string& GetRefZ1() const { return m_refz1; }
    const std::u16string& GetRefZ2() const { return m_refz2; }
    const std::u16string& GetRefY() const { return m_refy; }

private:
    float m_x1 = 0.0f;
    float m_x2 = 0.0f;
    float m_y1 = 0.0f;
    float m_y2 = 0.0f;
    float m_z1 = 0.0f;
    float m_z2 = 0.0f;
    float m_lz1 = 0.0f;
    float m_rz1 = 0.0f;
    float m_lz2 = 0.0f;
    float m_rz2 = 0.0f;
    float m_s = 0.0f;
    float m_d = 0.0f;
    bool m_left = true;
    bool m_right = true;
    CMHillMaterial m_materials[2];
    std::u16string m_refz1;
    std::u16string m_refz2;
    std::u16string m_refy;
};

// A board or wall along the hill whose top follows trefy and bottom brefy.
// Materials 1 to 6: left, right, top, bottom, rear end (at x1), front end
// (at x2).
class CMHillRailing
{
public:
    // Note the argument order: n1 and n2 come after z2.
    void Set(int32_t renderingType, const std::u16string& trefy, const std::u16string& brefy,
             const std::u16string& refz, float h, float d, float w, float h2, float x1, float x2, float y1,
             float y2, float z1, float z2, float n1, float n2, bool left, bool right, bool top, bool bottom,
             bool front, bool rear, bool guard, float zbias);

    const std::u16string& GetTRefY() const { return m_trefy; }
    const std::u16string& GetBRefY() const { return m_brefy; }
    const std::u16string& GetRefZ() const { return m_refz; }
    float GetH() const { return m_h; }
    float GetD() const { return m_d; }
    float GetW() const { return m_w; }
    float GetH2() const { return m_h2; }
    float GetN1() const { return m_n1; }
    float GetN2() const { return m_n2; }
    float GetX1() const { return m_x1; }
    float GetX2() const { return m_x2; }
    float GetY1() const { return m_y1; }
    float GetY2() const { return m_y2; }
    float GetZ1() const { return m_z1; }
    float GetZ2() const { return m_z2; }
    bool HasLeft() const { return m_left; }
    bool HasRight() const { return m_right; }
    bool HasTop() const { return m_top; }
    bool HasBottom() const { return m_bottom; }
    bool HasFront() const { return m_front; }
    bool HasRear() const { return m_rear; }
    bool IsGuard() const { return m_guard; }
    float GetZBias() const { return m_zbias; }
    int32_t GetRenderingType() const { return m_renderingType; }
    // number 1 to 6, as in the file.
    CMHillMaterial& GetMaterial(uint32_t number) { return m_materials[number - 1]; }
    const CMHillMaterial& GetMaterial(uint32_t number) const { return m_materials[number - 1]; }
    const CMHillMaterial& GetLeftMaterial() const { return m_materials[0]; }
    const CMHillMaterial& GetRightMaterial() const { return m_materials[1]; }
    const CMHillMaterial& GetTopMaterial() const { return m_materials[2]; }
    const CMHillMaterial& GetBottomMaterial() const { return m_materials[3]; }
    const CMHillMaterial& GetRearMaterial() const { return m_materials[4]; }
    const CMHillMaterial& GetFrontMaterial() const { return m_materials[5]; }

private:
    std::u16string m_trefy;
    std::u16string m_brefy;
    std::u16string m_refz;
    float m_h = 0.5f;
    float m_d = 0.1f;
    float m_w = 0.05f;
    float m_h2 = 0.0f;
    float m_n1 = 0.0f;
    float m_n2 = 0.0f;
    float m_x1 = 0.0f;
    float m_x2 = 0.0f;
    float m_y1 = 0.0f;
    float m_y2 = 0.0f;
    float m_z1 = 0.0f;
    float m_z2 = 0.0f;
    bool m_left = true;
    bool m_right = true;
    bool m_top = true;
    bool m_bottom = true;
    bool m_front = true;
    bool m_rear = true;
    bool m_guard = false;
    float m_zbias = 0.0f;
    int32_t m_renderingType = kHillRenderNormal;
    CMHillMaterial m_materials[6];
};

// A four-sided column or block between x1 and x2 bounded by four corner lines
// (top/bottom, left/right), repeated count times step apart.
class CMHillPillar
{
public:
    void Set(int32_t renderingType, float x1, float x2, const std::u16string& treflz,
             const std::u16string& trefrz, float tlz1, float trz1, float tlz2, float trz2,
             const std::u16string& breflz, const std::u16string& brefrz, float blz1, float brz1, float blz2,
             float brz2, const std::u16string& trefy, float tly1, float tly2, float try1, float try2,
             const std::u16string& brefy, float bly1, float bly2, float bry1, float bry2, float ntop,
             float nbottom, bool left, bool right, bool top, bool bottom, bool front, bool rear, float step,
             int32_t count, float zbias);

    int32_t GetRenderingType() const { return m_renderingType; }
    float GetX1() const { return m_x1; }
    float GetX2() const { return m_x2; }
    float GetTlz1() const { return m_tlz1; }
    float GetTrz1() const { return m_trz1; }
    float GetTlz2() const { return m_tlz2; }
    float GetTrz2() const { return m_trz2; }
    float GetBlz1() const { return m_blz1; }
    float GetBrz1() const { return m_brz1; }
    float GetBlz2() const { return m_blz2; }
    float GetBrz2() const { return m_brz2; }
    float GetTly1() const { return m_tly1; }
    float GetTly2() const { return m_tly2; }
    float GetTry1() const { return m_try1; }
    float GetTry2() const { return m_try2; }
    float GetBly1() const { return m_bly1; }
    float GetBly2() const { return m_bly2; }
    float GetBry1() const { return m_bry1; }
    float GetBry2() const { return m_bry2; }
    float GetNTop() const { return m_ntop; }
    float GetNBottom() const { return m_nbottom; }
    const std::u16string& GetTRefY() const { return m_trefy; }
    const std::u16string& GetTRefLZ() const { return m_treflz; }
    const std::u16string& GetTRefRZ() const { return m_trefrz; }
    const std::u16string& GetBRefY() const { return m_brefy; }
    const std::u16string& GetBRefLZ() const { return m_breflz; }
    const std::u16string& GetBRefRZ() const { return m_brefrz; }
    bool HasLeft() const { return m_left; }
    bool HasRight() const { return m_right; }
    bool HasTop() const { return m_top; }
    bool HasBottom() const { return m_bottom; }
    bool HasFront() const { return m_front; }
    bool HasRear() const { return m_rear; }
    float GetStep() const { return m_step; }
    int32_t GetCount() const { return m_count; }
    float GetZBias() const { return m_zbias; }
    CMHillMaterial& GetMaterial() { return m_material; }
    const CMHillMaterial& GetMaterial() const { return m_material; }

private:
    int32_t m_renderingType = kHillRenderNormal;
    float m_x1 = 0.0f;
    float m_x2 = 0.0f;
    float m_tlz1 = 0.0f;
    float m_trz1 = 0.0f;
    float m_tlz2 = 0.0f;
    float m_trz2 = 0.0f;
    float m_blz1 = 0.0f;
    float m_brz1 = 0.0f;
    float m_blz2 = 0.0f;
    float m_brz2 = 0.0f;
    float m_tly1 = 0.0f;
    float m_tly2 = 0.0f;
    float m_try1 = 0.0f;
    float m_try2 = 0.0f;
    float m_bly1 = 0.0f;
    float m_bly2 = 0.0f;
    float m_bry1 = 0.0f;
    float m_bry2 = 0.0f;
    float m_ntop = 0.0f;
    float m_nbottom = 0.0f;
    std::u16string m_trefy;
    std::u16string m_treflz;
    std::u16string m_trefrz;
    std::u16string m_brefy;
    std::u16string m_breflz;
    std::u16string m_brefrz;
    bool m_left = true;
    bool m_right = true;
    bool m_top = true;
    bool m_bottom = true;
    bool m_front = true;
    bool m_rear = true;
    float m_step = 0.0f;
    int32_t m_count = 1;
    float m_zbias = 0.0f;
    CMHillMaterial m_material;
};

// What a beam and a row of beams share: the profile references of both
// ends, the cross-section at each end (r1/r1b and r2/r2b its radii, a
// rectangular beam's already multiplied by the square root of 2), the
// closed ends and the look.
class CMHillBeamShape
{
public:
    const std::u16string& GetRefY1() const { return m_refy1; }
    const std::u16string& GetRefY2() const { return m_refy2; }
    const std::u16string& GetRefZ1() const { return m_refz1; }
    const std::u16string& GetRefZ2() const { return m_refz2; }
    float GetNy1() const { return m_ny1; }
    float GetNy2() const { return m_ny2; }
    float GetNz1() const { return m_nz1; }
    float GetNz2() const { return m_nz2; }
    bool GetSide() const { return m_side; }
    bool HasEnd1() const { return m_hasEnd1; }
    bool HasEnd2() const { return m_hasEnd2; }
    float GetR1() const { return m_r1; }
    float GetR2() const { return m_r2; }
    float GetR1B() const { return m_r1b; }
    float GetR2B() const { return m_r2b; }
    int32_t GetEdges() const { return m_edges; }
    bool IsSmooth() const { return m_smooth; }
    float GetZBias() const { return m_zbias; }
    CMHillMaterial& GetMaterial() { return m_material; }
    const CMHillMaterial& GetMaterial() const { return m_material; }
    // As given, not normalised.
    const CMVector3& GetNormal() const { return m_normal; }

protected:
    explicit CMHillBeamShape(float radius) : m_r1(radius), m_r2(radius), m_r1b(radius), m_r2b(radius) {}

    void SetShape(const std::u16string& refy1, const std::u16string& refy2, const std::u16string& refz1,
                  const std::u16string& refz2, float ny1, float nz1, float r1, float r1b, float ny2,
                  float nz2, float r2, float r2b, int32_t edges, bool smooth, bool side, bool end1, bool end2,
                  float zbias, float nX, float nY, float nZ);

private:
    std::u16string m_refy1;
    std::u16string m_refy2;
    std::u16string m_refz1;
    std::u16string m_refz2;
    float m_ny1 = 0.0f;
    float m_ny2 = 0.0f;
    float m_nz1 = 0.0f;
    float m_nz2 = 0.0f;
    bool m_side = true;
    bool m_hasEnd1 = false;
    bool m_hasEnd2 = false;
    float m_r1;
    float m_r2;
    float m_r1b;
    float m_r2b;
    int32_t m_edges = 4;
    bool m_smooth = false;
    float m_zbias = 0.0f;
    CMHillMaterial m_material;
    CMVector3 m_normal;
};

// One beam between two end points.
class CMHillBeam : public CMHillBeamShape
{
public:
    CMHillBeam() : CMHillBeamShape(0.0f) {}

    void Set(const std::u16string& refy1, const std::u16string& refy2, const std::u16string& refz1,
             const std::u16string& refz2, float x1, float y1, float z1, float ny1, float nz1, float r1,
             float r1b, float x2, float y2, float z2, float ny2, float nz2, float r2, float r2b,
             int32_t edges, bool smooth, bool side, bool end1, bool end2, float zbias, float nX, float nY,
             float nZ, bool invert);

    const CMVector3& GetEnd1Point() const { return m_end1; }
    const CMVector3& GetEnd2Point() const { return m_end2; }
    bool IsInverted() const { return m_invert; }

private:
    CMVector3 m_end1;
    CMVector3 m_end2;
    bool m_invert = false;
};

// A row of beams repeated along the hill from x1 to x2, step apart; each beam
// runs from the row's line offset by (dx1, dy1, dz1) to the one offset by
// (dx2, dy2, dz2).
class CMHillBeamGroup : public CMHillBeamShape
{
public:
    CMHillBeamGroup() : CMHillBeamShape(0.05f) {}

    void Set(const std::u16string& refy1, const std::u16string& refy2, const std::u16string& refz1,
             const std::u16string& refz2, bool first, bool last, float x1, float x2, float y1, float y2,
             float z1, float z2, float step, int32_t stepper, bool fitstep, float dx1, float dy1, float dz1,
             float ny1, float nz1, float r1, float r1b, float dx2, float dy2, float dz2, float ny2, float nz2,
             float r2, float r2b, int32_t edges, bool smooth, bool side, bool end1, bool end2, float zbias,
             float nX, float nY, float nZ);

    float GetX1() const { return m_x1; }
    float GetX2() const { return m_x2; }
    float GetY1() const { return m_y1; }
    float GetY2() const { return m_y2; }
    float GetZ1() const { return m_z1; }
    float GetZ2() const { return m_z2; }
    float GetStep() const { return m_step; }
    int32_t GetStepper() const { return m_stepper; }
    bool IsFitStep() const { return m_fitstep; }
    // The two end offsets (dx, dy, dz).
    const CMVector3& GetD1() const { return m_d1; }
    const CMVector3& GetD2() const { return m_d2; }
    bool HasFirst() const { return m_first; }
    bool HasLast() const { return m_last; }

private:
    float m_x1 = 0.0f;
    float m_x2 = 100.0f;
    float m_y1 = 0.0f;
    float m_y2 = 0.0f;
    float m_z1 = 0.0f;
    float m_z2 = 0.0f;
    float m_step = 1.0f;
    int32_t m_stepper = 0;
    bool m_fitstep = true;
    CMVector3 m_d1;
    CMVector3 m_d2;
    bool m_first = true;
    bool m_last = true;
};
