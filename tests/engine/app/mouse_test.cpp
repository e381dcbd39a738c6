/*
 * Checks how the mouse collects relative motion and buttons and hands them out in two separate
 * ways. AddRelativeMotion feeds both a running sum, which UpdateFrame takes once per frame, and a
 * queue of stamped events, which ReadEvents consumes up to a given time. The getters then report
 * the result of the last UpdateFrame or ReadEvents, so a test has to make that call before it
 * looks at them. Most tests pass explicit time stamps to stay independent of the real clock.
 */
#include "engine/app/mouse.h"

#include <gtest/gtest.h>

#include "engine/app/clock.h"
#include "engine/app/input_devices.h"

namespace
{

// Bits of the button mask: bit 0 is read back with GetButton(0), bit 1 with GetButton(1).
constexpr uint32_t kLeft = 1;
constexpr uint32_t kRight = 2;

class MouseTest : public ::testing::Test
{
protected:
    // The argument is the queue limit that the first test runs into.
    MouseTest() { mouse.Init(10000); }
    CMMouse mouse;
};

} // namespace

TEST_F(MouseTest, QueueStopsAtItsLimitWhileFrameMotionCountsEverything)
{
    // Five events more than the queue holds. The frame sum still counts them: 10005 * 1 and 10005
    // * -2.
    for (int i = 0; i < 10005; ++i)
    {
        mouse.AddRelativeMotion(1, -2, 0, static_cast<uint32_t>(i));
    }
    EXPECT_EQ(mouse.GetQueuedEventCount(), 10000u);
    mouse.UpdateFrame();
    EXPECT_FLOAT_EQ(mouse.GetFrameMotionX(), 10005.0f);
    EXPECT_FLOAT_EQ(mouse.GetFrameMotionY(), -20010.0f);

    // The dropped events are not in the queue: only 10000 of motion is read.
    mouse.ReadEvents(20000);
    EXPECT_FLOAT_EQ(mouse.GetEventMotionX(), 10000.0f);
    EXPECT_EQ(mouse.GetQueuedEventCount(), 0u);
}

TEST_F(MouseTest, FrameMotionIsTakenOncePerFrame)
{
    mouse.AddRelativeMotion(3, 4, 0, 1);
    mouse.AddRelativeMotion(-1, 1, 0, 2);
    mouse.UpdateFrame();
    EXPECT_FLOAT_EQ(mouse.GetFrameMotionX(), 2.0f);
    EXPECT_FLOAT_EQ(mouse.GetFrameMotionY(), 5.0f);
    // Nothing came in since the last call, so the frame motion becomes 0 instead of keeping its
    // old value.
    mouse.UpdateFrame();
    EXPECT_FLOAT_EQ(mouse.GetFrameMotionX(), 0.0f);
    EXPECT_FLOAT_EQ(mouse.GetFrameMotionY(), 0.0f);
}

TEST_F(MouseTest, ReadEventsConsumesUpToTheGivenTimeInOrder)
{
    mouse.AddRelativeMotion(1, 10, 0, 100);
    mouse.AddRelativeMotion(2, 20, 0, 105);
    mouse.AddRelativeMotion(4, 40, 0, 110);
    // The limit is inclusive: the event stamped 105 is read (1 + 2 = 3), the one at 110 stays
    // queued.
    mouse.ReadEvents(105);
    EXPECT_FLOAT_EQ(mouse.GetEventMotionX(), 3.0f);
    EXPECT_FLOAT_EQ(mouse.GetEventMotionY(), 30.0f);
    EXPECT_EQ(mouse.GetQueuedEventCount(), 1u);
    // Event motion starts anew with each read, so this gives 4 and not 3 + 4.
    mouse.ReadEvents(200);
    EXPECT_FLOAT_EQ(mouse.GetEventMotionX(), 4.0f);
}

TEST_F(MouseTest, TimeStampsCompareAcrossTheWrap)
{
    mouse.AddRelativeMotion(1, 0, 0, 0xFFFFFFF0u);
    mouse.AddRelativeMotion(1, 0, 0, 0x00000004u);
    mouse.AddRelativeMotion(1, 0, 0, 0x00000009u);
    // 0xFFFFFFF0 lies 21 before 5 across the wrap and is read. A plain comparison would take it
    // for a later time and leave it queued.
    mouse.ReadEvents(0x00000005u);
    EXPECT_FLOAT_EQ(mouse.GetEventMotionX(), 2.0f);
    EXPECT_EQ(mouse.GetQueuedEventCount(), 1u);
}

