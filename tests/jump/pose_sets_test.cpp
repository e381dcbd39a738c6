// The pose sets on real hills: the jumper seated on the start bar of every
// built-in hill's gates settles; sets 1 then 8 let him fall limp down the
// hill without leaving it; the same steps give the same bytes.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "hill/hill.h"
#include "jump/jump_simulation.h"
#include "jump/pose_sets.h"
#include "jump/wind.h"
#include "tests/jump/jump_test_support.h"
#include "tests/support/builtin_hills.h"

namespace
{

using Body = CMJumperBody;
using jumptest::BodyPosition;
using jumptest::BodyVelocity;
using jumptest::IsFinite;
using jumptest::kDt;

void StepBody(CMJumpSimulation& simulation)
{
    jumptest::StepBody(simulation, kDt);
}

class PoseSets : public ::testing::Test
{
protected:
    void Prepare(CMHill& hill, uint32_t gate)
    {
        m_simulation.SetHill(&hill);
        m_simulation.SetWind(&m_wind);
        m_simulation.SetSnowiness(0.5f);
        m_simulation.Prepare(gate, 1, 0);
    }

    dBodyID PartBody(int part) const { return m_simulation.GetJumperBody()->GetPartBody(part); }

    float FastestPart() const
    {
        float fastest = 0.0f;
        for (int part = 0; part < Body::kPartCount; ++part)
            fastest = std::max(fastest, BodyVelocity(PartBody(part)).Length());
        return fastest;
    }

    CMWind m_wind{false};
    CMJumpSimulation m_simulation;
};

} // namespace

TEST(StartBarKnee, FollowsTheInrunSlopeAtTheGate)
{
    EXPECT_NEAR(StartBarKneeAngle(-0.6), -2.202, 1e-12);
    EXPECT_NEAR(StartBarKneeAngle(-0.6) - 0.05, -2.252, 1e-12);
    EXPECT_NEAR(StartBarKneeAngle(-0.5), -2.11, 1e-12);
    EXPECT_NEAR(StartBarKneeAngle(-0.5) - 0.05, -2.16, 1e-12);
}

// Seated at the lowest, default and highest gate of every built-in hill:
// the pelvis at the gate plus the start offset, the hands on the grip
// points, and after 2 s of motors every part at rest.
TEST_F(PoseSets, TheJumperSettlesOnEveryStartBar)
{
    for (const char16_t* name : hvr4test::kBuiltinHillNames)
    {
        CMHill& hill = hvr4test::SharedBuiltinHill(name);
        const CMHillStartGate& gates = hill.GetStartGate();
        for (const uint32_t gate : {gates.GetMinGate(), gates.GetDefaultGate(), gates.GetMaxGate()})
        {
            SCOPED_TRACE(testing::Message()
                         << std::string(name, name + std::char_traits<char16_t>::length(name)) << " gate "
                         << gate);
            Prepare(hill, gate);
            EXPECT_EQ(m_simulation.GetPoseSet(), 0);
            const CMVector3 seat = hill.GetGatePosition(static_cast<int32_t>(gate)) + hill.GetStartOffset();
            EXPECT_NEAR((BodyPosition(PartBody(Body::kPelvis)) - seat).Length(), 0.0f, 1e-5f);
            EXPECT_EQ(BodyPosition(PartBody(Body::kLeftHand)), m_simulation.GetLeftGripPoint());
            EXPECT_EQ(BodyPosition(PartBody(Body::kRightHand)), m_simulation.GetRightGripPoint());
            // The knees follow the slope at the gate.
            const float knee = static_cast<float>(StartBarKneeAngle(hill.GetGateSlopeAngle(0)) - 0.05);
            EXPECT_EQ(m_simulation.GetJumperBody()->GetPoseMotor(Body::kLeftKnee)->GetTarget(),
                      CMQuaternion::FromAxisAngle(1.0f, 0.0f, 0.0f, knee));
            for (int step = 0; step < 300; ++step)
                StepBody(m_simulation);
            EXPECT_LT(FastestPart(), 0.1f);
            // The fixed joint holding it is a little soft.
            EXPECT_NEAR((BodyPosition(PartBody(Body::kPelvis)) - seat).Length(), 0.0f, 0.01f);
        }
    }
}

