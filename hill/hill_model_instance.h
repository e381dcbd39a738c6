#pragma once

#include <string>

#include "hill/hill_attribute.h"

// One placement of a 3-D model of the hill file. The hill only keeps it; the
// 3-D view adds the refy profile's height (the terrain's for "terrain") to y,
// the refz profile's value to z, and applies the named transformation.
class CMHillModelInstance
{
public:
    // x is absolute (the loader adds the x reference, "dhill" without one).
    static const CMHillAttributeTable<CMHillModelInstance> kAttributes;

    void Set(const std::u16string& modelId, const std::u16string& refy, const std::u16string& refz, float x,
             float y, float z, const std::u16string& transformationId);

    const std::u16string& GetModelId() const { return m_modelId; }
    const std::u16string& GetRefY() const { return m_refy; }
    const std::u16string& GetRefZ() const { return m_refz; }
    float GetX() const { return m_x; }
    float GetY() const { return m_y; }
    float GetZ() const { return m_z; }
    const std::u16string& GetTransformationId() const { return m_transformationId; }

private:
    std::u16string m_modelId;
    std::u16string m_refy;
    std::u16string m_refz;
    float m_x = 0.0f;
    float m_y = 0.0f;
    float m_z = 0.0f;
    std::u16string m_transformationId;
};
