#pragma once

#include <cstdint>
#include <string>

#include "hill/hill_material.h"

// Records of what stands beside the landing hill, filled by the hill loader
// from the children of the hill file's dhill element. Values only; nothing is
// checked.

// A row of flood lights beside the landing hill. trefy and brefy are profile
// ids for the top and the bottom of the masts.
class CMHillLandingLights
{
public:
    void Set(float step, float x0, float size, float h, float d, float r, float g, float b, float attn,
             float range, bool leftSide, const std::u16string& trefy, const std::u16string& brefy);

    float GetStep() const { return m_step; }
    float GetX0() const { return m_x0; }
    float GetSize() const { return m_size; }
    float GetH() const { return m_h; }
    float GetD() const { return m_d; }
    float GetR() const { return m_r; }
    float GetG() const { return m_g; }
    float GetB() const { return m_b; }
    float GetAttn() const { return m_attn; }
    float GetRange() const { return m_range; }
    // False for the right side.
    bool IsLeftSide() const { return m_leftSide; }
    CMHillMaterial& GetMaterial() { return m_material; }
    const CMHillMaterial& GetMaterial() const { return m_material; }
    const std::u16string& GetTRefY() const { return m_trefy; }
    const std::u16string& GetBRefY() const { return m_brefy; }

private:
    float m_step = 40.0f;
    float m_x0 = 10.0f;
    float m_size = 2.0f;
    float m_h = 15.0f;
    float m_d = 5.0f;
    float m_r = 0.7f;
    float m_g = 0.65f;
    float m_b = 0.6f;
    float m_attn = 0.001f;
    float m_range = 100.0f;
    bool m_leftSide = true;
    CMHillMaterial m_material;
    std::u16string m_trefy;
    std::u16string m_brefy;
};

// The judges' tower: d along the hill, q lateral, h height. A loaded hill has
// a defined tower or a "judge" camera.
class CMHillJudgeTower
{
public:
    // Stores the values and marks the tower defined.
    void Set(float d, float q, float h);

    bool IsDefined() const { return m_defined; }
    float GetD() const { return m_d; }
    float GetQ() const { return m_q; }
    float GetH() const { return m_h; }
    CMHillMaterial& GetFirstMaterial() { return m_materials[0]; }
    CMHillMaterial& GetSecondMaterial() { return m_materials[1]; }
    const CMHillMaterial& GetFirstMaterial() const { return m_materials[0]; }
    const CMHillMaterial& GetSecondMaterial() const { return m_materials[1]; }

private:
    bool m_defined = false;
    float m_d = 80.0f;
    float m_q = 2.0f;
    float m_h = 0.0f;
    CMHillMaterial m_materials[2];
};

// The fence along the landing hill, from the distance d0 on.
class CMHillFence
{
public:
    void SetHeight(float h) { m_h = h; }
    void SetStartDistance(float d0) { m_d0 = d0; }

    float GetHeight() const { return m_h; }
    float GetStartDistance() const { return m_d0; }
    CMHillMaterial& GetMaterial() { return m_material; }
    const CMHillMaterial& GetMaterial() const { return m_material; }

private:
    float m_h = 0.0f;
    float m_d0 = 0.0f;
    CMHillMaterial m_material;
};

// The wind flags beside the landing hill.
class CMHillWindFlags
{
public:
    void Set(float h, float d, float l, int32_t count);

    float GetH() const { return m_h; }
    float GetD() const { return m_d; }
    float GetL() const { return m_l; }
    int32_t GetCount() const { return m_count; }
    CMHillMaterial& GetMaterial() { return m_material; }
    const CMHillMaterial& GetMaterial() const { return m_material; }

private:
    float m_h = 4.0f;
    float m_d = 0.5f;
    float m_l = 5.0f;
    int32_t m_count = 8;
    CMHillMaterial m_material;
};

// The colours of the distance measurers' clothes.
struct CMHillMeasurers
{
    uint32_t c1 = 0;
    uint32_t c2 = 0;
};
