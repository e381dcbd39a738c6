#pragma once

#include <cstdint>
#include <vector>

#include "hill/hill_material.h"

// The numbered start gates of the inrun. Gate 1 is the lowest; each gate has
// an x offset from gate 1 along the hill axis (0 for gate 1, negative above
// it). The hill places the gates (CMHill::GetGatePosition) and picks one for a
// wind speed (CMHill::ComputeStartGate).
//
// Bound: at most kMaxGateCount offsets; a run that would go beyond it fails
// with CMExceptionInvalidData "Too many start gates.".
class CMHillStartGate
{
public:
    static constexpr uint32_t kMaxGateCount = 10000;

    void Set(uint32_t defaultGate, uint32_t maxGate, float step, float z1, float z2, float pz1, float pz2,
             float wind, uint32_t minGate, float pdy);
    // Appends `count` offsets `step` apart, continuing one step above the last
    // offset (from 0 when there is none). A step that makes an offset
    // non-finite is refused with "Invalid data exception.".
    void AddSteps(uint32_t count, float step);

    // The offset of gate n (1-based). Gate numbers outside the stored gates
    // take the nearest stored gate's offset; 0 when none is stored.
    float GetGateOffset(int32_t gate) const;
    uint32_t GetGateCount() const { return static_cast<uint32_t>(m_offsets.size()); }

    uint32_t GetDefaultGate() const { return m_defaultGate; }
    uint32_t GetMaxGate() const { return m_maxGate; }
    uint32_t GetMinGate() const { return m_minGate; }
    // Metres along x between two neighbouring gates.
    float GetGateStep() const { return m_step; }
    // Gates per unit of wind speed.
    float GetWind() const { return m_wind; }
    float GetZ1() const { return m_z1; }
    float GetZ2() const { return m_z2; }
    float GetPz1() const { return m_pz1; }
    float GetPz2() const { return m_pz2; }
    float GetPdy() const { return m_pdy; }

    // The bar's, the posts' and the third material; the loader fills them.
    CMHillMaterial& GetFirstMaterial() { return m_materials[0]; }
    CMHillMaterial& GetSecondMaterial() { return m_materials[1]; }
    CMHillMaterial& GetThirdMaterial() { return m_materials[2]; }
    const CMHillMaterial& GetFirstMaterial() const { return m_materials[0]; }
    const CMHillMaterial& GetSecondMaterial() const { return m_materials[1]; }
    const CMHillMaterial& GetThirdMaterial() const { return m_materials[2]; }

private:
    std::vector<float> m_offsets;
    CMHillMaterial m_materials[3];
    uint32_t m_maxGate = 1;
    // Until the file gives one, the lowest gate is 1.
    uint32_t m_minGate = 1;
    uint32_t m_defaultGate = 1;
    float m_step = 0.5f;
    float m_wind = 1.0f;
    float m_z1 = -1.0f;
    float m_z2 = 1.0f;
    float m_pz1 = -1.0f;
    float m_pz2 = 1.0f;
    float m_pdy = 0.0f;
};
