// The jump simulation's rules that do not need a whole jump: set-up and its
// refusals, the replay version, the checksum, the distance, the countdown,
// the timed-out jump, the missed take-off, planar interpolation and the
// ending of a jump whose bodies broke.
#include "jump/jump_simulation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>

#include "core/exception.h"
#include "hill/hill.h"
#include "jump/jumper_input.h"
#include "jump/wind.h"
#include "tests/jump/jump_test_support.h"
#include "tests/support/expect_message.h"

namespace
{

using Body = CMJumperBody;
using jumptest::kDt;

class JumpSimulation : public ::testing::Test
{
protected:
    void Prepare(uint32_t gate = 10)
    {
        jumptest::PrepareJump(m_simulation, jumptest::SmallHill(), m_wind, gate, 11);
    }

    void Step(int steps, bool left = false, bool right = false)
    {
        for (int i = 0; i < steps; ++i)
            m_simulation.Step(kDt, 0, 0, left, right);
    }

    CMWind m_wind{false};
    CMJumpSimulation m_simulation;
};

} // namespace

TEST_F(JumpSimulation, NeedsHillWindAndAPositiveStep)
{
    EXPECT_THROW(m_simulation.Prepare(1, 1, 0), CMExceptionNullPointer);
    m_simulation.SetHill(&jumptest::SmallHill());
    EXPECT_THROW(m_simulation.Prepare(1, 1, 0), CMExceptionNullPointer);
    // Before the first jump a step does nothing.
    m_simulation.Step(kDt, 0, 0, true, true);
    EXPECT_EQ(m_simulation.GetStepCount(), 0u);
    EXPECT_LE(m_simulation.GetStateChecksum(), 63u);
    Prepare();
    for (const float dt :
         {0.0f, -kDt, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()})
        EXPECT_THROW(m_simulation.Step(dt, 0, 0, false, false), CMExceptionInvalidData);
    m_simulation.Step(kDt, 0, 0, false, false);
    EXPECT_EQ(m_simulation.GetStepCount(), 1u);
}

TEST_F(JumpSimulation, RefusesReplayValuesOutOfRange)
{
    for (const float snowiness : {-0.01f, 1.01f, std::numeric_limits<float>::quiet_NaN()})
        EXPECT_THROW(m_simulation.SetSnowiness(snowiness), CMExceptionInvalidData);
    m_simulation.SetSnowiness(1.0f);
    EXPECT_EQ(m_simulation.GetSnowiness(), 1.0f);
    EXPECT_THROW(m_wind.SetCurrentWind(CMVector3(std::numeric_limits<float>::infinity(), 0, 0)),
                 CMExceptionInvalidData);
    EXPECT_THROW(m_wind.SetMeanWind(CMVector3(0, 0, std::numeric_limits<float>::quiet_NaN())),
                 CMExceptionInvalidData);
}

TEST_F(JumpSimulation, ReplayVersionChoosesTheLandingModel)
{
    const std::pair<const char16_t*, bool> cases[] = {
        {u"HVR4-1.0.0", false}, {u"HVR4-1.1.0", false}, {u"HVR4-1.1.0 ", true},
        {u"HVR4-1.12.0", true}, {u"HVR4-1.13.0", true}, {u"", true},
    };
    for (const auto& [version, fixed] : cases)
    {
        m_simulation.SetReplayVersion(version);
        EXPECT_EQ(m_simulation.IsFixedLanding(), fixed);
    }
}

TEST(StateChecksum, FoldsTheSumsLowestByte)
{
    const std::pair<long double, uint32_t> cases[] = {
        {0.0L, 6}, {1.0L, 6}, {static_cast<long double>(0.1f), 58}, {static_cast<long double>(123.456f), 35}};
    for (const auto& [sum, checksum] : cases)
        EXPECT_EQ(CMJumpSimulation::ChecksumOfSum(sum), checksum) << static_cast<double>(sum);
    for (int i = -500; i < 500; ++i)
        ASSERT_LE(CMJumpSimulation::ChecksumOfSum(static_cast<long double>(i) * 0.37L), 63u);
}

TEST(Distance, IsFlooredToTheCentimetre)
{
    EXPECT_EQ(CMJumpSimulation::DistanceForArc(0.0f), 0.0f);
    EXPECT_FLOAT_EQ(CMJumpSimulation::DistanceForArc(87.456f), 87.45f);
    EXPECT_FLOAT_EQ(CMJumpSimulation::DistanceForArc(87.459999f), 87.45f);
    EXPECT_FLOAT_EQ(CMJumpSimulation::DistanceForArc(120.0f), 120.0f);
}

