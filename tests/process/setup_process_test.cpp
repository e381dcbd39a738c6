// Runs the real setup program and drives its dialog: xdotool finds the
// window, keys are sent to it. The window opens, Enter saves settings the
// game starts with, Escape and Enter on Cancel leave them alone, a second
// start brings the first forward, a copy without languages says so, and OK
// names what stands in the settings file's place.
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <thread>

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "platform/settings_store.h"
#include "programs/app/startup.h"
#include "tests/process/process_support.h"
#include "tests/process/window_keys.h"

namespace
{

namespace fs = std::filesystem;
using hvr4test::Process;
using hvr4test::ReadAll;
using hvr4test::UserFolders;

// Runs a shell command; its output, and whether it succeeded.
bool RunCommand(const std::string& command, std::string* output = nullptr)
{
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr)
        return false;
    char buffer[256];
    size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
    {
        if (output != nullptr)
            output->append(buffer, got);
    }
    return ::pclose(pipe) == 0;
}

class SetupProcess : public hvr4test::ProgramProcess
{
protected:
    // GTK takes keys from the input extension, which keys sent to a window
    // bypass; with the core events it takes those as well.
    static std::map<std::string, std::string> SetupEnvironment(std::map<std::string, std::string> extra = {})
    {
        extra["GDK_CORE_DEVICE_EVENTS"] = "1";
        return extra;
    }

    static std::string SetupProgram() { return hvr4test::BuildDir() + "/game/Setup"; }

    // The dialog window of the program, waited for; empty when none showed.
    // xdotool ends with an error when a window of another test goes away
    // while it looks at it, so it is simply asked again.
    static std::string FindDialog(Process& setup)
    {
        const auto deadline = std::chrono::steady_clock::now() + hvr4test::kProcessTimeout;
        const std::string command = "xdotool search --all --onlyvisible --pid " +
                                    std::to_string(setup.Pid()) + " --name '^Hovarin Setup$' 2>/dev/null";
        while (std::chrono::steady_clock::now() < deadline && setup.IsRunning())
        {
            std::string found;
            RunCommand(command, &found);
            if (!found.empty())
                return found.substr(0, found.find('\n'));
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
        }
        return {};
    }

    static void PressKey(const std::string& window, const std::string& key)
    {
        EXPECT_TRUE(hvr4test::SendKeyToWindow(window, key)) << key;
    }

    // Waits for the started program's dialog, sends it the key and waits
    // for the program to end: its exit code, -1 when no dialog showed.
    static int AnswerDialog(Process& setup, const std::string& key)
    {
        EXPECT_TRUE(setup.Started());
        const std::string window = FindDialog(setup);
        EXPECT_FALSE(window.empty()) << setup.Err();
        if (window.empty())
            return -1;
        PressKey(window, key);
        return setup.Wait();
    }

    // A program folder of its own with a copy of the setup program and these
    // language files.
    static std::string CopySetup(const UserFolders& user, const std::vector<std::string>& languages)
    {
        const fs::path folder = user.Scratch() / "program";
        fs::create_directories(folder / "Data Files" / "Languages");
        for (const std::string& language : languages)
            std::ofstream(folder / "Data Files" / "Languages" / (language + ".lan")) << "";
        fs::copy_file(SetupProgram(), folder / "Setup");
        return (folder / "Setup").string();
    }
};

TEST_F(SetupProcess, EnterSavesSettingsTheGameStartsWith)
{
    UserFolders user;
    Process setup(SetupProgram(), user, "setup", SetupEnvironment());
    ASSERT_EQ(AnswerDialog(setup, "Return"), 0) << setup.Err();
    EXPECT_EQ(setup.Err(), "");

    auto key = OpenSettings(user);
    ASSERT_NE(key, nullptr);
    const CMGameSettings settings = ReadGameSettings(*key);
    EXPECT_EQ(settings.gameLanguage, "English");
    // The first real driver: the default output.
    EXPECT_EQ(settings.audioName, "Primary Sound Driver");
    EXPECT_EQ(settings.videoFormat, 22u);
    EXPECT_EQ(settings.videoAntialiasing, 0u);
    EXPECT_EQ(settings.verticalSync, 0u);
    EXPECT_EQ(settings.textureFiltering, 0u);

    std::string err;
    EXPECT_EQ(RunGameBriefly(user, "game", err), 0);
    EXPECT_EQ(err, "");
}

TEST_F(SetupProcess, EscapeLeavesTheSettingsByteForByte)
{
    UserFolders user;
    WriteDefaultSettings(user);
    const std::string before = ReadAll(user.SettingsFile());
    Process setup(SetupProgram(), user, "setup", SetupEnvironment());
    ASSERT_EQ(AnswerDialog(setup, "Escape"), 0) << setup.Err();
    EXPECT_EQ(setup.Err(), "");
    EXPECT_EQ(ReadAll(user.SettingsFile()), before);
    int entries = 0;
    for (const auto& entry : fs::directory_iterator(user.SettingsFile().parent_path()))
        entries += entry.exists() ? 1 : 0;
    EXPECT_EQ(entries, 1);
}

