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
    // The skis' straight path against the landing profile itself rather than
    // its slope under them: past the hill size the slope flattens toward the
    // outrun and meets the skis far sooner than its local angle says.
    constexpr float kStep = 0.01f;
    constexpr float kHorizon = 10.0f;
    const CMVector3 ski = (m_body->GetLeftSkiPosition() + m_body->GetRightSkiPosition()) * 0.5f;
    const CMVector3 velocity = (m_body->GetLeftSkiVelocity() + m_body->GetRightSkiVelocity()) * 0.5f;
    const auto above = [&](float t)
    {
        const float x = ski.x + velocity.x * t;
        return ski.y + velocity.y * t - m_hill->GetHeightProfileAt(x)->GetExactY(x);
    };
    float before = above(0.0f);
    if (!(before > 0.0f))
        return 0.0f;
    for (float t = kStep; t <= kHorizon; t += kStep)
    {
        const float now = above(t);
        if (now <= 0.0f)
            return t - kStep * now / (now - before);
        before = now;
    }
    return kHorizon;
}
