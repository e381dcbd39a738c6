/*
 * Builds the jumper as an ODE ragdoll in a rest pose, arms stretched sideways and skis under the
 * feet, from constant tables indexed by part and joint number. The constructor's order matters:
 * bodies, the joints between them, ski pieces and hinges, geoms, pose motors, body handles,
 * contact handlers; later stages look up what earlier ones stored in m_parts, m_partBodies,
 * m_joints and m_skis. The landing-model flag changes two things here, the ankles' side stop and
 * the skis' friction across the landing hill. Once built, a few setters change joint stops, the
 * in-run track contact and the skis' lift.
 */
#include "jump/jumper_body.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <iterator>

#include "jump/contact_handler.h"
#include "jump/ode_conversion.h"
#include "jump/physics_world.h"

#pragma clang fp contract(off)

// The construction of the jumper: its masses, shapes, joints, stops, geoms
// and contact handlers. The per-step work is in jumper_body_motion.cpp.

const CMVector3 CMJumperBody::kLeftBindingPoint(-0.01f, 0.055f, 0.0725f);
// In the foot part's frame this is the ankle anchor of kJoints: the right foot rests at (-0.15,
// -1.065, -0.0825), and adding (0.01, 0.055, 0.0725) gives (-0.14, -1.01, -0.01). Moving a foot or
// an ankle anchor means moving these points too. Left and right differ only in the sign of x.
const CMVector3 CMJumperBody::kRightBindingPoint(0.01f, 0.055f, 0.0725f);
// The z of -0.1375 is half the foot box's length of 0.275, so measured from the foot's centre the
// point lies at its front end.
const CMVector3 CMJumperBody::kLeftLandingPoint(-0.01f, -0.035f, -0.1375f);
const CMVector3 CMJumperBody::kRightLandingPoint(0.01f, -0.035f, -0.1375f);

