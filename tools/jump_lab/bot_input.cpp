#include "tools/jump_lab/bot_input.h"

#include <cmath>

#include "core/text_conversion.h"
#include "hill/hill.h"
#include "jump/jump_simulation.h"

namespace
{

// The push with both buttons held grows its rate by 40 per second squared
// (20 always, 5 and 5 for the buttons, 10 for both), so it takes sqrt (1 / 20)
// seconds: the bot clicks that long before the edge.
constexpr float kPushTime = 0.2236068f;
// The push should end just past the edge (the judges like -0.05 to 0 s).
constexpr float kPushEnd = -0.005f;

} // namespace

CMBotInput::CMBotInput(const CMJumpSimulation* simulation, float skill, Telemark telemark, bool landing)
    : m_simulation(simulation), m_skill(skill), m_telemark(telemark), m_landing(landing), m_random(false)
{
}

float CMBotInput::Error(float atWorst, float atBest)
{
    const float worst = Clamp(0.0f, 1.0f, (1600.0f - m_skill) / 1000.0f);
    return (atBest + (atWorst - atBest) * worst) * m_random.Gaussian();
}

void CMBotInput::StartJump()
{
    m_random.Seed(m_seed);
    m_startDelay = 0.3f + std::fabs(Error(0.6f, 0.2f));
    m_takeoffError = Error(0.06f, 0.005f);
    m_leanTarget = Clamp(0.1f, 0.9f, 0.45f + Error(0.15f, 0.01f));
    m_leanNoise = std::fabs(Error(40.0f, 4.0f));
    m_landingLead = Clamp(0.15f, 1.5f, 0.65f + Error(0.3f, 0.04f));
    m_clicked = false;
    m_commanded = false;
    SetSample(false, false, 0, 0);
}

float CMBotInput::EstimateTimeToTouchdown() const
{
    const CMJumperBody& body = *m_simulation->GetJumperBody();
    const CMHill& hill = *m_simulation->GetHill();
    const CMVector3 ski = (body.GetLeftSkiPosition() + body.GetRightSkiPosition()) * 0.5f;
    const CMHillProfile& profile = *hill.GetHeightProfileAt(ski.x);
    const float a = profile.GetExactAngle(ski.x);
    const CMVector3 normal(-std::sin(a), std::cos(a), 0.0f);
    const float height = (ski.y - profile.GetExactY(ski.x)) * std::cos(a);
    const float approach = -((body.GetLeftSkiVelocity() + body.GetRightSkiVelocity()) * 0.5f).Dot(normal);
    if (!(approach > 0.0f))
        return 10.0f;
    return height / approach;
}

void CMBotInput::Sample(float /*dt*/)
{
    const CMJumpSimulation& s = *m_simulation;
    const CMJumperBody& body = *s.GetJumperBody();
    bool left = false;
    bool right = false;
    int8_t lean = 0;
    switch (s.GetPhase())
    {
    case 0:
        // One click once the start light is on.
        if (s.GetCountdown()->IsRunning() && s.GetCountdown()->GetElapsed() > m_startDelay && !m_clicked)
        {
            left = true;
            m_clicked = true;
        }
        break;
    case 1:
    {
        const float x = body.GetReferencePosition().x;
        const float speed = body.GetVelocity().x;
        const float toEdge = speed > 0.0f ? (s.GetHill()->GetTakeoffX() - x) / speed : 10.0f;
        left = right = s.GetPhaseTime() > 1.6f && toEdge <= kPushTime + kPushEnd + m_takeoffError;
        break;
    }
    case 2:
        left = right = true;
        break;
    case 3:
    {
        // The lean against its drift toward the wanted value, with a little
        // unsteadiness of the hand.
        const float wanted =
            (m_leanTarget - s.GetFlightLean()) * 400.0f + 3.5f + m_leanNoise * m_random.Gaussian();
        lean = static_cast<int8_t>(Clamp(-128.0f, 127.0f, wanted));
        if (m_landing && !m_commanded && s.GetPhaseTime() > 0.6f &&
            EstimateTimeToTouchdown() <= m_landingLead)
        {
            m_commanded = true;
            // The button on the side of the trailing foot.
            left = m_telemark != kTelemarkLeft;
            right = m_telemark != kTelemarkRight;
        }
        break;
    }
    default:
        break;
    }
    SetSample(left, right, lean, 0);
}
