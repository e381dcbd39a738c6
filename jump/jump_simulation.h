#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/counted_ptr.h"
#include "core/quaternion.h"
#include "core/random.h"
#include "core/vector.h"
#include "jump/air_model.h"
#include "jump/countdown.h"
#include "jump/hill_collision.h"
#include "jump/joint_target.h"
#include "jump/judge.h"
#include "jump/jump_phase.h"
#include "jump/jumper_body.h"
#include "jump/physics_world.h"
#include "jump/rate_limited_value.h"
#include "jump/wind_points_meter.h"

class CMHill;
class CMWind;

// Where a step's time goes, summed over steps in seconds, for the
// benchmarks: the body's update (with the air), the collision pass, the
// world step proper, the body's after-step work, the pose controller and the
// whole step.
struct CMStepProfile
{
    double bodyUpdate = 0.0;
    double collision = 0.0;
    double worldStep = 0.0;
    double afterStep = 0.0;
    double controlPose = 0.0;
    double total = 0.0;
    uint32_t steps = 0;
};

// One ski jump from the start gate to the end of the out-run, stepped at a
// fixed 150 steps a second with one control sample per step. Hill and wind
// are lent to it; for every jump it builds a physics world of its own with
// the atmosphere, the hill collision, the jumper body and the fifteen joint
// targets that drive the body's muscle joints, and it owns five judges, the
// start countdown and the wind-points meter.
//
// It passes the phases of CMJumpPhase in their order. The jump is
// reproducible from its seed and its control samples on the same build:
// replays store the samples and a 6-bit checksum per step and play the jump
// again.
class CMJumpSimulation
{
public:
    static constexpr int kJointTargetCount = 15;
    static constexpr int kEventCount = 14;
    // The events the view reads (TakeEvent).
    enum Event
    {
        kEventStartLight = 0,
        kEventTimeout = 1,
        kEventStart = 2,
        kEventTakeoff = 4,
        kEventTouchdown = 5,
        kEventBodyHit = 6,
    };

    CMJumpSimulation();
    virtual ~CMJumpSimulation();

    CMJumpSimulation(const CMJumpSimulation&) = delete;
    CMJumpSimulation& operator=(const CMJumpSimulation&) = delete;

    // Set-up, kept for the following jumps.
    void SetHill(CMHill* hill) { m_hill = hill; }
    void SetWind(CMWind* wind) { m_wind = wind; }
    CMHill* GetHill() const { return m_hill; }
    CMWind* GetWind() const { return m_wind; }
    // The snow of the day, 0 to 1; 0 splits the landing hill into its summer
    // surfaces. Outside [0, 1] (a replay's stored value) throws
    // CMExceptionInvalidData.
    void SetSnowiness(float snowiness);
    float GetSnowiness() const { return m_snowiness; }
    CMCountdown* GetCountdown() const { return m_countdown.Get(); }
    void SetWindCompensation(bool on) { m_windCompensation = on; }
    void SetGateCompensation(bool on) { m_gateCompensation = on; }
    bool IsWindCompensation() const { return m_windCompensation; }
    bool IsGateCompensation() const { return m_gateCompensation; }
    void SetBaseGate(uint32_t gate) { m_baseGate = gate; }
    void SetJuryGate(uint32_t gate) { m_juryGate = gate; }
    uint32_t GetBaseGate() const { return m_baseGate; }
    uint32_t GetJuryGate() const { return m_juryGate; }
    // "HVR4-1.0.0" and "HVR4-1.1.0" select the old landing model, every other
    // text the current one.
    void SetReplayVersion(const std::u16string& version);
    const std::u16string& GetReplayVersion() const { return m_replayVersion; }
    bool IsFixedLanding() const { return m_fixedLanding; }

    // A new jump at the gate. Without hill or wind throws CMExceptionNullPointer.
    // A hill the jump cannot be built on throws that error and leaves the
    // previous jump as it was.
    void Prepare(uint32_t gate, uint32_t seed, uint32_t startLightTime);
    // One physics step with its control sample; dt is 1/150 s. Before the
    // first Prepare it does nothing; a dt that is not finite and positive
    // throws CMExceptionInvalidData. horizontalDelta does not influence the
    // jump.
    void Step(float dt, int8_t verticalDelta, int8_t horizontalDelta, bool left, bool right);

    void RaiseEvent(Event event) { m_events[event] = 1; }
    // Returns the flag and clears it.
    bool TakeEvent(Event event);
    // 0 to 63, of the wind, the body's velocity and its reference position.
    uint32_t GetStateChecksum() const;
    // The checksum of a sum of those nine values (in extended precision).
    static uint32_t ChecksumOfSum(long double sum);
    // The distance for an arc length along the landing hill: floored to the
    // centimetre in double precision.
    static float DistanceForArc(float arcLength);

