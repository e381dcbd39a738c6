#pragma once

#include <cstdint>
#include <string>

#include "core/vector.h"
#include "hill/hill_attribute.h"
#include "hill/hill_material.h"

// The steel and concrete of a hill: stairs, railings, pillars, single beams
// and rows of beams, each from one element of the hill file. Values only,
// nothing is checked; x1 and x2 are absolute (the loader has added the x
// references), fields named ref... hold profile ids ("terrain" for the
// terrain, empty for none). Each record lists the attributes it reads, in the
// file's order, in its kAttributes table.

// Rendering types of railings and pillars.
enum : int32_t
{
    kHillRenderNormal = 0,
    kHillRenderBlend = 1,
    kHillRenderGlass = 2,
};

// The box a structure spans: x1 to x2 along the hill, with the heights y1, y2
// and the lateral places z1, z2 of its two ends.
class CMHillSpan
{
public:
    float GetX1() const { return m_x1; }
    float GetX2() const { return m_x2; }
    float GetY1() const { return m_y1; }
    float GetY2() const { return m_y2; }
    float GetZ1() const { return m_z1; }
    float GetZ2() const { return m_z2; }

protected:
    // z2, z1, y2, y1, x2, x1: each end's own value or the general one ("z",
    // "y", "x"), 0 without either; x relative to its end's x reference.
    static const CMHillAttributeTable<CMHillSpan>& SpanAttributes();

    float m_x1 = 0.0f;
    float m_x2 = 0.0f;
    float m_y1 = 0.0f;
    float m_y2 = 0.0f;
    float m_z1 = 0.0f;
    float m_z2 = 0.0f;
};

// Which of the six faces of a railing or pillar are built.
class CMHillFaces
{
public:
    bool HasLeft() const { return m_left; }
    bool HasRight() const { return m_right; }
    bool HasTop() const { return m_top; }
    bool HasBottom() const { return m_bottom; }
    bool HasFront() const { return m_front; }
    bool HasRear() const { return m_rear; }

protected:
    // rear, front, bottom, top, right, left; each face is built unless its
    // attribute says false.
    static const CMHillAttributeTable<CMHillFaces>& FaceAttributes();

    bool m_left = true;
    bool m_right = true;
    bool m_top = true;
    bool m_bottom = true;
    bool m_front = true;
    bool m_rear = true;
};

// A flight of stairs from x1 to x2; lz/rz the left and right edges at each end.
class CMHillStairs : public CMHillSpan
{
public:
    static const CMHillAttributeTable<CMHillStairs> kAttributes;

    float GetLz1() const { return m_lz1; }
    float GetRz1() const { return m_rz1; }
    float GetLz2() const { return m_lz2; }
    float GetRz2() const { return m_rz2; }
    float GetS() const { return m_s; }
    float GetD() const { return m_d; }
    bool HasLeft() const { return m_left; }
    bool HasRight() const { return m_right; }
    CMHillMaterial& GetFirstMaterial() { return m_firstMaterial; }
    CMHillMaterial& GetSecondMaterial() { return m_secondMaterial; }
    const CMHillMaterial& GetFirstMaterial() const { return m_firstMaterial; }
    const CMHillMaterial& GetSecondMaterial() const { return m_secondMaterial; }
    const std::u16string& GetRefZ1() const { return m_refz1; }
    const std::u16string& GetRefZ2() const { return m_refz2; }
    const std::u16string& GetRefY() const { return m_refy; }

private:
    float m_lz1 = 0.0f;
    float m_rz1 = 0.0f;
    float m_lz2 = 0.0f;
    float m_rz2 = 0.0f;
    float m_s = 0.0f;
    float m_d = 0.0f;
    bool m_left = true;
    bool m_right = true;
    CMHillMaterial m_firstMaterial;
    CMHillMaterial m_secondMaterial;
    std::u16string m_refz1;
    std::u16string m_refz2;
    std::u16string m_refy;
};

