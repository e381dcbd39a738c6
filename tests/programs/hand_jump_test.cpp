// A hand's plan of mouse motion and clicks flown through the jump's own mouse
// input, with the frames paced as a test chooses: the time-stamped mouse, the
// mouse input that spreads a frame's events over its steps, the simulation.
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "tests/support/hand_flight.h"
#include "tests/support/hand_plans.h"
#include "tests/support/ode_environment.h"

HVR4_ODE_TEST_ENVIRONMENT

namespace
{

using hvr4test::FlyHand;
using hvr4test::HandJump;

// The hand of the process test on the normal hill: the start click, the
// take-off click 0.3 s before the edge, the lean as a pull toward the player
// (a quick one at the edge, then a steady one against the lean's drift),
// the landing click half a second before the skis meet the slope.
constexpr const char* kLindvikaHand =
    "0 press, 100 release, 5260 press, 5360 release, 5580 move 0 37 1000, 6580 move 0 60 3000, 8200 press, "
    "8300 release";

// Five frames a second give the simulation the same hand as sixty: the
// events of a long frame are spread over its steps by their time stamps.
TEST(HandJump, FiveFramesASecondFlyAsSixty)
{
    const HandJump fast = FlyHand(u"Lindvika-HS104-NOR", kLindvikaHand, 16, 303);
    const HandJump slow = FlyHand(u"Lindvika-HS104-NOR", kLindvikaHand, 200, 303);
    for (const HandJump* jump : {&fast, &slow})
    {
        EXPECT_TRUE(jump->scored);
        EXPECT_FALSE(jump->fallen);
        // K 93.
        EXPECT_GE(jump->distance, 73.0f);
    }
    EXPECT_NEAR(slow.edgeTime, fast.edgeTime, 0.02f);
    EXPECT_NEAR(slow.commandTime, fast.commandTime, 0.02f);
    EXPECT_NEAR(slow.touchdownTime, fast.touchdownTime, 0.2f);
    EXPECT_NEAR(slow.distance, fast.distance, 3.0f);
    EXPECT_NEAR(slow.maxLean, fast.maxLean, 0.05f);
}

// The hand of the process tests, timed by what it sees coming (the edge, the
// slope), lands standing beyond K - 20 on every built-in hill, in gusts of
// several seeds, at sixty frames a second and at five.
TEST(HandJump, TheHandLandsBeyondKMinus20OnEveryBuiltinHill)
{
    for (int i = 0; i < hvr4test::kBuiltinHillHandCount; ++i)
    {
        const hvr4test::BuiltinHillHand& hand = hvr4test::BuiltinHillHands()[i];
        const std::u16string hill(hand.hill, hand.hill + std::strlen(hand.hill));
        for (const uint32_t frameMs : {16u, 200u})
        {
            for (const uint32_t seed : {11u, 505u, 9001u})
            {
                const HandJump jump = FlyHand(hill.c_str(), hand.Plan(), frameMs, seed);
                EXPECT_TRUE(jump.scored) << hand.hill << " " << frameMs << " " << seed;
                EXPECT_FALSE(jump.fallen) << hand.hill << " " << frameMs << " " << seed;
                EXPECT_GE(jump.distance, hand.reach) << hand.hill << " " << frameMs << " " << seed;
            }
        }
    }
}

} // namespace
