#pragma once

#include <cstdint>

#include "core/counted_ptr.h"
#include "core/quaternion.h"
#include "core/vector.h"
#include "jump/air_model.h"
#include "jump/hill_collision.h"
#include "jump/joint_target.h"
#include "jump/jumper_body.h"
#include "jump/physics_world.h"

class CMHill;
class CMWind;

// One ski jump from the start gate to the end of the out-run, over a physics
// world of its own for every jump. Hill and wind are lent to it; it owns the
// world, the atmosphere, the hill collision, the jumper body and the fifteen
// joint targets that drive the body's muscle joints.
class CMJumpSimulation
{
public:
    static constexpr int kJointTargetCount = 15;

    CMJumpSimulation();
    virtual ~CMJumpSimulation();

    CMJumpSimulation(const CMJumpSimulation&) = delete;
    CMJumpSimulation& operator=(const CMJumpSimulation&) = delete;

    void SetHill(CMHill* hill) { m_hill = hill; }
    void SetWind(CMWind* wind) { m_wind = wind; }
    CMHill* GetHill() const { return m_hill; }
    CMWind* GetWind() const { return m_wind; }
    // The snow of the day; 0 splits the landing hill into its summer surfaces.
    void SetSnowiness(float snowiness) { m_snowiness = snowiness; }
    float GetSnowiness() const { return m_snowiness; }

    // A new jump at the gate: a new world, atmosphere, hill collision, body
    // and joint targets, and pose set 0 on the start bar.
    void Prepare(uint32_t gate, uint32_t seed, uint32_t startLightTime);

    // Applies pose set 0 to 8 (any other number is only stored) and starts
    // the pose time again.
    void SetPose(int32_t set);
    int32_t GetPoseSet() const { return m_poseSet; }
    float GetPoseTime() const { return m_poseTime; }

    uint32_t GetGate() const { return m_gate; }
    int32_t GetPhase() const { return m_phase; }
    CMPhysicsWorld* GetWorld() const { return m_world.Get(); }
    CMAtmosphere* GetAtmosphere() const { return m_atmosphere.Get(); }
    CMHillCollision* GetHillCollision() const { return m_hillCollision.Get(); }
    CMJumperBody* GetJumperBody() const { return m_body.Get(); }
    CMJointTarget* GetJointTarget(int joint) const { return m_jointTargets[joint].Get(); }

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

private:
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

    CMWind* m_wind = nullptr;
    CMHill* m_hill = nullptr;
    float m_snowiness = 0.0f;
    uint32_t m_gate = 0;
    int32_t m_phase = 0;
    int32_t m_poseSet = 0;
    float m_poseTime = 0.0f;
    bool m_fixedLanding = true;

    // Pose-controller state.
    CMVector3 m_leftGripPoint;
    CMVector3 m_rightGripPoint;
    CMVector3 m_inrunPelvisOffset;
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
    float m_landingPelvisHeight = 0.0f;
    float m_chestSideOffset = 0.0f;
    float m_chestSlopeOffset = 0.0f;

    CMCountedPtr<CMPhysicsWorld> m_world;
    CMCountedPtr<CMHillCollision> m_hillCollision;
    CMCountedPtr<CMAtmosphere> m_atmosphere;
    CMCountedPtr<CMJumperBody> m_body;
    CMCountedPtr<CMJointTarget> m_jointTargets[kJointTargetCount];
};
