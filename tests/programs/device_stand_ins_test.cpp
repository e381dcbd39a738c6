#include <cstdlib>

#include <gtest/gtest.h>

#include "core/exception.h"
#include "core/guid.h"
#include "engine/app/main_window_link.h"
#include "engine/app/window_manager.h"
#include "engine/graphics/d3d_device.h"
#include "engine/sprites/cursor.h"
#include "frontend/game.h"
#include "tests/engine/graphics_test_support.h"

namespace
{

TEST(D3DDevice, BeforeInitItDescribesTheVirtualScreen)
{
    CMD3DDevice device;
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
    EXPECT_EQ(device.RenderFrame(), 0);
    device.EndRenderThread();
}

TEST(D3DDevice, TextureFilteringSetsTheDefaultLodBias)
{
    CMD3DDevice device;
    const struct
    {
        uint32_t index;
        float bias;
    } cases[] = {{0, -1.0f}, {1, -0.5f}, {2, 0.0f}, {4, 0.0f}};
    for (const auto& c : cases)
    {
        device.SetTextureFiltering(c.index);
        EXPECT_EQ(device.GetTextureFiltering(), c.index);
        EXPECT_EQ(CMD3DDevice::GetDefaultMipLodBias(), c.bias);
    }
}

TEST(D3DDevice, InitWithoutAWindowFails)
{
    CMD3DDevice device;
    EXPECT_THROW(device.Init(nullptr, CMGuid(), "", "", 1280, 960, 22, 0, false, true, true, 1280, 960),
                 CMExceptionD3DCreateDevice);
}

class NoWindowLink : public CMMainWindowLink
{
public:
    bool AskFrameQuestion() override { return false; }
    void PostThreadEnded() override {}
    bool MoveSystemCursor(uint32_t, uint32_t) override { return true; }
    std::string ReadClipboard() override { return std::string(); }
    bool WriteClipboard(const std::string&) override { return false; }
};

TEST(Game, CoversTheVirtualScreenAndShowsTheCursorForTheFirstScreen)
{
    NoWindowLink link;
    CMWindowManager windowManager(&link);
    // The game makes the hill scenes' light maps from the archive, in the
    // device's texture cache.
    windowManager.GetD3DDevice()->InitWithDevice(std::make_unique<gfxtest::RecordingDevice>(), 22, false,
                                                 1280, 960);
    const std::vector<uint32_t> grey(4, 0xFF808080u);
    const gfxtest::ArchiveScope archive({{u"Textures\\lightmap.png", gfxtest::Png(2, 2, grey)},
                                         {u"Textures\\lightmap-soft.png", gfxtest::Png(2, 2, grey)}});
    CMGame game(&windowManager);
    EXPECT_EQ(game.GetWidth(), 1280.0f);
    EXPECT_EQ(game.GetHeight(), 960.0f);
    EXPECT_FALSE(windowManager.GetD3DDevice()->GetCursor()->IsVisible());
    game.ShowStartupDownload();
    EXPECT_TRUE(windowManager.GetD3DDevice()->GetCursor()->IsVisible());
    ::unsetenv("HVR4_TEST_FRAME_ERROR");
    EXPECT_NO_THROW(game.Update());
    ::setenv("HVR4_TEST_FRAME_ERROR", "Frame failed.", 1);
    try
    {
        game.Update();
        ADD_FAILURE() << "no error";
    }
    catch (const CMException& error)
    {
        EXPECT_EQ(error.GetMessage(), u"Frame failed.");
    }
    ::unsetenv("HVR4_TEST_FRAME_ERROR");
}

} // namespace
