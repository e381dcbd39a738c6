// Runs the real game program: start-up errors, an orderly end on SIGTERM, a
// second start, and an error out of the frame loop. Each run gets its own
// home, config, documents and runtime folders.
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform/settings_store.h"
#include "tests/process/process_support.h"

namespace
{

namespace fs = std::filesystem;
using hvr4test::Process;
using hvr4test::ReadAll;
using hvr4test::UserFolders;

const char kNotFound[] = "HVR4 Settings could not be found.\nPlease run Setup.exe.\n";
const char kCorrupted[] = "HVR4 settings were corrupted.\nPlease run Setup.exe again.\n";
constexpr int kErrorExit = 255;

class GameProcess : public hvr4test::ProgramProcess
{
};

TEST_F(GameProcess, NoSettingsIsReportedAfterTheUserFoldersAreMade)
{
    UserFolders user;
    Process game(Game(), user, "game");
    ASSERT_TRUE(game.Started());
    EXPECT_EQ(game.Wait(), kErrorExit);
    EXPECT_EQ(game.Err(), kNotFound);
    EXPECT_TRUE(fs::is_directory(user.Documents() / "Hovarin" / "Hill Records" / "Custom"));
    EXPECT_TRUE(fs::is_directory(user.Documents() / "Hovarin" / "Custom Outfits" / "Bibs"));
    int folders = 0;
    for (auto it = fs::recursive_directory_iterator(user.Documents() / "Hovarin"); it != fs::end(it); ++it)
        ++folders;
    EXPECT_EQ(folders, 40) << "the 41 user folders, Hovarin itself included";
}

TEST_F(GameProcess, CorruptSettingsAreReported)
{
    struct Case
    {
        const char* what;
        const char* name;
        uint32_t type;
        std::vector<uint8_t> data; // empty with type 0: remove the value
    };
    auto text = [](const std::string& s)
    {
        std::vector<uint8_t> bytes(s.begin(), s.end());
        bytes.push_back(0);
        return bytes;
    };
    const Case cases[] = {
        {"required value missing", "Video Width", 0, {}},
        {"required text missing", "Game Language", 0, {}},
        {"word stored as text", "Video Height", 1, text("960")},
        {"word of the wrong size", "Video Format", 4, {22, 0}},
        {"text of no bytes", "Video Device", 1, {}},
        {"text stored as word", "Video Device", 4, {1, 0, 0, 0}},
        {"GUID with braces", "Audio Driver", 1, text("{00000000-0000-0000-0000-000000000001}")},
        {"malformed adapter GUID", "Video Adapter", 1, text("not a GUID")},
        {"optional value of the wrong type", "Vertical Sync", 1, text("1")},
        {"optional text stored as word", "Audio Name", 4, {0, 0, 0, 0}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        UserFolders user;
        WriteDefaultSettings(user);
        std::vector<platform::SettingValue> values;
        ASSERT_TRUE(platform::ParseSettingsText(ReadAll(user.SettingsFile()), values));
        std::vector<platform::SettingValue> changed;
        bool found = false;
        for (platform::SettingValue& value : values)
        {
            if (value.name == c.name)
            {
                found = true;
                if (c.type == 0)
                    continue;
                value.type = c.type;
                value.data = c.data;
            }
            changed.push_back(value);
        }
        if (!found)
            changed.push_back({c.name, c.type, c.data});
        std::ofstream(user.SettingsFile(), std::ios::binary | std::ios::trunc)
            << platform::FormatSettingsText(changed);

        Process game(Game(), user, "game");
        ASSERT_TRUE(game.Started());
        EXPECT_EQ(game.Wait(), kErrorExit);
        EXPECT_EQ(game.Err(), kCorrupted);
    }
}

TEST_F(GameProcess, RunsUntilSigtermAndEndsCleanly)
{
    UserFolders user;
    WriteDefaultSettings(user);
    Process game(Game(), user, "game");
    ASSERT_TRUE(game.Started());
    std::this_thread::sleep_for(std::chrono::seconds(2));
    game.Signal(SIGTERM);
    EXPECT_EQ(game.Wait(), 0);
    EXPECT_EQ(game.Err(), "");
}

TEST_F(GameProcess, SecondStartActivatesTheFirstAndEnds)
{
    UserFolders user;
    WriteDefaultSettings(user);
    Process first(Game(), user, "first", {{"HVR4_TEST_LOG_ACTIVATION", "1"}});
    ASSERT_TRUE(first.Started());
    // The first holds the lock from its first moments; give it time to be up.
    std::this_thread::sleep_for(std::chrono::seconds(2));

    // The second shares the runtime folder but has a home of its own, to show
    // that it makes no folder before it ends.
    UserFolders other;
    fs::remove_all(other.Runtime());
    Process second(Game(), other, "second", {{"XDG_RUNTIME_DIR", user.Runtime().string()}});
    ASSERT_TRUE(second.Started());
    EXPECT_EQ(second.Wait(std::chrono::seconds(30)), 0);
    EXPECT_EQ(second.Err(), "");
    EXPECT_FALSE(fs::exists(other.Documents()));

    EXPECT_TRUE(first.WaitForError("HVR4: activated by a second start\n")) << first.Err();
    first.Signal(SIGTERM);
    EXPECT_EQ(first.Wait(), 0);
    EXPECT_EQ(first.Err(), "HVR4: activated by a second start\n");
}

TEST_F(GameProcess, ErrorInAFrameEndsInAnOrderlyShutdown)
{
    UserFolders user;
    WriteDefaultSettings(user);
    Process game(Game(), user, "game", {{"HVR4_TEST_FRAME_ERROR", "Frame failed on purpose."}});
    ASSERT_TRUE(game.Started());
    EXPECT_EQ(game.Wait(), kErrorExit);
    EXPECT_EQ(game.Err(), "Frame failed on purpose.\n");
    // The lock went with the process: the next start is a first start again.
    std::string err;
    EXPECT_EQ(RunGameBriefly(user, "again", err), 0);
    EXPECT_EQ(err, "");
}

TEST_F(GameProcess, ErrorWhileAnsweringTheFrameQuestionStopsTheWaitingThread)
{
    // The window manager thread waits for the answer when the main thread
    // fails; the shutdown answers it with no and stops it before deleting.
    UserFolders user;
    WriteDefaultSettings(user);
    Process game(Game(), user, "game",
                 {{"HVR4_TEST_FRAME_QUESTION_ERROR", "Device check failed on purpose."}});
    ASSERT_TRUE(game.Started());
    EXPECT_EQ(game.Wait(), kErrorExit);
    EXPECT_EQ(game.Err(), "Device check failed on purpose.\n");
}

TEST_F(GameProcess, DevicesOfTheSettingsMustExist)
{
    struct Case
    {
        const char* what;
        const char* name;
        const char* value;
        const char* message;
        const char* otherName = nullptr;
        const char* otherValue = nullptr;
    };
    const Case cases[] = {
        {"unknown adapter", "Video Device", "no such display",
         "Could not find the selected video adapter. Please run HVR4 Setup.\n"},
        {"unknown sound driver", "Audio Driver", "5E0B41C6-2DA6-4C8E-9D07-3B4A4C1FDE21",
         "Could not find the selected audio driver.\nPlease run Setup.exe.\n", "Audio Name", "Some Card"},
        {"missing language file", "Game Language", "Klingon",
         "File not found:\nData Files\\Languages\\Klingon.lan\n"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        UserFolders user;
        WriteDefaultSettings(user);
        ASSERT_TRUE(OpenSettings(user)->WriteString(c.name, c.value));
        if (c.otherName != nullptr)
            ASSERT_TRUE(OpenSettings(user)->WriteString(c.otherName, c.otherValue));
        std::string err;
        EXPECT_EQ(RunGameBriefly(user, "game", err), kErrorExit);
        EXPECT_EQ(err, c.message);
    }
}

TEST_F(GameProcess, SoundDriversOfTheSettingsOpenTheOutput)
{
    // Under ALSOFT_DRIVERS=null the output devices are the default one and
    // "No Output"; an unknown identifier with a known description is found
    // by the description.
    struct Case
    {
        const char* what;
        const char* driver;
        const char* name;
    };
    const Case cases[] = {
        {"default device", "00000000-0000-0000-0000-000000000000", "Primary Sound Driver"},
        {"device by identifier", "3BD299ED-DD2E-DFE1-733E-669577BDEA19", "No Output"},
        {"device by description", "5E0B41C6-2DA6-4C8E-9D07-3B4A4C1FDE21", "No Output"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        UserFolders user;
        WriteDefaultSettings(user);
        ASSERT_TRUE(OpenSettings(user)->WriteString("Audio Driver", c.driver));
        ASSERT_TRUE(OpenSettings(user)->WriteString("Audio Name", c.name));
        std::string err;
        EXPECT_EQ(RunGameBriefly(user, "game", err), 0);
        EXPECT_EQ(err, "");
    }
}

TEST_F(GameProcess, UnusableLanguageNamesFallBackToEnglish)
{
    for (const char* language : {"", "CON", "a:b", "..\\English"})
    {
        SCOPED_TRACE(language);
        UserFolders user;
        WriteDefaultSettings(user);
        ASSERT_TRUE(OpenSettings(user)->WriteString("Game Language", language));
        std::string err;
        EXPECT_EQ(RunGameBriefly(user, "game", err), 0);
        EXPECT_EQ(err, "");
    }
}

TEST_F(GameProcess, OptionalValuesMayBeAbsent)
{
    UserFolders user;
    WriteDefaultSettings(user);
    std::vector<platform::SettingValue> values;
    ASSERT_TRUE(platform::ParseSettingsText(ReadAll(user.SettingsFile()), values));
    std::vector<platform::SettingValue> kept;
    for (const auto& value : values)
    {
        if (value.name != "Video Name" && value.name != "Audio Name")
            kept.push_back(value);
    }
    std::ofstream(user.SettingsFile(), std::ios::binary | std::ios::trunc)
        << platform::FormatSettingsText(kept);
    std::string err;
    EXPECT_EQ(RunGameBriefly(user, "game", err), 0);
    EXPECT_EQ(err, "");
}

} // namespace