TEST(Countdown, WaitsThenCountsTheLimit)
{
    CMCountdown countdown;
    EXPECT_EQ(countdown.GetLimit(), 10u);
    countdown.SetLimit(2);
    countdown.Reset();
    EXPECT_EQ(countdown.GetState(), CMCountdown::kWaiting);
    EXPECT_EQ(countdown.GetRemaining(), 2.0f);
    for (int i = 0; i < 76; ++i)
        countdown.Update(kDt);
    EXPECT_TRUE(countdown.IsRunning());
    for (int i = 0; i < 150; ++i)
        countdown.Update(kDt);
    EXPECT_TRUE(countdown.IsRunning());
    EXPECT_NEAR(countdown.GetRemaining(), 1.0f, 0.02f);
    for (int i = 0; i < 151; ++i)
        countdown.Update(kDt);
    EXPECT_TRUE(countdown.IsExpired());
    EXPECT_EQ(countdown.GetRemaining(), 0.0f);
    countdown.Stop();
    EXPECT_EQ(countdown.GetState(), CMCountdown::kStopped);
}

// A computer jumper never leaves the gate: the countdown runs out, the jump
// ends at once with distance 0 and five marks of 0, and the start event never
// comes.
TEST_F(JumpSimulation, ACpuJumperTimesOut)
{
    m_simulation.GetCountdown()->SetLimit(1);
    Prepare();
    CMCpuInput input;
    input.StartJump();
    bool started = false;
    bool timedOut = false;
    bool light = false;
    for (int i = 0; i < 300 && !m_simulation.IsFinished(); ++i)
    {
        input.BeginFrame(1);
        input.Sample(kDt);
        m_simulation.Step(kDt, input.GetVerticalDelta(), input.GetHorizontalDelta(), input.GetLeftButton(),
                          input.GetRightButton());
        started = started || m_simulation.TakeEvent(CMJumpSimulation::kEventStart);
        timedOut = timedOut || m_simulation.TakeEvent(CMJumpSimulation::kEventTimeout);
        light = light || m_simulation.TakeEvent(CMJumpSimulation::kEventStartLight);
    }
    EXPECT_TRUE(timedOut);
    EXPECT_FALSE(started);
    EXPECT_TRUE(light);
    EXPECT_TRUE(m_simulation.IsTimedOut());
    EXPECT_TRUE(m_simulation.IsFinished());
    EXPECT_EQ(m_simulation.GetDistance(), 0.0f);
    EXPECT_EQ(m_simulation.GetPhase(), 0);
    EXPECT_TRUE(m_simulation.IsAtStart());
    m_simulation.Step(kDt, 0, 0, false, false);
    EXPECT_TRUE(m_simulation.IsScored());
    for (int i = 0; i < kJudgeCount; ++i)
        EXPECT_EQ(m_simulation.GetJudge(i)->GetMark(), 0.0f);
    // Meter value x (0 - K) + 60 is far below 0.
    EXPECT_EQ(m_simulation.GetPoints(), 0.0f);
    EXPECT_FALSE(m_simulation.TakeEvent(CMJumpSimulation::kEventTimeout));
}

// Buttons held since the start never arm the take-off; a jumper who passes
// the edge without pushing goes straight to the landing with every judge's
// landing preparation at 5.
TEST_F(JumpSimulation, TheEdgePassedWithoutAPushIsAMissedTakeoff)
{
    Prepare(20);
    EXPECT_EQ(m_simulation.GetTakeoffSpeed(), -1.0f);
    int32_t phase = 0;
    int steps = 0;
    while (m_simulation.GetPhase() < 4 && steps < 30 * 150)
    {
        Step(1, true, false);
        ++steps;
        ASSERT_NE(m_simulation.GetPhase(), 2) << "a take-off without the buttons released once";
        phase = m_simulation.GetPhase();
    }
    ASSERT_EQ(phase, 4);
    EXPECT_EQ(m_simulation.GetPoseSet(), 4);
    EXPECT_EQ(m_simulation.GetHeadAngle(), 0.6f);
    EXPECT_EQ(m_simulation.GetLandingCommandTime(), m_simulation.GetTime());
    for (int i = 0; i < kJudgeCount; ++i)
        EXPECT_EQ(m_simulation.GetJudge(i)->GetLandingPreparationValue(), 5.0f);
    EXPECT_GE(m_simulation.GetTakeoffSpeed(), 0.0f);
}

TEST(InterpolatePlanar, TurnsInThePlaneAndMovesZLinearly)
{
    // A quarter turn halfway: 45 degrees, length between the two.
    const CMVector3 half = CMJumpSimulation::InterpolatePlanar(CMVector3(1, 0, 2), CMVector3(0, 3, 4), 0.5f);
    EXPECT_NEAR(half.x, 2.0f * std::sqrt(0.5f), 1e-5f);
    EXPECT_NEAR(half.y, 2.0f * std::sqrt(0.5f), 1e-5f);
    EXPECT_NEAR(half.z, 3.0f, 1e-6f);
    // Parallel parts interpolate linearly, and z comes back 0.
    const CMVector3 straight =
        CMJumpSimulation::InterpolatePlanar(CMVector3(1, 1, 2), CMVector3(3, 3, 4), 0.25f);
    EXPECT_EQ(straight, CMVector3(1.5f, 1.5f, 0.0f));
    // Nearly parallel: no division by a vanishing sine.
    const CMVector3 close =
        CMJumpSimulation::InterpolatePlanar(CMVector3(1, 0, 0), CMVector3(2, 1e-7f, 0), 0.5f);
    EXPECT_TRUE(jumptest::IsFinite(close));
    EXPECT_NEAR(close.x, 1.5f, 1e-5f);
    EXPECT_EQ(CMJumpSimulation::Sine(0.5f), std::sin(0.5f));
}

