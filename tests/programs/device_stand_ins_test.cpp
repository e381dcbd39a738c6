/*
 * Checks what a render device does without a window or graphics context: the sizes and scales it
 * reports, its frame calls as harmless no-ops, the filtering setting and the error from a failed
 * start. Each test makes its own device, and none gets one through Init successfully.
 */
#include <cstdlib>

#include <gtest/gtest.h>

#include "core/exception.h"
#include "core/guid.h"
#include "engine/app/main_window_link.h"
#include "engine/app/window_manager.h"
#include "engine/graphics/render_device.h"
#include "engine/scene/model_cache.h"
#include "engine/sprites/cursor.h"
#include "tests/engine/graphics_test_support.h"
#include "tests/jumpers/figure_test_support.h"
#include "tests/support/expect_message.h"
#include "tests/support/temp_folder.h"

namespace
{

TEST(RenderDevice, BeforeInitItDescribesTheVirtualScreen)
{
    CMRenderDevice device;
    EXPECT_EQ(device.GetBackBufferWidth(), 1280u);
    EXPECT_EQ(device.GetBackBufferHeight(), 960u);
    EXPECT_EQ(device.GetVirtualWidth(), 1280u);
    EXPECT_EQ(device.GetVirtualHeight(), 960u);
    EXPECT_EQ(device.GetUiScale(), 1.0f);
    EXPECT_EQ(device.GetHalfwayUiScale(), 1.0f);
    EXPECT_TRUE(device.HandleDeviceState(false));
    ASSERT_NE(device.GetCursor(), nullptr);
    // Without a context nothing is drawn, and nothing fails.
    device.BeginRenderThread();
    // Zero is the expected result even though no context was ever made.
    EXPECT_EQ(device.RenderFrame(), 0);
    device.EndRenderThread();
}

TEST(RenderDevice, TextureFilteringSetsTheDefaultLodBias)
{
    CMRenderDevice device;
    // Pairs a filtering index with its expected bias: 0 gives -1.0, 1 gives -0.5, and both 2 and 4
    // give 0.0.
    const struct
    {
        uint32_t index;
        float bias;
    } cases[] = {{0, -1.0f}, {1, -0.5f}, {2, 0.0f}, {4, 0.0f}};
    for (const auto& c : cases)
    {
        device.SetTextureFiltering(c.index);
        EXPECT_EQ(device.GetTextureFiltering(), c.index);
        // Read through the class, not the device, so the bias set by one device is visible without
        // it.
        EXPECT_EQ(CMRenderDevice::GetDefaultMipLodBias(), c.bias);
    }
}

TEST(RenderDevice, InitWithoutAWindowFails)
{
    CMRenderDevice device;
    // The null first argument is the missing window; both the exception type and its text are
    // expected.
    hvr4test::ExpectThrowWithMessage<CMExceptionGraphicsCreateDevice>(
        [&] { device.Init(nullptr, CMGuid(), "", "", 1280, 960, 22, 0, false, true, true, 1280, 960); },
        u"Could not create the graphics device.");
}

} // namespace
