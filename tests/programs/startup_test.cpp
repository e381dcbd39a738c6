/*
 * Checks the helpers that run as the game starts: reading the settings file, choosing a language
 * name, the out-of-memory handler and making the user's folders. The settings tests begin with a
 * full set of good values, then add or spoil single ones and read the result through
 * ReadGameSettings. The folder tests point HOME and XDG_CONFIG_HOME at a temporary folder and
 * reset the documents path after that, so the folders are made there.
 */
#include "programs/app/startup.h"

#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "core/exception.h"
#include "core/file_system.h"
#include "platform/settings_store.h"
#include "tests/support/temp_folder.h"

namespace
{

// Settings as the setup program writes them.
void WriteGoodSettings(CMSettingsFile& key)
{
    // Eight values are written; Video Name, Audio Name, Vertical Sync and Texture Filtering stay
    // out so that a test can see their defaults. ASSERT_TRUE returns from the function it stands
    // in, so this helper has to be void.
    ASSERT_TRUE(key.WriteString("Video Adapter", "1A2B3C4D-5E6F-7A8B-9C0D-1E2F3A4B5C6D"));
    ASSERT_TRUE(key.WriteString("Video Device", "screen"));
    ASSERT_TRUE(key.WriteDword("Video Width", 1920));
    ASSERT_TRUE(key.WriteDword("Video Height", 1080));
    ASSERT_TRUE(key.WriteDword("Video Format", 22));
    ASSERT_TRUE(key.WriteDword("Video Antialiasing", 4));
    ASSERT_TRUE(key.WriteString("Audio Driver", "00000000-0000-0000-0000-000000000001"));
    ASSERT_TRUE(key.WriteString("Game Language", "English"));
}

class SettingsReading : public ::testing::Test
{
protected:
    // Opens the same path in the test's folder on each call and writes the good values again; the
    // caller owns the result.
    std::unique_ptr<CMSettingsFile> NewKey()
    {
        auto key = OpenSettingsFile((m_folder.Path() / "settings.conf").string(), true);
        WriteGoodSettings(*key);
        return key;
    }
    hvr4test::TempFolder m_folder;
};

TEST_F(SettingsReading, RequiredValuesAndDefaultsOfOptionalOnes)
{
    auto key = NewKey();
    CMGameSettings settings = ReadGameSettings(*key);
    EXPECT_EQ(settings.videoAdapter.GetData1(), 0x1A2B3C4Du);
    EXPECT_EQ(settings.videoDevice, "screen");
    EXPECT_EQ(settings.videoWidth, 1920u);
    EXPECT_EQ(settings.videoHeight, 1080u);
    EXPECT_EQ(settings.videoFormat, 22u);
    EXPECT_EQ(settings.videoAntialiasing, 4u);
    // The last byte of the identifier's text, 01, is byte 7 of its final eight.
    EXPECT_EQ(settings.audioDriver.GetData4()[7], 1);
    EXPECT_EQ(settings.gameLanguage, "English");
    EXPECT_EQ(settings.videoName, "");
    EXPECT_EQ(settings.audioName, "");
    EXPECT_EQ(settings.verticalSync, 0u);
    EXPECT_EQ(settings.textureFiltering, 0u);

    // The same open key is read a second time, so the optional values must now come from the file
    // instead of the defaults.
    ASSERT_TRUE(key->WriteString("Video Name", "llvmpipe"));
    ASSERT_TRUE(key->WriteString("Audio Name", "No sounds"));
    ASSERT_TRUE(key->WriteDword("Vertical Sync", 1));
    ASSERT_TRUE(key->WriteDword("Texture Filtering", 3));
    settings = ReadGameSettings(*key);
    EXPECT_EQ(settings.videoName, "llvmpipe");
    EXPECT_EQ(settings.audioName, "No sounds");
    EXPECT_EQ(settings.verticalSync, 1u);
    EXPECT_EQ(settings.textureFiltering, 3u);
}

TEST_F(SettingsReading, EveryFaultIsCorruption)
{
    // WriteValue takes a raw type number and bytes, so a case can give a name the wrong type or
    // length. Vertical Sync as the text 1 is refused although the number 1 is accepted above: an
    // optional value may be absent, but not malformed.
    struct Case
    {
        const char* name;
        uint32_t type;
        std::vector<uint8_t> data;
    };
    const std::vector<uint8_t> textOne = {'1', 0};
    const Case cases[] = {
        {"Video Width", 1, textOne},
        {"Video Height", 4, {1, 2, 3}},
        {"Video Format", 4, {}},
        {"Video Antialiasing", 3, {0, 0, 0, 0}},
        {"Video Device", 1, {}},
        {"Game Language", 4, {0, 0, 0, 0}},
        {"Video Adapter", 1, {'{', '}', 0}},
        {"Audio Driver", 1, {'{', '0', '}', 0}},
        {"Vertical Sync", 1, textOne},
        {"Texture Filtering", 4, {1}},
        {"Video Name", 4, {0, 0, 0, 0}},
        {"Audio Name", 1, {}},
    };
    for (const Case& c : cases)
    {
        auto key = NewKey();
        ASSERT_TRUE(key->WriteValue(c.name, c.type, c.data));
        try
        {
            ReadGameSettings(*key);
            // Reached only when nothing was thrown; it notes the failure and lets the remaining
            // cases run.
            ADD_FAILURE() << c.name << " was accepted";
        }
        catch (const CMException& error)
        {
            EXPECT_EQ(error.GetMessage(), u"HVR4 settings were corrupted.\n" + GetSettingsAdvice(true))
                << c.name;
        }
    }
}

TEST(LanguageName, UnusableNamesBecomeEnglish)
{
    EXPECT_EQ(ChooseLanguageName("Deutsch"), u"Deutsch");
    // The literal is split because a hex escape takes in every hex digit after it, and the a of
    // "ais" is one. C3 A7 is the UTF-8 form of U+00E7.
    EXPECT_EQ(ChooseLanguageName("Fran\xC3\xA7"
                                 "ais"),
              u"Fran\u00E7ais");
    EXPECT_EQ(ChooseLanguageName(""), u"English");
    // CON is a reserved device name on Windows, and the next two hold path characters.
    EXPECT_EQ(ChooseLanguageName("CON"), u"English");
    EXPECT_EQ(ChooseLanguageName("a:b"), u"English");
    EXPECT_EQ(ChooseLanguageName("..\\English"), u"English");
}

TEST(OutOfMemory, HandlerThrowsTheGamesError)
{
    EXPECT_THROW(OutOfMemoryHandler(), CMExceptionOutOfMemory);
    try
    {
        // EXPECT_THROW discards what it catches, so a second call is needed to read the message.
        OutOfMemoryHandler();
    }
    catch (const CMException& error)
    {
        EXPECT_EQ(error.GetMessage(), u"Out of memory.");
    }
}

TEST(UserFolders, AllFortyOneAreMadeParentsFirst)
{
    hvr4test::TempFolder folder;
    ::setenv("HOME", folder.Path().c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (folder.Path() / "config").c_str(), 1);
    ResetDocumentsPathForTesting();
    uint32_t count = 0;
    const char16_t* const* names = GetUserFolderNames(count);
    EXPECT_EQ(count, 41u);
    CreateUserFolders();
    CreateUserFolders(); // folders that exist are kept
    for (uint32_t i = 0; i < count; ++i)
        EXPECT_TRUE(IsDirectory(GetDocumentsPath(names[i], false))) << hvr4test::U8(names[i]);
    // Looks under HOME without GetDocumentsPath, because the loop above would also pass if that
    // function pointed somewhere else.
    EXPECT_TRUE(
        std::filesystem::is_directory(folder.Path() / "Documents" / "Hovarin" / "Custom Outfits" / "Bibs"));
    ResetDocumentsPathForTesting();
}

TEST(UserFolders, AFileInTheWayIsTheFolderError)
{
    hvr4test::TempFolder folder;
    ::setenv("HOME", folder.Path().c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (folder.Path() / "config").c_str(), 1);
    ResetDocumentsPathForTesting();
    std::filesystem::create_directories(folder.Path() / "Documents" / "Hovarin");
    // A plain file takes the name of a folder that CreateUserFolders has to make; its parent must
    // exist first for the file to be written.
    folder.WriteFile("Documents/Hovarin/Stats", "not a folder");
    EXPECT_THROW(CreateUserFolders(), CMExceptionDirCreate);
    ResetDocumentsPathForTesting();
}

} // namespace