    // Applies the pose set (a number outside the sets is only stored) and
    // starts the pose time again.
    void SetPose(CMPoseSet set);

    // Read-outs.
    CMJumpPhase GetPhase() const { return m_phase; }
    float GetTime() const { return m_time; }
    float GetPhaseTime() const { return m_phaseTime; }
    float GetPoseTime() const { return m_poseTime; }
    CMPoseSet GetPoseSet() const { return m_poseSet; }
    uint32_t GetGate() const { return m_gate; }
    bool IsTimedOut() const { return m_timedOut; }
    uint32_t GetStartLightTime() const { return m_startLightTime; }
    CMJudge* GetJudge(int i) const { return m_judges[i].Get(); }
    CMJumperBody* GetJumperBody() const { return m_body.Get(); }
    CMHillCollision* GetHillCollision() const { return m_hillCollision.Get(); }
    CMPhysicsWorld* GetWorld() const { return m_world.Get(); }
    CMAtmosphere* GetAtmosphere() const { return m_atmosphere.Get(); }
    CMJointTarget* GetJointTarget(int joint) const { return m_jointTargets[joint].Get(); }
    float GetDistance() const { return m_distance; }
    // The sum of the five judges' marks.
    float GetStyleMarksSum() const;
    float GetPoints() const { return m_points; }
    bool IsScored() const { return m_scored; }
    bool IsFinished() const { return m_finished; }
    bool IsDistanceMeasured() const { return m_distanceMeasured; }
    // More than one judge saw a fall.
    bool HasFallen() const;
    bool IsFallPose() const { return m_poseSet == kPoseFall; }
    bool IsAtStart() const { return m_poseSet == kPoseStartBar; }
    // m/s along the in-run 10 m before the edge; -1 until measured.
    float GetTakeoffSpeed() const { return m_takeoffSpeed; }
    const CMVector3& GetCameraTarget() const { return m_cameraTarget; }
    uint32_t GetStepCount() const { return m_stepCount; }
    float GetWindPoints() const;
    float GetGatePoints() const { return m_gatePoints; }
    bool IsGateBonusWithheld() const { return m_gateBonusWithheld; }
    float GetOutrunPoseAmount() const { return m_outrunPoseAmount; }
    // The lean of the shown jumper (radians about x); no effect on the physics.
    float GetTrunkLean() const { return m_trunkLean; }
    // 0 without wind compensation, else the meter's estimate for the wind's
    // current vector.
    float EstimateWindPoints() const;
    float GetTouchdownTime() const { return m_touchdownTime; }
    float GetLandingReadiness() const { return m_landingReadiness; }
    float GetPushProgress() const { return m_pushProgress; }
    float GetTakeoffBalance() const { return m_takeoffBalance; }
    float GetFlightLean() const { return m_flightLean; }
    float GetSmoothedLean() const { return m_smoothedLean; }
    float GetTelemarkSide() const { return m_telemarkSide; }
    float GetLandingCommandTime() const { return m_landingCommandTime; }
    // True once a body value stopped being finite or too fast and the jump
    // was ended with the last good state.
    bool IsBroken() const { return m_broken; }
    // Timings of every step go there from now on; null stops them.
    void SetStepProfile(CMStepProfile* profile) { m_profile = profile; }

    // The points (judges, wind and gate compensation, distance); called once,
    // in the first step that finds the jump finished.
    void ComputePoints();

    // Operations of the pose controller.
    void ControlPose(float dt);
    // Interpolates in the x-y plane by angle and length; z linearly.
    static CMVector3 InterpolatePlanar(const CMVector3& a, const CMVector3& b, float t);
    CMVector3 GetCenterOfMassOverFeet() const;
    static float Sine(float angle);
    // The pelvis's height above the slope, less 0.8 m, at least 0.
    float GetPelvisHeight() const;
    // The estimated seconds to touchdown in the landing preparation (0 otherwise), 5 when
    // the flight does not approach the slope.
    float GetTimeToLanding() const;
    // The skis' pitch in the x-y plane (rad).
    float GetSkiPitch() const;
    // What a player watching the jump sees coming, at the present speeds:
    // the seconds until the jumper reaches the table's edge (10 when not
    // moving toward it) and until the skis meet the slope (10 when they do
    // not approach it). The touchdown only in the flight, clear of the table.
    float EstimateSecondsToEdge() const;
    float EstimateSecondsToTouchdown() const;
    void MoveTrunkLean(float target, float step);
    // Pulls the pelvis toward T against the feet (an internal force) and
    // turns the chest toward Q.
    void ApplyPelvisPull(const CMVector3& target, const CMQuaternion& chest, float dt);
    // Applies the torque -a to the trunk as force couples about the centre of
    // mass; p has no influence. A torque along the world x axis does nothing.
    void ApplyTrunkTorque(const CMVector3& torque, const CMVector3& point);
    // The rotation that leads the chest to Q (Q taken on the chest's side).
    CMQuaternion GetChestTurn(const CMQuaternion& goal) const;

