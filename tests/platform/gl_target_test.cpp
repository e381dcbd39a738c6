#include "platform/gl_target.h"

#include <cstdlib>

#include <SDL.h>
#include <gtest/gtest.h>

#include "platform/main_window.h"

namespace
{

// Whether swaps wait for the display is what the driver granted, never only
// what was asked: Xvfb's software renderer, for one, refuses a swap interval.
TEST(GlTarget, WaitsForTheDisplayOnlyWhereTheDriverGrantsIt)
{
    if (std::getenv("DISPLAY") == nullptr && std::getenv("WAYLAND_DISPLAY") == nullptr)
        GTEST_SKIP() << "needs a display (./test runs the suite under Xvfb)";
    ASSERT_TRUE(platform::InitVideo());
    {
        platform::HiddenGlWindow window;
        ASSERT_TRUE(window.Create(64, 64));
        ASSERT_TRUE(window.MakeCurrent(true));
        EXPECT_EQ(window.WaitsForDisplay(), SDL_GL_GetSwapInterval() == 1);
        window.LeaveThread();
        ASSERT_TRUE(window.MakeCurrent(false));
        EXPECT_FALSE(window.WaitsForDisplay());
        window.LeaveThread();
    }
    platform::QuitVideo();
}

} // namespace