TEST_F(SetupProcess, EnterOnTheFocusedCancelWritesNothing)
{
    UserFolders user;
    Process setup(SetupProgram(), user, "setup", SetupEnvironment());
    ASSERT_TRUE(setup.Started());
    const std::string window = FindDialog(setup);
    ASSERT_FALSE(window.empty()) << setup.Err();
    // From OK, which has the focus, Tab goes to Cancel.
    PressKey(window, "Tab");
    PressKey(window, "Return");
    EXPECT_EQ(setup.Wait(), 0) << setup.Err();
    EXPECT_EQ(setup.Err(), "");
    EXPECT_FALSE(fs::exists(user.SettingsFile()));
}

TEST_F(SetupProcess, ASecondStartBringsTheFirstForwardAndEnds)
{
    UserFolders user;
    Process first(SetupProgram(), user, "first", SetupEnvironment({{"HVR4_TEST_LOG_ACTIVATION", "1"}}));
    ASSERT_TRUE(first.Started());
    const std::string window = FindDialog(first);
    ASSERT_FALSE(window.empty()) << first.Err();

    Process second(SetupProgram(), user, "second", SetupEnvironment());
    ASSERT_TRUE(second.Started());
    EXPECT_EQ(second.Wait(), 0);
    EXPECT_EQ(second.Err(), "");
    EXPECT_TRUE(first.WaitForError("Setup: activated by a second start\n")) << first.Err();
    EXPECT_TRUE(first.IsRunning());

    PressKey(window, "Escape");
    EXPECT_EQ(first.Wait(), 0) << first.Err();
    EXPECT_EQ(first.Err(), "Setup: activated by a second start\n");
    EXPECT_FALSE(fs::exists(user.SettingsFile()));
}

// A folder or a pipe where the settings file goes is never replaced, and the
// game cannot start on it: OK tells which file it is and what stands there,
// so the player can move it away. The pipe is never opened, so nothing waits
// for a writer.
TEST_F(SetupProcess, OkNamesWhatStandsInTheSettingsFilesPlaceAndKeepsIt)
{
    struct Case
    {
        const char* what;
        fs::file_type type;
        const char* problem;
    };
    const Case cases[] = {
        {"folder", fs::file_type::directory, "A folder stands where the settings file should be."},
        {"pipe", fs::file_type::fifo, "A pipe stands where the settings file should be."},
        // The user keeps his settings elsewhere, in a folder that is away.
        {"link into a missing folder", fs::file_type::symlink, platform::kSettingsLinkLeadsNowhere},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        UserFolders user;
        fs::create_directories(user.SettingsFile().parent_path());
        if (c.type == fs::file_type::directory)
            fs::create_directory(user.SettingsFile());
        else if (c.type == fs::file_type::symlink)
            fs::create_symlink(user.Scratch() / "away" / "settings.conf", user.SettingsFile());
        else
            ASSERT_EQ(::mkfifo(user.SettingsFile().c_str(), 0600), 0);
        Process setup(SetupProgram(), user, "setup", SetupEnvironment());
        ASSERT_EQ(AnswerDialog(setup, "Return"), 0) << setup.Err();
        EXPECT_EQ(setup.Err(), "Failed to save the settings to the settings file!\n" +
                                   user.SettingsFile().string() + "\n" + c.problem + "\n");
        EXPECT_EQ(fs::symlink_status(user.SettingsFile()).type(), c.type);
    }
}

TEST_F(SetupProcess, ACopyWithoutLanguagesSaysSoAndWritesNothing)
{
    UserFolders user;
    Process setup(CopySetup(user, {}), user, "setup", SetupEnvironment());
    ASSERT_TRUE(setup.Started());
    EXPECT_EQ(setup.Wait(), 1) << setup.Err();
    EXPECT_EQ(setup.Err(), "Could not find valid HVR4 language files!\n");
    EXPECT_FALSE(fs::exists(user.SettingsFile()));
    EXPECT_FALSE(fs::exists(user.Config() / "Quillaron"));
}

TEST_F(SetupProcess, TheArgumentsNameTheLanguageToPreselect)
{
    UserFolders user;
    // Blanks join the arguments into one name.
    Process setup(CopySetup(user, {"English", "Old English", "Suomi"}), user, "setup", SetupEnvironment(),
                  {"Old", "English"});
    ASSERT_EQ(AnswerDialog(setup, "KP_Enter"), 0) << setup.Err();
    EXPECT_EQ(setup.Err(), "");
    auto key = OpenSettings(user);
    ASSERT_NE(key, nullptr);
    EXPECT_EQ(ReadGameSettings(*key).gameLanguage, "Old English");
}

} // namespace