    // The pose fields the pose sets take their snapshots into.
    const CMVector3& GetLeftGripPoint() const { return m_leftGripPoint; }
    const CMVector3& GetRightGripPoint() const { return m_rightGripPoint; }
    const CMVector3& GetTakeoffShinVector() const { return m_takeoffShinVector; }
    const CMVector3& GetInrunPelvisOffset() const { return m_inrunPelvisOffset; }
    const CMVector3& GetLeftFootPoint() const { return m_leftFootPoint; }
    const CMVector3& GetRightFootPoint() const { return m_rightFootPoint; }
    float GetWaistAngle() const { return m_waistAngle; }
    float GetHeadAngle() const { return m_headAngle; }
    float GetLandingPelvisHeight() const { return m_landingPelvisHeight; }
    float GetLastYaw() const { return m_lastYaw; }
    float GetLastRoll() const { return m_lastRoll; }
    float GetNeckAngle() const { return m_neckAngle; }
    const CMVector3& GetCrouchOffset() const { return m_crouchOffset; }
    float GetChestSideOffset() const { return m_chestSideOffset; }
    float GetYawMean() const { return m_yawMean; }
    float GetRollMean() const { return m_rollMean; }
    float GetMinTimeToLanding() const { return m_minTimeToLanding; }
    float GetSkiSpeed() const { return m_skiSpeed; }
    float GetStopTime() const { return m_stopTime; }
    float GetReadinessMean() const { return m_readinessMean; }
    const CMRateLimitedValue& GetArmRamp() const { return m_armRamp; }
    const CMRateLimitedValue& GetTelemarkRamp() const { return m_telemarkRamp; }

private:
    friend struct CMJumpSimulationTestAccess;

    void ClearJumpState();
    void ClearPoseControllerState();
    void StepGate(bool left, bool right);
    void StepInrun(bool left, bool right);
    void StepTakeoff(float dt, bool left, bool right);
    void StepFlight(float dt, int8_t verticalDelta, bool left, bool right);
    void StepLanding(float dt, bool left, bool right);
    void StepOutrun();
    void Fall();
    void MeasureDistance(float dt);
    // False when a body's state (and before the world step its accumulated
    // force and torque) is not finite, or a body is faster than 200 m/s.
    bool CheckBodies(bool withForces);
    void SaveGoodState();
    void EndBrokenJump();

    // The pose controller's branches (pose_controller.cpp, flight_pose.cpp,
    // landing_pose.cpp).
    void ControlGrip(float dt);
    void ControlInrunAndTakeoff(float dt);
    void ControlInrun(float dt, float slopeAngle, const CMVector3& bindings);
    void ControlTakeoff(float dt, float slopeAngle, const CMVector3& bindings);
    void ControlFlight(float dt);
    void ControlLanding(float dt);
    void ControlFall(float dt);
    // The chest's goal orientation on the in-run (Qi).
    CMQuaternion InrunChestOrientation(float slopeAngle) const;

    void ApplyStartBarPose();
    void ApplyInrunPose();
    void ApplyTakeoffPose();
    void ApplyFlightPose();
    void ApplyLandingPreparationPose();
    void ApplyTouchdownPose();
    void ApplyStandUpPose();
    void ApplyOutrunPose();
    void ApplyFallPose();

    CMPhysicsBody& Part(int part) const { return *m_body->GetBodyPart(part); }
    CMPoseMotor& Motor(int joint) const { return *m_body->GetPoseMotor(joint); }
    CMJointTarget& Target(int joint) const { return *m_jointTargets[joint]; }
    // The binding point of a foot in world coordinates.
    CMVector3 LeftBindingPoint() const;
    CMVector3 RightBindingPoint() const;

