/*
 * Drives the setup dialog through its methods, without a window, and checks its lists, buttons,
 * messages and the settings file it leaves. FakeSources hands the dialog its adapters, sound
 * drivers and languages and records the messages it would show. The SetupDialog fixture sends the
 * settings file to a temporary folder through XDG_CONFIG_HOME. A test usually stores settings
 * first, then calls Open, which runs OnInitDialog and so reads them, then works the controls with
 * SelectItem and ClickButton and ends with OnOK. Sources and stored values must therefore be ready
 * before Open.
 */
#include "setup/setup_dialog.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "core/exception.h"
#include "platform/settings_store.h"
#include "setup/setup_exceptions.h"
#include "tests/setup/setup_test_support.h"
#include "tests/support/environment_override.h"
#include "tests/support/temp_folder.h"

namespace
{

using namespace setup;
namespace fs = std::filesystem;
namespace format = platform::display_format;

// Reads the bytes unchanged, so that two readings can be compared exactly. A file that cannot be
// opened gives an empty text.
std::string ReadText(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A mode with 4x also has 2x, matching the flags the adapter list makes from a sample limit.
constexpr uint32_t k2x = kMultisample2;
constexpr uint32_t k2x4x = kMultisample2 | kMultisample4;

using setuptest::kNoSound;
const char kCardGuid[] = "1A2B3C4D-5E6F-7A8B-9C0D-1E2F3A4B5C6D";
const char kAdapterA[] = "A1B5E9C5-63AA-DFB0-E56C-2BC7E0D09627";
const char kAdapterB[] = "0F0E0D0C-0B0A-0908-0706-050403020100";

// A format of 0 means that the mode has none of that depth, and the flags beside it are then
// ignored.
struct ModeSpec
{
    uint32_t width;
    uint32_t height;
    uint32_t format16;
    uint32_t flags16;
    uint32_t format32;
    uint32_t flags32;
};

// Builds an adapter directly, without a display description. The desktop size becomes the default
// mode if it is listed; otherwise the largest mode stays the default. Card B passes 0 x 0, which
// is never found, and so defaults to 1280 x 720.
CMCountedPtr<CMAdapterInfo> MakeAdapter(const char* guid, const char* name, const char* device,
                                        uint32_t anisotropy, const std::vector<ModeSpec>& modes,
                                        uint32_t desktopWidth, uint32_t desktopHeight)
{
    CMCountedPtr<CMAdapterInfo> adapter(new CMAdapterInfo(guid, name, device));
    adapter->SetMaxAnisotropy(anisotropy);
    for (const ModeSpec& mode : modes)
    {
        // Two calls with the same size fill the two slots of one mode, so a ModeSpec with both
        // formats still makes a single entry in the resolution list.
        if (mode.format16 != 0)
            adapter->AddMode(mode.width, mode.height, mode.format16, mode.flags16);
        if (mode.format32 != 0)
            adapter->AddMode(mode.width, mode.height, mode.format32, mode.flags32);
    }
    // Sorting has to come before the default is set, because the default is given as a position
    // and sorting moves the modes.
    adapter->SortModes();
    if (adapter->FindMode(desktopWidth, desktopHeight) >= 0)
        adapter->SetDefaultMode(adapter->FindMode(desktopWidth, desktopHeight));
    return adapter;
}

// The machine the dialog sees: two adapters with modes of every kind, three
// sound drivers and four languages in a program folder of its own; the
// settings file in a config folder of its own.
class FakeSources : public CMSetupSources
{
public:
    FakeSources()
    {
        // The tests depend on how these modes differ. On Card A, 800 x 600 has both depths, with
        // 4x in 32-bit only; 1024 x 768 is 32-bit only; 1280 x 1024 is 16-bit only; 1600 x 1200
        // stops at 2x; 1920 x 1080 has no multisampling. Card B has fewer modes and a lower
        // anisotropy. Changing an entry changes what several tests expect.
        adapters = {
            MakeAdapter(kAdapterA, "Card A", "screen", 16,
                        {
                            {800, 600, format::kR5G6B5, k2x, format::kX8R8G8B8, k2x4x},
                            {1024, 768, 0, 0, format::kX8R8G8B8, k2x4x},
                            {1280, 1024, format::kR5G6B5, k2x4x, 0, 0},
                            {1600, 1200, 0, 0, format::kA8R8G8B8, k2x},
                            {1920, 1080, 0, 0, format::kX8R8G8B8, 0},
                        },
                        1024, 768),
            MakeAdapter(
                kAdapterB, "Card B", "side", 2,
                {{800, 600, 0, 0, format::kX8R8G8B8, k2x4x}, {1280, 720, 0, 0, format::kX8R8G8B8, k2x4x}}, 0,
                0),
        };
        outputs = {{"Primary Sound Driver", "00000000-0000-0000-0000-000000000000", ""},
                   {"Card", kCardGuid, "Card"}};
        // Given out of order, so that a dialog showing them unsorted would fail.
        SetLanguages({"Deutsch", "English", "Suomi", "Old English"});
    }

    void SetLanguages(const std::vector<std::string>& names)
    {
        // The old folder goes first, or languages of an earlier call would remain. With no names
        // an empty folder is left, which is how a test gets a program without languages.
        fs::remove_all(m_program.Path() / "Data Files");
        fs::create_directories(m_program.Path() / "Data Files" / "Languages");
        for (const std::string& name : names)
            m_program.WriteFile("Data Files/Languages/" + name + ".lan", "");
    }

    std::unique_ptr<CMAdapterList> MakeAdapterList() override
    {
        // The switches are read at the time of the call, so a test can set them after making the
        // sources, as long as the dialog has not been opened yet.
        if (adaptersFail)
            throw CMExceptionAdapterList();
        return std::make_unique<CMAdapterList>(adapters);
    }
    std::unique_ptr<CMSoundDriverList> MakeSoundDriverList() override
    {
        if (driversFail)
            throw CMExceptionSoundEnumerate();
        // An empty outputs vector is not enough to get an empty driver list, because
        // MakeSoundDriverEntries still yields the "No sounds" entry. This switch goes around it.
        if (noDrivers)
            return std::make_unique<CMSoundDriverList>(std::vector<platform::AudioOutput>{});
        return std::make_unique<CMSoundDriverList>(platform::MakeSoundDriverEntries(outputs));
    }
    std::unique_ptr<CMLanguageList> MakeLanguageList() override
    {
        auto list = std::make_unique<CMLanguageList>();
        list->EnumerateFolder(m_program.Path().string());
        return list;
    }
    // Messages add up over several dialogs on the same sources, so a test that checks a later one
    // has to clear them first.
    void ShowMessage(const std::string& text) override { messages.push_back(text); }

    std::vector<CMCountedPtr<CMAdapterInfo>> adapters;
    std::vector<platform::AudioOutput> outputs;
    bool adaptersFail = false;
    bool driversFail = false;
    bool noDrivers = false;
    std::vector<std::string> messages;

private:
    hvr4test::TempFolder m_program;
};

class SetupDialog : public ::testing::Test
{
protected:
    // Runs before a test body starts, so the dialog and the helpers below agree on where the
    // settings file is.
    SetupDialog() { m_environment.Set("XDG_CONFIG_HOME", (m_config.Path() / "config").string()); }

    // Has to name the same file the dialog works out for itself; otherwise the tests would store
    // settings that the dialog never reads.
    fs::path SettingsFile() const
    {
        return m_config.Path() / "config" / "Quillaron" / "Hovarin" / "settings.conf";
    }
    std::unique_ptr<CMSettingsFile> Stored() { return OpenSettingsFile(SettingsFile().string(), true); }
    bool HasSettings() const { return fs::exists(SettingsFile()); }

    // Stores what an earlier OK stored: adapter A at 800 x 600.
    void StoreEarlierChoice()
    {
        auto key = Stored();
        // A failed ASSERT_TRUE leaves only this helper. The test goes on, already marked as
        // failed, with the remaining values unwritten.
        ASSERT_TRUE(key->WriteString("Video Adapter", kAdapterA));
        ASSERT_TRUE(key->WriteString("Video Name", "Card A"));
        ASSERT_TRUE(key->WriteString("Video Device", "screen"));
        ASSERT_TRUE(key->WriteDword("Video Width", 800));
        ASSERT_TRUE(key->WriteDword("Video Height", 600));
        ASSERT_TRUE(key->WriteDword("Video Format", format::kR5G6B5));
        ASSERT_TRUE(key->WriteDword("Video Antialiasing", 2));
        ASSERT_TRUE(key->WriteDword("Vertical Sync", 1));
        // Filtering is stored as a position in the list, so 2 means the third entry, "Anisotropic
        // x4".
        ASSERT_TRUE(key->WriteDword("Texture Filtering", 2));
        ASSERT_TRUE(key->WriteString("Audio Driver", "00000000-0000-0000-0000-000000000000"));
        ASSERT_TRUE(key->WriteString("Audio Name", "Primary Sound Driver"));
        ASSERT_TRUE(key->WriteString("Game Language", "Suomi"));
    }

    // The earlier choice with another mode.
    void StoreMode(uint32_t width, uint32_t height, uint32_t videoFormat)
    {
        // Must come first, as it writes a width, height and format of its own that are replaced
        // below. It also puts back values that an earlier case in a loop has changed.
        StoreEarlierChoice();
        auto key = Stored();
        ASSERT_TRUE(key->WriteDword("Video Width", width));
        ASSERT_TRUE(key->WriteDword("Video Height", height));
        ASSERT_TRUE(key->WriteDword("Video Format", videoFormat));
    }

    // Opens the dialog on the sources.
    std::unique_ptr<CMSetupDialog> Open(const std::string& argument = {})
    {
        // The preselected language is handed over before OnInitDialog because the language is
        // chosen there.
        auto dialog = std::make_unique<CMSetupDialog>(m_sources);
        dialog->SetPreselectedLanguage(argument);
        // EXPECT_TRUE is used since ASSERT_TRUE works only in functions that return nothing. On
        // failure it prints the first message the dialog gave.
        EXPECT_TRUE(dialog->OnInitDialog()) << (m_sources.messages.empty() ? "" : m_sources.messages[0]);
        return dialog;
    }

    static int32_t Selected(const CMSetupDialog& dialog, ListControl list)
    {
        return dialog.GetList(list).selection;
    }
    // A selection below zero means that nothing is chosen. It becomes "(none)", so the test fails
    // with a readable text instead of indexing out of range.
    static std::string SelectedText(const CMSetupDialog& dialog, ListControl list)
    {
        const CMListState& state = dialog.GetList(list);
        return state.selection >= 0 ? state.items[static_cast<size_t>(state.selection)]
                                    : std::string("(none)");
    }
    static bool Checked(const CMSetupDialog& dialog, ButtonControl button)
    {
        return dialog.GetButton(button).checked;
    }
    static bool Enabled(const CMSetupDialog& dialog, ButtonControl button)
    {
        return dialog.GetButton(button).enabled;
    }

    // Declared first and therefore destroyed last, after the sources and the environment override.
    hvr4test::TempFolder m_config;
    hvr4test::EnvironmentOverride m_environment;
    FakeSources m_sources;
};

TEST_F(SetupDialog, WithoutStoredSettingsTheDefaultsAreChosen)
{
    auto dialog = Open();
    EXPECT_EQ(dialog->GetList(ListControl::Adapter).items, (std::vector<std::string>{"Card A", "Card B"}));
    EXPECT_EQ(Selected(*dialog, ListControl::Adapter), 0);
    EXPECT_EQ(dialog->GetList(ListControl::Resolution).items,
              (std::vector<std::string>{"800 x 600 (4:3)", "1024 x 768 (4:3)", "1280 x 1024 (5:4)",
                                        "1600 x 1200 (4:3)", "1920 x 1080 (16:9)"}));
    // The desktop's size.
    EXPECT_EQ(SelectedText(*dialog, ListControl::Resolution), "1024 x 768 (4:3)");
    // 1024 x 768 has only a 32-bit format, so the 16-bit button is disabled and 32-bit is the only
    // possible choice.
    EXPECT_TRUE(Checked(*dialog, ButtonControl::Depth32));
    EXPECT_FALSE(Enabled(*dialog, ButtonControl::Depth16));
    EXPECT_TRUE(Checked(*dialog, ButtonControl::AntialiasingOff));
    // Enabled tells what the mode offers and checked what is chosen, so 4x can be picked although
    // antialiasing starts off.
    EXPECT_TRUE(Enabled(*dialog, ButtonControl::Antialiasing4x));
    EXPECT_TRUE(Checked(*dialog, ButtonControl::VerticalSyncOff));
    // The entries after "Trilinear" double from 2 up to the adapter's largest anisotropy. Card A's
    // 16 gives four of them, five entries in all.
    EXPECT_EQ(dialog->GetList(ListControl::TextureFiltering).items,
              (std::vector<std::string>{"Trilinear", "Anisotropic x2", "Anisotropic x4", "Anisotropic x8",
                                        "Anisotropic x16"}));
    EXPECT_EQ(Selected(*dialog, ListControl::TextureFiltering), 0);
    EXPECT_EQ(dialog->GetList(ListControl::AudioDriver).items,
              (std::vector<std::string>{"No sounds", "Primary Sound Driver", "Card"}));
    // The default is the first real output, which comes after "No sounds" at position 0.
    EXPECT_EQ(Selected(*dialog, ListControl::AudioDriver), 1);
    EXPECT_EQ(dialog->GetList(ListControl::Language).items,
              (std::vector<std::string>{"Deutsch", "English", "Old English", "Suomi"}));
    EXPECT_EQ(SelectedText(*dialog, ListControl::Language), "English");
    EXPECT_TRUE(m_sources.messages.empty());
    EXPECT_FALSE(HasSettings()) << "opening writes nothing";
}

TEST_F(SetupDialog, WithoutEnglishTheFirstLanguageAndWithoutOutputsNoSounds)
{
    m_sources.SetLanguages({"Suomi", "Deutsch"});
    m_sources.outputs.clear();
    auto dialog = Open();
    // "Deutsch" is first after sorting, although it was handed over second.
    EXPECT_EQ(SelectedText(*dialog, ListControl::Language), "Deutsch");
    EXPECT_EQ(SelectedText(*dialog, ListControl::AudioDriver), "No sounds");
    ASSERT_TRUE(dialog->OnOK());
    auto key = Stored();
    std::string text;
    // Choosing no sound is stored like any other driver, with an identifier and a name, rather
    // than by leaving the values out.
    EXPECT_TRUE(key->ReadString("Audio Driver", &text));
    EXPECT_EQ(text, kNoSound);
    EXPECT_TRUE(key->ReadString("Audio Name", &text));
    EXPECT_EQ(text, "No sounds");
}

TEST_F(SetupDialog, TheStoredChoiceIsRestored)
{
    StoreEarlierChoice();
    auto dialog = Open();
    EXPECT_EQ(SelectedText(*dialog, ListControl::Resolution), "800 x 600 (4:3)");
    // The stored R5G6B5 is a 16-bit format, so the 16-bit depth is chosen although the mode also
    // has a 32-bit format, whose button stays enabled.
    EXPECT_TRUE(Checked(*dialog, ButtonControl::Depth16));
    EXPECT_TRUE(Enabled(*dialog, ButtonControl::Depth32));
    EXPECT_TRUE(Checked(*dialog, ButtonControl::Antialiasing2x));
    // The 16-bit format of 800 x 600 allows 2 samples only.
    EXPECT_FALSE(Enabled(*dialog, ButtonControl::Antialiasing4x));
    EXPECT_TRUE(Checked(*dialog, ButtonControl::VerticalSyncOn));
    // The stored 2 is used as a position: 0 is "Trilinear", 1 is x2 and 2 is x4.
    EXPECT_EQ(SelectedText(*dialog, ListControl::TextureFiltering), "Anisotropic x4");
    EXPECT_EQ(SelectedText(*dialog, ListControl::AudioDriver), "Primary Sound Driver");
    EXPECT_EQ(SelectedText(*dialog, ListControl::Language), "Suomi");
}

// A stored 4 falls to 2x where the mode offers no more, and to off where it offers nothing. A
// number other than the known settings is not rounded: 3 turns antialiasing off even though 2x
// would be available.
TEST_F(SetupDialog, StoredAntialiasingFallsToWhatTheModeOffers)
{
    struct Case
    {
        const char* what;
        uint32_t width;
        uint32_t height;
        uint32_t stored;
        ButtonControl checked;
        bool twoEnabled;
        bool fourEnabled;
    };
    const Case cases[] = {
        {"4 on a mode of 2 samples", 1600, 1200, 4, ButtonControl::Antialiasing2x, true, false},
        {"4 without multisampling", 1920, 1080, 4, ButtonControl::AntialiasingOff, false, false},
        {"2 without multisampling", 1920, 1080, 2, ButtonControl::AntialiasingOff, false, false},
        {"4 where 4 is offered", 1024, 768, 4, ButtonControl::Antialiasing4x, true, true},
        {"3 is no setting", 1024, 768, 3, ButtonControl::AntialiasingOff, true, true},
        {"8 is no setting", 1024, 768, 8, ButtonControl::AntialiasingOff, true, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        StoreMode(c.width, c.height, format::kX8R8G8B8);
        // Replaces the 2 that StoreMode has just written as part of the earlier choice.
        ASSERT_TRUE(Stored()->WriteDword("Video Antialiasing", c.stored));
        auto dialog = Open();
        EXPECT_TRUE(Checked(*dialog, c.checked));
        // The request follows the button that ended up checked, not the stored number: a stored 4
        // on 1600 x 1200 is reported as 2.
        EXPECT_EQ(dialog->GetAntialiasingRequest(), c.checked == ButtonControl::Antialiasing4x   ? 4u
                                                    : c.checked == ButtonControl::Antialiasing2x ? 2u
                                                                                                 : 0u);
        EXPECT_TRUE(Enabled(*dialog, ButtonControl::AntialiasingOff));
        EXPECT_EQ(Enabled(*dialog, ButtonControl::Antialiasing2x), c.twoEnabled);
        EXPECT_EQ(Enabled(*dialog, ButtonControl::Antialiasing4x), c.fourEnabled);
    }
}

// A mode with a single depth forces that depth whatever was stored. With both, the stored format
// decides by its depth alone: X1R5G5B5 is not the format 800 x 600 has, yet it selects 16-bit. The
// unknown 75 is not a 16-bit format and so gives 32-bit.
TEST_F(SetupDialog, TheDepthFollowsTheFormatsOfTheMode)
{
    struct Case
    {
        const char* what;
        uint32_t width;
        uint32_t height;
        uint32_t storedFormat;
        bool sixteen;
        bool enabled16;
        bool enabled32;
    };
    const Case cases[] = {
        {"32-bit only, 16 stored", 1024, 768, format::kR5G6B5, false, false, true},
        {"16-bit only, 32 stored", 1280, 1024, format::kX8R8G8B8, true, true, false},
        {"both, 16 stored", 800, 600, format::kX1R5G5B5, true, true, true},
        {"both, another format stored", 800, 600, 75, false, true, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        StoreMode(c.width, c.height, c.storedFormat);
        auto dialog = Open();
        EXPECT_EQ(Checked(*dialog, ButtonControl::Depth16), c.sixteen);
        EXPECT_EQ(Checked(*dialog, ButtonControl::Depth32), !c.sixteen);
        EXPECT_EQ(Enabled(*dialog, ButtonControl::Depth16), c.enabled16);
        EXPECT_EQ(Enabled(*dialog, ButtonControl::Depth32), c.enabled32);
        EXPECT_EQ(dialog->GetDepthRequest(), c.sixteen ? 16u : 32u);
    }
}

TEST_F(SetupDialog, AModeNoLongerOfferedOpensOnTheDefaultsOfItsValues)
{
    // Card A has no 1280 x 800, so the dialog takes its default mode. The stored depth,
    // antialiasing and filtering are dropped along with the size, although 2x and "Anisotropic x4"
    // would both be available there.
    StoreMode(1280, 800, format::kR5G6B5);
    auto dialog = Open();
    EXPECT_EQ(SelectedText(*dialog, ListControl::Resolution), "1024 x 768 (4:3)");
    EXPECT_TRUE(Checked(*dialog, ButtonControl::Depth32));
    EXPECT_TRUE(Checked(*dialog, ButtonControl::AntialiasingOff));
    EXPECT_EQ(SelectedText(*dialog, ListControl::TextureFiltering), "Trilinear");
    // Values that do not belong to the mode stay.
    EXPECT_TRUE(Checked(*dialog, ButtonControl::VerticalSyncOn));
    EXPECT_EQ(SelectedText(*dialog, ListControl::Language), "Suomi");
}

// Spoils one stored value per case and checks that only what depends on it goes back to the
// default. Missing values, wrong types, wrong lengths and well-formed values that match nothing
// are covered.
TEST_F(SetupDialog, EachUnfitStoredValueTakesItsDefault)
{
    struct Case
    {
        const char* what;
        const char* name;
        uint32_t type; // 0: remove the value
        std::vector<uint8_t> data;
        ListControl list;
        const char* selected;
    };
    // Stored text ends with a zero byte, which is added here so that these cases fail because of
    // their type or content and not because of a missing end.
    auto text = [](const std::string& s)
    {
        std::vector<uint8_t> bytes(s.begin(), s.end());
        bytes.push_back(0);
        return bytes;
    };
    const std::vector<uint8_t> word7 = {7, 0, 0, 0};
    // Type 1 goes with text and type 4 with a word of four bytes, so three bytes are too short to
    // be read as a height. The filtering list has five entries, positions 0 to 4, and 7 lies
    // beyond it. Four bytes of 255 are -1 when read as signed, which a check against the upper end
    // alone would let through.
    const Case cases[] = {
        {"width stored as text", "Video Width", 1, text("800"), ListControl::Resolution, "1024 x 768 (4:3)"},
        {"height of three bytes", "Video Height", 4, {88, 2, 0}, ListControl::Resolution, "1024 x 768 (4:3)"},
        {"height missing", "Video Height", 0, {}, ListControl::Resolution, "1024 x 768 (4:3)"},
        {"filtering beyond the list", "Texture Filtering", 4, word7, ListControl::TextureFiltering,
         "Trilinear"},
        {"filtering of all ones",
         "Texture Filtering",
         4,
         {255, 255, 255, 255},
         ListControl::TextureFiltering,
         "Trilinear"},
        {"filtering stored as text", "Texture Filtering", 1, text("2"), ListControl::TextureFiltering,
         "Trilinear"},
        {"gone driver", "Audio Driver", 1, text("5E0B41C6-2DA6-4C8E-9D07-3B4A4C1FDE21"),
         ListControl::AudioDriver, "Primary Sound Driver"},
        {"driver of no bytes", "Audio Driver", 1, {}, ListControl::AudioDriver, "Primary Sound Driver"},
        {"gone language", "Game Language", 1, text("Klingon"), ListControl::Language, "English"},
        {"language stored as word", "Game Language", 4, word7, ListControl::Language, "English"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Written anew for each case, which undoes the damage of the one before. 1920 x 1080 is
        // not the default mode, so a restored resolution can be told apart from a default one.
        StoreMode(1920, 1080, format::kX8R8G8B8);
        // A gone driver must not be found by its description either.
        ASSERT_TRUE(Stored()->WriteString("Audio Name", "Some other card"));
        std::vector<platform::SettingValue> values;
        // The file is taken apart and put together again as typed values, because WriteString and
        // WriteDword could not store a value with a wrong length.
        ASSERT_TRUE(platform::ParseSettingsText(ReadText(SettingsFile()), values));
        std::vector<platform::SettingValue> changed;
        for (platform::SettingValue& value : values)
        {
            // Type 0 leaves the value out of the new file altogether.
            if (value.name == c.name && c.type == 0)
                continue;
            if (value.name == c.name)
            {
                value.type = c.type;
                value.data = c.data;
            }
            changed.push_back(value);
        }
        // The stream is a temporary that closes at the end of this statement, so the file is
        // complete before the dialog reads it.
        std::ofstream(SettingsFile(), std::ios::binary | std::ios::trunc)
            << platform::FormatSettingsText(changed);

        auto dialog = Open();
        // In these cases the width or height itself is spoiled, so 1920 x 1080 cannot be expected;
        // the general check below is skipped for them.
        const bool resolutionCase = c.list == ListControl::Resolution;
        EXPECT_EQ(SelectedText(*dialog, c.list), c.selected);
        // The other values are still taken.
        if (!resolutionCase)
            EXPECT_EQ(SelectedText(*dialog, ListControl::Resolution), "1920 x 1080 (16:9)");
        // The language case is left out here, since it expects "English" in place of the stored
        // "Suomi".
        if (c.list != ListControl::Language)
            EXPECT_EQ(SelectedText(*dialog, ListControl::Language), "Suomi");
        EXPECT_TRUE(Checked(*dialog, ButtonControl::VerticalSyncOn));
    }
}

TEST_F(SetupDialog, ADamagedFileOpensOnTheDefaults)
{
    StoreEarlierChoice();
    // A dword without digits makes the whole file count as damaged. The good values before it are
    // not used either, so vertical sync and the language also open on their defaults.
    std::ofstream(SettingsFile(), std::ios::binary | std::ios::app) << "\"Broken\"=dword:\n";
    auto dialog = Open();
    EXPECT_EQ(SelectedText(*dialog, ListControl::Resolution), "1024 x 768 (4:3)");
    EXPECT_TRUE(Checked(*dialog, ButtonControl::VerticalSyncOff));
    EXPECT_EQ(SelectedText(*dialog, ListControl::Language), "English");
    // OK replaces the damaged file with a whole one.
    ASSERT_TRUE(dialog->OnOK());
    // Opened again from disk, so this checks what OK wrote and not what the dialog holds.
    EXPECT_FALSE(Stored()->IsDamaged());
}

TEST_F(SetupDialog, TheAdapterIsFoundByIdentifierElseByItsUniqueName)
{
    StoreEarlierChoice();
    // This key stays open while dialogs are opened below. Its writes reach the file at once, so
    // each new dialog sees the values stored just before it.
    auto key = Stored();
    ASSERT_TRUE(key->WriteString("Video Adapter", kAdapterB));
    ASSERT_TRUE(key->WriteString("Video Device", "side"));
    ASSERT_TRUE(key->WriteString("Video Name", "nothing of that name"));
    // The identifier and device agree, so the stored name, which matches nothing, does not matter.
    EXPECT_EQ(SelectedText(*Open(), ListControl::Adapter), "Card B");
    // No adapter has this identifier, which leaves the name together with the device "side" to
    // find Card B.
    ASSERT_TRUE(key->WriteString("Video Adapter", "5E0B41C6-2DA6-4C8E-9D07-3B4A4C1FDE21"));
    ASSERT_TRUE(key->WriteString("Video Name", "Card B"));
    auto dialog = Open();
    EXPECT_EQ(SelectedText(*dialog, ListControl::Adapter), "Card B");
    // 800 x 600 is one of its modes too.
    EXPECT_EQ(SelectedText(*dialog, ListControl::Resolution), "800 x 600 (4:3)");
    // Opening on Card B sizes the list by its anisotropy of 2. The stored position 2 lies beyond
    // these two entries.
    EXPECT_EQ(dialog->GetList(ListControl::TextureFiltering).items,
              (std::vector<std::string>{"Trilinear", "Anisotropic x2"}));
    // A gone display: the first adapter.
    ASSERT_TRUE(key->WriteString("Video Device", "unplugged"));
    // The name "Card B" is still unique, but its device is "side" and not "unplugged", so the name
    // does not find it either.
    EXPECT_EQ(SelectedText(*Open(), ListControl::Adapter), "Card A");
}

// The argument outranks the stored language only if it equals an installed name exactly. Another
// case or a second space finds nothing, and the stored "Suomi" is used.
TEST_F(SetupDialog, TheArgumentPreselectsItsLanguage)
{
    StoreEarlierChoice();
    EXPECT_EQ(SelectedText(*Open("Old English"), ListControl::Language), "Old English");
    EXPECT_EQ(SelectedText(*Open("old english"), ListControl::Language), "Suomi");
    EXPECT_EQ(SelectedText(*Open("Old  English"), ListControl::Language), "Suomi");
    EXPECT_EQ(SelectedText(*Open(""), ListControl::Language), "Suomi");
}

TEST_F(SetupDialog, ALanguageThatIsNotInstalledIsToldAndTheDialogStillOpens)
{
    StoreEarlierChoice();
    EXPECT_EQ(SelectedText(*Open("Klingon"), ListControl::Language), "Suomi");
    // The message names the file that was looked for, the argument with ".lan" added. It is a
    // notice only, and the stored language is chosen as if no argument had been given.
    EXPECT_EQ(m_sources.messages, std::vector<std::string>{"Could not find the HVR4 language file \"Klingon.lan\"!"});
    // A name that is found, and no name at all, say nothing.
    m_sources.messages.clear();
    // Each dialog returned here is destroyed at once; only the messages it left in the sources
    // matter.
    Open("Old English");
    Open("");
    EXPECT_TRUE(m_sources.messages.empty());
}

// Being unable to list something and listing nothing are separate failures with separate messages:
// the first comes from an exception thrown by the sources, the second from an empty list.
TEST_F(SetupDialog, FailuresStopWithTheirMessageAndWriteNothing)
{
    struct Case
    {
        const char* what;
        // A plain function pointer is enough because the lambdas in the table capture nothing.
        void (*prepare)(FakeSources&);
        const char* message;
    };
    const Case cases[] = {
        {"adapters cannot be listed", [](FakeSources& s) { s.adaptersFail = true; },
         "Failed to enumerate display adapters!"},
        {"no adapter", [](FakeSources& s) { s.adapters.clear(); }, "Could not find valid display adapters!"},
        {"drivers cannot be listed", [](FakeSources& s) { s.driversFail = true; },
         "Failed to enumerate sound devices!"},
        {"no driver", [](FakeSources& s) { s.noDrivers = true; }, "Could not find valid sound devices!"},
        {"no language", [](FakeSources& s) { s.SetLanguages({}); },
         "Could not find valid HVR4 language files!"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Fresh sources for each case, so that a switch set for one failure does not cause the
        // next.
        FakeSources sources;
        c.prepare(sources);
        // Made directly, since Open expects OnInitDialog to succeed.
        CMSetupDialog dialog(sources);
        EXPECT_FALSE(dialog.OnInitDialog());
        EXPECT_EQ(sources.messages, std::vector<std::string>{c.message});
        // A dialog that did not open saves nothing.
        EXPECT_FALSE(dialog.OnOK());
        EXPECT_FALSE(HasSettings());
    }
}

TEST_F(SetupDialog, ChangingTheAdapterRefillsItsModesButNotTheFiltering)
{
    StoreEarlierChoice();
    auto dialog = Open();
    ASSERT_TRUE(Checked(*dialog, ButtonControl::Antialiasing2x));
    // The new adapter brings its own resolutions and default mode, and depth and antialiasing are
    // fitted to that mode. The filtering list is left as it was when the dialog opened.
    dialog->SelectItem(ListControl::Adapter, 1);
    EXPECT_EQ(dialog->GetList(ListControl::Resolution).items,
              (std::vector<std::string>{"800 x 600 (4:3)", "1280 x 720 (16:9)"}));
    // Its default mode: the largest, as its desktop size is not listed.
    EXPECT_EQ(SelectedText(*dialog, ListControl::Resolution), "1280 x 720 (16:9)");
    // 16 bpp was asked for but the mode has no 16-bit format.
    EXPECT_TRUE(Checked(*dialog, ButtonControl::Depth32));
    // The earlier 2x is kept because 1280 x 720 on Card B offers it.
    EXPECT_TRUE(Checked(*dialog, ButtonControl::Antialiasing2x));
    // Five entries are still there, though opening directly on Card B would give two.
    EXPECT_EQ(dialog->GetList(ListControl::TextureFiltering).items.size(), 5u);
    EXPECT_EQ(SelectedText(*dialog, ListControl::TextureFiltering), "Anisotropic x4");
    // Out of range picks change nothing.
    dialog->SelectItem(ListControl::Adapter, 2);
    dialog->SelectItem(ListControl::Adapter, -1);
    // Neither position 2, one past the end, nor -1 moved the selection from Card B.
    EXPECT_EQ(Selected(*dialog, ListControl::Adapter), 1);
}

TEST_F(SetupDialog, DepthAndModeChangesKeepAntialiasingToWhatIsOffered)
{
    // Follows a choice of 4x through narrower and narrower offers. It holds at 800 x 600 in
    // 32-bit, falls to 2x when the depth becomes 16-bit, and falls to off at 1920 x 1080.
    auto dialog = Open();
    // 1024 x 768 (32-bit, 2x and 4x): choose 4x.
    dialog->ClickButton(ButtonControl::Antialiasing4x);
    EXPECT_TRUE(Checked(*dialog, ButtonControl::Antialiasing4x));
    EXPECT_FALSE(Checked(*dialog, ButtonControl::AntialiasingOff));
    // 800 x 600: its 16-bit format allows 2 samples only.
    dialog->SelectItem(ListControl::Resolution, 0);
    // The depth stays at 32-bit because this mode has that format too; gaining a 16-bit format
    // does not switch it.
    EXPECT_TRUE(Checked(*dialog, ButtonControl::Depth32));
    EXPECT_TRUE(Checked(*dialog, ButtonControl::Antialiasing4x));
    dialog->ClickButton(ButtonControl::Depth16);
    EXPECT_TRUE(Checked(*dialog, ButtonControl::Depth16));
    EXPECT_FALSE(Checked(*dialog, ButtonControl::Depth32));
    // Depth change alone is enough to fit antialiasing again: the 32-bit format had 4x and the
    // 16-bit one has not.
    EXPECT_TRUE(Checked(*dialog, ButtonControl::Antialiasing2x));
    EXPECT_FALSE(Enabled(*dialog, ButtonControl::Antialiasing4x));
    // A disabled button cannot be clicked.
    dialog->ClickButton(ButtonControl::Antialiasing4x);
    EXPECT_TRUE(Checked(*dialog, ButtonControl::Antialiasing2x));
    // 1920 x 1080: no multisampling, no 16-bit format.
    dialog->SelectItem(ListControl::Resolution, 4);
    // The 16-bit choice cannot be kept on a mode without such a format, so the depth returns to
    // 32-bit without a click.
    EXPECT_TRUE(Checked(*dialog, ButtonControl::Depth32));
    EXPECT_TRUE(Checked(*dialog, ButtonControl::AntialiasingOff));
    EXPECT_FALSE(Enabled(*dialog, ButtonControl::Antialiasing2x));
    dialog->ClickButton(ButtonControl::VerticalSyncOn);
    // The value is 1 for on, the same number that is stored as "Vertical Sync".
    EXPECT_EQ(dialog->GetVerticalSync(), 1u);
    EXPECT_FALSE(Checked(*dialog, ButtonControl::VerticalSyncOff));
}

TEST_F(SetupDialog, OkWritesTheTwelveValuesAndKeepsTheOthers)
{
    {
        auto key = Stored();
        ASSERT_TRUE(key->WriteString("Something Else", "kept"));
        // A value the dialog itself writes is put in beforehand, to show that OK replaces it where
        // it stands. As there is no height beside it, the dialog still opens on the default mode.
        ASSERT_TRUE(key->WriteDword("Video Width", 1));
    }
    auto dialog = Open();
    // The size has to change first: the 16-bit button is disabled at 1024 x 768, and a click on a
    // disabled button does nothing.
    dialog->SelectItem(ListControl::Resolution, 0);
    dialog->ClickButton(ButtonControl::Depth16);
    dialog->ClickButton(ButtonControl::Antialiasing2x);
    dialog->ClickButton(ButtonControl::VerticalSyncOn);
    dialog->SelectItem(ListControl::TextureFiltering, 3);
    dialog->SelectItem(ListControl::AudioDriver, 2);
    // Position 2 counts in the sorted list, where it is "Old English".
    dialog->SelectItem(ListControl::Language, 2);
    ASSERT_TRUE(dialog->OnOK());
    EXPECT_TRUE(m_sources.messages.empty());

    std::vector<platform::SettingValue> values;
    ASSERT_TRUE(platform::ParseSettingsText(ReadText(SettingsFile()), values));
    std::vector<std::string> names;
    for (const platform::SettingValue& value : values)
        names.push_back(value.name);
    // Values already in the file keep their places and the new ones follow them. "Video Width"
    // therefore stays second, ahead of "Video Adapter", and the unrelated value stays first.
    EXPECT_EQ(names, (std::vector<std::string>{"Something Else", "Video Width", "Video Adapter", "Video Name",
                                               "Video Device", "Video Height", "Video Format",
                                               "Video Antialiasing", "Vertical Sync", "Texture Filtering",
                                               "Audio Driver", "Audio Name", "Game Language"}));
    const CMSetupValues written = dialog->CollectValues();
    EXPECT_EQ(written.videoAdapter, kAdapterA);
    EXPECT_EQ(written.videoName, "Card A");
    EXPECT_EQ(written.videoDevice, "screen");
    EXPECT_EQ(written.videoWidth, 800u);
    EXPECT_EQ(written.videoHeight, 600u);
    // The format comes from the slot of the chosen depth: R5G6B5 here, where 32-bit would have
    // given X8R8G8B8.
    EXPECT_EQ(written.videoFormat, format::kR5G6B5);
    EXPECT_EQ(written.videoAntialiasing, 2u);
    EXPECT_EQ(written.verticalSync, 1u);
    EXPECT_EQ(written.textureFiltering, 3u);
    EXPECT_EQ(written.audioDriver, kCardGuid);
    EXPECT_EQ(written.audioName, "Card");
    EXPECT_EQ(written.gameLanguage, "Old English");
    // CollectValues shows what the controls hold, so the file is read again to see that the same
    // values arrived there.
    auto key = Stored();
    uint32_t word = 0;
    std::string text;
    EXPECT_TRUE(key->ReadDword("Video Width", &word));
    EXPECT_EQ(word, 800u);
    EXPECT_TRUE(key->ReadDword("Video Format", &word));
    EXPECT_EQ(word, format::kR5G6B5);
    EXPECT_TRUE(key->ReadString("Game Language", &text));
    EXPECT_EQ(text, "Old English");
    EXPECT_TRUE(key->ReadString("Something Else", &text));
    // Nothing but the settings file is left in its folder.
    int entries = 0;
    // A temporary file left behind by the saving would raise the count to 2.
    for (const auto& entry : fs::directory_iterator(SettingsFile().parent_path()))
        entries += entry.is_regular_file() ? 1 : 0;
    EXPECT_EQ(entries, 1);
}

TEST_F(SetupDialog, AFileThatCannotBeWrittenIsReportedOnceAndKept)
{
    StoreEarlierChoice();
    auto dialog = Open();
    // Taken after opening and before OK, as the state that a failed save has to leave untouched.
    const std::string before = ReadText(SettingsFile());
    // The settings' folder becomes a file: neither the key nor the file can be made.
    const fs::path folder = m_config.Path() / "config" / "Quillaron";
    // The real folder is moved aside with the settings in it, so that the path can be blocked
    // without losing them.
    fs::rename(folder, m_config.Path() / "moved");
    std::ofstream(folder) << "in the way";
    // Makes the dialog's values differ from the stored ones, so that an unwanted write would show
    // in the comparison at the end.
    dialog->ClickButton(ButtonControl::VerticalSyncOff);
    EXPECT_FALSE(dialog->OnOK());
    // Twelve values cannot be saved, yet there must be one message, made of the general text, the
    // path and the system's reason.
    EXPECT_EQ(m_sources.messages,
              std::vector<std::string>{"Failed to save the settings to the settings file!\n" +
                                       SettingsFile().string() + "\nNot a directory"});
    // The blocking file has to go first, or the folder could not take back its old name.
    fs::remove(folder);
    fs::rename(m_config.Path() / "moved", folder);
    EXPECT_EQ(ReadText(SettingsFile()), before);
}

// What stands where the settings file goes and cannot be read as one is
// never replaced: the player is told the file and what stands there, and it
// stays as it was.
TEST_F(SetupDialog, WhatStandsInTheSettingsFilesPlaceIsNamedAndKept)
{
    struct Case
    {
        const char* what;
        // Puts the obstacle at the path it is given, after the parent folder has been made.
        std::function<void(const fs::path&)> make;
        const char* problem;
        fs::file_type kept;
    };
    const Case cases[] = {
        {"folder", [](const fs::path& path) { fs::create_directories(path / "inside"); },
         "A folder stands where the settings file should be.", fs::file_type::directory},
        // Opened, a pipe without a writer would hold the dialog up for good.
        {"pipe", [](const fs::path& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); },
         "A pipe stands where the settings file should be.", fs::file_type::fifo},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Clears away what the case before left there, whether a folder with contents or a pipe,
        // so that the next obstacle can be made.
        fs::remove_all(SettingsFile());
        fs::create_directories(SettingsFile().parent_path());
        c.make(SettingsFile());
        // The sources are shared by the cases, and the message of the case before would spoil both
        // checks below.
        m_sources.messages.clear();
        auto dialog = Open();
        EXPECT_TRUE(m_sources.messages.empty()) << "it opens on the defaults";
        EXPECT_FALSE(dialog->OnOK());
        EXPECT_EQ(m_sources.messages,
                  std::vector<std::string>{"Failed to save the settings to the settings file!\n" +
                                           SettingsFile().string() + "\n" + c.problem});
        // Looks at the entry itself without opening it or following a link, so the pipe can be
        // checked without waiting for a writer.
        EXPECT_EQ(fs::symlink_status(SettingsFile()).type(), c.kept);
    }
}

TEST(SetupAbout, TheProductAndTheProgramComeFirst)
{
    const std::vector<std::string> lines = CMSetupDialog::GetAboutLines();
    // Asserted before the lines are read, because indexing a shorter vector would be undefined.
    // Only the first two lines have their text fixed here.
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], "Hovarin");
    EXPECT_EQ(lines[1], "Setup");
}

} // namespace
