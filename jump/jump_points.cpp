#include <cmath>

#include "core/text_conversion.h"
#include "hill/hill.h"
#include "jump/jump_simulation.h"
#include "jump/wind.h"

#pragma clang fp contract(off)

// The points of a jump: the three middle marks, wind and gate compensation,
// and the distance points.

void CMJumpSimulation::ComputePoints()
{
    m_scored = true;
    m_points = 0.0f;
    float marks[kJudgeCount];
    for (int i = 0; i < kJudgeCount; ++i)
    {
        m_judges[i]->Evaluate();
        marks[i] = m_judges[i]->GetMark();
    }
    int highest = 0;
    int lowest = 0;
    FindDroppedMarks(marks, highest, lowest);
    for (int i = 0; i < kJudgeCount; ++i)
    {
        if (i == highest || i == lowest)
            continue;
        m_judges[i]->SetCounted(true);
        m_points += marks[i];
    }
    if (m_windCompensation)
        m_points += m_windMeter->GetPoints();
    if (m_gateCompensation && (m_gate != m_baseGate || m_juryGate != m_baseGate))
    {
        // A lower gate than the jury's earns its own gate points only with a
        // jump of 95 % of HS.
        uint32_t gate = m_juryGate;
        if (m_gate < m_juryGate)
        {
            if (FloatCompare(m_distance, m_hill->GetHs95Distance(), 0.01f) < 0)
                m_gateBonusWithheld = true;
            else
                gate = m_gate;
        }
        m_gatePoints = m_hill->GetGatePoints(static_cast<int32_t>(gate), static_cast<int32_t>(m_baseGate));
        m_points += m_gatePoints;
    }
    const float base = m_hill->IsFlyingHill() ? 120.0f : 60.0f;
    const float d = static_cast<float>(std::floor((static_cast<double>(m_distance) + 0.005) * 2.0) / 2.0);
    m_points += m_hill->GetMeterValue() * (d - static_cast<float>(m_hill->GetK())) + base;
    if (m_points < 0.0f)
        m_points = 0.0f;
}

float CMJumpSimulation::EstimateWindPoints() const
{
    if (!m_windCompensation || m_hill == nullptr || m_wind == nullptr)
        return 0.0f;
    // The meter of the jump, or one for the hill before the first jump.
    if (m_windMeter)
        return m_windMeter->EstimatePoints(m_wind->GetCurrentWind());
    return CMWindPointsMeter(m_hill).EstimatePoints(m_wind->GetCurrentWind());
}

// The contraction setting above ends with this file.
#pragma STDC FP_CONTRACT DEFAULT