namespace
{

// One degree in radians, in the double precision of ODE's angles.
constexpr double kOdeDegree = M_PI / 180.0;

// CreatePart hands the values 1 and 2 straight to dMassSetCapsuleTotal as the axis number, so they
// cannot be renumbered. kCapsule serves the geom table, where the direction comes from
// GeomRotation instead.
enum Shape
{
    kBox,
    kCapsuleX = 1, // dMassSetCapsuleTotal's directions
    kCapsuleY = 2,
    kCapsule = 3, // a geom: ODE's capsule, axis along its z
};

// One rigid part, in metres and kilograms. The mass functions put the centre of mass at the body's
// origin, so x, y, z is where the centre of mass stands in the rest pose.
struct PartSpec
{
    double mass;
    Shape shape;
    // Box: edge lengths x, y, z; capsule: radius, length.
    double a;
    // A capsule's length is that of its cylinder without the round caps: the head, radius 0.115
    // and length 0.08, is 0.08 + 2 * 0.115 = 0.31 m tall.
    double b;
    double c;
    // The mass distribution turned about z (thighs and shins).
    double massTurn;
    double x;
    double y;
    double z;
    const char* figure;
};

// About 3.4 degrees, and 2.9 for the shin. The rows take the angle with opposite signs left and
// right, so the inertia of the two legs is mirrored.
const double kThighTurn = std::atan(0.06);
const double kShinTurn = std::atan(0.05);

// Indexed by part number, so a row's place is its meaning: sixteen body parts, then tail, middle
// and front of the left ski and of the right one. The origin is the waist joint, x runs toward the
// left hand, y up and -z toward the ski tips. The body rows add up to 63.4 kg, a ski to 2.6 kg.
// The ski pieces meet end to end: the middle one, 0.7 long about z = -0.08, spans -0.43 to 0.27,
// where kHinges has its hinges.
const PartSpec kParts[CMJumperBody::kPartCount] = {
    {4.5, kCapsuleY, 0.115, 0.08, 0.0, 0.0, 0.0, 0.59, -0.01, "head"},
    {0.9, kCapsuleY, 0.058, 0.05, 0.0, 0.0, 0.0, 0.49, 0.0, "neck"},
    {17.6, kBox, 0.32, 0.45, 0.22, 0.0, 0.0, 0.225, 0.0, "back"},
    {10.0, kBox, 0.3, 0.22, 0.2, 0.0, 0.0, -0.11, -0.02, "tail"},
    {1.5, kCapsuleX, 0.05, 0.24, 0.0, 0.0, 0.305, 0.4, 0.0, "lshoulder"},
    {1.1, kCapsuleX, 0.04, 0.24, 0.0, 0.0, 0.58, 0.39, 0.0, "lelbow"},
    {0.5, kBox, 0.14, 0.03, 0.08, 0.0, 0.82, 0.38, 0.0, "lwrist"},
    {1.5, kCapsuleX, 0.05, 0.24, 0.0, 0.0, -0.305, 0.4, 0.0, "rshoulder"},
    {1.1, kCapsuleX, 0.04, 0.24, 0.0, 0.0, -0.58, 0.39, 0.0, "relbow"},
    {0.5, kBox, 0.14, 0.03, 0.08, 0.0, -0.82, 0.38, 0.0, "rwrist"},
    {7.7, kCapsuleY, 0.085, 0.415, 0.0, -kThighTurn, 0.11, -0.34, 0.0, "lhip"},
    {3.1, kCapsuleY, 0.065, 0.365, 0.0, -kShinTurn, 0.14, -0.792, 0.0, "lknee"},
    {1.3, kBox, 0.08, 0.05, 0.275, 0.0, 0.15, -1.065, -0.0825, "lankle"},
    {7.7, kCapsuleY, 0.085, 0.415, 0.0, kThighTurn, -0.11, -0.34, 0.0, "rhip"},
    {3.1, kCapsuleY, 0.065, 0.365, 0.0, kShinTurn, -0.14, -0.792, 0.0, "rknee"},
    {1.3, kBox, 0.08, 0.05, 0.275, 0.0, -0.15, -1.065, -0.0825, "rankle"},
    {0.73, kBox, 0.1, 0.012, 0.6, 0.0, 0.15, -1.102, 0.57, "lski-tail"},
    {1.15, kBox, 0.1, 0.018, 0.7, 0.0, 0.15, -1.0909, -0.08, "lski-mid"},
    {0.72, kBox, 0.1, 0.012, 1.3, 0.0, 0.15, -1.102, -1.08, "lski-head"},
    {0.73, kBox, 0.1, 0.012, 0.6, 0.0, -0.15, -1.102, 0.57, "rski-tail"},
    {1.15, kBox, 0.1, 0.018, 0.7, 0.0, -0.15, -1.0909, -0.08, "rski-mid"},
    {0.72, kBox, 0.1, 0.012, 1.3, 0.0, -0.15, -1.102, -1.08, "rski-head"},
};

struct Vec
{
    double x;
    double y;
    double z;
};

// In degrees, counted from the rest pose, which ODE takes as angle zero when the axes are set.
// CreateBodyJoint converts to radians.
struct Range
{
    double low;
    double high;
};

// A body joint. Ball joints: the limit motor's axis 0 (on the first body)
// and axis 2 (on the second), stops of its axes 0, 1, 2. Universal joints:
// axis 1 and axis 2 with their stops (the third pair unused).
struct JointSpec
{
    int type;
    // The order of the two bodies counts: axis1 is fixed to the first and axis2 to the second, and
    // swapping them would change what the stops mean.
    int first;
    int second;
    Vec anchor;
    Vec axis1;
    Vec axis2;
    Range stops[3];
    // Per axis; NaN leaves ODE's default (the world's CFM).
    double stopCfm[3];
};

// Nothing tests for this NaN. The rows hold it only where CreateBodyJoint does not read it: the
// third axis of the universal joints and the left hip, whose branch skips the stop CFM. On an axis
// that is read it would reach ODE as NaN.
constexpr double kUnset = NAN;
// The ankles' side stop, replaced by the landing model's value.
constexpr double kAnkleSide = 0.0;

// clang-format off
const JointSpec kJoints[CMJumperBody::kBodyJointCount] = {
    {dJointTypeBall, CMJumperBody::kPelvis, CMJumperBody::kChest, {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {{-30, 45}, {-30, 30}, {-45, 45}}, {0.00001, 0.01, 0.01}},
    {dJointTypeBall, CMJumperBody::kChest, CMJumperBody::kNeck, {0, 0.45, 0}, {1, 0, 0}, {0, 1, 0}, {{-25, 25}, {-20, 20}, {-70, 70}}, {0.01, 0.01, 0.01}},
    {dJointTypeUniversal, CMJumperBody::kNeck, CMJumperBody::kHead, {0, 0.53, 0}, {1, 0, 0}, {0, 0, 1}, {{-40, 40}, {-25, 25}, {0, 0}}, {0.01, 0.01, kUnset}},
    {dJointTypeBall, CMJumperBody::kChest, CMJumperBody::kLeftUpperArm, {0.19, 0.38, 0}, {0, -1, 0}, {-1, 0, 0}, {{-70, 160}, {-89, 89}, {-90, 90}}, {0.01, 0.01, 0.01}},
    {dJointTypeUniversal, CMJumperBody::kLeftUpperArm, CMJumperBody::kLeftForearm, {0.47, 0.39, 0}, {0, -1, 0}, {-1, 0, 0}, {{0, 150}, {-45, 60}, {0, 0}}, {0.01, 0.01, kUnset}},
    {dJointTypeUniversal, CMJumperBody::kLeftForearm, CMJumperBody::kLeftHand, {0.75, 0.38, 0}, {0, 0, 1}, {0, -1, 0}, {{-45, 80}, {-30, 30}, {0, 0}}, {0.01, 0.01, kUnset}},
    {dJointTypeBall, CMJumperBody::kChest, CMJumperBody::kRightUpperArm, {-0.19, 0.38, 0}, {0, 1, 0}, {1, 0, 0}, {{-70, 160}, {-89, 89}, {-90, 90}}, {0.01, 0.01, 0.01}},
    {dJointTypeUniversal, CMJumperBody::kRightUpperArm, CMJumperBody::kRightForearm, {-0.47, 0.39, 0}, {0, 1, 0}, {-1, 0, 0}, {{0, 150}, {-45, 60}, {0, 0}}, {0.01, 0.01, kUnset}},
    {dJointTypeUniversal, CMJumperBody::kRightForearm, CMJumperBody::kRightHand, {-0.75, 0.38, 0}, {0, 0, -1}, {0, 1, 0}, {{-45, 80}, {-30, 30}, {0, 0}}, {0.01, 0.01, kUnset}},
    {dJointTypeBall, CMJumperBody::kPelvis, CMJumperBody::kLeftThigh, {0.1, -0.12, 0}, {-1, 0, 0}, {0, 1, 0}, {{-45, 130}, {-30, 45}, {-45, 45}}, {kUnset, kUnset, kUnset}},
    {dJointTypeUniversal, CMJumperBody::kLeftThigh, CMJumperBody::kLeftShin, {0.13, -0.61, 0}, {1, 0, 0}, {0, 1, 0}, {{-10, 140}, {-2, 2}, {0, 0}}, {0.005, 0.01, kUnset}},
    {dJointTypeBall, CMJumperBody::kLeftShin, CMJumperBody::kLeftFoot, {0.14, -1.01, -0.01}, {1, 0, 0}, {0, 1, 0}, {{-55, 0}, {kAnkleSide, 10}, {-5, 5}}, {0.01, 0.01, 0.01}},
    {dJointTypeBall, CMJumperBody::kPelvis, CMJumperBody::kRightThigh, {-0.1, -0.12, 0}, {-1, 0, 0}, {0, -1, 0}, {{-45, 130}, {-30, 45}, {-45, 45}}, {0.005, 0.01, 0.01}},
    {dJointTypeUniversal, CMJumperBody::kRightThigh, CMJumperBody::kRightShin, {-0.13, -0.61, 0}, {1, 0, 0}, {0, -1, 0}, {{-10, 140}, {-2, 2}, {0, 0}}, {0.005, 0.01, kUnset}},
    {dJointTypeBall, CMJumperBody::kRightShin, CMJumperBody::kRightFoot, {-0.14, -1.01, -0.01}, {1, 0, 0}, {0, -1, 0}, {{-55, 0}, {kAnkleSide, 10}, {-5, 5}}, {0.01, 0.01, 0.01}},
};
// clang-format on

// The ball joints with a limit motor, in the order their motors are kept.
const int kLimitMotorJoints[] = {
    CMJumperBody::kWaist,         CMJumperBody::kLowerNeck,  CMJumperBody::kLeftShoulder,
    CMJumperBody::kRightShoulder, CMJumperBody::kLeftHip,    CMJumperBody::kRightHip,
    CMJumperBody::kLeftAnkle,     CMJumperBody::kRightAnkle,
};

// Where a joint's limit motor is kept, or -1 for a joint without one.
int LimitMotorSlot(int joint)
{
    // The slot is the joint's position in the list. SetWaistLimits and SetNeckLimits rely on the
    // waist being slot 0 and the lower neck slot 1. A new ball joint must be added to the list,
    // because CreateBodyJoint uses the result as an array index without checking for -1.
    const int* found = std::find(std::begin(kLimitMotorJoints), std::end(kLimitMotorJoints), joint);
    return found == std::end(kLimitMotorJoints) ? -1
                                                : static_cast<int>(found - std::begin(kLimitMotorJoints));
}

struct HingeSpec
{
    int first;
    int second;
    Vec anchor;
    Vec axis;
    bool binding;
};

// Indexed from kLeftBinding on: binding, front, tail for the left ski, then the same for the
// right, the order GetJoint also counts in. The binding anchors lie 1 cm ahead of the boot's front
// end (-0.0825 - 0.1375 = -0.22), and their axes are turned about 22 degrees (atan 0.4) from the x
// axis, mirrored between the sides.
const HingeSpec kHinges[] = {
    {CMJumperBody::kLeftFoot, CMJumperBody::kLeftSkiMiddle, {0.15, -1.09, -0.23}, {-1, 0, 0.4}, true},
    {CMJumperBody::kLeftSkiMiddle, CMJumperBody::kLeftSkiFront, {0.15, -1.09, -0.43}, {1, 0, 0}, false},
    {CMJumperBody::kLeftSkiMiddle, CMJumperBody::kLeftSkiTail, {0.15, -1.09, 0.27}, {-1, 0, 0}, false},
    {CMJumperBody::kRightFoot, CMJumperBody::kRightSkiMiddle, {-0.15, -1.09, -0.23}, {-1, 0, -0.4}, true},
    {CMJumperBody::kRightSkiMiddle, CMJumperBody::kRightSkiFront, {-0.15, -1.09, -0.43}, {1, 0, 0}, false},
    {CMJumperBody::kRightSkiMiddle, CMJumperBody::kRightSkiTail, {-0.15, -1.09, 0.27}, {-1, 0, 0}, false},
};

struct MotorSpec
{
    float maxTorque;
    float maxDamping;
};

// Indexed by joint number: fifteen body joints, then the six ski hinges. FLT_MAX stands for no
// practical limit, so the ski hinges' motors are unbounded in both values, while the legs get 400,
// 300 and 200 from hip to ankle.
const MotorSpec kMotors[CMJumperBody::kJointCount] = {
    {200, 100},         {200, 50},          {200, 50},          {100, FLT_MAX},     {70, FLT_MAX},
    {30, FLT_MAX},      {100, FLT_MAX},     {70, FLT_MAX},      {30, FLT_MAX},      {400, FLT_MAX},
    {300, FLT_MAX},     {200, FLT_MAX},     {400, FLT_MAX},     {300, FLT_MAX},     {200, FLT_MAX},
    {FLT_MAX, FLT_MAX}, {FLT_MAX, FLT_MAX}, {FLT_MAX, FLT_MAX}, {FLT_MAX, FLT_MAX}, {FLT_MAX, FLT_MAX},
    {FLT_MAX, FLT_MAX},
};

// The parts with handles, in the order they are made.
const int kWrappedParts[] = {
    CMJumperBody::kPelvis,         CMJumperBody::kChest,        CMJumperBody::kLeftFoot,
    CMJumperBody::kRightFoot,      CMJumperBody::kLeftThigh,    CMJumperBody::kRightThigh,
    CMJumperBody::kLeftSkiTail,    CMJumperBody::kRightSkiTail, CMJumperBody::kLeftSkiMiddle,
    CMJumperBody::kRightSkiMiddle, CMJumperBody::kLeftSkiFront, CMJumperBody::kRightSkiFront,
    CMJumperBody::kLeftHand,       CMJumperBody::kRightHand,
};

enum GeomRotation
{
    kNoRotation,
    kUpright,  // dRFromEulerAngles (90 degrees, 0, 0): a capsule's axis onto y
    kSideways, // dRFromEulerAngles (0, -90 degrees, 0): a capsule's axis onto x
    kTwoAxes,  // dRFrom2Axes (axis x, axis y)
    kEulerX,   // dRFromEulerAngles (angle, 0, 0)
};

constexpr unsigned long kAllBits = ~0UL;

struct GeomSpec
{
    int part;
    Shape shape;
    double a;
    double b;
    double c;
    // In the part's frame, not in that of the turned geom.
    Vec offset;
    GeomRotation rotation;
    Vec axisX;
    Vec axisY;
    // ODE passes a pair on when either geom's collide bits hold a category bit of the other, so
    // leaving a pair out takes a gap on both sides. The head (8, without 6) and the large chest
    // box (2, without 9) never meet: 8 & ~9 gives 8 & 6 = 0 in the low bits, and 2 & ~6 is 0. The
    // thighs (1, without 2) miss that box likewise, but 1 & ~8 lets them meet the small chest box.
    unsigned long category;
    unsigned long collide;
    int32_t material;
    // The last two values belong to the geom's +z and -z ends. kSideways points z to +x, so a
    // hand's outer end is +z on the left and -z on the right, and its 0.72 stands in the fifth
    // place on one side and the sixth on the other.
    float coefficients[6];
    float lift;
};

// Capsule coefficients: the side four times, then the two caps.
#define HVR4_SIDE(side, plusZ, minusZ)                                                                       \
    {                                                                                                        \
        side, side, side, side, plusZ, minusZ                                                                \
    }

// clang-format off
const GeomSpec kBodyGeoms[CMJumperBody::kBodyGeomCount] = {
    {CMJumperBody::kHead, kCapsule, 0.115, 0.08, 0, {0, 0, 0}, kUpright, {}, {}, 8, kAllBits & ~6UL, kMaterialBody, HVR4_SIDE(0.72f, 0.72f, 0.0f), 0.0f},
    {CMJumperBody::kChest, kBox, 0.32, 0.24, 0.45, {0, 0, -0.03}, kUpright, {}, {}, 2, kAllBits & ~9UL, kMaterialBody, {0.36f, 0.36f, 0.72f, 0.72f, 0.144f, 0.0f}, 0.1f},
    {CMJumperBody::kChest, kBox, 0.28, 0.18, 0.245, {0, 0.11, 0}, kUpright, {}, {}, 4, kAllBits & ~8UL, kMaterialBody, {}, 0.0f},
    {CMJumperBody::kPelvis, kBox, 0.3, 0.2, 0.22, {0, 0, 0}, kUpright, {}, {}, kAllBits, kAllBits, kMaterialBody, {0.72f, 0.72f, 0.72f, 0.72f, 0.0f, 0.0f}, 0.0f},
    {CMJumperBody::kLeftUpperArm, kCapsule, 0.05, 0.24, 0, {0.02, 0, 0}, kSideways, {}, {}, kAllBits, kAllBits, kMaterialBody, HVR4_SIDE(0.72f, 0.0f, 0.0f), 0.0f},
    {CMJumperBody::kLeftForearm, kCapsule, 0.04, 0.24, 0, {0.03, 0, 0}, kSideways, {}, {}, kAllBits, kAllBits, kMaterialBody, HVR4_SIDE(0.72f, 0.0f, 0.0f), 0.0f},
    {CMJumperBody::kLeftHand, kBox, 0.08, 0.03, 0.14, {0, 0, 0}, kSideways, {}, {}, kAllBits, kAllBits, kMaterialBody, {0.72f, 0.72f, 0.72f, 0.72f, 0.72f, 0.0f}, 0.0f},
    {CMJumperBody::kRightUpperArm, kCapsule, 0.05, 0.24, 0, {-0.02, 0, 0}, kSideways, {}, {}, kAllBits, kAllBits, kMaterialBody, HVR4_SIDE(0.72f, 0.0f, 0.0f), 0.0f},
    {CMJumperBody::kRightForearm, kCapsule, 0.04, 0.24, 0, {-0.03, 0, 0}, kSideways, {}, {}, kAllBits, kAllBits, kMaterialBody, HVR4_SIDE(0.72f, 0.0f, 0.0f), 0.0f},
    {CMJumperBody::kRightHand, kBox, 0.08, 0.03, 0.14, {0, 0, 0}, kSideways, {}, {}, kAllBits, kAllBits, kMaterialBody, {0.72f, 0.72f, 0.72f, 0.72f, 0.0f, 0.72f}, 0.0f},
    {CMJumperBody::kLeftThigh, kCapsule, 0.085, 0.415, 0, {0.01, -0.03, 0}, kTwoAxes, {0.5, 0, -0.03}, {0.03, 0, 0.5}, 1, kAllBits & ~2UL, kMaterialBody, HVR4_SIDE(0.432f, 0.0f, 0.0f), 0.0f},
    {CMJumperBody::kLeftShin, kCapsule, 0.065, 0.365, 0, {0.01, -0.043, 0}, kTwoAxes, {0.4, 0, -0.02}, {0.02, 0, 0.4}, kAllBits, kAllBits, kMaterialBody, HVR4_SIDE(0.216f, 0.0f, 0.0f), 0.0f},
    {CMJumperBody::kLeftFoot, kBox, 0.08, 0.07, 0.275, {0, 0.01, 0}, kNoRotation, {}, {}, kAllBits, kAllBits, kMaterialBoot, {0.18f, 0.18f, 0.126f, 0.0f, 0.18f, 0.18f}, 0.0f},
    {CMJumperBody::kRightThigh, kCapsule, 0.085, 0.415, 0, {-0.01, -0.03, 0}, kTwoAxes, {0.5, 0, 0.03}, {-0.03, 0, 0.5}, 1, kAllBits & ~2UL, kMaterialBody, HVR4_SIDE(0.432f, 0.0f, 0.0f), 0.0f},
    {CMJumperBody::kRightShin, kCapsule, 0.065, 0.365, 0, {-0.01, -0.043, 0}, kTwoAxes, {0.4, 0, 0.02}, {-0.02, 0, 0.4}, kAllBits, kAllBits, kMaterialBody, HVR4_SIDE(0.216f, 0.0f, 0.0f), 0.0f},
    {CMJumperBody::kRightFoot, kBox, 0.08, 0.07, 0.275, {0, 0.01, 0}, kNoRotation, {}, {}, kAllBits, kAllBits, kMaterialBoot, {0.18f, 0.18f, 0.126f, 0.0f, 0.18f, 0.18f}, 0.0f},
};
// clang-format on

#undef HVR4_SIDE

// Works only on a geom that already has its body, since ODE keeps an offset relative to one. An
// offset position set before stays as it is.
void SetRotation(dGeomID geom, const GeomSpec& spec)
{
    dMatrix3 r;
    switch (spec.rotation)
    {
    case kNoRotation:
        return;
    case kUpright:
        dRFromEulerAngles(r, 90.0 * kOdeDegree, 0.0, 0.0);
        break;
    case kSideways:
        dRFromEulerAngles(r, 0.0, -90.0 * kOdeDegree, 0.0);
        break;
    case kTwoAxes:
        // The third axis is the cross product of the two and takes the capsule's z. For the left
        // thigh (0.5, 0, -0.03) x (0.03, 0, 0.5) points along (0, -1, 0), so the capsule lies
        // along the part's y axis.
        dRFrom2Axes(r, spec.axisX.x, spec.axisX.y, spec.axisX.z, spec.axisY.x, spec.axisY.y, spec.axisY.z);
        break;
    case kEulerX:
        dRFromEulerAngles(r, spec.axisX.x, 0.0, 0.0);
        break;
    }
    dGeomSetOffsetRotation(geom, r);
}

dGeomID CreateShape(dSpaceID space, const GeomSpec& spec)
{
    if (spec.shape == kBox)
        return dCreateBox(space, spec.a, spec.b, spec.c);
    // A capsule takes no third size, and it comes out along its own z until SetRotation turns it.
    return dCreateCapsule(space, spec.a, spec.b);
}

// ODE recomputes a universal joint's rest rotation whenever one axis is set,
// and complains when the new axis is parallel to the other one still at its
// default. An elbow's first axis is, so it takes a detour through a third
// direction; the last call leaves the same joint either way.
void SetUniversalAxes(dJointID joint, const Vec& axis1, const Vec& axis2)
{
    dVector3 current;
    dJointGetUniversalAxis2(joint, current);
    const double along = axis1.x * current[0] + axis1.y * current[1] + axis1.z * current[2];
    // ODE's default second axis is y. The left elbow's first axis (0, -1, 0) gives -1 here and
    // takes the detour; a knee's (1, 0, 0) gives 0 and is set directly.
    if (std::fabs(along) > 0.999)
    {
        // The cross product is perpendicular to both wanted axes, so neither of the next two calls
        // meets a parallel pair. For the left elbow it is (0, -1, 0) x (-1, 0, 0) = (0, 0, -1).
        const Vec across{axis1.y * axis2.z - axis1.z * axis2.y, axis1.z * axis2.x - axis1.x * axis2.z,
                         axis1.x * axis2.y - axis1.y * axis2.x};
        dJointSetUniversalAxis1(joint, across.x, across.y, across.z);
    }
    else
    {
        dJointSetUniversalAxis1(joint, axis1.x, axis1.y, axis1.z);
    }
    dJointSetUniversalAxis2(joint, axis2.x, axis2.y, axis2.z);
    // Needed after the detour to put the real first axis in place. By now the second axis is
    // final, so the rest rotation is taken from the right pair.
    dJointSetUniversalAxis1(joint, axis1.x, axis1.y, axis1.z);
}

// A limit motor's or hinge's stop parameters for axis i (0, 1, 2).
int AxisParameter(int parameter, int axis)
{
    // ODE numbers the parameters of further axes in groups dParamGroup apart: dParamLoStop with
    // axis 2 becomes dParamLoStop3.
    return parameter + axis * dParamGroup;
}

// One row of the contact table.
struct ContactRow
{
    enum Handler
    {
        kBodyPart,
        kSki,
        kSensor
    };
    int32_t a;
    int32_t b;
    Handler handler;
    // Passed to CMBodyPartContact only; the ski and sensor handlers do not take it.
    bool touch;
    float muAlong;
    // NaN: the landing model's across friction.
    float muAcross;
    float bounce;
    float softErp;
    float softCfm;
};

constexpr float kLandingAcross = NAN;

// One row for a pair of materials, each becoming a handler of its own. The sensor rows hold zeros
// because their handler is given no surface values. The pair of ski and in-run track is absent
// here: SetInrunTrackContact adds and removes it during the jump.
const ContactRow kContactTable[] = {
    {kMaterialBody, kMaterialBody, ContactRow::kBodyPart, false, 0.1f, 0.15f, 0.1f, 0.2f, 0.001f},
    {kMaterialBody, kMaterialBoot, ContactRow::kBodyPart, false, 0.1f, 0.15f, 0.1f, 0.2f, 0.001f},
    {kMaterialBody, kMaterialSki, ContactRow::kBodyPart, false, 0.3f, 0.4f, 0.1f, 0.2f, 0.001f},
    {kMaterialBody, kMaterialGuard, ContactRow::kBodyPart, false, 0.3f, 0.4f, 0.1f, 0.2f, 0.001f},
    {kMaterialBody, kMaterialInrun, ContactRow::kBodyPart, true, 0.6f, 0.7f, 0.1f, 0.2f, 0.001f},
    {kMaterialBody, kMaterialLandingHill, ContactRow::kBodyPart, true, 0.6f, 0.7f, 0.1f, 0.2f, 0.001f},
    {kMaterialBody, kMaterialLandingNear, ContactRow::kBodyPart, true, 0.6f, 0.7f, 0.1f, 0.2f, 0.001f},
    {kMaterialBody, kMaterialLandingFar, ContactRow::kBodyPart, true, 0.7f, 0.8f, 0.1f, 0.2f, 0.001f},
    {kMaterialBody, kMaterialStartBar, ContactRow::kBodyPart, false, 0.3f, 0.4f, 0.1f, 0.2f, 0.00001f},
    {kMaterialBoot, kMaterialBoot, ContactRow::kBodyPart, false, 0.3f, 0.4f, 0.1f, 0.2f, 0.00001f},
    {kMaterialBoot, kMaterialSki, ContactRow::kBodyPart, false, 0.3f, 0.4f, 0.1f, 0.9f, 0.00001f},
    {kMaterialBoot, kMaterialGuard, ContactRow::kBodyPart, false, 0.7f, 0.8f, 0.1f, 0.2f, 0.00001f},
    {kMaterialBoot, kMaterialInrun, ContactRow::kBodyPart, true, 0.04f, 0.05f, 0.1f, 0.2f, 0.001f},
    {kMaterialBoot, kMaterialLandingHill, ContactRow::kBodyPart, true, 0.07f, 0.5f, 0.1f, 0.2f, 0.001f},
    {kMaterialBoot, kMaterialLandingNear, ContactRow::kBodyPart, true, 0.2f, 0.5f, 0.1f, 0.2f, 0.001f},
    {kMaterialBoot, kMaterialLandingFar, ContactRow::kBodyPart, true, 0.7f, 0.8f, 0.1f, 0.2f, 0.001f},
    {kMaterialBoot, kMaterialStartBar, ContactRow::kBodyPart, false, 0.4f, 0.5f, 0.1f, 0.2f, 0.00001f},
    {kMaterialSki, kMaterialSki, ContactRow::kSki, false, 0.2f, 0.3f, 0.1f, 0.2f, 0.00001f},
    {kMaterialSki, kMaterialGuard, ContactRow::kSki, false, 0.2f, 0.3f, 0.1f, 0.2f, 0.00001f},
    {kMaterialSki, kMaterialInrun, ContactRow::kSki, false, 0.05f, 0.06f, 0.1f, 0.2f, 0.001f},
    {kMaterialSki, kMaterialLandingHill, ContactRow::kSki, false, 0.07f, kLandingAcross, 0.1f, 0.2f, 0.001f},
    {kMaterialSki, kMaterialLandingNear, ContactRow::kSki, false, 0.1f, kLandingAcross, 0.1f, 0.2f, 0.001f},
    {kMaterialSki, kMaterialLandingFar, ContactRow::kSki, false, 0.6f, 0.7f, 0.1f, 0.2f, 0.001f},
    {kMaterialSki, kMaterialStartBar, ContactRow::kSki, false, 0.2f, 0.3f, 0.1f, 0.2f, 0.00001f},
    {kMaterialTouchSensor, kMaterialLandingHill, ContactRow::kSensor, false, 0, 0, 0, 0, 0},
    {kMaterialTouchSensor, kMaterialLandingNear, ContactRow::kSensor, false, 0, 0, 0, 0, 0},
    {kMaterialTouchSensor, kMaterialLandingFar, ContactRow::kSensor, false, 0, 0, 0, 0, 0},
    {kMaterialTouchSensor, kMaterialInrun, ContactRow::kSensor, false, 0, 0, 0, 0, 0},
};

} // namespace

CMJumperBody::CMJumperBody(CMPhysicsWorld* world, CMAirModel* airModel, bool fixedLanding)
    : m_world(world->GetWorld()), m_touchX(FLT_MAX), m_physicsWorld(world), m_airModel(airModel),
      m_fixedLanding(fixedLanding)
{
    // Bodies come first because joint anchors are given in world coordinates: ODE converts them
    // into the bodies' frames from where the bodies stand at that moment. Moving a part before its
    // joints exist would shift the joint. The order of creation also sets the order of ODE's
    // lists, so changing it can alter the rounding of a step.
    for (int part = 0; part < kBodyPartCount; ++part)
        m_parts[part] = CreatePart(part);
    for (int joint = 0; joint < kBodyJointCount; ++joint)
        CreateBodyJoint(joint);
    // The return value is not needed: CreatePart also files the body in m_partBodies and m_skis,
    // and the ski code finds it there. m_parts holds the body parts only.
    for (const int part :
         {kLeftSkiFront, kLeftSkiMiddle, kLeftSkiTail, kRightSkiFront, kRightSkiMiddle, kRightSkiTail})
        CreatePart(part);
    for (const int joint :
         {kLeftFrontHinge, kLeftTailHinge, kLeftBinding, kRightFrontHinge, kRightTailHinge, kRightBinding})
        CreateSkiHinge(joint);

    // A space nested in the world's space appears to the outer collision pass as a single object;
    // geoms inside it are tested against each other only by a pass over this space itself.
    m_bodySpace = dSimpleSpaceCreate(world->GetSpace());
    // One data object serves the sensors of both skis, so a contact cannot tell the side from it.
    m_sensorData.Reset(new CMGeomData(kMaterialTouchSensor, kGeomSensor));
    m_geomData.push_back(m_sensorData);
    CreateBodyGeoms();
    CreateSkiGeoms(0);
    CreateSkiGeoms(1);

    // Needs the joints of both kinds, since GetJoint reads m_joints and m_skis and would hand on
    // whatever they held before.
    for (int joint = 0; joint < kJointCount; ++joint)
        m_poseMotors[joint].Reset(
            new CMPoseMotor(GetJoint(joint), kMotors[joint].maxTorque, kMotors[joint].maxDamping));
    for (const int part : kWrappedParts)
        m_partWrappers[part].Reset(new CMPhysicsBody(GetPartBody(part), FLT_MAX, FLT_MAX));

    RegisterContactHandlers();
}

// Destroys no ODE object itself; ODE removes bodies and joints together with the world they were
// made in. The geoms keep plain pointers to their CMGeomData, so no collision pass may use them
// once this body has let go of that data.
CMJumperBody::~CMJumperBody() = default;

// Makes one body at its rest place without turning it, so in the rest pose part axes and world
// axes agree. That is why the tables can give offsets and anchors without any rotation.
dBodyID CMJumperBody::CreatePart(int part)
{
    const PartSpec& spec = kParts[part];
    const dBodyID body = dBodyCreate(m_world);
    dMass mass;
    if (spec.shape == kBox)
    {
        dMassSetBoxTotal(&mass, spec.mass, spec.a, spec.b, spec.c);
    }
    else
    {
        dMassSetCapsuleTotal(&mass, spec.mass, spec.shape, spec.a, spec.b);
        if (spec.massTurn != 0.0)
        {
            // Turns only the inertia tensor about z. The body's own axes stay upright, and the
            // collision capsule has its own rotation in kBodyGeoms.
            dMatrix3 turn;
            dRFromAxisAndAngle(turn, 0.0, 0.0, 1.0, spec.massTurn);
            dMassRotate(&mass, turn);
        }
    }
    dBodySetMass(body, &mass);
    dBodySetPosition(body, spec.x, spec.y, spec.z);
    // Only now, with the position set, may the part be registered, as the rest transform is read
    // from the body.
    AddBodyPart(body, part);
    if (part >= kBodyPartCount)
    {
        Ski& ski = m_skis[part < kRightSkiTail ? 0 : 1];
        // Counts on the ski parts being numbered tail, middle, front, left ski before right.
        // kLeftSkiTail + 5 is on the right ski, and 5 % 3 = 2 makes it the front.
        const int segment = (part - kLeftSkiTail) % 3;
        (segment == 0 ? ski.tail : segment == 1 ? ski.middle : ski.front) = body;
    }
    return body;
}

void CMJumperBody::AddBodyPart(dBodyID body, int part)
{
    // The inverse of the rest pose, kept by body. As the parts start unturned it is a plain shift:
    // for the head, resting at (0, 0.59, -0.01), by (0, -0.59, 0.01).
    m_restInverse[body] = GetBodyTransform(body).Inverse();
    m_partBodies[part] = body;
}

// Makes one body joint with its stops. A universal joint carries the stops itself; a ball joint
// has none in ODE, so an angular motor between the same two bodies holds them.
void CMJumperBody::CreateBodyJoint(int index)
{
    const JointSpec& spec = kJoints[index];
    const dBodyID first = m_parts[spec.first];
    const dBodyID second = m_parts[spec.second];
    // A copy, so that the ankles' side stop can be replaced without touching the constant table.
    Range stops[3] = {spec.stops[0], spec.stops[1], spec.stops[2]};
    if (index == kLeftAnkle || index == kRightAnkle)
        stops[1].low = m_fixedLanding ? -10.0 : -25.0;
    // The left hip's limit motor keeps ODE's fudge factor and its stop CFM,
    // and has bounce where the right hip has its stop CFM.
    const bool leftHip = index == kLeftHip;

    if (spec.type == dJointTypeUniversal)
    {
        const dJointID joint = dJointCreateUniversal(m_world, nullptr);
        m_joints[index] = joint;
        // Attached before anchor and axes are set, because ODE stores those relative to the two
        // bodies and takes the present pose as angle zero.
        dJointAttach(joint, first, second);
        dJointSetUniversalAnchor(joint, spec.anchor.x, spec.anchor.y, spec.anchor.z);
        SetUniversalAxes(joint, spec.axis1, spec.axis2);
        for (int axis = 0; axis < 2; ++axis)
        {
            dJointSetUniversalParam(joint, AxisParameter(dParamLoStop, axis), stops[axis].low * kOdeDegree);
            dJointSetUniversalParam(joint, AxisParameter(dParamHiStop, axis), stops[axis].high * kOdeDegree);
            dJointSetUniversalParam(joint, AxisParameter(dParamFudgeFactor, axis), 0.0);
            dJointSetUniversalParam(joint, AxisParameter(dParamBounce, axis), 0.0);
            dJointSetUniversalParam(joint, AxisParameter(dParamStopCFM, axis), spec.stopCfm[axis]);
        }
        // ODE writes the joint's forces into this struct in each world step and keeps only the
        // pointer, so m_feedback must stay where it is. Slots 2 and 3 are the knees, 0 and 1 the
        // bindings.
        if (index == kLeftKnee)
            dJointSetFeedback(joint, &m_feedback[2]);
        if (index == kRightKnee)
            dJointSetFeedback(joint, &m_feedback[3]);
        return;
    }

    const dJointID joint = dJointCreateBall(m_world, nullptr);
    m_joints[index] = joint;
    dJointAttach(joint, first, second);
    dJointSetBallAnchor(joint, spec.anchor.x, spec.anchor.y, spec.anchor.z);

    const dJointID motor = dJointCreateAMotor(m_world, nullptr);
    m_limitMotors[LimitMotorSlot(index)] = motor;
    dJointAttach(motor, first, second);
    // In Euler mode ODE works out the middle axis itself from the other two, so only axes 0 and 2
    // are set, the first fixed to the first body (1) and the last to the second (2). The middle
    // angle must stay within 90 degrees either way; the shoulders' stops of -89 and 89 come
    // closest.
    dJointSetAMotorMode(motor, dAMotorEuler);
    dJointSetAMotorAxis(motor, 0, 1, spec.axis1.x, spec.axis1.y, spec.axis1.z);
    dJointSetAMotorAxis(motor, 2, 2, spec.axis2.x, spec.axis2.y, spec.axis2.z);
    static const double kLeftHipBounce[3] = {0.005, 0.01, 0.01};
    for (int axis = 0; axis < 3; ++axis)
    {
        dJointSetAMotorParam(motor, AxisParameter(dParamLoStop, axis), stops[axis].low * kOdeDegree);
        dJointSetAMotorParam(motor, AxisParameter(dParamHiStop, axis), stops[axis].high * kOdeDegree);
        if (leftHip)
        {
            dJointSetAMotorParam(motor, AxisParameter(dParamBounce, axis), kLeftHipBounce[axis]);
            // Skips the fudge factor, zero bounce and stop CFM below, so the unset CFM values in
            // the left hip's row are not read.
            continue;
        }
        dJointSetAMotorParam(motor, AxisParameter(dParamFudgeFactor, axis), 0.0);
        dJointSetAMotorParam(motor, AxisParameter(dParamBounce, axis), 0.0);
        dJointSetAMotorParam(motor, AxisParameter(dParamStopCFM, axis), spec.stopCfm[axis]);
    }
}

void CMJumperBody::CreateSkiHinge(int index)
{
    // The table starts at the first ski joint, so indices below kLeftBinding are not allowed here.
    const HingeSpec& spec = kHinges[index - kLeftBinding];
    const dJointID joint = dJointCreateHinge(m_world, nullptr);
    dJointAttach(joint, GetPartBody(spec.first), GetPartBody(spec.second));
    dJointSetHingeAnchor(joint, spec.anchor.x, spec.anchor.y, spec.anchor.z);
    dJointSetHingeAxis(joint, spec.axis.x, spec.axis.y, spec.axis.z);
    dJointSetHingeParam(joint, dParamCFM, 0.00001);
    Ski& ski = m_skis[index < kRightBinding ? 0 : 1];
    if (spec.binding)
    {
        // The rest pose is angle zero and lies outside these stops of 5 to 11 degrees, so the stop
        // already pushes the binding toward 5 degrees from the first step. The stop CFM lets it
        // give a little instead of snapping there.
        dJointSetHingeParam(joint, dParamLoStop, 5.0 * kOdeDegree);
        dJointSetHingeParam(joint, dParamHiStop, 11.0 * kOdeDegree);
        dJointSetHingeParam(joint, dParamERP, 0.1);
        dJointSetHingeParam(joint, dParamStopCFM, 0.005);
        dJointSetFeedback(joint, &m_feedback[index == kLeftBinding ? 0 : 1]);
        ski.binding = joint;
    }
    else if (index == kLeftFrontHinge || index == kRightFrontHinge)
    {
        // The hinges between ski pieces get no stops here; the pose motors the constructor makes
        // for them act about the same axes.
        ski.middleFront = joint;
    }
    else
    {
        ski.middleTail = joint;
    }
}

// Ties a geom to its part. The body comes first because the offset calls that follow need one. ODE
// keeps the data as a plain pointer, so the caller must also hold the data in m_geomData.
dGeomID CMJumperBody::AddGeom(dGeomID geom, int part, const CMCountedPtr<CMGeomData>& data)
{
    dGeomSetBody(geom, GetPartBody(part));
    dGeomSetData(geom, data.Get());
    return geom;
}

void CMJumperBody::CreateBodyGeoms()
{
    for (int i = 0; i < kBodyGeomCount; ++i)
    {
        const GeomSpec& spec = kBodyGeoms[i];
        CMCountedPtr<CMGeomData> data(new CMGeomData(spec.material, kGeomBodyPart, spec.coefficients));
        data->SetLiftFactor(spec.lift);
        m_geomData.push_back(data);
        const dGeomID geom = AddGeom(CreateShape(m_bodySpace, spec), spec.part, data);
        // A geom without an offset already sits at the part's origin.
        if (spec.offset.x != 0.0 || spec.offset.y != 0.0 || spec.offset.z != 0.0)
            dGeomSetOffsetPosition(geom, spec.offset.x, spec.offset.y, spec.offset.z);
        SetRotation(geom, spec);
        dGeomSetCategoryBits(geom, spec.category);
        dGeomSetCollideBits(geom, spec.collide);
        m_bodyGeoms[i] = geom;
    }
}

void CMJumperBody::CreateSkiGeoms(int side)
{
    const int32_t kind = side == 0 ? kGeomLeftSki : kGeomRightSki;
    const int front = side == 0 ? kLeftSkiFront : kRightSkiFront;
    const int middle = side == 0 ? kLeftSkiMiddle : kRightSkiMiddle;
    const int tail = side == 0 ? kLeftSkiTail : kRightSkiTail;
    // A space per ski keeps its geoms apart from those of the body and of the other ski in the
    // collision pass.
    const dSpaceID space = dSimpleSpaceCreate(m_physicsWorld->GetSpace());
    m_skiSpaces[side] = space;

    auto makeData = [&](const float(&coefficients)[6], float lift)
    {
        // The push into m_geomData keeps the object alive for as long as the geoms and
        // m_liftingSkiData point to it.
        CMCountedPtr<CMGeomData> data(new CMGeomData(kMaterialSki, kind, coefficients));
        data->SetLiftFactor(lift);
        m_geomData.push_back(data);
        return data;
    };
    const CMCountedPtr<CMGeomData> frontData = makeData({0.816f, 0.816f, 0.816f, 0.816f, 0.0f, 0.0f}, 0.7f);
    const CMCountedPtr<CMGeomData> middleData = makeData({0.8f, 0.8f, 0.8f, 0.8f, 0.0f, 0.0f}, 0.35f);
    const CMCountedPtr<CMGeomData> tailData = makeData({0.784f, 0.784f, 0.784f, 0.784f, 0.784f, 0.0f}, 0.0f);
    const CMCountedPtr<CMGeomData> plateData = makeData({0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f}, 0.0f);
    // The boot and this plate sit on parts joined by the binding hinge, and among the geoms made
    // here only the plate's data carries this flag.
    plateData->SetCollideConnected(true);
    const CMCountedPtr<CMGeomData> tipData = makeData({0.816f, 0.816f, 0.816f, 0.816f, 0.0f, 0.816f}, 0.7f);

    dGeomID* geoms = m_skiGeoms[side];
    geoms[kSkiFrontGeom] = AddGeom(dCreateBox(space, 0.11, 0.012, 1.2), front, frontData);
    // The front part is 1.3 m long but this box only 1.2 m: moved back by 0.05 it spans z from
    // -1.63 to -0.43 in the rest pose and leaves the foremost 0.1 m to the tip plate.
    dGeomSetOffsetPosition(geoms[kSkiFrontGeom], 0.0, 0.0, 0.05);
    geoms[kSkiMiddleGeom] = AddGeom(dCreateBox(space, 0.11, 0.018, 0.7), middle, middleData);
    geoms[kSkiTailGeom] = AddGeom(dCreateBox(space, 0.11, 0.012, 0.6), tail, tailData);
    // The sensor box sits around the middle piece and stands out 1 cm on each side and 1 cm above
    // and below it (0.13 against 0.11, 0.038 against 0.018), so it reaches the slope before the
    // ski does.
    m_sensors[side] = AddGeom(dCreateBox(space, 0.13, 0.038, 0.05), middle, m_sensorData);

    dMatrix3 rotation;
    geoms[kBindingPlateGeom] = AddGeom(dCreateBox(space, 0.09, 0.03, 0.15), middle, plateData);
    dGeomSetOffsetPosition(geoms[kBindingPlateGeom], 0.0, 0.007, 0.06);
    dRFromEulerAngles(rotation, 6.0 * kOdeDegree, 0.0, 0.0);
    dGeomSetOffsetRotation(geoms[kBindingPlateGeom], rotation);

    // The upturned tip; the right one is a little narrower.
    geoms[kTipPlateGeom] =
        AddGeom(dCreateBox(space, side == 0 ? 0.11 : 0.10, 0.003, 0.10426), front, tipData);
    dGeomSetOffsetPosition(geoms[kTipPlateGeom], 0.0, 0.015, -0.6);
    // A rise of 0.295 on a length of 1, about 16 degrees. The plate's 0.10426 is 0.1 * sqrt(1 +
    // 0.295 * 0.295), so it covers just 0.1 m along the ski, and lifting its centre by 0.015
    // brings its rear end level with the front part's centre.
    dRFromEulerAngles(rotation, std::atan(-0.295), 0.0, 0.0);
    dGeomSetOffsetRotation(geoms[kTipPlateGeom], rotation);

    // Plain pointers for SetSkiLiftFactor, owned by m_geomData. The binding plate is left out, so
    // its lift stays 0.
    m_liftingSkiData[side][0] = frontData.Get();
    m_liftingSkiData[side][1] = middleData.Get();
    m_liftingSkiData[side][2] = tailData.Get();
    m_liftingSkiData[side][3] = tipData.Get();
}

void CMJumperBody::RegisterContactHandlers()
{
    // The fixed landing model grips less sideways. Only the rows marked kLandingAcross use it:
    // skis on the landing hill and on its near surface.
    const float landingAcross = m_fixedLanding ? 0.5f : 0.7f;
    for (const ContactRow& row : kContactTable)
    {
        // NaN compares unequal even to itself, so the mark can be found only with isnan.
        const float across = std::isnan(row.muAcross) ? landingAcross : row.muAcross;
        CMCountedPtr<CMContactHandler> handler;
        switch (row.handler)
        {
        case ContactRow::kBodyPart:
            handler.Reset(new CMBodyPartContact(this, row.touch, row.muAlong, across, row.bounce, row.softErp,
                                                row.softCfm));
            break;
        case ContactRow::kSki:
            handler.Reset(new CMSkiContact(this, row.muAlong, across, row.bounce, row.softErp, row.softCfm));
            break;
        case ContactRow::kSensor:
            handler.Reset(new CMTouchdownSensorContact(this));
            break;
        }
        m_physicsWorld->SetContactHandler(static_cast<uint32_t>(row.a), static_cast<uint32_t>(row.b),
                                          handler);
    }
}

// Null for parts that are not in kWrappedParts: head, neck, upper arms, forearms and shins.
// CMJumpSimulation::Part dereferences the result without a check, so a part used there must be
// listed.
CMPhysicsBody* CMJumperBody::GetBodyPart(int part) const
{
    const auto found = m_partWrappers.find(part);
    return found == m_partWrappers.end() ? nullptr : found->second.Get();
}

CMPoseMotor* CMJumperBody::GetPoseMotor(int joint) const
{
    const auto found = m_poseMotors.find(joint);
    return found == m_poseMotors.end() ? nullptr : found->second.Get();
}

dBodyID CMJumperBody::GetPartBody(int part) const
{
    const auto found = m_partBodies.find(part);
    return found == m_partBodies.end() ? nullptr : found->second;
}

// Body joints come from m_joints, the ski hinges from the two skis. kRightBinding + 1 is 4 past
// kLeftBinding, and 4 % 3 = 1 gives the right ski's front hinge. The index is not checked.
dJointID CMJumperBody::GetJoint(int joint) const
{
    if (joint < kBodyJointCount)
        return m_joints[joint];
    const Ski& ski = m_skis[joint < kRightBinding ? 0 : 1];
    switch ((joint - kLeftBinding) % 3)
    {
    case 0:
        return ski.binding;
    case 1:
        return ski.middleFront;
    default:
        return ski.middleTail;
    }
}

// The index must be a valid part number; the table is read directly.
const char* CMJumperBody::GetFigureJointName(int part)
{
    return kParts[part].figure;
}

CMMatrix4 CMJumperBody::GetBodyTransform(dBodyID body)
{
    const CMMatrix3 r = Matrix3FromOdeRotation(dBodyGetRotation(body));
    const CMVector3 p = VectorFromOde(dBodyGetPosition(body));
    // The position goes into the fourth row, so points are row vectors multiplied from the left.
    // Composing these matrices the other way round would misplace the translation.
    return CMMatrix4(r(0, 0), r(0, 1), r(0, 2), 0.0f, r(1, 0), r(1, 1), r(1, 2), 0.0f, r(2, 0), r(2, 1),
                     r(2, 2), 0.0f, p.x, p.y, p.z, 1.0f);
}

// Takes radians, unlike the tables. It moves only the stops of the motor's first axis, the bend
// about x, which start at -30 and 45 degrees; the other two axes keep theirs.
void CMJumperBody::SetWaistLimits(float low, float high)
{
    dJointSetAMotorParam(m_limitMotors[0], dParamLoStop, low);
    dJointSetAMotorParam(m_limitMotors[0], dParamHiStop, high);
}

void CMJumperBody::SetNeckLimits(float low, float high)
{
    dJointSetAMotorParam(m_limitMotors[1], dParamLoStop, low);
    dJointSetAMotorParam(m_limitMotors[1], dParamHiStop, high);
}

void CMJumperBody::SetHeadLimits(float low, float high)
{
    // The upper neck is a universal joint and has no limit motor, so its stops are set on the
    // joint itself, in radians.
    dJointSetUniversalParam(m_joints[kUpperNeck], dParamLoStop, low);
    dJointSetUniversalParam(m_joints[kUpperNeck], dParamHiStop, high);
}

void CMJumperBody::SetInrunTrackContact(bool on)
{
    if (!on)
    {
        m_physicsWorld->RemoveContactHandler(kMaterialSki, kMaterialInrunTrack);
        return;
    }
    // Zero friction both along and across, and no bounce. The handler gets no jumper body, unlike
    // those from the table, and switching on again makes a new one for the same pair.
    m_physicsWorld->SetContactHandler(
        kMaterialSki, kMaterialInrunTrack,
        CMCountedPtr<CMContactHandler>(new CMSkiContact(nullptr, 0.0f, 0.0f, 0.0f, 0.2f, 0.01f)));
}

void CMJumperBody::SetSkiLiftFactor(float factor)
{
    // Overwrites the separate factors the skis were built with (0.7 for front and tip, 0.35 for
    // the middle, 0 for the tail) by one value, so the tail gets lift too. The old factors are not
    // kept.
    for (auto& side : m_liftingSkiData)
        for (CMGeomData* data : side)
            data->SetLiftFactor(factor);
}

// The contraction setting above ends with this file.
#pragma STDC FP_CONTRACT DEFAULT
