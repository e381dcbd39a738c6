// The setup program and the game agree: what the dialog's OK and the defaults
// writer store reads back through the game's reader, the dialog's adapters
// carry the game's identities, and both list the same sound drivers.
#include <gtest/gtest.h>

#include "core/settings_key.h"
#include "engine/sound/sound_device.h"
#include "platform/adapter_identity.h"
#include "platform/main_window.h"
#include "platform/settings_store.h"
#include "programs/app/startup.h"
#include "setup/setup_dialog.h"
#include "tests/process/process_support.h"
#include "tests/support/environment_override.h"

namespace
{

// The system's displays and drivers, and the languages of the built program
// folder.
class ProgramFolderSources : public setup::CMSetupSources
{
public:
    // Reads the languages from the game folder of the build, so the choices are those of the built
    // program. The caller owns the list.
    std::unique_ptr<setup::CMLanguageList> MakeLanguageList() override
    {
        auto list = std::make_unique<setup::CMLanguageList>();
        list->EnumerateFolder(hvr4test::BuildDir() + "/game");
        return list;
    }
    void ShowMessage(const std::string& text) override { messages.push_back(text); }

    // Messages are kept instead of shown, so no test stops at a message box and a failed start of
    // the dialog can print its reason.
    std::vector<std::string> messages;
};

class SetupAndGame : public hvr4test::ProgramProcess
{
protected:
    // With the variable pointing into m_user, the dialog's save and the game's OpenSettingsKey
    // work on the same file in the test's own folders.
    void SetUp() override
    {
        ProgramProcess::SetUp();
        m_environment.Set("XDG_CONFIG_HOME", m_user.Config().string());
    }

