#include "tools/jump_lab/bot_input.h"

#include <cmath>

#include "core/text_conversion.h"
#include "jump/jump_simulation.h"
#include "jump/jumper_body.h"

namespace
{

// The push with both buttons held grows its rate by 40 per second squared
// (20 always, 5 and 5 for the buttons, 10 for both), so it takes sqrt (1 / 20)
// seconds: the bot clicks that long before the edge.
constexpr float kPushTime = 0.2236068f;
// The push should end just past the edge (the judges like -0.05 to 0 s).
constexpr float kPushEnd = -0.005f;
// A step of the laboratory and the game.
constexpr float kStep = 1.0f / 150.0f;

// The lean plan by the time since the take-off. With one lean throughout,
// the body's free pitch dives early (the skis 6 to 16 degrees to the flow)
// and stalls late (up to 50 degrees). Just off the table the lean is low; it
// rises to the glide lean, which holds the skis at about 15 to 30 degrees to
// the flow, and from 2 s eases to the late lean as the flight steepens and
// speeds up. One plan serves every hill: a longer flight holds the late lean
// longer. The distance falls steeply either side of these values, so the
// skill's errors work there.
constexpr float kEdgeLean = 0.2f;
constexpr float kRiseTime = 0.7f;
constexpr float kGlideLean = 0.57f;
constexpr float kGlideEnd = 2.0f;
constexpr float kLateLean = 0.34f;
constexpr float kLateTime = 5.0f;
// The landing command this long before the skis meet the slope.
constexpr float kLandingLead = 0.65f;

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
    if (m_fixedLean)
    {
        // The earlier bot, drawn in its order so that its jumps stay the same.
        m_startDelay = 0.3f + std::fabs(Error(0.6f, 0.2f));
        m_takeoffError = Error(0.06f, 0.005f);
        m_leanTarget = Clamp(0.1f, 0.9f, 0.45f + Error(0.15f, 0.01f));
        m_leanNoise = std::fabs(Error(40.0f, 4.0f));
        m_landingLead = Clamp(0.15f, 1.5f, 0.65f + Error(0.3f, 0.04f));
        m_clicked = false;
        m_commanded = false;
        SetSample(false, false, 0, 0);
        return;
    }
    m_startDelay = 0.3f + std::fabs(Error(0.6f, 0.2f));
    m_takeoffError = Error(0.06f, 0.005f);
    // How well the jumper keeps to the plan: its timing and its three leans.
    m_timing = Clamp(0.5f, 1.5f, 1.0f + Error(0.1f, 0.008f));
    m_edgeLean = Clamp(0.0f, 1.0f, kEdgeLean + Error(0.04f, 0.004f));
    m_glideLean = Clamp(0.0f, 1.0f, kGlideLean + Error(0.04f, 0.004f));
    m_lateLean = Clamp(0.0f, 1.0f, kLateLean + Error(0.04f, 0.004f));
    m_leanNoise = std::fabs(Error(40.0f, 4.0f));
    m_landingLead = Clamp(0.15f, 1.5f, kLandingLead + Error(0.3f, 0.04f));
    m_leanTarget = m_edgeLean;
    m_clicked = false;
    m_commanded = false;
    SetSample(false, false, 0, 0);
}

float CMBotInput::PlannedLean(float t) const
{
    // The jumper's own sense of time: a weak jumper's plan runs early or late.
    const float u = t / m_timing;
    if (u < kRiseTime)
        return m_edgeLean + (m_glideLean - m_edgeLean) * u / kRiseTime;
    if (u < kGlideEnd)
        return m_glideLean;
    if (u < kLateTime)
        return m_glideLean + (m_lateLean - m_glideLean) * (u - kGlideEnd) / (kLateTime - kGlideEnd);
    return m_lateLean;
}

void CMBotInput::Sample(float /*dt*/)
{
    const CMJumpSimulation& s = *m_simulation;
    bool left = false;
    bool right = false;
    int8_t lean = 0;
    switch (s.GetPhase())
    {
    case kPhaseGate:
        // One click once the start light is on.
        if (s.GetCountdown()->IsRunning() && s.GetCountdown()->GetElapsed() > m_startDelay && !m_clicked)
        {
            left = true;
            m_clicked = true;
        }
        break;
    case kPhaseInrun:
    {
        left = right =
            s.GetPhaseTime() > 1.6f && s.EstimateSecondsToEdge() <= kPushTime + kPushEnd + m_takeoffError;
        break;
    }
    case kPhaseTakeoff:
        left = right = true;
        break;
    case kPhaseFlight:
    {
        // The lean follows the plan: the mouse makes up the drift the air
        // gives the lean (a sixtieth of the speed a second) and moves it
        // toward the planned value, with a little unsteadiness of the hand.
        float wanted = 0.0f;
        if (m_fixedLean)
        {
            wanted = (m_leanTarget - s.GetFlightLean()) * 400.0f + 3.5f + m_leanNoise * m_random.Gaussian();
        }
        else
        {
            m_leanTarget = PlannedLean(s.GetPhaseTime());
            const float drift = s.GetJumperBody()->GetVelocity().Length() / 60.0f * kStep * 1000.0f;
            wanted = (m_leanTarget - s.GetFlightLean()) * 400.0f + drift + m_leanNoise * m_random.Gaussian();
        }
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
