/*
 * Checks how the list of sound drivers is built and searched. Entries come from three sources:
 * outputs passed in by the test, the outputs found by the default constructor, and single calls of
 * Add. Find returns the index of an entry, or -1 when neither the identifier nor the description
 * settles on one.
 */
#include "setup/sound_driver_list.h"

#include <cstdlib>

#include <gtest/gtest.h>

#include "tests/setup/setup_test_support.h"

namespace
{

using setup::CMSoundDriverList;

using setuptest::kNoSound;
const char kDefault[] = "00000000-0000-0000-0000-000000000000";

TEST(SetupSoundDrivers, WithoutOutputsOnlyNoSoundsIsListed)
{
    // MakeSoundDriverEntries supplies the "No sounds" entry itself, even for no outputs.
    const CMSoundDriverList list(platform::MakeSoundDriverEntries({}));
    ASSERT_EQ(list.GetCount(), 1);
    EXPECT_EQ(list.GetDriver(0).GetDescription(), "No sounds");
    EXPECT_EQ(list.GetDriver(0).GetGuidText(), kNoSound);
}

TEST(SetupSoundDrivers, UnderTheNullBackendNoSoundsDefaultAndNoOutput)
{
    const char* drivers = std::getenv("ALSOFT_DRIVERS");
    // The null check comes first because a std::string must not be built from a null pointer.
    ASSERT_TRUE(drivers != nullptr && std::string(drivers) == "null")
        << "run under ctest, which sets ALSOFT_DRIVERS=null";
    const CMSoundDriverList list;
    ASSERT_EQ(list.GetCount(), 3);
    EXPECT_EQ(list.GetDriver(0).GetGuidText(), kNoSound);
    EXPECT_EQ(list.GetDriver(1).GetDescription(), "Primary Sound Driver");
    EXPECT_EQ(list.GetDriver(1).GetGuidText(), kDefault);
    EXPECT_EQ(list.GetDriver(2).GetDescription(), "No Output");
    EXPECT_EQ(list.GetDriver(2).GetGuidText(), platform::ComputeAudioOutputGuidText("No Output"));
}

TEST(SetupSoundDrivers, AddWritesTheIdentifierText)
{
    // Starts truly empty, without "No sounds", so the two added drivers get indexes 0 and 1.
    CMSoundDriverList list(std::vector<platform::AudioOutput>{});
    // Each field is padded with zeros to its full width: 0x1A2B becomes 00001A2B and 0xC becomes
    // 000C. The first two of the eight bytes form the fourth group, 0102, and the other six the
    // last.
    const CMGuidValue value = {0x1A2B, 0xC, 0xD, {1, 2, 3, 4, 5, 6, 7, 8}};
    list.Add(&value, "Card");
    list.Add(nullptr, "Primary");
    ASSERT_EQ(list.GetCount(), 2);
    EXPECT_EQ(list.GetDriver(0).GetGuidText(), "00001A2B-000C-000D-0102-030405060708");
    EXPECT_EQ(list.GetDriver(1).GetGuidText(), kDefault);
}

TEST(SetupSoundDrivers, FindTakesTheIdentifierTextThenAUniqueDescription)
{
    // "No sounds" takes index 0 ahead of these, so "Card" is at 2 and the twins at 3 and 4.
    const CMSoundDriverList list(platform::MakeSoundDriverEntries({
        {"Primary Sound Driver", kDefault, ""},
        {"Card", "1A2B3C4D-5E6F-7A8B-9C0D-1E2F3A4B5C6D", "Card"},
        {"Twin", "AAAAAAAA-0000-0000-0000-000000000001", "Twin"},
        {"Twin", "AAAAAAAA-0000-0000-0000-000000000002", "Twin #2"},
    }));
    const std::string unknown = "5E0B41C6-2DA6-4C8E-9D07-3B4A4C1FDE21";
    struct Case
    {
        const char* what;
        std::string guid;
        const char* description;
        int32_t found;
    };
    // The first case shows that the identifier wins: "Card" alone would give 2, but the text
    // belongs to entry 4.
    const Case cases[] = {
        {"identifier", "AAAAAAAA-0000-0000-0000-000000000002", "Card", 4},
        {"no sound", kNoSound, "", 0},
        {"unique description", unknown, "Card", 2},
        {"description of two drivers", unknown, "Twin", -1},
        {"description compared exactly", unknown, "card", -1},
        // A lower-case copy is another text: the description decides.
        {"lower-case identifier, unique description", "1a2b3c4d-5e6f-7a8b-9c0d-1e2f3a4b5c6d", "Card", 2},
        {"lower-case identifier, shared description", "aaaaaaaa-0000-0000-0000-000000000001", "Twin", -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(list.Find(c.guid, c.description), c.found) << c.what;
    EXPECT_EQ(CMSoundDriverList(std::vector<platform::AudioOutput>{}).Find(kNoSound, "No sounds"), -1);
}

} // namespace