    int32_t m_events[kEventCount] = {};
    CMWind* m_wind = nullptr;
    CMHill* m_hill = nullptr;
    CMCountedPtr<CMCountdown> m_countdown;
    CMCountedPtr<CMJudge> m_judges[kJudgeCount];
    float m_time = 0.0f;
    float m_snowiness = 0.0f;
    uint32_t m_baseGate = 0;
    uint32_t m_juryGate = 0;
    uint32_t m_gate = 0;
    uint32_t m_startLightTime = 0;
    CMJumpPhase m_phase = kPhaseGate;
    CMPoseSet m_poseSet = kPoseStartBar;
    float m_phaseTime = 0.0f;
    float m_poseTime = 0.0f;
    float m_lastBodyHitTime = 0.0f;
    float m_takeoffBalance = 0.0f;
    float m_pushRate = 0.0f;
    float m_pushProgress = 0.0f;
    float m_touchdownTime = 0.0f;
    float m_standUpTime = 0.0f;
    float m_flightLean = 0.0f;
    float m_leanDrift = 0.0f;
    float m_smoothedLean = 0.0f;
    CMRandom m_random;
    float m_telemarkSide = 0.0f;
    bool m_leftSinceLandingCommand = false;
    bool m_rightSinceLandingCommand = false;
    float m_takeoffSpeed = -1.0f;
    float m_distance = 0.0f;
    float m_points = 0.0f;
    bool m_timedOut = false;
    bool m_distanceMeasured = false;
    bool m_scored = false;
    bool m_finished = false;
    bool m_inrunArmed = false;
    bool m_flightArmed = false;
    float m_landingCommandTime = 0.0f;
    bool m_startLightRaised = false;
    bool m_touchdownRaised = false;
    float m_landingReadiness = 1.0f;
    float m_outrunPoseAmount = 0.0f;
    std::u16string m_replayVersion;
    bool m_fixedLanding = true;
    CMVector3 m_cameraTarget;
    CMVector3 m_cameraTargetVelocity;
    CMVector3 m_smoothedVelocity;
    uint32_t m_stepCount = 0;
    CMCountedPtr<CMWindPointsMeter> m_windMeter;
    float m_gatePoints = 0.0f;
    bool m_windCompensation = false;
    bool m_gateCompensation = false;
    bool m_gateBonusWithheld = false;
    bool m_broken = false;
    CMStepProfile* m_profile = nullptr;

    // Pose-controller state: the snapshots of the pose sets and what the
    // controller carries from step to step.
    CMVector3 m_leftGripPoint;
    CMVector3 m_rightGripPoint;
    CMVector3 m_inrunPelvisOffset;
    CMVector3 m_crouchOffset;
    CMQuaternion m_chestReference = CMQuaternion::Identity();
    CMVector3 m_takeoffShinVector;
    CMQuaternion m_leftFootRelOrientation = CMQuaternion::Identity();
    CMQuaternion m_rightFootRelOrientation = CMQuaternion::Identity();
    CMQuaternion m_leftFootOrientation = CMQuaternion::Identity();
    CMQuaternion m_rightFootOrientation = CMQuaternion::Identity();
    CMVector3 m_leftFootPoint;
    CMVector3 m_rightFootPoint;
    CMQuaternion m_armReference[4];
    float m_waistAngle = 0.0f;
    float m_headAngle = 0.0f;
    float m_neckAngle = 0.0f;
    float m_landingPelvisHeight = 0.0f;
    float m_chestSideOffset = 0.0f;
    float m_chestSlopeOffset = 0.0f;
    float m_trunkLean = 0.0f;
    float m_yawMean = 0.0f;
    float m_rollMean = 0.0f;
    float m_yawSignal = 0.0f;
    float m_rollSignal = 0.0f;
    float m_skiPitchSignal = 0.0f;
    float m_lastYaw = 0.0f;
    float m_lastRoll = 0.0f;
    float m_lastSkiPitch = 0.0f;
    float m_skiSpeed = -1.0f;
    float m_skiAcceleration = -1.0f;
    float m_minTimeToLanding = 0.0f;
    float m_stopTime = 0.0f;
    float m_stopTimeBase = 0.0f;
    float m_readinessMean = 0.0f;
    CMRateLimitedValue m_armRamp;
    CMRateLimitedValue m_trunkRamp;
    CMRateLimitedValue m_footRamp;
    CMRateLimitedValue m_telemarkRamp;

    CMCountedPtr<CMPhysicsWorld> m_world;
    CMCountedPtr<CMHillCollision> m_hillCollision;
    CMCountedPtr<CMAtmosphere> m_atmosphere;
    CMCountedPtr<CMJumperBody> m_body;
    CMCountedPtr<CMJointTarget> m_jointTargets[kJointTargetCount];

    // The bodies' last good state (position, orientation, linear and
    // angular velocity per part), kept for the ending of a broken jump.
    std::vector<dReal> m_goodState;
};
