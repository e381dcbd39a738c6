// The input sources: mouse samples spread over a frame's steps, the freeze
// switch, replay frames and the computer jumper.
#include "jump/jumper_input.h"

#include <gtest/gtest.h>

#include "engine/app/mouse.h"
#include "jump/replay.h"

namespace
{

// A clock the test moves by hand.
struct TestClock
{
    uint32_t now = 0;
    CMTimeSource Source()
    {
        return [this] { return now; };
    }
};

class MouseInput : public ::testing::Test
{
protected:
    MouseInput() { m_mouse.Init(10000); }
    ~MouseInput() override { SetInputFrozen(false); }

    CMMouse m_mouse;
    TestClock m_clock;
};

} // namespace

TEST(MotionToDelta, ScalesClampsAndTruncates)
{
    const std::pair<float, int8_t> cases[] = {{16.0f, 127}, {-16.1f, -128}, {0.1f, 0}, {-0.2f, -1},
                                              {1.0f, 8},    {-15.9f, -127}, {0.0f, 0}};
    for (const auto& [motion, delta] : cases)
        EXPECT_EQ(MotionToDelta(motion), delta) << motion;
}

// The events of a frame are spread over its steps by their time stamps.
TEST_F(MouseInput, SpreadsAFramesEventsOverItsSteps)
{
    CMMouseInput input(&m_mouse, m_clock.Source());
    m_clock.now = 1000;
    input.StartJump();
    m_mouse.AddRelativeMotion(0, 1, 1, 1004);
    m_mouse.AddRelativeMotion(0, 2, 0, 1008);
    m_mouse.AddRelativeMotion(0, 3, 0, 1012);
    m_clock.now = 1012;
    input.BeginFrame(3);
    input.Sample(0.0f);
    EXPECT_EQ(input.GetVerticalDelta(), 8);
    EXPECT_TRUE(input.GetLeftButton());
    EXPECT_FALSE(input.GetRightButton());
    input.Sample(0.0f);
    EXPECT_EQ(input.GetVerticalDelta(), 16);
    input.Sample(0.0f);
    EXPECT_EQ(input.GetVerticalDelta(), 24);
    EXPECT_EQ(input.GetHorizontalDelta(), 0);
    // No steps: the window stays.
    m_clock.now = 1020;
    input.BeginFrame(0);
    EXPECT_EQ(input.GetFrameStart(), 1000u);
    EXPECT_EQ(input.GetFrameEnd(), 1012u);
    EXPECT_EQ(input.GetStepIndex(), 3u);
    // A sample after a frame of no steps reads to the frame's end.
    m_mouse.AddRelativeMotion(0, 1, 0, 1011);
    input.Sample(0.0f);
    EXPECT_EQ(input.GetVerticalDelta(), 8);
}

// The window's times wrap at 32 bits: a frame across the wrap is spread as
// any other.
TEST_F(MouseInput, AWindowAcrossTheWrap)
{
    CMMouseInput input(&m_mouse, m_clock.Source());
    m_clock.now = 0xFFFFFFF8u;
    input.StartJump();
    m_mouse.AddRelativeMotion(0, 1, 0, 0xFFFFFFFCu);
    m_mouse.AddRelativeMotion(0, 2, 0, 4u);
    m_clock.now = 8;
    input.BeginFrame(2);
    EXPECT_EQ(input.GetFrameStart(), 0xFFFFFFF8u);
    input.Sample(0.0f);
    EXPECT_EQ(input.GetVerticalDelta(), 8);
    input.Sample(0.0f);
    EXPECT_EQ(input.GetVerticalDelta(), 16);
}

// While frozen the samples are zero and the events are dropped, so movements
// made meanwhile never reach a later step.
TEST_F(MouseInput, FrozenInputReadsZeroAndDropsEvents)
{
    CMMouseInput input(&m_mouse, m_clock.Source());
    input.StartJump();
    m_mouse.AddRelativeMotion(0, 5, 3, 0);
    m_clock.now = 10;
    input.BeginFrame(1);
    SetInputFrozen(true);
    EXPECT_TRUE(IsInputFrozen());
    input.Sample(0.0f);
    EXPECT_EQ(input.GetVerticalDelta(), 0);
    EXPECT_FALSE(input.GetLeftButton());
    EXPECT_EQ(m_mouse.GetQueuedEventCount(), 0u);
    SetInputFrozen(false);
    input.Sample(0.0f);
    EXPECT_EQ(input.GetVerticalDelta(), 0);
    EXPECT_FALSE(input.GetRightButton());
}

TEST(ReplayInput, PlaysTheFramesThenZeros)
{
    CMReplay replay;
    replay.AddFrame(-5, true, false, 17);
    replay.AddFrame(300, false, true, 64 + 3);
    EXPECT_EQ(replay.GetFrameCount(), 2u);
    EXPECT_EQ(replay.GetFrameDelta(0), -5);
    EXPECT_EQ(replay.GetFrameChecksum(0), 17u);
    // Only the low 8 bits of the delta and 6 bits of the checksum are kept.
    EXPECT_EQ(replay.GetFrameDelta(1), 44);
    EXPECT_EQ(replay.GetFrameChecksum(1), 3u);
    EXPECT_EQ(replay.GetFrames()[0], static_cast<uint16_t>((0xFB << 8) | (17 << 2) | 1));

    CMReplayInput input(&replay);
    EXPECT_EQ(input.GetReplay(), &replay);
    input.StartJump();
    input.Sample(0.0f);
    EXPECT_EQ(input.GetVerticalDelta(), -5);
    EXPECT_TRUE(input.GetLeftButton());
    input.Sample(0.0f);
    EXPECT_TRUE(input.GetRightButton());
    EXPECT_EQ(input.GetHorizontalDelta(), 0);
    input.Sample(0.0f);
    EXPECT_EQ(input.GetVerticalDelta(), 0);
    EXPECT_FALSE(input.GetRightButton());
    // Rewound, it plays again; without a replay it gives zeros.
    input.StartJump();
    input.Sample(0.0f);
    EXPECT_EQ(input.GetVerticalDelta(), -5);
    input.SetReplay(nullptr);
    input.Sample(0.0f);
    EXPECT_EQ(input.GetVerticalDelta(), 0);
    EXPECT_FALSE(input.GetLeftButton());
    replay.ClearFrames();
    EXPECT_EQ(replay.GetFrameCount(), 0u);
}

TEST(CpuInput, StaysStill)
{
    CMCpuInput input;
    input.StartJump();
    input.BeginFrame(4);
    input.Sample(1.0f / 150.0f);
    EXPECT_EQ(input.GetVerticalDelta(), 0);
    EXPECT_FALSE(input.GetLeftButton());
    EXPECT_FALSE(input.GetRightButton());
}
