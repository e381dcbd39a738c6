/*
 * Stores the start gates' offsets, turns gate numbers into positions on the inrun, and picks a
 * gate for a wind speed. With uniform gates the hill works from the step alone; otherwise it uses
 * the stored offsets. GetGatePosition also remembers its last position and slope angle, which
 * GetGateSlopeAngle reads back.
 */
#include "hill/hill_start_gate.h"

#include <algorithm>
#include <cmath>

#include "core/exception.h"
#include "core/text_conversion.h"
#include "hill/hill.h"

void CMHillStartGate::Set(uint32_t defaultGate, uint32_t maxGate, float step, float z1, float z2, float pz1,
                          float pz2, float wind, uint32_t minGate, float pdy)
{
    m_defaultGate = defaultGate;
    m_maxGate = maxGate;
    m_step = step;
    m_z1 = z1;
    m_z2 = z2;
    m_pz1 = pz1;
    m_pz2 = pz2;
    m_wind = wind;
    m_minGate = minGate;
    m_pdy = pdy;
}

// With an empty list, three steps of 0.5 give 0, -0.5 and -1; two more of 0.4 then give -1.4 and
// -1.8.
void CMHillStartGate::AddSteps(uint32_t count, float step)
{
    if (count > kMaxGateCount - m_offsets.size())
        throw CMExceptionInvalidData(u"Too many start gates.");
    const float base = m_offsets.empty() ? 0.0f : m_offsets.back() - step;
    // Built aside, so a refused run leaves the stored offsets unchanged.
    std::vector<float> run(count);
    for (uint32_t i = 0; i < count; ++i)
    {
        run[i] = base - static_cast<float>(i) * step;
        if (!std::isfinite(run[i]))
            throw CMExceptionInvalidData();
    }
    m_offsets.insert(m_offsets.end(), run.begin(), run.end());
}

float CMHillStartGate::GetGateOffset(int32_t gate) const
{
    if (m_offsets.empty())
        return 0.0f;
    const int64_t index = std::clamp<int64_t>(gate, 1, static_cast<int64_t>(m_offsets.size())) - 1;
    return m_offsets[static_cast<size_t>(index)];
}

CMVector3 CMHill::GetGatePosition(int32_t gate)
{
    const CMHillProfile& inrun = Require(m_inrunProfile, u"inrun-top");
    float x = m_gate1X + m_startGate.GetGateOffset(gate);
    // Uniform gates are not limited to the stored ones. The subtraction is done in 64 bits so that
    // the lowest gate number cannot overflow.
    if (m_uniformGates)
        x = m_gate1X - static_cast<float>(static_cast<int64_t>(gate) - 1) * m_startGate.GetGateStep();
    const float angle = inrun.GetExactAngle(x);
    m_lastGateSlopeAngle = angle;
    const float slope = inrun.GetExactSlope(x);
    // The seated jumper's pose relative to the bar depends on the slope.
    const float b = 0.92f * angle + 3.64744f;
    const float y = inrun.GetExactY(x) + (1.09175f * std::cos(b) + 0.305397f) * slope -
                    (1.09175f * std::sin(b) + 0.106991f);
    m_lastGatePosition = CMVector3(x, y, m_inrunZ0);
    return m_lastGatePosition;
}

// Answers for the gate last given to GetGatePosition, whatever number is passed, so that call must
// come first.
float CMHill::GetGateSlopeAngle(int32_t /*gate*/) const
{
    return m_lastGateSlopeAngle;
}

int32_t CMHill::ComputeStartGate(float windSpeed) const
{
    const CMHillStartGate& gates = m_startGate;
    if (m_uniformGates)
    {
        // Adding 0.5 before the cast rounds to the nearest gate: default 10 and a wind shift of
        // 1.6 give 12.1, so gate 12.
        float gate = static_cast<float>(gates.GetDefaultGate()) + windSpeed * gates.GetWind() + 0.5f;
        gate = Clamp(static_cast<float>(gates.GetMinGate()), static_cast<float>(gates.GetMaxGate()), gate);
        return static_cast<int32_t>(static_cast<int64_t>(gate));
    }
    // With offsets 0, -0.5, -1 and -1.5, default gate 2, step 0.5, wind factor 1 and speed 1.2,
    // the target is -1.1 and gate 3 is nearest.
    const float target = gates.GetGateOffset(static_cast<int32_t>(gates.GetDefaultGate())) -
                         gates.GetGateStep() * gates.GetWind() * windSpeed;
    // Gates above the stored ones share the top offset and never beat a lower
    // number, so the walk can stop at the last stored gate.
    const uint64_t first = gates.GetMinGate();
    const uint64_t last =
        std::min<uint64_t>(gates.GetMaxGate(), std::max<uint64_t>(gates.GetGateCount(), first));
    int32_t best = 0;
    float bestDistance = 0.0f;
    for (uint64_t gate = first; gate <= last; ++gate)
    {
        const int32_t number = static_cast<int32_t>(gate);
        const float distance = std::fabs(gates.GetGateOffset(number) - target);
        // Strictly less, so on a tie the lower gate wins.
        if (gate == first || distance < bestDistance)
        {
            best = number;
            bestDistance = distance;
        }
    }
    return best;
}

float CMHill::GetGatePoints(int32_t gateA, int32_t gateB)
{
    // Gate A comes second, so the remembered position and angle end up being A's. These calls also
    // check that the inrun profile exists before it is dereferenced below.
    const float xb = GetGatePosition(gateB).x;
    const float xa = GetGatePosition(gateA).x;
    const CMHillProfile& inrun = *m_inrunProfile;
    const float d = xa > xb ? inrun.GetArcLength(xb, xa) : -inrun.GetArcLength(xa, xb);
    // Rounds to tenths, halves upwards: 3.27 becomes 3.3 and -0.25 becomes -0.2.
    return std::floor(d * m_gateFactor * 10.0f + 0.5f) * 0.1f;
}
