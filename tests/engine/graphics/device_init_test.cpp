// The device made from the settings on the game's own window.
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "core/exception.h"
#include "core/guid.h"
#include "engine/graphics/render_device.h"
#include "platform/adapter_identity.h"
#include "platform/gl_device.h"
#include "platform/gl_target.h"
#include "platform/main_window.h"

namespace
{

// Gives each test an open window with a GL context and the identity of the first adapter listed.
// When a check in SetUp fails, the test body is skipped but TearDown still runs.
class DeviceInitTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(platform::InitVideo());
        window = std::make_unique<platform::MainWindow>();
        ASSERT_TRUE(window->Create("HVR4 test"));
        ASSERT_TRUE(window->CreateGlContext());
        adapters = platform::ListAdapters(window->GetRendererName());
        ASSERT_FALSE(adapters.empty());
        ASSERT_TRUE(adapterId.Parse(adapters[0].guidText));
    }
    void TearDown() override
    {
        // The window has to go before the video system it was made with. The tests' devices are
        // local and are gone by then.
        window.reset();
        platform::QuitVideo();
    }

    // Fixes everything but the adapter's identity and the antialiasing, the only settings these
    // tests vary.
    void Init(CMRenderDevice& device, const CMGuid& id, const std::string& description,
              const std::string& name, uint32_t antialiasing)
    {
        device.Init(window.get(), id, description, name, 320, 240, 22, antialiasing, false, true, true, 1280,
                    960);
    }

    std::unique_ptr<platform::MainWindow> window;
    std::vector<platform::AdapterIdentity> adapters;
    CMGuid adapterId;
};

TEST_F(DeviceInitTest, TheStoredAdapterIsFoundByIdentifierOrDescription)
{
    const platform::AdapterIdentity& adapter = adapters[0];
    {
        CMRenderDevice device;
        // The identifier alone is enough; the wrong description is not held against it.
        Init(device, adapterId, "another description", adapter.deviceName, 0);
        EXPECT_EQ(device.GetAdapterIndex(), adapter.index);
        EXPECT_EQ(device.GetBackBufferWidth(), 320u);
        EXPECT_EQ(device.GetBackBufferHeight(), 240u);
        EXPECT_NE(device.GetGraphicsDevice(), nullptr);
        EXPECT_NE(device.GetSpriteRenderer(), nullptr);
        EXPECT_TRUE(device.IsFullScreen());
    }
    {
        CMRenderDevice device;
        // With an empty identifier the description has to match instead.
        Init(device, CMGuid(), adapter.description, adapter.deviceName, 0);
        EXPECT_EQ(device.GetAdapterIndex(), adapter.index);
    }
    CMRenderDevice device;
    // The display name is needed as well: a matching description does not help when no display has
    // that name. An empty description below finds nothing either.
    EXPECT_THROW(Init(device, CMGuid(), adapter.description, "no such display", 0),
                 CMExceptionGraphicsAdapterNotFound);
    CMRenderDevice other;
    EXPECT_THROW(Init(other, CMGuid(), "", adapter.deviceName, 0), CMExceptionGraphicsAdapterNotFound);
}

TEST_F(DeviceInitTest, OnlyTwoAndFourSamplesAreTakenFromTheSettings)
{
    const struct
    {
        uint32_t setting;
        uint32_t samples;
    } cases[] = {{0, 0}, {1, 0}, {2, 2}, {4, 4}, {6, 0}, {8, 0}};
    for (const auto& c : cases)
    {
        CMRenderDevice device;
        Init(device, adapterId, "", adapters[0].deviceName, c.setting);
        // A setting other than 2 or 4 turns antialiasing off instead of being rounded, so 6 gives
        // 0 and not 4.
        EXPECT_EQ(device.GetAntialiasing(), c.samples) << c.setting;
    }
}

TEST_F(DeviceInitTest, TheDrawingThreadShowsFramesInTheWindow)
{
    CMRenderDevice device;
    Init(device, adapterId, "", adapters[0].deviceName, 4);
    device.BeginRenderThread();
    device.SetClearColour(0xFF336699u);
    EXPECT_EQ(device.RenderFrame(), CMRenderDevice::kFrameShown);
    std::vector<uint32_t> pixels;
    ASSERT_TRUE(device.GetGraphicsDevice()->ReadBackBuffer(pixels));
    ASSERT_EQ(pixels.size(), 320u * 240u);
    EXPECT_EQ(pixels[0], 0xFF336699u);
    // The first and the last pixel together show that the clear covered the whole 320 by 240
    // picture.
    EXPECT_EQ(pixels.back(), 0xFF336699u);
    // This thread must give up drawing before another one begins. The join below keeps the device
    // alive until that one has finished.
    device.EndRenderThread();
    // Drawing may start again on another thread.
    std::thread(
        [&]()
        {
            device.BeginRenderThread();
            device.SetClearColour(0xFF000000u);
            EXPECT_EQ(device.RenderFrame(), CMRenderDevice::kFrameShown);
            device.EndRenderThread();
        })
        .join();
}

TEST_F(DeviceInitTest, ADisplayThatRefusesTheGammaRampIsNoError)
{
    CMRenderDevice device;
    Init(device, adapterId, "", adapters[0].deviceName, 0);
    // Xvfb may or may not take a ramp; either way nothing fails.
    device.SetGamma(1.2f, 1.0f, 0.9f);
    EXPECT_TRUE(device.HandleDeviceState(true));
}

TEST(DeviceGammaTarget, AnInjectedRefusalReachesTheDeviceAsFalse)
{
    ASSERT_TRUE(platform::InitVideo());
    {
        // The inner scope destroys the devices and then the window before video is shut down.
        platform::HiddenGlWindow window;
        ASSERT_TRUE(window.Create(32, 32));
        platform::GlDevice device(window, 32, 32, 0, false);
        platform::GammaRamp ramp = CMRenderDevice::MakeGammaRamp(1.0f, 1.0f, 1.0f);
        // From here on the window refuses each ramp. The bare device reports that as false, while
        // the game's device carries on.
        window.InjectGammaFailure(true);
        EXPECT_FALSE(device.SetGammaRamp(ramp));
        // A device over that window ignores it.
        CMRenderDevice game;
        game.InitWithDevice(std::make_unique<platform::GlDevice>(window, 32, 32, 0, false), 22, false, 1280,
                            960);
        game.SetGamma(0.5f, 1.5f, 1.0f);
        EXPECT_NO_THROW(EXPECT_TRUE(game.HandleDeviceState(true)));
        // The requested brightness is kept even though the ramp was refused.
        EXPECT_EQ(game.GetBrightness(), 0.5f);
    }
    platform::QuitVideo();
}

} // namespace