// A body value that stops being finite, or a body faster than 200 m/s, ends
// the jump with the last good state: fallen, finished, scored with every
// mark 0; later steps only count.
TEST_F(JumpSimulation, ABrokenBodyEndsTheJumpWithItsLastGoodState)
{
    for (const double speed : {std::numeric_limits<double>::quiet_NaN(), 500.0})
    {
        Prepare();
        Step(20);
        const dBodyID pelvis = m_simulation.GetJumperBody()->GetPartBody(Body::kPelvis);
        const CMVector3 before = jumptest::BodyPosition(pelvis);
        dBodySetLinearVel(m_simulation.GetJumperBody()->GetPartBody(Body::kLeftHand), speed, 0.0, 0.0);
        Step(1);
        EXPECT_TRUE(m_simulation.IsBroken());
        EXPECT_EQ(m_simulation.GetPhase(), 6);
        EXPECT_TRUE(m_simulation.IsFinished());
        EXPECT_TRUE(m_simulation.IsScored());
        EXPECT_EQ(m_simulation.GetDistance(), 0.0f);
        EXPECT_EQ(m_simulation.GetStyleMarksSum(), 0.0f);
        EXPECT_EQ(jumptest::BodyPosition(pelvis), before);
        for (int part = 0; part < Body::kPartCount; ++part)
            EXPECT_TRUE(
                jumptest::IsFinite(jumptest::BodyVelocity(m_simulation.GetJumperBody()->GetPartBody(part))));
        const uint32_t steps = m_simulation.GetStepCount();
        Step(3);
        EXPECT_EQ(m_simulation.GetStepCount(), steps + 3);
        EXPECT_EQ(jumptest::BodyPosition(pelvis), before);
        EXPECT_LE(m_simulation.GetStateChecksum(), 63u);
    }
}

TEST_F(JumpSimulation, EventsAreTakenOnce)
{
    m_simulation.RaiseEvent(CMJumpSimulation::kEventBodyHit);
    EXPECT_TRUE(m_simulation.TakeEvent(CMJumpSimulation::kEventBodyHit));
    EXPECT_FALSE(m_simulation.TakeEvent(CMJumpSimulation::kEventBodyHit));
    Prepare();
    // The start light comes once, after 0.4 s.
    Step(60);
    EXPECT_FALSE(m_simulation.TakeEvent(CMJumpSimulation::kEventStartLight));
    Step(2);
    EXPECT_TRUE(m_simulation.TakeEvent(CMJumpSimulation::kEventStartLight));
    Step(30);
    EXPECT_FALSE(m_simulation.TakeEvent(CMJumpSimulation::kEventStartLight));
}

// A hill whose take-off face cannot be built (a full load refuses it; a
// partial one, as the information screens make, still gives its profiles)
// fails the new jump, and the jump before it goes on in its own world.
TEST_F(JumpSimulation, AHillWithoutTakeOffFaceLeavesThePreviousJump)
{
    const std::string text = jumptest::Replaced(jumptest::kSmallHill, "s=\"3\"", "s=\"0.1\"");
    const std::unique_ptr<CMHill> low = jumptest::LoadHillTextPartly(text);
    Prepare();
    Step(30);
    const CMPhysicsWorld* world = m_simulation.GetWorld();
    const CMJumperBody* body = m_simulation.GetJumperBody();
    const uint32_t steps = m_simulation.GetStepCount();
    const float time = m_simulation.GetTime();
    const CMVector3 before = jumptest::BodyPosition(body->GetPartBody(Body::kPelvis));

    m_simulation.SetHill(low.get());
    hvr4test::ExpectThrowWithMessage<CMExceptionInvalidData>([&] { m_simulation.Prepare(10, 12, 0); },
                                                             u"Invalid take-off geometry.");
    m_simulation.SetHill(&jumptest::SmallHill());
    EXPECT_EQ(m_simulation.GetWorld(), world);
    EXPECT_EQ(m_simulation.GetJumperBody(), body);
    EXPECT_EQ(m_simulation.GetStepCount(), steps);
    EXPECT_EQ(m_simulation.GetTime(), time);
    EXPECT_EQ(jumptest::BodyPosition(body->GetPartBody(Body::kPelvis)), before);
    Step(30);
    EXPECT_EQ(m_simulation.GetStepCount(), steps + 30);
    EXPECT_TRUE(jumptest::IsFinite(jumptest::BodyPosition(body->GetPartBody(Body::kPelvis))));
    // The next jump on a sound hill starts afresh.
    Prepare();
    EXPECT_EQ(m_simulation.GetStepCount(), 0u);
    EXPECT_NE(m_simulation.GetJumperBody(), nullptr);
}
