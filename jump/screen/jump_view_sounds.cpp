// The jump view's sounds: four loops whose pitch and loudness follow the
// jumper and the wind, adjusted at most every 0.05 s of view time, and six
// sounds started by the jump's events.
#include <algorithm>
#include <cmath>

#include "engine/sound/sound.h"
#include "hill/hill.h"
#include "hill/hill_profile.h"
#include "jump/jump_simulation.h"
#include "jump/jumper_body.h"
#include "jump/screen/jump_view.h"
#include "jump/wind.h"

namespace
{

// A frequency in Hz within lo .. hi; what is not a number sits at lo.
uint32_t Hertz(float value, float lo, float hi)
{
    // The test is negated because each comparison with a NaN is false: a NaN takes this branch, as
    // does a value below lo, and neither reaches the cast to an unsigned integer.
    if (!(value >= lo))
        return static_cast<uint32_t>(lo);
    return static_cast<uint32_t>(std::min(value, hi));
}

float Limited(float value, float lo, float hi)
{
    // A NaN fails the comparison and so yields lo, which keeps it out of the volumes.
    return value >= lo ? std::min(value, hi) : lo;
}

} // namespace

void CMJumpView::StopSounds()
{
    for (auto& sound : m_sounds)
    {
        // A slot of m_sounds may hold no sound, so each use of one tests the pointer first.
        if (sound.Get() != nullptr)
            sound->StopAndRewind();
    }
}

void CMJumpView::UpdateSounds(float dt)
{
    if (m_simulation == nullptr)
        return;
    const CMJumperBody& body = *m_simulation->GetJumperBody();
    const CMVector3 wind = m_simulation->GetWind() != nullptr ? m_simulation->GetWind()->GetCurrentWind() : CMVector3();
    const auto adjust = [this](SoundIndex index, uint32_t hertz, float volume)
    {
        if (CMSound* sound = m_sounds[index].Get())
        {
            sound->SetFrequency(hertz);
            sound->SetVolume(volume);
        }
    };

    // The timer restarts from zero, not from the overshoot, so the real interval depends on the
    // frame time: with dt at 0.02 the sum passes 0.05 on the third call, at 0.06.
    m_soundTimer += dt;
    if (m_soundTimer > 0.05f)
    {
        m_soundTimer = 0.0f;
        // The air sound follows the speed relative to the wind, not to the ground. At v = 20 it
        // gets 50000 Hz and a volume of about 0.37; the pitch stops rising at 40, the volume at
        // 67.5.
        const float v = (body.GetVelocity() - wind).Length();
        adjust(kAirSound, Hertz(40000.0f + std::trunc(500.0f * v), 40000.0f, 60000.0f),
               Limited(v / 75.0f + 0.1f, 0.1f, 1.0f));

        const float w = wind.Length();
        adjust(kWindSound, Hertz(40000.0f + std::trunc(5000.0f * w), 40000.0f, 50000.0f),
               std::min(0.2f * w + 0.4f, 1.0f));

        // Contact force above 700 lowers the pitch and raises the volume. Speed 10 with force 700
        // gives 37000 Hz and about 0.98 * 0.71 = 0.69; at speed 0.2 or less the volume is 0.
        const float bodySpeed = body.GetBodySlideSpeed();
        const float bodyForce = body.GetBodyContactForce();
        adjust(kBodySlideSound, Hertz(200.0f * bodySpeed + 35000.0f - 10.0f * (bodyForce - 700.0f), 30000.0f, 60000.0f),
               Limited((bodySpeed - 0.2f) * 0.1f, 0.0f, 1.0f) * Limited(7.0f * bodyForce / 12000.0f + 0.3f, 0.0f, 1.0f));

        const float skiSpeed = body.GetSkiSlideSpeed();
        const float skiForce = body.GetSkiContactForce();
        const float pose = m_simulation->GetOutrunPoseAmount();
        // The root makes the volume rise quickly at low speed: at 7.7 the speed's share is
        // sqrt(7.5 / 30) = 0.5.
        const float skiVolume = skiSpeed > 0.2f ? Limited(std::sqrt((skiSpeed - 0.2f) / 30.0f), 0.0f, 1.0f) *
                                                      Limited(7.0f * skiForce / 12000.0f + 0.3f, 0.0f, 1.0f)
                                                : 0.0f;
        // The pose pulls the pitch down: speed 20 at force 700 gives 45000 Hz with pose 0, but
        // 35000 Hz once sin(pose) is 0.5.
        adjust(kSkiSlideSound,
               Hertz(500.0f * skiSpeed + 35000.0f - 20.0f * (skiForce - 700.0f) - 20000.0f * std::sin(pose), 30000.0f,
                     60000.0f),
               skiVolume);
    }

    const auto start = [this](SoundIndex index, float volume)
    {
        if (CMSound* sound = m_sounds[index].Get())
        {
            sound->SetVolume(volume);
            sound->Play(0, false);
        }
    };
    // Events are taken on each call, outside the timer's block, so their sounds don't wait for the
    // next adjustment.
    if (m_simulation->TakeEvent(CMJumpSimulation::kEventStartLight))
        start(kLightSound, 0.5f);
    if (m_simulation->TakeEvent(CMJumpSimulation::kEventTimeout))
        start(kTimeoutSound, 0.5f);
    if (m_simulation->TakeEvent(CMJumpSimulation::kEventStart))
        start(kStartSound, 0.5f);
    if (m_simulation->TakeEvent(CMJumpSimulation::kEventTakeoff))
        start(kTakeoffSound, 0.5f * Limited(body.GetVelocity().Length() / 30.0f, 0.0f, 1.0f));
    if (m_simulation->TakeEvent(CMJumpSimulation::kEventTouchdown))
    {
        // How hard the skis hit the slope: their speed into it.
        float impact = 0.0f;
        const CMHill* hill = m_simulation->GetHill();
        if (hill != nullptr)
        {
            const float x = body.GetReferencePosition().x;
            const CMVector2 n = ViewProfileAt(*hill, x).GetExactNormal(x);
            // A velocity against the normal has a negative dot product, so the sign is turned; a
            // ski moving away from the slope counts as 0. The harder of the two hits decides, and
            // sideways speed z is left out.
            for (const CMVector3& u : {body.GetRightSkiVelocity(), body.GetLeftSkiVelocity()})
                impact = std::max(impact, std::max(0.0f, -(u.x * n.x + u.y * n.y)));
        }
        // A landing is never silent: impact 0, also used when there is no hill, gives 0.35, and
        // from 4.5 upwards it is the full 0.5.
        start(kLandingSound, 0.5f * Limited(impact / 15.0f + 0.7f, 0.0f, 1.0f));
    }
    // Level 1250 gives half volume, 5000 and above full volume.
    if (m_simulation->TakeEvent(CMJumpSimulation::kEventBodyHit))
        start(kBodyHitSound, Limited(std::sqrt(0.0002f * body.GetImpactLevel()), 0.0f, 1.0f));
}
