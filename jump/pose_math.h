#pragma once

#include <cmath>

#include "core/math_constants.h"
#include "core/quaternion.h"
#include "core/text_conversion.h"

// The notation of the pose sets and the pose controller: rotations about the
// axes and about a given axis, the ramps and the ease.
namespace pose
{

inline CMQuaternion Rx(float a)
{
    return CMQuaternion::FromAxisAngle(1.0f, 0.0f, 0.0f, a);
}
inline CMQuaternion Ry(float a)
{
    return CMQuaternion::FromAxisAngle(0.0f, 1.0f, 0.0f, a);
}
inline CMQuaternion Rz(float a)
{
    return CMQuaternion::FromAxisAngle(0.0f, 0.0f, 1.0f, a);
}
inline CMQuaternion R(float x, float y, float z, float a)
{
    return CMQuaternion::FromAxisAngle(x, y, z, a);
}
inline CMQuaternion R(const CMVector3& axis, float a)
{
    return CMQuaternion::FromAxisAngle(axis, a);
}

// sin (pi / 2 x min (1, k t)): 0 at t = 0, 1 from t = 1 / k.
inline float Ramp(float k, float t)
{
    return std::sin(kPi / 2.0f * Min(1.0f, k * t));
}

// 0.5 (1 - cos (pi s)).
inline float Ease(float s)
{
    return 0.5f * (1.0f - std::cos(kPi * s));
}

// base^exponent in double, rounded once.
inline float Power(float base, double exponent)
{
    return static_cast<float>(std::pow(static_cast<double>(base), exponent));
}

// The pitch of a body's front (its -z axis) in the x-y plane, and its yaw
// and roll once that pitch is taken out (all 0 for Rz (pitch) Ry (-pi / 2)).
struct Attitude
{
    float pitch;
    float yaw;
    float roll;
};
Attitude LevelAttitude(const CMQuaternion& orientation);

// The pelvis's lift after leaving the bar for c = min (1, 0.57 t), a
// polynomial evaluated in double: about 0.97 at c = 0.29 (t = 0.51 s), almost
// 0 at c = 1.
double StartLift(double c);

// The feet's goal points in the pelvis frame in flight: a metre from the
// pelvis toward the feet turned forward by the lean, spread into a V that
// opens over 0.8 s after the take-off (t), kept straight by the yaw.
void FlightLegGoals(float lean, float yawMean, float t, CMVector3& left, CMVector3& right);

// The arms' balancing targets in flight from the yaw, roll and ski-pitch
// signals, for the joint targets 3, 6, 4, 7, 5, 8 in this order.
void FlightArmTargets(float yawSignal, float rollSignal, float pitchSignal, CMQuaternion (&targets)[6]);

// The telemark's shifts of the feet along the slope (the leading foot
// forward, the other back) and their lateral places beside the pelvis for
// the stance's half width.
struct Telemark
{
    float leftAlong;
    float rightAlong;
    float leftAcross;
    float rightAcross;
};
Telemark TelemarkStance(float side, float halfWidth);

// The landing readiness after a step: down at once to a worse factor, up by
// at most 0.2 a second.
float NextReadiness(float readiness, float factor, float dt);

// The feet's pull limits from touchdown on: with the current landing model
// never below 0, with the old one negative below a readiness of 0.3 (the
// capped pulls then act reversed).
void FootPullMaxima(float readiness, float telemark, bool fixedLanding, float& force, float& torque);

} // namespace pose
