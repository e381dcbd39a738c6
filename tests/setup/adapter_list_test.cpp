/*
 * Tests the display side of setup, from single formats up to the whole adapter list. The first
 * tests check format ranks and mode labels. The next ones fill one CMAdapterInfo by hand through
 * AddMode and SortModes. The last ones build a CMAdapterList from displays described with the
 * Display helper and check which displays and modes remain, their defaults, their names and how
 * Find picks one. Mode positions in the expected results are those after sorting, not those of the
 * input.
 */
#include "setup/adapter_list.h"

#include <cctype>

#include <gtest/gtest.h>

#include "tests/setup/setup_test_support.h"

namespace
{

using namespace setup;
using setuptest::Display;
namespace format = platform::display_format;

// The preference is a rank where the lower number wins, and FormatFromIndex is the way back from
// rank to format. Rank 6 stands for a format outside the six known ones, so both 0 and 75 get it.
TEST(DisplayFormats, PreferenceAndSlots)
{
    struct Case
    {
        uint32_t format;
        uint32_t preference;
        bool sixteenBit;
    };
    const Case cases[] = {
        {format::kA8R8G8B8, 0, false},
        {format::kX8R8G8B8, 1, false},
        {format::kA2R10G10B10, 2, false},
        {format::kA1R5G5B5, 3, true},
        {format::kX1R5G5B5, 4, true},
        {format::kR5G6B5, 5, true},
        {0, 6, false},
        {75, 6, false},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(FormatPreference(c.format), c.preference) << c.format;
        EXPECT_EQ(IsSixteenBitFormat(c.format), c.sixteenBit) << c.format;
        // Rank 6 is shared by unknown formats and has no way back, so only ranks 0 to 5 are turned
        // into a format again.
        if (c.preference < 6)
            EXPECT_EQ(FormatFromIndex(c.preference), c.format);
    }
    EXPECT_EQ(FormatFromIndex(6), 0u);
    // The bound has to hold over the whole unsigned range, not just for the first index past the
    // end.
    EXPECT_EQ(FormatFromIndex(0xFFFFFFFF), 0u);
}

// The ratio is width and height divided by their greatest common divisor, without rounding to a
// familiar shape. 1680 and 1050 share 210, which gives 8:5 rather than 16:10, and 1366 and 768
// share only 2, which gives 683:384.
TEST(DisplayModes, LabelsGiveTheReducedRatio)
{
    struct Case
    {
        uint32_t width;
        uint32_t height;
        const char* label;
    };
    const Case cases[] = {
        {800, 600, "800 x 600 (4:3)"},      {1280, 1024, "1280 x 1024 (5:4)"},
        {1680, 1050, "1680 x 1050 (8:5)"},  {1366, 768, "1366 x 768 (683:384)"},
        {1920, 1080, "1920 x 1080 (16:9)"}, {1024, 1024, "1024 x 1024 (1:1)"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CMDisplayMode(c.width, c.height).GetLabel(), c.label);
    EXPECT_EQ(GreatestCommonDivisor(1366, 768), 2u);
    // With one number zero the other is the divisor, which is where Euclid's algorithm ends.
    EXPECT_EQ(GreatestCommonDivisor(7, 0), 7u);
}

// A mode has one slot for a 16-bit format and one for a 32-bit format. Within a slot the lower
// preference number wins, and the winner keeps the flags it was added with. X8R8G8B8 has rank 1
// and A2R10G10B10 rank 2, so X8R8G8B8 and its flags 5 remain in either order.
TEST(AdapterInfo, EachSlotKeepsItsBestFormatWhicheverCameFirst)
{
    struct Case
    {
        const char* what;
        uint32_t first;
        uint32_t firstFlags;
        uint32_t second;
        uint32_t secondFlags;
        uint32_t kept16;
        uint32_t flags16;
        uint32_t kept32;
        uint32_t flags32;
    };
    const Case cases[] = {
        {"X8R8G8B8 then A2R10G10B10", format::kX8R8G8B8, 5, format::kA2R10G10B10, 1, 0, 0, format::kX8R8G8B8,
         5},
        {"A2R10G10B10 then X8R8G8B8", format::kA2R10G10B10, 1, format::kX8R8G8B8, 5, 0, 0, format::kX8R8G8B8,
         5},
        {"R5G6B5 then X1R5G5B5", format::kR5G6B5, 0, format::kX1R5G5B5, 1, format::kX1R5G5B5, 1, 0, 0},
        {"X1R5G5B5 then R5G6B5", format::kX1R5G5B5, 1, format::kR5G6B5, 0, format::kX1R5G5B5, 1, 0, 0},
        {"one of each slot", format::kR5G6B5, 4, format::kA8R8G8B8, 1, format::kR5G6B5, 4, format::kA8R8G8B8,
         1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        CMAdapterInfo adapter("id", "name", "device");
        adapter.AddMode(1024, 768, c.first, c.firstFlags);
        adapter.AddMode(1024, 768, c.second, c.secondFlags);
        // Both calls gave the same size, so they must fold into one mode. The check stops the test
        // here because the lines below read mode 0.
        ASSERT_EQ(adapter.GetModeCount(), 1);
        const CMDisplayMode& mode = adapter.GetMode(0);
        EXPECT_EQ(mode.Get16BitFormat(), c.kept16);
        EXPECT_EQ(mode.Get16BitMultisample(), c.flags16);
        EXPECT_EQ(mode.Get32BitFormat(), c.kept32);
        EXPECT_EQ(mode.Get32BitMultisample(), c.flags32);
        // Format 0 marks an empty slot, and the Has methods must agree with it.
        EXPECT_EQ(mode.Has16BitFormat(), c.kept16 != 0);
        EXPECT_EQ(mode.Has32BitFormat(), c.kept32 != 0);
    }
}

// Sorting goes by width and then by height, so 1280 x 960 comes before 1280 x 1024 although it was
// added later.
TEST(AdapterInfo, SortsBySizeAndTheLargestIsTheDefault)
{
    CMAdapterInfo adapter("id", "name", "device");
    adapter.AddMode(1280, 1024, format::kX8R8G8B8, 0);
    adapter.AddMode(800, 600, format::kX8R8G8B8, 0);
    adapter.AddMode(1280, 960, format::kX8R8G8B8, 0);
    adapter.AddMode(1024, 768, format::kX8R8G8B8, 0);
    adapter.SortModes();
    ASSERT_EQ(adapter.GetModeCount(), 4);
    EXPECT_EQ(adapter.GetMode(0).GetLabel(), "800 x 600 (4:3)");
    EXPECT_EQ(adapter.GetMode(2).GetLabel(), "1280 x 960 (4:3)");
    EXPECT_EQ(adapter.GetMode(3).GetLabel(), "1280 x 1024 (5:4)");
    // No default was set by hand, so the last mode after sorting is the default.
    EXPECT_EQ(adapter.GetDefaultMode(), 3);
    EXPECT_EQ(adapter.FindMode(1024, 768), 1);
    // Both numbers must match exactly; -1 means that the size is not listed.
    EXPECT_EQ(adapter.FindMode(1024, 767), -1);
}

// Three of the seven entries fall away because they are narrower than 800 or lower than 600; 799 x
// 600 misses by one pixel. The two equal 1024 x 768 entries become one mode, and the two 800 x 600
// entries fill both slots of another, which leaves two modes.
TEST(AdapterList, ModesFrom800By600RefreshRatesFoldedAndFlagsFromTheContext)
{
    const CMAdapterList list({Display(0, "screen", "renderer", 1024, 768,
                                      {
                                          {1024, 768, format::kX8R8G8B8},
                                          {640, 480, format::kX8R8G8B8},
                                          {800, 480, format::kX8R8G8B8},
                                          {800, 600, format::kX8R8G8B8},
                                          {1024, 768, format::kX8R8G8B8}, // another refresh rate
                                          {799, 600, format::kR5G6B5},
                                          {800, 600, format::kR5G6B5},
                                      },
                                      2, 8)});
    ASSERT_EQ(list.GetCount(), 1);
    const CMAdapterInfo& adapter = list.GetAdapter(0);
    ASSERT_EQ(adapter.GetModeCount(), 2);
    EXPECT_EQ(adapter.GetMode(0).GetLabel(), "800 x 600 (4:3)");
    EXPECT_EQ(adapter.GetMode(0).Get16BitFormat(), format::kR5G6B5);
    EXPECT_EQ(adapter.GetMode(1).GetLabel(), "1024 x 768 (4:3)");
    EXPECT_EQ(adapter.GetMode(1).Get16BitFormat(), 0u);
    // Two samples at most: 2x only.
    EXPECT_EQ(adapter.GetMode(0).Get32BitMultisample(), kMultisample2);
    // The sample limit belongs to the display, so both depths get the same flags.
    EXPECT_EQ(adapter.GetMode(0).Get16BitMultisample(), kMultisample2);
    EXPECT_EQ(adapter.GetMaxAnisotropy(), 8u);
}

// A limit between two steps counts as the lower one: 3 samples give 2x only. From 4 samples on
// both flags are set, and 16 adds nothing more.
TEST(AdapterList, MultisampleFlagsFollowTheMostSamples)
{
    const uint32_t expected[] = {
        0, 0, kMultisample2, kMultisample2, kMultisample2 | kMultisample4, kMultisample2 | kMultisample4};
    const uint32_t samples[] = {0, 1, 2, 3, 4, 16};
    for (size_t i = 0; i < 6; ++i)
    {
        const CMAdapterList list(
            {Display(0, "screen", "r", 800, 600, {{800, 600, format::kA8R8G8B8}}, samples[i])});
        EXPECT_EQ(list.GetAdapter(0).GetMode(0).Get32BitMultisample(), expected[i]) << samples[i];
    }
}

// After sorting, the modes are 800 x 600, 1280 x 1024 and 1600 x 1200. A desktop of 1280 x 1024
// therefore gives position 1, and an unlisted 1366 x 768 gives the last position, 2.
TEST(AdapterList, TheDefaultModeIsTheDesktopSizeElseTheLargest)
{
    const std::vector<platform::DisplayModeEntry> modes = {
        {800, 600, format::kX8R8G8B8}, {1600, 1200, format::kX8R8G8B8}, {1280, 1024, format::kX8R8G8B8}};
    const CMAdapterList listed({Display(0, "screen", "r", 1280, 1024, modes)});
    EXPECT_EQ(listed.GetAdapter(0).GetDefaultMode(), 1);
    const CMAdapterList unlisted({Display(0, "screen", "r", 1366, 768, modes)});
    EXPECT_EQ(unlisted.GetAdapter(0).GetDefaultMode(), 2);
}

// Format 99 is not a known format, so an entry with it does not count as a mode. The third display
// stays because its other entry is usable, while the fourth has nothing left.
TEST(AdapterList, DisplaysWithoutModesOrContextAreLeftOut)
{
    platform::DisplayAdapter noContext = Display(1, "second", "r", 800, 600, {{800, 600, format::kX8R8G8B8}});
    noContext.limits.opened = false;
    const CMAdapterList list({
        Display(0, "small", "r", 640, 480, {{640, 480, format::kX8R8G8B8}}),
        noContext,
        Display(2, "third", "r", 800, 600, {{800, 600, 99}, {800, 600, format::kA8R8G8B8}}),
        Display(3, "odd formats only", "r", 800, 600, {{800, 600, 99}}),
    });
    ASSERT_EQ(list.GetCount(), 1);
    // This display was made with index 2 but is at position 0: positions in the list close up over
    // the displays left out.
    EXPECT_EQ(list.GetAdapter(0).GetDeviceName(), "third");
}

// An empty description or one of hyphens alone is replaced by a name that depends on the index, 0
// being the primary adapter. One other character is enough to keep the description, as "-=" shows.
TEST(AdapterList, NamesOfPlaceholderDescriptions)
{
    struct Case
    {
        const char* description;
        uint32_t index;
        const char* name;
    };
    const Case cases[] = {
        {"llvmpipe (LLVM 15.0.6, 256 bits)", 0, "llvmpipe (LLVM 15.0.6, 256 bits)"},
        {"", 0, "Primary Display Adapter"},
        {"", 1, "Unidentified Adapter"},
        {"-", 0, "Primary Display Adapter"},
        {"----", 2, "Unidentified Adapter"},
        {"--", 0, "Primary Display Adapter"},
        {"-=", 1, "-="},
        {"ab", 1, "ab"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MakeAdapterName(c.description, c.index), c.name) << c.description;
    const CMAdapterList list({Display(0, "a", "----", 800, 600, {{800, 600, format::kX8R8G8B8}}),
                              Display(1, "b", "----", 800, 600, {{800, 600, format::kX8R8G8B8}})});
    EXPECT_EQ(list.GetAdapter(0).GetName(), "Primary Display Adapter");
    EXPECT_EQ(list.GetAdapter(1).GetName(), "Unidentified Adapter");
}

// Find first wants the identifier and the device to match together. Failing that it takes the name
// with the device, but only if no other adapter has that name: "card" belongs to two displays, so
// it gives -1 even with the right device.
TEST(AdapterList, FindTakesTheIdentifierAndDeviceThenAUniqueName)
{
    const std::vector<platform::DisplayModeEntry> modes = {{800, 600, format::kX8R8G8B8}};
    const CMAdapterList list({Display(0, "screen", "card", 800, 600, modes),
                              Display(1, "screen", "card", 800, 600, modes),
                              Display(2, "side", "other card", 800, 600, modes)});
    // The index goes into the identifier, so this one belongs to the second display although the
    // first has the same device name.
    const std::string second = platform::ComputeAdapterGuidText("screen", 1);
    std::string lowerCase = second;
    // The cast to unsigned char is needed because std::tolower is undefined for negative values.
    for (char& c : lowerCase)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // Without a letter in the identifier the two texts would be equal, and the exact comparison
    // below would prove nothing.
    ASSERT_NE(lowerCase, second);
    const std::string unknown = "5E0B41C6-2DA6-4C8E-9D07-3B4A4C1FDE21";
    struct Case
    {
        const char* what;
        std::string identifier;
        const char* name;
        const char* device;
        int32_t found;
    };
    const Case cases[] = {
        {"identifier and device", second, "", "screen", 1},
        {"identifier of another device", second, "", "side", -1},
        {"unique name and device", unknown, "other card", "side", 2},
        {"name of two adapters", unknown, "card", "screen", -1},
        {"name of another device", unknown, "card", "side", -1},
        {"identifier compared exactly", lowerCase, "", "screen", -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(list.Find(c.identifier, c.name, c.device), c.found) << c.what;
    // The element type is written out because a list can also be built from a vector of adapter
    // pointers, and bare braces would fit either.
    EXPECT_EQ(CMAdapterList(std::vector<platform::DisplayAdapter>{}).Find(second, "card", "screen"), -1);
}

TEST(AdapterList, IdentifiersOfSameNamedDisplaysDifferSoTheFirstMatchIsTheOnly)
{
    // The game takes the last adapter with the stored identifier and device,
    // this list the first: the index in the identifier makes them one.
    const std::vector<platform::DisplayModeEntry> modes = {{800, 600, format::kX8R8G8B8}};
    std::vector<platform::DisplayAdapter> displays;
    for (uint32_t i = 0; i < 3; ++i)
        displays.push_back(Display(i, "screen", "card", 800, 600, modes));
    const CMAdapterList list(displays);
    for (int32_t i = 0; i < 3; ++i)
    {
        // The count includes the adapter itself, so 1 means that no other one shares its
        // identifier.
        int matches = 0;
        for (int32_t j = 0; j < 3; ++j)
            matches += list.GetAdapter(j).GetGuidText() == list.GetAdapter(i).GetGuidText();
        EXPECT_EQ(matches, 1);
        EXPECT_EQ(list.Find(list.GetAdapter(i).GetGuidText(), "card", "screen"), i);
    }
}

} // namespace
