#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include <ode/ode.h>

#include "core/counted_ptr.h"
#include "core/matrix.h"
#include "core/vector.h"
#include "jump/geom_data.h"
#include "jump/physics_body.h"
#include "jump/pose_motor.h"

class CMAirModel;
class CMPhysicsWorld;

// One contact point of the last step between a jumper geom and anything,
// with the force ODE put through its contact joint. The body's list holds it
// through a counted pointer and the joint's feedback points into it, so its
// address stays fixed for the whole step.
class CMContactRecord
{
public:
    virtual ~CMContactRecord() = default;

    dGeomID firstGeom = nullptr;
    dGeomID secondGeom = nullptr;
    // Velocity of the first geom's body at the contact point minus that of
    // the second's (a missing body is at rest).
    CMVector3 relativeVelocity;
    CMVector3 normal;
    float depth = 0.0f;
    CMVector3 position;
    // Force and torque on the first body, then on the second.
    dJointFeedback feedback{};
};

// The ski jumper as a jointed set of rigid bodies in a CMPhysicsWorld:
// sixteen body parts, two skis of three segments, fifteen body joints (eight
// ball joints with a limiting angular motor each), six ski hinges, the
// collision geoms with their data, a pose motor per joint and hinge, handles
// on the parts that are pulled or frozen, and the jumper's contact handlers.
//
// The body is built upright in its own frame: y up, facing -z (the ski tips at
// -z), its left side at +x. Parts and joints are named by index everywhere
// (the enums below). The construction order fixes the order of bodies and
// joints in ODE's world and so the motion: it must not change.
//
// The world owns every ODE object; the body keeps only its geom data, pose
// motors, handles and records.
class CMJumperBody
{
public:
    enum Part
    {
        kHead,
        kNeck,
        kChest,
        kPelvis,
        kLeftUpperArm,
        kLeftForearm,
        kLeftHand,
        kRightUpperArm,
        kRightForearm,
        kRightHand,
        kLeftThigh,
        kLeftShin,
        kLeftFoot,
        kRightThigh,
        kRightShin,
        kRightFoot,
        kLeftSkiTail,
        kLeftSkiMiddle,
        kLeftSkiFront,
        kRightSkiTail,
        kRightSkiMiddle,
        kRightSkiFront,
        kPartCount
    };
    static constexpr int kBodyPartCount = 16;

    enum Joint
    {
        kWaist,
        kLowerNeck,
        kUpperNeck,
        kLeftShoulder,
        kLeftElbow,
        kLeftWrist,
        kRightShoulder,
        kRightElbow,
        kRightWrist,
        kLeftHip,
        kLeftKnee,
        kLeftAnkle,
        kRightHip,
        kRightKnee,
        kRightAnkle,
        kLeftBinding,
        kLeftFrontHinge,
        kLeftTailHinge,
        kRightBinding,
        kRightFrontHinge,
        kRightTailHinge,
        kJointCount
    };
    static constexpr int kBodyJointCount = 15;
    static constexpr int kLimitMotorCount = 8;

    // The body geoms, in the order they are made.
    enum BodyGeom
    {
        kHeadGeom,
        kChestGeom,
        kUpperChestGeom,
        kPelvisGeom,
        kLeftUpperArmGeom,
        kLeftForearmGeom,
        kLeftHandGeom,
        kRightUpperArmGeom,
        kRightForearmGeom,
        kRightHandGeom,
        kLeftThighGeom,
        kLeftShinGeom,
        kLeftFootGeom,
        kRightThighGeom,
        kRightShinGeom,
        kRightFootGeom,
        kBodyGeomCount
    };

    // The geoms of one ski, in this order.
    enum SkiGeom
    {
        kSkiFrontGeom,
        kSkiMiddleGeom,
        kSkiTailGeom,
        kBindingPlateGeom,
        kTipPlateGeom,
        kSkiGeomCount
    };

    // The binding points and landing points of the feet, in the foot frames.
    static const CMVector3 kLeftBindingPoint;
    static const CMVector3 kRightBindingPoint;
    static const CMVector3 kLeftLandingPoint;
    static const CMVector3 kRightLandingPoint;

