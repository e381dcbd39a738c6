#include "tools/jump_lab/bot_input.h"

#include <cmath>

#include "core/text_conversion.h"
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

void CMBotInput::Sample(float /*dt*/)
{
    const CMJumpSimulation& s = *m_simulation;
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
        left = right =
            s.GetPhaseTime() > 1.6f && s.EstimateSecondsToEdge() <= kPushTime + kPushEnd + m_takeoffError;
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
            s.EstimateSecondsToTouchdown() <= m_landingLead)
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