    hvr4test::UserFolders m_user;
    hvr4test::EnvironmentOverride m_environment;
};

// Picks values in the dialog, saves them with OK and reads them with the game's reader, then looks
// up the stored adapter and driver in the game's own lists. Choosing the last entries keeps the
// test from passing on values that were merely preselected.
TEST_F(SetupAndGame, TheDialogsValuesReadBackThroughTheGamesReader)
{
    ProgramFolderSources sources;
    setup::CMSetupDialog dialog(sources);
    ASSERT_TRUE(dialog.OnInitDialog()) << sources.messages.front();
    // The last choice of every list and the other radio buttons.
    for (auto list : {setup::ListControl::Resolution, setup::ListControl::TextureFiltering,
                      setup::ListControl::AudioDriver, setup::ListControl::Language})
        dialog.SelectItem(list, static_cast<int32_t>(dialog.GetList(list).items.size()) - 1);
    dialog.ClickButton(setup::ButtonControl::Antialiasing4x);
    dialog.ClickButton(setup::ButtonControl::VerticalSyncOn);
    ASSERT_TRUE(dialog.OnOK());

    // The expected values come from the dialog itself, because resolutions and adapters differ
    // between machines. Only choices that are the same everywhere are compared with fixed values.
    const setup::CMSetupValues values = dialog.CollectValues();
    auto key = OpenSettingsKey(kSetupSettingsFolder);
    ASSERT_NE(key, nullptr);
    const CMGameSettings settings = ReadGameSettings(*key);
    EXPECT_EQ(settings.videoAdapter.GetText(), values.videoAdapter);
    EXPECT_EQ(settings.videoName, values.videoName);
    EXPECT_EQ(settings.videoDevice, values.videoDevice);
    EXPECT_EQ(settings.videoWidth, values.videoWidth);
    EXPECT_EQ(settings.videoHeight, values.videoHeight);
    EXPECT_EQ(settings.videoFormat, values.videoFormat);
    EXPECT_EQ(settings.videoAntialiasing, 4u);
    EXPECT_EQ(settings.verticalSync, 1u);
    EXPECT_EQ(settings.textureFiltering, values.textureFiltering);
    // The last filtering choice must be above 0; otherwise the comparison before it would also
    // hold for a value left at zero.
    EXPECT_GT(settings.textureFiltering, 0u);
    EXPECT_EQ(settings.audioDriver.GetText(), values.audioDriver);
    EXPECT_EQ(settings.audioName, "No Output");
    EXPECT_EQ(settings.gameLanguage, "English");

    // The game finds the adapter by the identity it gives the display.
    ASSERT_TRUE(platform::InitVideo());
    // Adapters are listed between InitVideo and QuitVideo. The result is a vector of its own, so
    // it is checked after video has been shut down.
    const std::vector<platform::AdapterIdentity> identities = platform::ListAdapters();
    platform::QuitVideo();
    ASSERT_FALSE(identities.empty());
    EXPECT_EQ(identities[0].guidText, settings.videoAdapter.GetText());
    EXPECT_EQ(identities[0].deviceName, settings.videoDevice);
    // And the driver by its identifier.
    const CMSoundDriverList drivers;
    // The lookup takes the identifier and the name as they were read back, so it fails if the two
    // stored values do not lead to a driver in the game's list.
    const CMSoundDriver* driver = drivers.FindDriver(settings.audioDriver, settings.audioName);
    ASSERT_NE(driver, nullptr);
    EXPECT_EQ(driver->GetDescription(), "No Output");
}

// Here the file comes from the defaults writer, not the dialog. The adapter and the desktop size
// are compared with what the display reports now, the other values with fixed defaults.
TEST_F(SetupAndGame, TheDefaultsWritersFileReadsBackThroughTheGamesReader)
{
    WriteDefaultSettings(m_user);
    auto key = OpenSettings(m_user);
    ASSERT_NE(key, nullptr);
    const CMGameSettings settings = ReadGameSettings(*key);
    ASSERT_TRUE(platform::InitVideo());
    const std::vector<platform::AdapterIdentity> identities = platform::ListAdapters();
    platform::QuitVideo();
    ASSERT_FALSE(identities.empty());
    EXPECT_EQ(settings.videoAdapter.GetText(), identities[0].guidText);
    EXPECT_EQ(settings.videoDevice, identities[0].deviceName);
    EXPECT_EQ(settings.videoWidth, identities[0].desktopWidth);
    EXPECT_EQ(settings.videoHeight, identities[0].desktopHeight);
    EXPECT_EQ(settings.videoFormat, 22u);
    EXPECT_EQ(settings.videoAntialiasing, 0u);
    EXPECT_EQ(settings.verticalSync, 1u);
    EXPECT_EQ(settings.textureFiltering, 0u);
    EXPECT_EQ(settings.audioDriver.GetText(), "00000000-0000-0000-0000-000000000001");
    EXPECT_EQ(settings.audioName, "No sounds");
    EXPECT_EQ(settings.gameLanguage, "English");
    // Twelve values, no more.
    std::vector<platform::SettingValue> values;
    // The file's text is parsed directly, since the fields compared above would not reveal an
    // additional entry.
    ASSERT_TRUE(platform::ParseSettingsText(hvr4test::ReadAll(m_user.SettingsFile()), values));
    EXPECT_EQ(values.size(), 12u);
}

TEST(SetupAndGameDrivers, BothListTheSameDrivers)
{
    const setup::CMSoundDriverList setupList;
    const CMSoundDriverList gameList;
    // The counts must agree before the loop, which uses the setup list's index on the game's list.
    // Order matters too: entries are compared position by position.
    ASSERT_EQ(static_cast<size_t>(setupList.GetCount()), gameList.GetCount());
    for (int32_t i = 0; i < setupList.GetCount(); ++i)
    {
        const setup::CMSoundDriver& driver = setupList.GetDriver(i);
        EXPECT_EQ(driver.GetDescription(), gameList.GetDriver(static_cast<size_t>(i)).GetDescription());
        EXPECT_EQ(driver.GetGuidText(), gameList.GetDriver(static_cast<size_t>(i)).GetGuid().GetText());
        CMGuid guid;
        ASSERT_TRUE(guid.Parse(driver.GetGuidText()));
        // Compares addresses: the lookup must return this very entry. Two entries with the same
        // identifier and description could not both pass, so this also shows that each stored pair
        // names one driver.
        EXPECT_EQ(gameList.FindDriver(guid, driver.GetDescription()),
                  &gameList.GetDriver(static_cast<size_t>(i)));
    }
}

} // namespace