    // Both objects are borrowed and must outlive the body; the air model may
    // be null. fixedLanding selects the current landing model (false only
    // for the oldest replays).
    CMJumperBody(CMPhysicsWorld* world, CMAirModel* airModel, bool fixedLanding);
    virtual ~CMJumperBody();

    CMJumperBody(const CMJumperBody&) = delete;
    CMJumperBody& operator=(const CMJumperBody&) = delete;

    // The handle of part i: parts 2, 3, 6, 9, 10, 12, 13, 15 and 16 to 21.
    CMPhysicsBody* GetBodyPart(int part) const;
    // The pose motor of joint j (0 to 20); null for a released ski's binding.
    CMPoseMotor* GetPoseMotor(int joint) const;
    dBodyID GetPartBody(int part) const;
    dJointID GetJoint(int joint) const;
    dJointID GetLimitMotor(int slot) const { return m_limitMotors[slot]; }
    // The skeleton joint of the 3-D figure that follows part i.
    static const char* GetFigureJointName(int part);

    // The body's world transform as a CMMatrix4 (rows: its local axes, then
    // its position).
    static CMMatrix4 GetBodyTransform(dBodyID body);

    // The limits the pose sets move: the low and high stop of axis 0 of the
    // waist's and the lower neck's limit motors, and of axis 1 of the upper
    // neck. Radians.
    void SetWaistLimits(float low, float high);
    void SetNeckLimits(float low, float high);
    void SetHeadLimits(float low, float high);

    // On: a contact handler without body for (Ski, InrunTrack) with no
    // friction and a soft surface; off removes it.
    void SetInrunTrackContact(bool on);
    void SetReleaseScale(float scale) { m_releaseScale = scale; }
    void SetAirScale(float scale) { m_airScale = scale; }
    float GetReleaseScale() const { return m_releaseScale; }
    float GetAirScale() const { return m_airScale; }
    // The lift factor of both skis' front, middle, tail and tip plate.
    void SetSkiLiftFactor(float factor);

    // Before the world step: the hips' stops follow the knees, the pose
    // motors, the air on the skis and the body, the skis' smoothed
    // accelerations and the bindings' display angles; the records of the last
    // step are dropped.
    void Update(float dt);
    // After the world step: the centre of mass, the smoothed leg loads, the
    // release of an overloaded binding, the contact levels, and in flight the
    // release of a ski that lands alone.
    void AfterStep(bool inFlight);
    // dBodyAddForce (mass x acceleration) on every part and on the segments
    // of each bound ski.
    void ApplyAccelerationToAll(const CMVector3& acceleration);

    // The mass-weighted mean of the sixteen parts and the segments of each
    // bound ski; its velocity from the previous centre over the last step.
    void ComputeCenterOfMass();
    const CMVector3& GetCenterOfMass() const { return m_centerOfMass; }
    const CMVector3& GetCenterOfMassVelocity() const { return m_centerOfMassVelocity; }

    // 0.7 x pelvis + 0.3 x chest.
    CMVector3 GetReferencePosition() const;
    // The pelvis's linear velocity.
    CMVector3 GetVelocity() const;
    // The ski middles' positions, velocities and smoothed accelerations.
    CMVector3 GetLeftSkiPosition() const;
    CMVector3 GetRightSkiPosition() const;
    CMVector3 GetLeftSkiVelocity() const;
    CMVector3 GetRightSkiVelocity() const;
    const CMVector3& GetLeftSkiAcceleration() const { return m_skiAcceleration[0]; }
    const CMVector3& GetRightSkiAcceleration() const { return m_skiAcceleration[1]; }
    // The binding hinge's angle; 0 once the ski is released.
    float GetLeftBindingAngle() const;
    float GetRightBindingAngle() const;
    float GetLeftKneeAngle() const;
    float GetRightKneeAngle() const;
    // The smoothed force of each knee joint on its thigh.
    const CMVector3& GetLeftLegLoad() const { return m_legLoad[0]; }
    const CMVector3& GetRightLegLoad() const { return m_legLoad[1]; }
    // The air force on jumper and skis of the last Update.
    const CMVector3& GetAirForce() const { return m_airForce; }
    // True once a ski landing alone in flight was released.
    bool IsLandingFixApplied() const { return m_landingFixApplied; }
    // Levels of the last step for the view's sounds.
    float GetBodySlideSpeed() const { return m_bodySlideSpeed; }
    float GetImpactLevel() const { return m_impactLevel; }
    float GetBodyContactForce() const { return m_bodyContactForce; }
    float GetSkiSlideSpeed() const { return m_skiSlideSpeed; }
    float GetSkiContactForce() const { return m_skiContactForce; }
    float GetLeftSkiLoad() const { return m_skiLoad[0]; }
    float GetRightSkiLoad() const { return m_skiLoad[1]; }
    float GetLeftBindingDisplayAngle() const { return m_bindingDisplayAngle[0]; }
    float GetRightBindingDisplayAngle() const { return m_bindingDisplayAngle[1]; }