TEST_F(MouseTest, ReadingBeforeEveryEventKeepsOnlyHeldButtons)
{
    mouse.AddRelativeMotion(0, 0, kLeft | kRight, 10);
    mouse.AddRelativeMotion(0, 0, kLeft, 20);
    mouse.ReadEvents(20);
    // This event also releases the left button, but it lies after the next read time and must not
    // take effect yet.
    mouse.AddRelativeMotion(5, 5, 0, 50);

    // No event is due. The motion drops to 0, the left button stays held, and the right one,
    // released at 20, is no longer reported.
    mouse.ReadEvents(30);
    EXPECT_FLOAT_EQ(mouse.GetEventMotionX(), 0.0f);
    EXPECT_FLOAT_EQ(mouse.GetEventMotionY(), 0.0f);
    EXPECT_TRUE(mouse.GetButton(0));
    EXPECT_FALSE(mouse.GetButton(1));
    EXPECT_EQ(mouse.GetQueuedEventCount(), 1u);
}

TEST_F(MouseTest, ClickBetweenTwoReadsCountsAsPressed)
{
    mouse.ReadEvents(5);
    mouse.AddRelativeMotion(0, 0, kRight, 10);
    mouse.AddRelativeMotion(0, 0, 0, 11);
    // Press and release fall into the same read. The button still counts as pressed for this read,
    // so that a quick click is not missed, and is up at the next one.
    mouse.ReadEvents(20);
    EXPECT_TRUE(mouse.GetButton(1));
    EXPECT_FALSE(mouse.GetButton(0));
    mouse.ReadEvents(30);
    EXPECT_FALSE(mouse.GetButton(1));
}

TEST_F(MouseTest, ClearEventsForgetsHeldButtons)
{
    mouse.AddRelativeMotion(0, 0, kLeft, 10);
    mouse.ReadEvents(10);
    EXPECT_TRUE(mouse.GetButton(0));
    mouse.AddRelativeMotion(0, 0, kLeft, 11);
    // Drops the queued event and also the held state from the earlier read, so the later read
    // finds no button down.
    mouse.ClearEvents();
    EXPECT_EQ(mouse.GetQueuedEventCount(), 0u);
    mouse.ReadEvents(100);
    EXPECT_FALSE(mouse.GetButton(0));
    mouse.AddRelativeMotion(0, 0, kLeft, 101);
    mouse.ReadEvents(101);
    EXPECT_TRUE(mouse.GetButton(0));
}

TEST_F(MouseTest, AcquireClearsTheButtonFlags)
{
    mouse.AddRelativeMotion(0, 0, kLeft, 10);
    mouse.ReadEvents(10);
    // Takes effect at once, and the next read does not bring the held button back.
    mouse.Acquire();
    EXPECT_FALSE(mouse.GetButton(0));
    mouse.ReadEvents(20);
    EXPECT_FALSE(mouse.GetButton(0));
}

TEST_F(MouseTest, SensitivityScalesFrameAndEventMotionButNotTheRawSum)
{
    EXPECT_FLOAT_EQ(mouse.GetSensitivity(), 1.0f);
    mouse.AddRelativeMotion(3, -4, 0, 10);
    // Set after the motion came in: the raw sum is scaled when taken.
    mouse.SetSensitivity(2.0f);
    EXPECT_FLOAT_EQ(mouse.GetSensitivity(), 2.0f);
    mouse.UpdateFrame();
    EXPECT_FLOAT_EQ(mouse.GetFrameMotionX(), 6.0f);
    EXPECT_FLOAT_EQ(mouse.GetFrameMotionY(), -8.0f);
    mouse.ReadEvents(10);
    EXPECT_FLOAT_EQ(mouse.GetEventMotionX(), 6.0f);
    EXPECT_FLOAT_EQ(mouse.GetEventMotionY(), -8.0f);
}

TEST_F(MouseTest, ButtonsOutsideTheFourAreNeverPressed)
{
    // Sets all 32 bits, yet only the indices 0 to 3 report a press.
    mouse.AddRelativeMotion(0, 0, 0xFFFFFFFFu, 10);
    mouse.ReadEvents(10);
    for (uint32_t i = 0; i < 4; ++i)
    {
        EXPECT_TRUE(mouse.GetButton(i)) << i;
    }
    EXPECT_FALSE(mouse.GetButton(4));
}

TEST_F(MouseTest, MotionIsStampedWithPreciseTime)
{
    const uint32_t before = PreciseTime();
    mouse.AddRelativeMotion(7, 0, 0);
    // One before the earliest possible stamp. This works even if before is 0, because stamps
    // compare across the wrap.
    mouse.ReadEvents(before - 1);
    EXPECT_FLOAT_EQ(mouse.GetEventMotionX(), 0.0f);
    mouse.ReadEvents(PreciseTime());
    EXPECT_FLOAT_EQ(mouse.GetEventMotionX(), 7.0f);
}

TEST(InputDevices, MouseExistsFromCreateUntilRelease)
{
    CMInputDevices input;
    EXPECT_EQ(input.GetMouse(), nullptr);
    input.Create();
    ASSERT_NE(input.GetMouse(), nullptr);
    input.GetMouse()->Init(10);
    input.Release();
    EXPECT_EQ(input.GetMouse(), nullptr);
}