// Released from the bar and gone limp, the jumper slides down the large
// hill's in-run for 30 s: always finite, below 40 m/s (his skis may come off
// and fly on by themselves), and nothing ever more than 0.25 m under the
// hill's surface.
TEST_F(PoseSets, TheLimpJumperStaysOnTheHill)
{
    CMHill& hill = hvr4test::SharedBuiltinHill(u"Wolkenried-HS137-AUT");
    Prepare(hill, hill.GetStartGate().GetDefaultGate());
    m_simulation.SetPose(kPoseInrun);
    m_simulation.SetPose(kPoseFall);
    EXPECT_EQ(m_simulation.GetPoseSet(), kPoseFall);
    float fastest = 0.0f;
    float deepest = 0.0f;
    const float start = hill.GetInrunProfile()->GetFirstX();
    const float end = hill.GetLandingProfile()->GetLastX();
    for (int step = 0; step < 30 * 150; ++step)
    {
        StepBody(m_simulation);
        for (int part = 0; part < Body::kPartCount; ++part)
        {
            const CMVector3 p = BodyPosition(PartBody(part));
            const CMVector3 v = BodyVelocity(PartBody(part));
            ASSERT_TRUE(IsFinite(p) && IsFinite(v)) << "part " << part << " step " << step;
            // Released skis fly on by themselves; the jumper is the body.
            if (part < Body::kBodyPartCount)
                fastest = std::max(fastest, v.Length());
            if (p.x > start && p.x < end)
                deepest = std::min(deepest, p.y - hill.GetHeightProfileAt(p.x)->GetExactY(p.x));
        }
    }
    EXPECT_LT(fastest, 40.0f);
    EXPECT_GT(deepest, -0.25f);
    // He did leave the bar.
    EXPECT_GT(BodyPosition(PartBody(Body::kPelvis)).x, hill.GetGatePosition(14).x + 1.0f);
}

// The pose set only stores a number outside 0 to 8.
TEST_F(PoseSets, OtherNumbersAreOnlyStored)
{
    Prepare(jumptest::SmallHill(), 10);
    StepBody(m_simulation);
    m_simulation.SetPose(static_cast<CMPoseSet>(12));
    EXPECT_EQ(m_simulation.GetPoseSet(), 12);
    EXPECT_EQ(m_simulation.GetPoseTime(), 0.0f);
    EXPECT_TRUE(m_simulation.GetJumperBody()->GetBodyPart(Body::kPelvis)->IsFrozen());
}

// 1000 steps of the seated jumper, twice, in fresh worlds: the same bytes
// of every body's state.
TEST_F(PoseSets, TheSameStepsGiveTheSameBytes)
{
    CMHill& hill = hvr4test::SharedBuiltinHill(u"Wolkenried-HS137-AUT");
    std::vector<std::vector<dReal>> runs;
    for (int run = 0; run < 2; ++run)
    {
        Prepare(hill, 14);
        for (int step = 0; step < 1000; ++step)
            StepBody(m_simulation);
        std::vector<dReal> state;
        for (int part = 0; part < Body::kPartCount; ++part)
        {
            const dBodyID body = PartBody(part);
            // Vectors have three values (and padding), quaternions four.
            for (const dReal* values :
                 {dBodyGetPosition(body), dBodyGetLinearVel(body), dBodyGetAngularVel(body)})
                state.insert(state.end(), values, values + 3);
            state.insert(state.end(), dBodyGetQuaternion(body), dBodyGetQuaternion(body) + 4);
        }
        runs.push_back(state);
    }
    ASSERT_EQ(runs[0].size(), runs[1].size());
    EXPECT_EQ(std::memcmp(runs[0].data(), runs[1].data(), runs[0].size() * sizeof(dReal)), 0);
}
