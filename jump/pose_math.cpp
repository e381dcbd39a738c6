/*
 * Holds the stateless formulas behind the pose control: reading a body's attitude, the lift after
 * the bar, the flight goals for legs and arms, the telemark stance and the landing strength.
 * Results depend on the arguments alone.
 */
#include "jump/pose_math.h"

#include "core/matrix.h"

#pragma clang fp contract(off)

namespace pose
{

Attitude LevelAttitude(const CMQuaternion& orientation)
{
    const CMMatrix3 m(orientation);
    Attitude attitude;
    attitude.pitch = std::atan2(-m(2, 1), -m(2, 0));
    // The pitch has to come out first: yaw and roll are read from the levelled axes and would
    // otherwise mix with it.
    const CMMatrix3 level(Rz(-attitude.pitch) * orientation);
    attitude.yaw = std::atan2(level(0, 0), level(0, 2));
    attitude.roll = std::atan2(level(1, 2), level(1, 1));
    return attitude;
}

double StartLift(double c)
{
    return 0.00557337082504 + 7.62837459242 * c - 19.0567905898 * c * c + 15.2281734896 * c * c * c -
           3.80382859712 * c * c * c * c;
}

void FlightLegGoals(float lean, float yawMean, float t, CMVector3& left, CMVector3& right)
{
    const float beta = -1.73f - 0.275f * lean;
    const CMVector3 down(0.0f, std::sin(beta), std::cos(beta));
    // The 0.01 opens the legs slightly at t = 0. At lean 0 the full spread is 0.2, which puts the
    // feet 0.345 to either side.
    const float opening = Power(std::sin(kPi / 2.0f * Min(1.0f, 1.25f * t + 0.01f)), 0.7);
    const float spread = (0.01f * lean + 0.2f) * opening;
    left = CMVector3(0.145f + spread, 0.0f, Clamp(-0.02f, 0.02f, 0.5f * yawMean)) + down;
    right = CMVector3(-0.145f - spread, 0.0f, Clamp(-0.02f, 0.02f, -0.5f * yawMean)) + down;
}

void FlightArmTargets(float ys, float rs, float ps, CMQuaternion (&targets)[6])
{
    // A negative yaw signal lifts just the first of these two targets and a positive one just the
    // second: with ps = 0, ys = -0.04 gives 0.1 and 0.
    targets[0] = Rx(Clamp(-0.3f, 0.1f, -0.5f * ps - 2.5f * Min(0.0f, ys))) *
                 Rz(Clamp(-1.3f, -0.9f, -1.25f - 2.0f * rs)) * Rx(-0.65f);
    targets[1] = Rx(Clamp(-0.3f, 0.1f, 2.5f * Max(0.0f, ys) - 0.5f * ps)) *
                 Rz(Clamp(0.9f, 1.3f, 1.25f - 2.0f * rs)) * Rx(-0.65f);
    targets[2] = Ry(Clamp(0.0f, 0.6f, ys + 0.25f)) * Rx(-0.4f);
    targets[3] = Ry(Clamp(-0.6f, 0.0f, ys - 0.25f)) * Rx(-0.4f);
    targets[4] = Rz(Clamp(-0.5f, 0.5f, 2.0f * ps + ys + 0.5f)) * Rx(-0.3f) * Ry(-0.3f);
    targets[5] = Rz(Clamp(-0.5f, 0.5f, 2.0f * ps + ys - 0.5f)) * Rx(-0.3f) * Ry(0.3f);
}

Telemark TelemarkStance(float side, float halfWidth)
{
    Telemark stance;
    // For side = 1 the right foot goes 0.4 forward and the left 0.15 back; -1 mirrors this. The
    // rear foot also moves 0.03 inwards.
    stance.leftAlong = side * (side > 0.0f ? -0.15f : -0.4f);
    stance.rightAlong = side * (side > 0.0f ? 0.4f : 0.15f);
    stance.leftAcross = (side >= 0.0f ? 0.03f * side : 0.0f) - halfWidth;
    stance.rightAcross = (side <= 0.0f ? 0.03f * side : 0.0f) + halfWidth;
    return stance;
}

float NextReadiness(float readiness, float factor, float dt)
{
    if (factor > readiness)
        return Min(readiness + 0.2f * dt, factor);
    return factor;
}

void FootPullMaxima(float readiness, float telemark, bool fixedLanding, float& force, float& torque)
{
    // Maps readiness 0.3 to 0 and 1 to 1. At 0.65 without telemark the limits are 1500 and 150
    // with fixedLanding, else 1250 and 100.
    const float k = (readiness - 0.3f) / 0.7f;
    const float side = std::fabs(telemark);
    if (fixedLanding)
    {
        force = (3000.0f - 1000.0f * side) * Max(0.0f, k);
        torque = (300.0f - 100.0f * side) * Max(0.0f, k);
        return;
    }
    force = (2500.0f - 500.0f * side) * k;
    torque = 200.0f * k;
}

} // namespace pose

// The contraction setting above ends with this file.
#pragma STDC FP_CONTRACT DEFAULT
