#include "tools/jump_lab/bot_input.h"

#include <cmath>
#include <iterator>

#include "core/text_conversion.h"
#include "hill/hill.h"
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
// speeds up. A longer flight holds the late lean longer. With the glide lean
// below, these give about the longest flight there is on every hill: any
// other of them lands shorter, and a higher glide lean carries farther only
// at a flying hill's speed, a few metres, and makes the flight unsteady.
constexpr float kEdgeLean = 0.2f;
constexpr float kRiseTime = 0.7f;
constexpr float kGlideLean = 0.57f;
constexpr float kGlideEnd = 2.0f;
constexpr float kLateLean = 0.34f;
constexpr float kLateTime = 5.0f;
// The strongest jumper's glide lean by the hill's K, where none is given.
// The air carries the longest flight at a normal hill's speed (86 km/h) to
// about K+17, past the real strongest's K+8, at a large hill's (92 km/h) to
// K+11 and at a flying hill's (104.5 km/h) to about K+32. So the glide lean
// is the longest flight's only on hills from about K 140 up and lower on
// smaller ones, 0.44 at K 93, where each 0.01 of lean is about 1.6 m on a
// normal hill and 2.5 m on a large one. The rule holds for hills built like
// the built-in ones; the laboratory finds a hill's own lean from its jumps
// (jumplab::FindBestLean), as the CPU tables are made.
constexpr float kShortGlideLean = 0.44f;
constexpr float kShortK = 93.0f;
constexpr float kGlidePerMetre = 0.0027f;
constexpr float kLowestGlideLean = 0.3f;
// How far the weakest jumper's glide lean falls short of the strongest's,
// and how a weaker one's shortfall grows with its weakness w (0 at 1600, 1
// at 600): as 1 - (1 - w)^shape, steep among the strong and level in the
// tail, so that the leaders stand apart from the next ones and the rest of
// the field bunches, as in real fields. The top of a real field spreads most
// on flying hills, where a metre gives the fewest points: the shape grows
// with the hill's K, from a normal hill's (K 93) through a large one's
// (K 125) to a flying hill's (K 185 and up), and between them each follows
// the nearer ones. A lean costs a long flight more metres, so on flying hills
// the shortfall and the glide lean's error shrink. From 1600 to 600 the calm
// median falls by about 16 m on a normal hill, 22 m on a large one and 33 m
// on a flying hill, most of it between 1600 and 1300.
constexpr float kGlideShortfall = 0.08f;
struct ClassSpread
{
    float k;
    float shape;          // of the shortfall's growth
    float shortfallScale; // of kGlideShortfall
    float errorScale;     // of the glide lean's error
};
constexpr ClassSpread kClassSpreads[] = {
    {93.0f, 1.5f, 1.0f, 1.0f},
    {125.0f, 2.6f, 1.0f, 1.0f},
    {185.0f, 5.0f, 0.7f, 0.6f},
};
// The landing command this long before the skis meet the slope.
constexpr float kLandingLead = 0.65f;

} // namespace

CMBotInput::CMBotInput(const CMJumpSimulation* simulation, float skill, Telemark telemark, bool landing)
    : m_simulation(simulation), m_skill(skill), m_telemark(telemark), m_landing(landing), m_random(false)
{
}

float CMBotInput::Weakness() const
{
    return Clamp(0.0f, 1.0f, (1600.0f - m_skill) / 1000.0f);
}

float CMBotInput::Error(float atWorst, float atBest)
{
    return (atBest + (atWorst - atBest) * Weakness()) * m_random.Gaussian();
}

float CMBotInput::LongestFlightLean()
{
    return kGlideLean;
}

float CMBotInput::BestGlideLean() const
{
    if (m_bestGlideLean > 0.0f)
        return m_bestGlideLean;
    const CMHill* hill = m_simulation->GetHill();
    if (hill == nullptr)
        return kGlideLean;
    const float k = static_cast<float>(hill->GetK());
    return Clamp(kLowestGlideLean, kGlideLean, kShortGlideLean + kGlidePerMetre * (k - kShortK));
}

CMBotInput::Spread CMBotInput::SpreadOfHill() const
{
    constexpr size_t kLast = std::size(kClassSpreads) - 1;
    const CMHill* hill = m_simulation->GetHill();
    // Without a hill, a large hill's.
    const float k = hill != nullptr ? static_cast<float>(hill->GetK()) : kClassSpreads[1].k;
    size_t above = 1;
    while (above < kLast && k > kClassSpreads[above].k)
        ++above;
    const ClassSpread& low = kClassSpreads[above - 1];
    const ClassSpread& high = kClassSpreads[above];
    const float share = Clamp(0.0f, 1.0f, (k - low.k) / (high.k - low.k));
    const auto between = [share](float a, float b) { return a + (b - a) * share; };
    return {between(low.shape, high.shape), between(low.shortfallScale, high.shortfallScale),
            between(low.errorScale, high.errorScale)};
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
    // A push late by 0.02 s costs 5 to 10 % of the distance, one early by as
    // much 1 %: the timing's error stays small, so that a weak jumper's
    // flights are not often cut short by it.
    m_takeoffError = Error(0.015f, 0.004f);
    // How well the jumper keeps to the plan: its timing and its three leans.
    // The glide lean falls short of the strongest jumper's by the weakness.
    m_timing = Clamp(0.5f, 1.5f, 1.0f + Error(0.1f, 0.008f));
    m_edgeLean = Clamp(0.0f, 1.0f, kEdgeLean + Error(0.04f, 0.004f));
    const Spread spread = SpreadOfHill();
    const float shortfall =
        spread.shortfallScale * kGlideShortfall * (1.0f - std::pow(1.0f - Weakness(), spread.shape));
    m_glideLean = Clamp(0.0f, 1.0f, BestGlideLean() - shortfall + spread.errorScale * Error(0.02f, 0.012f));
    m_lateLean = Clamp(0.0f, 1.0f, kLateLean + Error(0.04f, 0.004f));
    m_leanNoise = std::fabs(Error(40.0f, 4.0f));
    m_landingLead = Clamp(0.15f, 1.5f, kLandingLead + Error(0.15f, 0.04f));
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
