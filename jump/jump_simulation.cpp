/*
 * Runs one ski jump as a stage machine on top of an ODE physics world. Prepare needs a hill and a
 * wind, builds the world, body, joint targets and wind meter, and draws the judges' seeds; until
 * it has succeeded once, Step does nothing. Each Step checks the bodies, advances the physics,
 * lets the handler of the current stage react to the buttons, then looks for falls, touchdown and
 * the finish, and ends with the pose controller. The stages share the clocks, the touchdown time
 * and the pose set, and the judges gather samples along the way until the points are computed
 * once. A copy of the last sound body state lets a jump whose physics breaks down end in an
 * orderly way.
 */
#include "jump/jump_simulation.h"

#include <cfloat>
#include <chrono>
#include <cmath>
#include <cstring>

#include "core/exception.h"
#include "core/matrix.h"
#include "core/text_conversion.h"
#include "hill/hill.h"
#include "jump/ode_conversion.h"
#include "jump/wind.h"

#pragma clang fp contract(off)

// Set-up, the jump's step with its phases, falls, events and measurements,
// and the replay checksum. The points are in jump_points.cpp, the pose sets
// in pose_sets.cpp, the pose controller in pose_controller.cpp.

namespace
{

using Body = CMJumperBody;

using ProfileClock = std::chrono::steady_clock;

// Adds the time since `from` to a profile entry and restarts from now.
void Lap(double& entry, ProfileClock::time_point& from)
{
    const ProfileClock::time_point now = ProfileClock::now();
    entry += std::chrono::duration<double>(now - from).count();
    // The same clock reading closes this lap and opens the next, so successive laps leave no gap
    // between them.
    from = now;
}

// Faster than this a body has left the physics behind.
constexpr float kMaxBodySpeed = 200.0f;
// The camera target sits this far from the centre of mass.
const CMVector3 kCameraOffset(0.15f, -0.25f, 0.0f);

bool IsFinite(const CMVector3& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

} // namespace

// The countdown and the judges are created once and reused; Prepare resets them for each jump.
CMJumpSimulation::CMJumpSimulation() : m_random(false)
{
    m_countdown.Reset(new CMCountdown);
    m_countdown->Reset();
    for (CMCountedPtr<CMJudge>& judge : m_judges)
        judge.Reset(new CMJudge);
}

CMJumpSimulation::~CMJumpSimulation() = default;

void CMJumpSimulation::SetSnowiness(float snowiness)
{
    // Written as a negated range so that NaN, which fails both comparisons, is rejected too.
    if (!(snowiness >= 0.0f && snowiness <= 1.0f))
        throw CMExceptionInvalidData(u"Invalid snowiness.");
    m_snowiness = snowiness;
}

void CMJumpSimulation::SetReplayVersion(const std::u16string& version)
{
    m_replayVersion = version;
    // Prepare hands this flag to the new body, so the version has to be set before Prepare to
    // count for that jump.
    m_fixedLanding = version != u"HVR4-1.0.0" && version != u"HVR4-1.1.0";
}

bool CMJumpSimulation::TakeEvent(Event event)
{
    // Reading an event also clears it, so one raise is reported to one caller only.
    const bool raised = m_events[event] != 0;
    m_events[event] = 0;
    return raised;
}

// Several of these start values mean "not yet": a touchdown time of 0, a negative take-off speed
// and the cleared flags. The stage and the pose set are not touched here; Prepare sets them
// itself.
void CMJumpSimulation::ClearJumpState()
{
    m_time = 0.0f;
    m_phaseTime = 0.0f;
    m_poseTime = 0.0f;
    m_lastBodyHitTime = 0.0f;
    m_takeoffBalance = 0.0f;
    m_pushRate = 0.0f;
    m_pushProgress = 0.0f;
    m_touchdownTime = 0.0f;
    m_standUpTime = 0.0f;
    m_flightLean = 0.0f;
    m_leanDrift = 0.0f;
    m_smoothedLean = 0.0f;
    m_telemarkSide = 0.0f;
    m_distance = 0.0f;
    m_points = 0.0f;
    m_landingCommandTime = 0.0f;
    m_timedOut = false;
    m_distanceMeasured = false;
    m_scored = false;
    m_finished = false;
    m_inrunArmed = false;
    m_flightArmed = false;
    m_leftSinceLandingCommand = false;
    m_rightSinceLandingCommand = false;
    m_startLightRaised = false;
    m_touchdownRaised = false;
    m_broken = false;
    m_takeoffSpeed = -1.0f;
    // Full readiness keeps the fall check in Step, which triggers below 0.15, quiet until a
    // touchdown gives the real value.
    m_landingReadiness = 1.0f;
    std::memset(m_events, 0, sizeof(m_events));
}

void CMJumpSimulation::ClearPoseControllerState()
{
    for (CMRateLimitedValue* ramp : {&m_armRamp, &m_trunkRamp, &m_footRamp, &m_telemarkRamp})
        ramp->Reset();
    m_crouchOffset = CMVector3();
    m_neckAngle = 0.0f;
    m_trunkLean = 0.0f;
    m_yawMean = m_rollMean = 0.0f;
    m_yawSignal = m_rollSignal = m_skiPitchSignal = 0.0f;
    m_lastYaw = m_lastRoll = m_lastSkiPitch = 0.0f;
    m_stopTime = 0.0f;
    m_stopTimeBase = 0.0f;
    m_readinessMean = 0.0f;
    m_outrunPoseAmount = 0.0f;
    m_minTimeToLanding = FLT_MAX;
    m_skiSpeed = -1.0f;
    m_skiAcceleration = -1.0f;
    // Filtered and rate-limited angles carry their last value into the next
    // step: left from the previous jump they made a replay of any jump but a
    // simulation's first differ from its recording.
    m_waistAngle = 0.0f;
    m_headAngle = 0.0f;
    m_landingPelvisHeight = 0.0f;
    m_chestSideOffset = 0.0f;
    m_chestSlopeOffset = 0.0f;
}

void CMJumpSimulation::Prepare(uint32_t gate, uint32_t seed, uint32_t startLightTime)
{
    if (m_hill == nullptr || m_wind == nullptr)
        throw CMExceptionNullPointer();
    // The new jump's physics is built apart and taken over only when all of
    // it stands: a hill it cannot be built on leaves the previous jump, whose
    // body lives in the previous world, as it was.
    const CMCountedPtr<CMPhysicsWorld> world(new CMPhysicsWorld);
    const CMCountedPtr<CMAtmosphere> atmosphere(
        new CMAtmosphere(m_hill, m_wind, m_hill->GetAltitude(), 273.15f, 101325.0f));
    // The collision takes the snowiness as it is now, and only as exactly zero or not; a later
    // change does not reach a jump already prepared.
    const CMCountedPtr<CMHillCollision> hillCollision(
        new CMHillCollision(world.Get(), m_hill, m_snowiness == 0.0f, static_cast<int32_t>(gate)));
    const CMCountedPtr<CMJumperBody> body(new CMJumperBody(world.Get(), atmosphere.Get(), m_fixedLanding));
    CMCountedPtr<CMJointTarget> jointTargets[kJointTargetCount];
    // The targets are built on the new body's own motors, so targets and body have to be taken
    // over together.
    for (int joint = 0; joint < kJointTargetCount; ++joint)
        jointTargets[joint].Reset(new CMJointTarget(body->GetPoseMotor(joint)));
    const CMCountedPtr<CMWindPointsMeter> windMeter(new CMWindPointsMeter(m_hill));

    m_random.Seed(seed);
    m_startLightTime = startLightTime;
    m_gate = gate;
    m_poseSet = kPoseStartBar;
    m_countdown->Reset();
    // The judges' seeds come from the jump's own generator, which Step goes on drawing from. The
    // same seed therefore repeats the jump only while the number and order of draws stay the same.
    for (CMCountedPtr<CMJudge>& judge : m_judges)
        judge->Reset(m_random.Next());
    ClearJumpState();

    // The previous jump's objects are released before the world they live in.
    for (int joint = 0; joint < kJointTargetCount; ++joint)
        m_jointTargets[joint] = jointTargets[joint];
    m_body = body;
    m_hillCollision = hillCollision;
    m_atmosphere = atmosphere;
    m_world = world;
    m_phase = kPhaseGate;
    SetPose(kPoseStartBar);

    m_cameraTargetVelocity = CMVector3();
    m_smoothedVelocity = CMVector3();
    // This is the point the camera spring in Step aims at when the smoothed velocity is zero, so
    // the camera starts at rest instead of swinging into place.
    m_cameraTarget = m_body->GetCenterOfMass() + kCameraOffset;
    ClearPoseControllerState();
    if (m_fixedLanding)
        m_body->SetReleaseScale(1.5f);
    m_windMeter = windMeter;
    m_gatePoints = 0.0f;
    m_gateBonusWithheld = false;
    m_stepCount = 0;
    // EndBrokenJump reads this state without checking that there is one, so it must exist before
    // the first step.
    SaveGoodState();
}

// The buttons and the mouse are looked at after the physics has advanced, so whatever they change
// moves the bodies in the next step at the earliest. The horizontal mouse movement is not used.
void CMJumpSimulation::Step(float dt, int8_t verticalDelta, int8_t /*horizontalDelta*/, bool left, bool right)
{
    if (!m_body)
        return;
    // Zero, negative, infinite and NaN steps are refused before the step is counted.
    if (!(std::isfinite(dt) && dt > 0.0f))
        throw CMExceptionInvalidData(u"Invalid time step.");
    ++m_stepCount;
    // A jump ended by a broken body only counts its steps.
    if (m_broken)
        return;

    ProfileClock::time_point lap;
    // Without a profile attached the clock is not read at all.
    const ProfileClock::time_point start = m_profile != nullptr ? ProfileClock::now() : lap;
    lap = start;
    m_body->Update(dt);
    if (m_profile != nullptr)
        Lap(m_profile->bodyUpdate, lap);
    // The weights are per step and not per second, so the lag depends on the step length. With a
    // steady velocity of 10 the smoothed one goes 0, 0.5, 0.975 and so on.
    m_smoothedVelocity = m_smoothedVelocity * 0.95f + m_body->GetVelocity() * 0.05f;
    if (!m_startLightRaised && m_time > 0.4f)
    {
        RaiseEvent(kEventStartLight);
        m_startLightRaised = true;
    }
    const CMVector3 goal = m_body->GetCenterOfMass() + kCameraOffset + m_smoothedVelocity * 0.005f;
    // A damped spring pulls the camera to a goal slightly ahead of the body. The velocity is
    // updated first and the position then uses the new velocity, which keeps such a stiff spring
    // steadier than the other order.
    const CMVector3 acceleration =
        (goal - m_cameraTarget) * 200.0f + (m_smoothedVelocity - m_cameraTargetVelocity) * 50.0f;
    m_cameraTargetVelocity += acceleration * dt;
    m_cameraTarget += m_cameraTargetVelocity * dt;

    // ODE stops the program on a quaternion it cannot normalise: what is not
    // finite must not reach its step.
    if (!CheckBodies(true))
    {
        EndBrokenJump();
        return;
    }
    if (m_profile != nullptr)
        lap = ProfileClock::now();
    m_world->Collide();
    if (m_profile != nullptr)
        Lap(m_profile->collision, lap);
    m_world->Advance(dt);
    if (m_profile != nullptr)
        Lap(m_profile->worldStep, lap);
    // The step itself can throw a body out of range. Forces are left out this time, as ODE clears
    // its accumulators at the end of a step.
    if (!CheckBodies(false))
    {
        EndBrokenJump();
        return;
    }
    // The stage passed is the one before this step's handler may change it.
    m_body->AfterStep(m_phase == kPhaseFlight);
    if (m_profile != nullptr)
        Lap(m_profile->afterStep, lap);
    m_countdown->Update(dt);
    m_wind->Step(dt);
    m_time += dt;
    m_poseTime += dt;
    m_phaseTime += dt;

    const CMVector3 reference = m_body->GetReferencePosition();
    const float speed =
        (m_body->GetVelocity() + m_atmosphere->GetWind(reference.x, reference.y, reference.z)).Length() *
        0.016666668f;
    // Drawn in every stage although the drift only acts in flight; skipping the draw in some
    // stages would shift all later random values. Clamp takes the limits first, then the value.
    const float g = Clamp(-1.0f, 1.0f, m_random.Gaussian());
    // The drift is what StepFlight takes off the lean each step, and it settles near speed times
    // dt. An air speed of 25 gives about 0.417, so with dt 0.01 the lean loses about 0.0042 per
    // step, and a vertical mouse delta of about 4 per step holds it. The noise changes the fresh
    // part by at most 2.5 %.
    m_leanDrift = 0.8f * m_leanDrift + 0.2f * (1.0f + 0.025f * g) * speed * dt;

    // A stage entered inside a handler gets its own handler from the next step on. An ended jump
    // has none, but the checks after the switch still run for it.
    switch (m_phase)
    {
    case kPhaseGate:
        StepGate(left, right);
        break;
    case kPhaseInrun:
        StepInrun(left, right);
        break;
    case kPhaseTakeoff:
        StepTakeoff(dt, left, right);
        break;
    case kPhaseFlight:
        StepFlight(dt, verticalDelta, left, right);
        break;
    case kPhaseLanding:
        StepLanding(dt, left, right);
        break;
    case kPhaseOutrun:
        StepOutrun();
        break;
    default:
        break;
    }

    const CMVector3 position = m_body->GetReferencePosition();
    if (m_takeoffSpeed < 0.0f && position.x >= m_hill->GetPointBeforeTakeoffX())
    {
        // The take-off speed is the skis' mean velocity projected on the in-run's tangent, taken
        // in the first step at or beyond the point. With a tangent of (0.98, -0.2) and a velocity
        // of (24, -5) it is 23.52 + 1 = 24.52.
        const CMVector3 v = (m_body->GetLeftSkiVelocity() + m_body->GetRightSkiVelocity()) / 2.0f;
        const CMVector2 t = m_hill->GetInrunProfile()->GetExactTangent(m_hill->GetPointBeforeTakeoffX());
        m_takeoffSpeed = t.x * v.x + t.y * v.y;
    }
    // The touchdown time is set further down by MeasureDistance, so the step of the touchdown
    // itself is still integrated.
    if (m_phase >= kPhaseTakeoff && m_touchdownTime == 0.0f && m_windCompensation &&
        position.x >= m_hill->GetTakeoffX())
        m_windMeter->Integrate(position.x, dt, m_wind->GetCurrentWind());
    // In these two stages a landing prepared too late or more than 1500 of load on either leg
    // brings the jumper down. Fall leaves both stages, so this cannot trigger again.
    if ((m_phase == kPhaseLanding || m_phase == kPhaseOutrun) &&
        (m_landingReadiness < 0.15f || m_body->GetLeftLegLoad().Length() > 1500.0f ||
         m_body->GetRightLegLoad().Length() > 1500.0f))
        Fall();
    if (m_body->IsBodyTouched() && position.x < m_hill->GetFPointX())
    {
        for (CMCountedPtr<CMJudge>& judge : m_judges)
            judge->AddFallTime(dt);
    }
    // Losing a ski is a fall in whatever stage; the pose test keeps the fall from being restarted
    // every step.
    if (m_poseSet != kPoseFall && (!m_body->HasLeftSki() || !m_body->HasRightSki()))
        Fall();
    // This stands before the finish by time below, so a jump that finishes 2 s after touchdown is
    // scored one step later, while a timeout at the gate is scored in the same step.
    if (m_finished && !m_scored)
        ComputePoints();
    if (m_body->IsBodyHardTouched() && m_poseSet != kPoseFall && m_phase >= kPhaseFlight &&
        m_phase <= kPhaseOutrun)
        Fall();
    if (m_touchdownTime > 0.0f && m_time > m_touchdownTime + 2.0f)
        m_finished = true;
    // Runs after the stage handlers, which therefore see a touchdown one step after it is
    // measured.
    MeasureDistance(dt);
    // Repeated hard impacts raise one event per 0.05 s at most.
    if (m_body->GetImpactLevel() > 200.0f && m_time - m_lastBodyHitTime > 0.05f)
    {
        m_lastBodyHitTime = m_time;
        RaiseEvent(kEventBodyHit);
    }
    // A body hit raised earlier, even in this same step, takes the place of the touchdown event
    // for good.
    if (!m_touchdownRaised && m_touchdownTime > 0.0f && m_lastBodyHitTime == 0.0f)
    {
        RaiseEvent(kEventTouchdown);
        m_touchdownRaised = true;
    }
    // These bodies have passed both checks, so this is a state EndBrokenJump can return to.
    SaveGoodState();
    if (m_profile != nullptr)
        lap = ProfileClock::now();
    ControlPose(dt);
    if (m_profile != nullptr)
    {
        Lap(m_profile->controlPose, lap);
        m_profile->total += std::chrono::duration<double>(lap - start).count();
        ++m_profile->steps;
    }
}

// Only the pose and the stage change. Step goes on measuring, so a fallen jumper who touches the
// slope still gets a distance, a finish and points.
void CMJumpSimulation::Fall()
{
    SetPose(kPoseFall);
    m_phaseTime = 0.0f;
    m_phase = kPhaseEnded;
}

// The body reports FLT_MAX until its first touchdown, and only the first one counts. The distance
// is the arc length along the landing profile from x = 0, not the horizontal distance. Setting the
// touchdown time here is what starts the landing logic in the other methods.
void CMJumpSimulation::MeasureDistance(float dt)
{
    const float touchX = m_body->GetFirstTouchdownX();
    if (m_distanceMeasured || !(touchX < FLT_MAX))
        return;
    m_distanceMeasured = true;
    if (m_takeoffSpeed < 0.0f)
        m_takeoffSpeed = 0.0f;
    m_distance = DistanceForArc(m_hill->GetLandingProfile()->GetArcLength(0.0f, touchX));
    m_touchdownTime = m_time;
    // Touching down before the edge is no jump.
    if (touchX < m_hill->GetTakeoffX())
    {
        for (CMCountedPtr<CMJudge>& judge : m_judges)
        {
            judge->AddFallTime(dt);
            judge->MarkInvalid();
        }
    }
    // The meter has to finish its points here, because ComputePoints only reads them.
    if (m_windCompensation)
        m_windMeter->ComputePoints();
}

// Cuts down to whole hundredths and does not round to nearest: an arc of 123.456 becomes 12345
// hundredths, so 123.45.
float CMJumpSimulation::DistanceForArc(float arcLength)
{
    return static_cast<float>(std::floor(100.0 * static_cast<double>(arcLength)) * 0.01);
}

void CMJumpSimulation::StepGate(bool left, bool right)
{
    if (m_countdown->IsRunning() && (left || right))
    {
        m_phase = kPhaseInrun;
        m_phaseTime = 0.0f;
        RaiseEvent(kEventStart);
        m_countdown->Stop();
        SetPose(kPoseInrun);
    }
    if (m_countdown->IsExpired() && !m_finished)
    {
        // The timeout marks the distance as measured, so MeasureDistance leaves the 0 alone, and
        // the points are computed later in this same step.
        m_finished = true;
        m_distance = 0.0f;
        m_distanceMeasured = true;
        m_timedOut = true;
        for (CMCountedPtr<CMJudge>& judge : m_judges)
            judge->MarkInvalid();
        RaiseEvent(kEventTimeout);
    }
}

void CMJumpSimulation::StepInrun(bool left, bool right)
{
    // Both buttons must have been seen released once, or the press that opened the gate would also
    // start the take-off.
    if (!m_inrunArmed && !left && !right)
        m_inrunArmed = true;
    const float x = m_body->GetReferencePosition().x;
    if (x > m_hill->GetTakeoffX() + 0.5f)
    {
        // The edge passed without a take-off: straight to the landing.
        m_phaseTime = 0.0f;
        m_phase = kPhaseLanding;
        // The pose sets are passed in the order of a normal jump, so none is skipped on the way to
        // the landing preparation.
        SetPose(kPoseTakeoff);
        SetPose(kPoseFlight);
        SetPose(kPoseLandingPreparation);
        for (CMCountedPtr<CMJudge>& judge : m_judges)
            judge->SetLandingPreparationValue(5.0f);
        // Counting both sides as pressed keeps StepLanding from building up a telemark.
        m_leftSinceLandingCommand = true;
        m_rightSinceLandingCommand = true;
        m_landingCommandTime = m_time;
    }
    else if (m_phaseTime > 1.5f && (left || right) && m_inrunArmed)
    {
        // A button pressed earlier and still held is accepted as soon as the 1.5 s have passed.
        m_phase = kPhaseTakeoff;
        m_phaseTime = 0.0f;
        SetPose(kPoseTakeoff);
        RaiseEvent(kEventTakeoff);
    }
}

// The push is integrated twice: the rate grows with time and the progress grows with the rate. On
// a straight table before the edge the rate gains 20 per second with no button, 25 with one and 40
// with both, so the push is complete after about 0.32, 0.28 or 0.22 s. The flight begins in the
// step after the progress reaches 1.
void CMJumpSimulation::StepTakeoff(float dt, bool left, bool right)
{
    const float x = m_body->GetReferencePosition().x;
    const CMVector3 velocity = m_body->GetVelocity();
    // Standing or moving back, the push counts as early.
    const float timeToEdge = velocity.x > 0.0f ? (m_hill->GetTakeoffX() - x) / velocity.x : FLT_MAX;
    for (CMCountedPtr<CMJudge>& judge : m_judges)
        judge->AddTakeoffSample(dt, left, right, timeToEdge, m_pushRate);
    // The track lets go at the edge, or earlier once the push is nearly complete.
    if (x > m_hill->GetTakeoffX() || m_pushProgress >= 0.9f)
        m_body->SetInrunTrackContact(false);
    if (m_pushProgress >= 1.0f)
    {
        m_phase = kPhaseFlight;
        m_phaseTime = 0.0f;
        SetPose(kPoseFlight);
        return;
    }
    // Beyond the edge the buttons add nothing more to the push, which then runs on at its base
    // rate.
    if (timeToEdge > 0.0f)
    {
        if (left)
            m_pushRate += 5.0f * dt;
        if (right)
            m_pushRate += 5.0f * dt;
        if (left && right)
            m_pushRate += 10.0f * dt;
    }
    m_pushRate += 20.0f * dt;
    const float radius = m_hill->GetInrunProfile()->GetExactRadius(x);
    // In the curve, speed squared over radius works against the push: a speed of 25 on a radius of
    // 100 takes 6.25 per second off its growth. A radius of FLT_MAX is skipped.
    if (radius < FLT_MAX)
        m_pushRate -= (velocity.LengthSquared() / radius) * dt;
    if (left)
        m_takeoffBalance -= dt;
    if (right)
        m_takeoffBalance += dt;
    // Both buttons together cancel out; one alone reaches the limit after half a second.
    m_takeoffBalance = Clamp(-0.5f, 0.5f, m_takeoffBalance);
    m_pushProgress = Min(1.0f, m_pushProgress + dt * m_pushRate);
}

void CMJumpSimulation::StepFlight(float dt, int8_t verticalDelta, bool left, bool right)
{
    // The judges get the smoothed lean of the step before, as it is updated at the end of this
    // method.
    for (CMCountedPtr<CMJudge>& judge : m_judges)
        judge->AddFlightSample(dt, m_smoothedLean, m_lastYaw, m_lastRoll, GetSkiPitch());
    if (!m_flightArmed && !left && !right)
    {
        // As in the in-run, a button still held from the take-off must be released before a press
        // can mean landing.
        m_flightArmed = true;
    }
    else if ((left || right) && m_flightArmed && m_phaseTime > 0.5f)
    {
        m_phase = kPhaseLanding;
        m_phaseTime = 0.0f;
        SetPose(kPoseLandingPreparation);
        const float timeToLanding = GetTimeToLanding();
        for (CMCountedPtr<CMJudge>& judge : m_judges)
            judge->SetLandingPreparationValue(timeToLanding);
        // Only the buttons down at this moment are noted; StepLanding adds the other side if it
        // follows later.
        m_leftSinceLandingCommand = left;
        m_rightSinceLandingCommand = right;
        m_landingCommandTime = m_time;
    }
    // Landing without the command is a fall.
    if (m_body->HasTouchedGround() && m_phaseTime > 0.5f)
    {
        // A landing command given in this same step has just set the stage time to 0, so the
        // condition fails and the command wins over the fall.
        m_phase = kPhaseEnded;
        m_phaseTime = 0.0f;
        SetPose(kPoseFall);
    }
    // The mouse adds a thousandth per count and the drift takes away, so the lean sinks to 0
    // unless it is kept up.
    m_flightLean = Clamp(0.0f, 1.0f, static_cast<float>(verticalDelta) * 0.001f + m_flightLean - m_leanDrift);
    m_smoothedLean = 0.05f * m_flightLean + 0.95f * m_smoothedLean;
}

void CMJumpSimulation::StepLanding(float dt, bool left, bool right)
{
    if (m_poseSet == kPoseLandingPreparation)
    {
        if (m_touchdownTime > 0.0f)
        {
            // Readiness grows with the time spent in the preparation pose and is full at 0.3 s.
            // With 0.04 s it is 0.133, below the 0.15 at which Step lets the jumper fall; with 0.1
            // s it is 0.333.
            m_landingReadiness = Min(1.0f, 3.3333333f * m_poseTime);
            SetPose(kPoseTouchdown);
        }
        else
        {
            const float pitch = GetSkiPitch();
            for (CMCountedPtr<CMJudge>& judge : m_judges)
                judge->AddLandingPreparationSample(dt, m_lastYaw, m_lastRoll, pitch);
        }
    }
    const CMVector3 reference = m_body->GetReferencePosition();
    if (m_touchdownTime > 0.0f)
    {
        const float a = m_hill->GetHeightProfileAt(reference.x)->GetExactAngle(reference.x);
        const CMVector3 t(std::cos(a), std::sin(a), 0.0f);
        const CMVector3 p1 = Part(Body::kLeftSkiMiddle).GetPosition();
        const CMVector3 p2 = Part(Body::kRightSkiMiddle).GetPosition();
        // The distance between the ski middles along the slope, whichever is in front.
        const float spread = std::fabs((p1 - p2).Dot(t));
        // Zero when the skis are 0.1 apart sideways, negative when they are closer or crossed.
        const float lateral = p1.z - p2.z - 0.1f;
        // Turning by the negative slope angle takes the slope out, so a foot flat on a slope of
        // -0.5 rad reads like one on level ground.
        const CMQuaternion q = CMQuaternion::FromAxisAngle(0.0f, 0.0f, 1.0f, -a);
        float footAngles[2];
        const int feet[2] = {Body::kLeftFoot, Body::kRightFoot};
        for (int side = 0; side < 2; ++side)
        {
            const CMMatrix3 m(q * Part(feet[side]).GetQuaternion());
            footAngles[side] = std::atan2(m(2, 2), -m(2, 0));
        }
        for (CMCountedPtr<CMJudge>& judge : m_judges)
            judge->AddLandingSample(dt, spread, lateral, footAngles[0], footAngles[1]);
    }
    if (m_body->HasTouchedGround() && reference.x <= m_hill->GetTakeoffX())
    {
        m_phase = kPhaseEnded;
        m_phaseTime = 0.0f;
        SetPose(kPoseFall);
        // With the touchdown set to now, the stand-up and outrun conditions below fail in this
        // step and cannot replace the fall pose.
        m_touchdownTime = m_time;
    }
    m_leftSinceLandingCommand = m_leftSinceLandingCommand || left;
    m_rightSinceLandingCommand = m_rightSinceLandingCommand || right;
    // The button pressed alone leads the telemark with that side's foot.
    if (!m_leftSinceLandingCommand)
        m_telemarkSide = Min(1.0f, m_telemarkSide + 1.2f * dt);
    if (!m_rightSinceLandingCommand)
        m_telemarkSide = Max(-1.0f, m_telemarkSide - 1.2f * dt);
    if (m_poseSet != kPoseStandUp && m_touchdownTime > 0.0f && m_time - m_touchdownTime > 1.0f)
    {
        SetPose(kPoseStandUp);
        m_standUpTime = m_time;
    }
    // The outrun needs both the time since touchdown and the place, so a short jump stays in the
    // landing stage until it comes within 10 of the F point.
    if (m_touchdownTime > 0.0f && m_time - m_touchdownTime > 1.7f &&
        reference.x > m_hill->GetFPointX() - 10.0f)
    {
        m_phase = kPhaseOutrun;
        m_phaseTime = 0.0f;
        SetPose(kPoseOutrun);
    }
}

void CMJumpSimulation::StepOutrun()
{
    // Backward motion passes this test as well as standing still, so a jumper about to slide back
    // is held by feet and skis.
    if (m_body->GetVelocity().x < 0.001f && (m_stopTime == 0.0f || m_time - m_stopTime > 2.0f))
    {
        for (const int part :
             {Body::kLeftFoot, Body::kRightFoot, Body::kLeftSkiMiddle, Body::kRightSkiMiddle})
            Part(part).SetFrozen(true);
    }
}

uint32_t CMJumpSimulation::GetStateChecksum() const
{
    long double sum = 0.0L;
    if (m_body)
    {
        const CMVector3 wind = m_wind->GetCurrentWind();
        const CMVector3 velocity = m_body->GetVelocity();
        const CMVector3 reference = m_body->GetReferencePosition();
        // The order of the terms belongs to the checksum: floating-point sums depend on it, and
        // another order could give another value for the same state.
        for (const float value : {wind.z, wind.y, wind.x, velocity.z, velocity.y, velocity.x, reference.z,
                                  reference.y, reference.x})
            sum += value;
    }
    return ChecksumOfSum(sum);
}

uint32_t CMJumpSimulation::ChecksumOfSum(long double sum)
{
    const float rounded = static_cast<float>(sum);
    uint32_t bits = 0;
    std::memcpy(&bits, &rounded, sizeof(bits));
    // Only the low bits of the rounded sum count, and the result lies between 0 and 63. A low byte
    // of 18 gives c = 78 and h = 1, then 14 ^ 1 ^ 2 ^ 4 = 9. Without a body the sum is 0 and the
    // result 6.
    const uint32_t c = (4 * (bits & 0xFFu) + 6) % 256;
    const uint32_t h = c >> 6;
    return (c & 63u) ^ h ^ (h << 1) ^ (h << 2);
}

float CMJumpSimulation::GetStyleMarksSum() const
{
    // Adds the marks of all five judges, including the two that ComputePoints drops.
    float sum = 0.0f;
    for (const CMCountedPtr<CMJudge>& judge : m_judges)
        sum += judge->GetMark();
    return sum;
}

bool CMJumpSimulation::HasFallen() const
{
    int seen = 0;
    for (const CMCountedPtr<CMJudge>& judge : m_judges)
        seen += judge->HasSeenFall() ? 1 : 0;
    // One judge alone is not enough; at least two must have seen the fall.
    return seen > 1;
}

float CMJumpSimulation::GetWindPoints() const
{
    return m_windMeter ? m_windMeter->GetPoints() : 0.0f;
}

// In the x-y plane the direction turns at an even rate from a to b while the length changes
// linearly. Halfway from (1, 0) to (0, 2) that is 45 degrees at length 1.5, about (1.06, 1.06),
// where a straight blend would give (0.5, 1).
CMVector3 CMJumpSimulation::InterpolatePlanar(const CMVector3& a, const CMVector3& b, float t)
{
    const float z = (1.0f - t) * a.z + t * b.z;
    const CMVector3 ap(a.x, a.y, 0.0f);
    const CMVector3 bp(b.x, b.y, 0.0f);
    const float la = ap.Length();
    const float lb = bp.Length();
    const CMVector3 ua = ap.Normalized();
    const CMVector3 ub = bp.Normalized();
    // Rounding can push the dot product of two unit vectors just past 1, where acos gives NaN.
    const float w = std::acos(Clamp(-1.0f, 1.0f, ua.Dot(ub)));
    // Parallel parts (or nearly so) have no arc to follow.
    if (w == 0.0f || std::sin(w) < 1e-6f)
        return CMVector3((1.0f - t) * a.x + t * b.x, (1.0f - t) * a.y + t * b.y, 0.0f);
    const CMVector3 planar = (ua * std::sin((1.0f - t) * w) + ub * std::sin(t * w)) / std::sin(w);
    const CMVector3 scaled = planar * ((1.0f - t) * la + t * lb);
    return CMVector3(scaled.x, scaled.y, z);
}

CMVector3 CMJumpSimulation::GetCenterOfMassOverFeet() const
{
    return m_body->GetCenterOfMass() -
           (Part(Body::kLeftFoot).GetPosition() + Part(Body::kRightFoot).GetPosition()) * 0.5f;
}

float CMJumpSimulation::Sine(float angle)
{
    return std::sin(angle);
}

// Stores 13 numbers per part: position, linear velocity and angular velocity with three each, then
// the quaternion with four. EndBrokenJump reads them back by these positions, so both must change
// together.
void CMJumpSimulation::SaveGoodState()
{
    m_goodState.clear();
    for (int part = 0; part < Body::kPartCount; ++part)
    {
        const dBodyID body = m_body->GetPartBody(part);
        for (const dReal* values :
             {dBodyGetPosition(body), dBodyGetLinearVel(body), dBodyGetAngularVel(body)})
            m_goodState.insert(m_goodState.end(), values, values + 3);
        m_goodState.insert(m_goodState.end(), dBodyGetQuaternion(body), dBodyGetQuaternion(body) + 4);
    }
}

// Before the physics step the forces and torques are checked too, since a non-finite one would
// spoil the state during the step.
bool CMJumpSimulation::CheckBodies(bool withForces)
{
    for (int part = 0; part < Body::kPartCount; ++part)
    {
        const dBodyID body = m_body->GetPartBody(part);
        if (withForces &&
            (!IsFinite(VectorFromOde(dBodyGetForce(body))) || !IsFinite(VectorFromOde(dBodyGetTorque(body)))))
            return false;
        const CMVector3 velocity = VectorFromOde(dBodyGetLinearVel(body));
        const CMQuaternion q = QuaternionFromOde(dBodyGetQuaternion(body));
        if (!IsFinite(VectorFromOde(dBodyGetPosition(body))) || !IsFinite(velocity) ||
            !IsFinite(VectorFromOde(dBodyGetAngularVel(body))) ||
            !(std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w)) ||
            !(velocity.Length() <= kMaxBodySpeed))
            return false;
    }
    return true;
}

void CMJumpSimulation::EndBrokenJump()
{
    // The last good state back, and the world stands still from now on.
    const dReal* state = m_goodState.data();
    for (int part = 0; part < Body::kPartCount; ++part)
    {
        const dBodyID body = m_body->GetPartBody(part);
        dBodySetPosition(body, state[0], state[1], state[2]);
        dBodySetLinearVel(body, state[3], state[4], state[5]);
        dBodySetAngularVel(body, state[6], state[7], state[8]);
        dQuaternion q = {state[9], state[10], state[11], state[12]};
        dBodySetQuaternion(body, q);
        state += 13;
    }
    // From now on Step only counts, so everything the end of a jump needs has to be done here.
    m_broken = true;
    m_phase = kPhaseEnded;
    m_finished = true;
    for (CMCountedPtr<CMJudge>& judge : m_judges)
        judge->MarkInvalid();
    // A distance measured before the breakdown is kept.
    if (!m_distanceMeasured)
    {
        m_distance = 0.0f;
        m_distanceMeasured = true;
    }
    // Step returns before reaching its own scoring, so the points are computed here unless that
    // has already happened.
    if (!m_scored)
        ComputePoints();
}

// The contraction setting above ends with this file.
#pragma STDC FP_CONTRACT DEFAULT