    // Transforms that move the 3-D figure (row vectors, the left factor
    // applies first). A part's matrix is its motion away from its pose at
    // construction; the ski matrices turn the drawn binding by its display
    // angle; a released binding follows its ski rigidly.
    CMMatrix4 GetBodyPartMatrix(int part) const;
    CMMatrix4 GetLeftSkiMatrix() const;
    CMMatrix4 GetRightSkiMatrix() const;
    CMMatrix4 GetLeftBindingMatrix() const;
    CMMatrix4 GetRightBindingMatrix() const;
    // The head's transform moved to the eyes.
    CMMatrix4 GetEyesMatrix() const;

    // Releases a ski: its binding, pose motor and sensor go, its segments fly
    // on without lift. Nothing happens for a ski already released.
    void ReleaseLeftSki();
    void ReleaseRightSki();

    // Records of the contact handlers, made during the world step.
    void RecordContact(dJointID joint, const dContactGeom& contact);
    void RecordBodyTouch(const dContactGeom& contact);
    void RecordSensorTouch(const dContactGeom& contact);

    uint32_t GetContactCount() const { return m_contactCount; }
    const CMContactRecord& GetContact(uint32_t index) const { return *m_contacts[index]; }
    bool HasTouchedGround() const { return m_sensorTouched; }
    float GetFirstTouchdownX() const { return m_touchX; }
    bool IsBodyTouched() const { return m_bodyTouched; }
    bool IsBodyHardTouched() const { return m_bodyHardTouched; }
    bool HasLeftSki() const { return m_skis[0].binding != nullptr; }
    bool HasRightSki() const { return m_skis[1].binding != nullptr; }

    dSpaceID GetBodySpace() const { return m_bodySpace; }
    dSpaceID GetLeftSkiSpace() const { return m_skiSpaces[0]; }
    dSpaceID GetRightSkiSpace() const { return m_skiSpaces[1]; }
    // Body geom i of the geom table (head, chest, upper chest, pelvis, ...).
    dGeomID GetBodyGeom(int index) const { return m_bodyGeoms[index]; }
    // Geom `geom` (SkiGeom) of the left (0) or right (1) ski.
    dGeomID GetSkiGeom(int side, int geom) const { return m_skiGeoms[side][geom]; }
    // Null once that ski is released.
    dGeomID GetLeftSensorGeom() const { return m_sensors[0]; }
    dGeomID GetRightSensorGeom() const { return m_sensors[1]; }
    // False for the shin and foot geoms of a leg whose ski is bound.
    bool IsTrailGeom(dGeomID geom) const;

    uint32_t GetGeomDataCount() const { return static_cast<uint32_t>(m_geomData.size()); }
    uint32_t GetPoseMotorCount() const { return static_cast<uint32_t>(m_poseMotors.size()); }
    uint32_t GetBodyPartHandleCount() const { return static_cast<uint32_t>(m_partWrappers.size()); }
    bool IsFixedLanding() const { return m_fixedLanding; }

private:
    friend struct CMJumperBodyTestAccess;

    struct Ski
    {
        dBodyID front = nullptr;
        dBodyID middle = nullptr;
        dBodyID tail = nullptr;
        dJointID middleFront = nullptr;
        dJointID middleTail = nullptr;
        dJointID binding = nullptr;
    };

