#include <cmath>

#include "hill/hill.h"
#include "jump/jump_simulation.h"

// Straight-line foresight from the present state: good to a few
// milliseconds within the last half second before the edge, and to a tenth
// of a second about a second before touchdown, as the slope's pull bends the
// approach.

float CMJumpSimulation::EstimateSecondsToEdge() const
{
    const float x = m_body->GetReferencePosition().x;
    const float speed = m_body->GetVelocity().x;
    if (!(speed > 0.0f))
        return 10.0f;
    return (m_hill->GetTakeoffX() - x) / speed;
}

float CMJumpSimulation::EstimateSecondsToTouchdown() const
{
    const CMVector3 ski = (m_body->GetLeftSkiPosition() + m_body->GetRightSkiPosition()) * 0.5f;
    const CMHillProfile& profile = *m_hill->GetHeightProfileAt(ski.x);
    const float a = profile.GetExactAngle(ski.x);
    const CMVector3 normal(-std::sin(a), std::cos(a), 0.0f);
    const float height = (ski.y - profile.GetExactY(ski.x)) * std::cos(a);
    const float approach =
        -((m_body->GetLeftSkiVelocity() + m_body->GetRightSkiVelocity()) * 0.5f).Dot(normal);
    if (!(approach > 0.0f))
        return 10.0f;
    return height / approach;
}
