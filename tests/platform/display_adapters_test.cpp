/*
 * Checks what the settings side is told about displays and sound outputs. One part turns SDL pixel
 * formats into settings numbers; another lists the adapters of the running display and compares
 * them with the identities that the game's own listing gives. The video start is then tried with
 * no reachable server and with a screenless driver chosen through the environment. Listing works
 * with the video system down or up and leaves it as it was found, so the order of InitVideo,
 * listing and QuitVideo matters in these tests.
 */
#include "platform/display_adapters.h"

#include <cstdlib>
#include <vector>

#include <SDL.h>
#include <gtest/gtest.h>

#include "platform/audio_device.h"
#include "platform/main_window.h"
#include "tests/support/environment_override.h"

namespace
{

namespace format = platform::display_format;

TEST(DisplayAdapters, PixelFormatsWithASettingsNumber)
{
    struct Case
    {
        uint32_t sdl;
        uint32_t number;
    };
    // The last three rows expect 0, the answer for a format that has no settings number. ABGR8888
    // is among them: the same channel sizes in another order do not count as a match.
    const Case cases[] = {
        {SDL_PIXELFORMAT_ARGB8888, format::kA8R8G8B8},
        {SDL_PIXELFORMAT_XRGB8888, format::kX8R8G8B8},
        {SDL_PIXELFORMAT_ARGB2101010, format::kA2R10G10B10},
        {SDL_PIXELFORMAT_ARGB1555, format::kA1R5G5B5},
        {SDL_PIXELFORMAT_XRGB1555, format::kX1R5G5B5},
        {SDL_PIXELFORMAT_RGB565, format::kR5G6B5},
        {SDL_PIXELFORMAT_RGB24, 0},
        {SDL_PIXELFORMAT_ABGR8888, 0},
        {SDL_PIXELFORMAT_UNKNOWN, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(platform::DisplayFormatOfPixelFormat(c.sdl), c.number) << SDL_GetPixelFormatName(c.sdl);
    EXPECT_EQ(format::kX8R8G8B8, 22u);
    EXPECT_EQ(format::kA2R10G10B10, 35u);
}

class DisplayAdaptersOnScreen : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A skip in SetUp also keeps the test body from running, so a machine without a display
        // reports a skip and not a failure.
        if (std::getenv("DISPLAY") == nullptr)
            GTEST_SKIP() << "needs a display (./test runs the suite under Xvfb)";
    }
};

TEST_F(DisplayAdaptersOnScreen, TheVirtualScreenWithItsModeAndTheGamesContext)
{
    std::vector<platform::DisplayAdapter> adapters;
    ASSERT_TRUE(platform::EnumerateDisplayAdapters(adapters));
    // The listing leaves no video system running behind it.
    EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u);
    ASSERT_GE(adapters.size(), 1u);
    const platform::DisplayAdapter& first = adapters[0];
    EXPECT_TRUE(first.limits.opened);
    EXPECT_FALSE(first.limits.rendererName.empty());
    EXPECT_GE(first.limits.maxSamples, 4u) << "Mesa's software renderer offers 4 samples";
    EXPECT_GE(first.limits.maxAnisotropy, 2u);
    bool desktopListed = false;
    for (const platform::DisplayModeEntry& mode : first.modes)
    {
        // 0 is the conversion's answer for a format without a number, so a listed mode may not
        // carry it.
        EXPECT_NE(mode.format, 0u);
        // One mode has to match in both width and height; its position in the list does not
        // matter.
        desktopListed |=
            mode.width == first.identity.desktopWidth && mode.height == first.identity.desktopHeight;
    }
    EXPECT_TRUE(desktopListed) << "Xvfb lists its screen's size";

    // The game's own identity of the display.
    ASSERT_TRUE(platform::InitVideo());
    const std::vector<platform::AdapterIdentity> game = platform::ListAdapters();
    ASSERT_EQ(game.size(), adapters.size());
    // Entry 0 is compared with entry 0, so both listings must agree on the order of the displays
    // as well as on their texts.
    EXPECT_EQ(first.identity.guidText, game[0].guidText);
    EXPECT_EQ(first.identity.deviceName, game[0].deviceName);
    EXPECT_EQ(first.identity.description, game[0].description);
    // A running video system is left running.
    ASSERT_TRUE(platform::EnumerateDisplayAdapters(adapters));
    EXPECT_NE(SDL_WasInit(SDL_INIT_VIDEO), 0u);
    platform::QuitVideo();
}

TEST(VideoStart, NoDisplayServerIsAFailureNotAnInvisibleWindow)
{
    hvr4test::EnvironmentOverride environment;
    // SDL must have no other way to a screen: the X display named here has to be unreachable, and
    // the other two variables could lead it to Wayland or to a driver chosen by name.
    environment.Set("DISPLAY", ":4093");
    environment.Unset("WAYLAND_DISPLAY");
    environment.Unset("SDL_VIDEODRIVER");
    EXPECT_FALSE(platform::InitVideo());
    EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u);
    std::vector<platform::DisplayAdapter> adapters;
    EXPECT_FALSE(platform::EnumerateDisplayAdapters(adapters));
    EXPECT_TRUE(adapters.empty());
}

TEST(VideoStart, AScreenlessDriverNamedByTheUserIsTaken)
{
    hvr4test::EnvironmentOverride environment;
    environment.Set("SDL_VIDEODRIVER", "offscreen");
    ASSERT_TRUE(platform::InitVideo()) << SDL_GetError();
    EXPECT_STREQ(SDL_GetCurrentVideoDriver(), "offscreen");
    platform::QuitVideo();
}

TEST(SoundDriverEntries, NoSoundsComesFirst)
{
    // One output goes in and two entries come out, with the silent one put in front and the given
    // one moved to index 1.
    const std::vector<platform::AudioOutput> entries = platform::MakeSoundDriverEntries(
        {{"Primary Sound Driver", platform::kDefaultAudioOutputGuidText, ""}});
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].description, "No sounds");
    EXPECT_EQ(entries[0].guidText, "00000000-0000-0000-0000-000000000001");
    EXPECT_EQ(entries[0].deviceName, "");
    EXPECT_EQ(entries[1].description, "Primary Sound Driver");
    std::vector<platform::AudioOutput> listed;
    ASSERT_TRUE(platform::ListSoundDriverEntries(listed));
    // Only the first entry is checked, since the ones after it depend on the machine's sound
    // outputs.
    EXPECT_EQ(listed[0].description, "No sounds");
}

} // namespace
