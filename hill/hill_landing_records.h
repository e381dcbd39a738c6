#pragma once

#include <cstdint>
#include <string>

#include "hill/hill_attribute.h"
#include "hill/hill_lamp_light.h"
#include "hill/hill_material.h"

// Records of what stands beside the landing hill, filled by the hill loader
// from the children of the hill file's dhill element. Values only; nothing is
// checked. Each lists its attributes, in the file's order, in its kAttributes
// table.

// A row of flood lights beside the landing hill. trefy and brefy are profile
// ids for the top and the bottom of the masts.
class CMHillLandingLights : public CMHillLampLight
{
public:
    CMHillLandingLights() : CMHillLampLight(0.7f, 0.65f, 0.6f, 0.001f, 100.0f) {}

    static const CMHillAttributeTable<CMHillLandingLights> kAttributes;

    float GetStep() const { return m_step; }
    float GetX0() const { return m_x0; }
    float GetSize() const { return m_size; }
    float GetH() const { return m_h; }
    float GetD() const { return m_d; }
    // False for the right side ("side" exactly "right").
    bool IsLeftSide() const { return m_side != u"right"; }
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
    std::u16string m_side = u"left";
    CMHillMaterial m_material;
    std::u16string m_trefy;
    std::u16string m_brefy;
};

// The judges' tower: d along the hill, q lateral, h height. A loaded hill has
// a defined tower or a "judge" camera.
class CMHillJudgeTower
{
public:
    // Reading the tower defines it.
    static const CMHillAttributeTable<CMHillJudgeTower> kAttributes;

    bool IsDefined() const { return m_defined; }
    float GetD() const { return m_d; }
    float GetQ() const { return m_q; }
    float GetH() const { return m_h; }
    CMHillMaterial& GetFirstMaterial() { return m_firstMaterial; }
    CMHillMaterial& GetSecondMaterial() { return m_secondMaterial; }
    const CMHillMaterial& GetFirstMaterial() const { return m_firstMaterial; }
    const CMHillMaterial& GetSecondMaterial() const { return m_secondMaterial; }

private:
    void MarkDefined() { m_defined = true; }

    bool m_defined = false;
    float m_d = 80.0f;
    float m_q = 2.0f;
    float m_h = 0.0f;
    CMHillMaterial m_firstMaterial;
    CMHillMaterial m_secondMaterial;
};

// The fence along the landing hill, from the distance d0 on.
class CMHillFence
{
public:
    static const CMHillAttributeTable<CMHillFence> kAttributes;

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
    static const CMHillAttributeTable<CMHillWindFlags> kAttributes;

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
    static const CMHillAttributeTable<CMHillMeasurers> kAttributes;

    uint32_t c1 = 0;
    uint32_t c2 = 0;
};