    // Calls `visit` with every body part and with the three pieces of each
    // ski still bound to a foot (a released ski is no longer the jumper's).
    template <typename Visit> void ForEachAttachedBody(Visit visit) const
    {
        for (const dBodyID part : m_parts)
            visit(part);
        for (const Ski& ski : m_skis)
        {
            if (ski.binding == nullptr)
                continue;
            visit(ski.front);
            visit(ski.middle);
            visit(ski.tail);
        }
    }
    void AddBodyPart(dBodyID body, int part);
    dBodyID CreatePart(int part);
    void CreateBodyJoint(int joint);
    void CreateSkiHinge(int joint);
    void CreateBodyGeoms();
    void CreateSkiGeoms(int side);
    dGeomID AddGeom(dGeomID geom, int part, const CMCountedPtr<CMGeomData>& data);
    void RegisterContactHandlers();
    int GetBodyGeomIndex(dGeomID geom) const;
    bool IsBoundLegGeom(int bodyGeomIndex) const;
    void ReleaseSki(int side);
    // The binding's smoothed load on its ski middle: true when past a release
    // threshold. The twist starts from `twistBase`.
    bool UpdateBindingLoad(int side, float twistBase);
    void UpdateContactLevels(float& leftLoad, float& rightLoad);
    CMMatrix4 GetSkiMatrix(int side) const;
    CMMatrix4 GetBindingMatrix(int side) const;

    dWorldID m_world;
    dBodyID m_parts[kBodyPartCount] = {};
    dJointID m_joints[kBodyJointCount] = {};
    dJointID m_limitMotors[kLimitMotorCount] = {};
    Ski m_skis[2];
    dSpaceID m_bodySpace = nullptr;
    dGeomID m_bodyGeoms[kBodyGeomCount] = {};
    dSpaceID m_skiSpaces[2] = {};
    dGeomID m_skiGeoms[2][kSkiGeomCount] = {};
    dGeomID m_sensors[2] = {};
    std::vector<CMCountedPtr<CMGeomData>> m_geomData;
    CMCountedPtr<CMGeomData> m_sensorData;
    CMGeomData* m_liftingSkiData[2][4] = {};
    dJointFeedback m_feedback[4] = {};
    std::map<dBodyID, CMMatrix4> m_restInverse;
    std::map<int, CMCountedPtr<CMPoseMotor>> m_poseMotors;
    std::map<int, CMCountedPtr<CMPhysicsBody>> m_partWrappers;
    std::map<int, dBodyID> m_partBodies;

    // State of motion.
    float m_touchX;
    bool m_bodyTouched = false;
    bool m_bodyHardTouched = false;
    CMPhysicsWorld* m_physicsWorld;
    CMAirModel* m_airModel;
    // The records of the last step are the first m_contactCount; the others
    // wait to be used again (a record still held elsewhere is replaced).
    std::vector<CMCountedPtr<CMContactRecord>> m_contacts;
    uint32_t m_contactCount = 0;
    float m_bodySlideSpeed = 0.0f;
    float m_impactLevel = 0.0f;
    float m_bodyContactForce = 0.0f;
    float m_skiSlideSpeed = 0.0f;
    float m_skiContactForce = 0.0f;
    float m_skiLoad[2] = {};
    bool m_landingFixApplied = false;
    CMVector3 m_airForce;
    CMVector3 m_bindingTorque[2];
    CMVector3 m_bindingForce[2];
    float m_bindingTwist[2] = {};
    CMVector3 m_legLoad[2];
    bool m_sensorTouched = false;
    CMVector3 m_centerOfMass;
    CMVector3 m_centerOfMassVelocity;
    CMVector3 m_previousSkiVelocity[2];
    CMVector3 m_skiAcceleration[2];
    float m_stepLength = 0.0f;
    float m_releaseScale = 1.0f;
    float m_airScale = 1.0f;
    float m_bindingDisplayAngle[2] = {};
    CMMatrix4 m_releasedBindingTransform[2];
    bool m_fixedLanding;
};