// A board or wall along the hill whose top follows trefy and bottom brefy.
// Materials 1 to 6: left, right, top, bottom, rear end (at x1), front end
// (at x2); the file gives a material only for the faces that are built.
class CMHillRailing : public CMHillSpan, public CMHillFaces
{
public:
    static const CMHillAttributeTable<CMHillRailing> kAttributes;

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
    bool IsGuard() const { return m_guard; }
    float GetZBias() const { return m_zbias; }
    int32_t GetRenderingType() const { return m_renderingType; }
    // number 1 to 6, as in the file.
    CMHillMaterial& GetMaterial(uint32_t number);
    const CMHillMaterial& GetMaterial(uint32_t number) const;
    const CMHillMaterial& GetLeftMaterial() const { return m_leftMaterial; }
    const CMHillMaterial& GetRightMaterial() const { return m_rightMaterial; }
    const CMHillMaterial& GetTopMaterial() const { return m_topMaterial; }
    const CMHillMaterial& GetBottomMaterial() const { return m_bottomMaterial; }
    const CMHillMaterial& GetRearMaterial() const { return m_rearMaterial; }
    const CMHillMaterial& GetFrontMaterial() const { return m_frontMaterial; }

private:
    // The material of that number in the file.
    static CMHillMaterial CMHillRailing::*MaterialNumber(uint32_t number);

    std::u16string m_trefy;
    std::u16string m_brefy;
    std::u16string m_refz;
    float m_h = 0.5f;
    float m_d = 0.1f;
    float m_w = 0.05f;
    float m_h2 = 0.0f;
    float m_n1 = 0.0f;
    float m_n2 = 0.0f;
    bool m_guard = false;
    float m_zbias = 0.0f;
    int32_t m_renderingType = kHillRenderNormal;
    CMHillMaterial m_leftMaterial;
    CMHillMaterial m_rightMaterial;
    CMHillMaterial m_topMaterial;
    CMHillMaterial m_bottomMaterial;
    CMHillMaterial m_rearMaterial;
    CMHillMaterial m_frontMaterial;
};

// A four-sided column or block between x1 and x2 bounded by four corner lines
// (top/bottom, left/right), repeated count times step apart.
class CMHillPillar : public CMHillFaces
{
public:
    static const CMHillAttributeTable<CMHillPillar> kAttributes;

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

    // The normal (n_z, n_y, n_x), zbias, the closed ends, side, smooth and
    // the number of edges.
    static const CMHillAttributeTable<CMHillBeamShape>& LookAttributes();
    // The cross-section at end 1 or 2: rb, r, nz, ny, the radii required.
    static const CMHillAttributeTable<CMHillBeamShape>& EndAttributes(int end);
    // The profile references (refz2, refz1, refy2, refy1, each falling back
    // to "refz" or "refy"), the material, and the corner radii of a
    // rectangular beam.
    static const CMHillAttributeTable<CMHillBeamShape>& ReferenceAttributes();

    // A rectangular beam's radii reach its corners.
    void ScaleRectangularRadii();

    bool m_rect = false;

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

    static const CMHillAttributeTable<CMHillBeam> kAttributes;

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
class CMHillBeamGroup : public CMHillBeamShape, public CMHillSpan
{
public:
    CMHillBeamGroup() : CMHillBeamShape(0.05f) { m_x2 = 100.0f; }

    static const CMHillAttributeTable<CMHillBeamGroup> kAttributes;

    float GetStep() const { return m_step; }
    int32_t GetStepper() const { return m_stepper; }
    bool IsFitStep() const { return m_fitstep; }
    // The two end offsets (dx, dy, dz).
    const CMVector3& GetD1() const { return m_d1; }
    const CMVector3& GetD2() const { return m_d2; }
    bool HasFirst() const { return m_first; }
    bool HasLast() const { return m_last; }

private:
    float m_step = 1.0f;
    int32_t m_stepper = 0;
    bool m_fitstep = true;
    CMVector3 m_d1;
    CMVector3 m_d2;
    bool m_first = true;
    bool m_last = true;
};
