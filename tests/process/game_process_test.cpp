// Runs the real game program: start-up errors, an orderly end on SIGTERM, a
// second start, and an error out of the frame loop. Each run gets its own
// home, config, documents and runtime folders.
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "platform/settings_store.h"
#include "tests/support/temp_folder.h"

extern char** environ;

namespace
{

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

const char kNotFound[] = "HVR4 Settings could not be found.\nPlease run Setup.exe.\n";
const char kCorrupted[] = "HVR4 settings were corrupted.\nPlease run Setup.exe again.\n";
constexpr int kErrorExit = 255;
constexpr auto kTimeout = std::chrono::seconds(90);

std::string BuildDir()
{
    const char* dir = std::getenv("HVR4_BUILD_DIR");
    return dir != nullptr ? dir : ".";
}

std::string ReadAll(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// One user: a home with its config, documents and runtime folders.
class UserFolders
{
public:
    UserFolders()
    {
        fs::create_directories(Home() / ".config");
        fs::create_directories(Runtime());
        fs::permissions(Runtime(), fs::perms::owner_all);
        std::ofstream dirs(Home() / ".config" / "user-dirs.dirs");
        dirs << "XDG_DOCUMENTS_DIR=\"$HOME/My Documents\"\n";
    }
    fs::path Home() const { return m_folder.Path() / "home"; }
    fs::path Config() const { return Home() / ".config"; }
    fs::path Documents() const { return Home() / "My Documents"; }
    fs::path Runtime() const { return m_folder.Path() / "runtime"; }
    fs::path SettingsFile() const { return Config() / "Quillaron" / "Hovarin" / "settings.conf"; }
    fs::path Scratch() const { return m_folder.Path(); }

private:
    hvr4test::TempFolder m_folder;
};

// A running program with its output in files.
class Process
{
public:
    Process(const std::string& program, const UserFolders& user, const std::string& name,
            const std::map<std::string, std::string>& extra = {})
        : m_out(user.Scratch() / (name + ".out")), m_err(user.Scratch() / (name + ".err"))
    {
        std::map<std::string, std::string> env;
        for (char** e = environ; *e != nullptr; ++e)
        {
            std::string entry = *e;
            size_t eq = entry.find('=');
            if (eq != std::string::npos)
                env[entry.substr(0, eq)] = entry.substr(eq + 1);
        }
        env["HOME"] = user.Home().string();
        env["XDG_CONFIG_HOME"] = user.Config().string();
        env["XDG_RUNTIME_DIR"] = user.Runtime().string();
        env["HVR4_NO_MESSAGE_BOX"] = "1";
        env["ALSOFT_DRIVERS"] = "null";
        env["LIBGL_ALWAYS_SOFTWARE"] = "1";
        std::string asan = env.count("ASAN_OPTIONS") ? env["ASAN_OPTIONS"] + ":" : "";
        env["ASAN_OPTIONS"] = asan + "fast_unwind_on_malloc=0";
        env.erase("HVR4_TEST_FRAME_ERROR");
        env.erase("HVR4_TEST_LOG_ACTIVATION");
        env.erase("HVR4_BENCH_FRAMES");
        env.erase("HVR4_TEST_FRAME_QUESTION_ERROR");
        for (const auto& [key, value] : extra)
            env[key] = value;
        std::vector<std::string> strings;
        for (const auto& [key, value] : env)
            strings.push_back(key + "=" + value);
        std::vector<char*> envp;
        for (std::string& s : strings)
            envp.push_back(s.data());
        envp.push_back(nullptr);

        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 1, m_out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_addopen(&actions, 2, m_err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        std::string path = program;
        char* argv[] = {path.data(), nullptr};
        m_started = posix_spawn(&m_pid, path.c_str(), &actions, nullptr, argv, envp.data()) == 0;
        posix_spawn_file_actions_destroy(&actions);
    }

    ~Process()
    {
        if (m_started && !m_ended)
        {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, nullptr, 0);
        }
    }

    bool Started() const { return m_started; }
    void Signal(int signal) { ::kill(m_pid, signal); }

    // The exit code, or -1 (after killing it) when it did not end in time or
    // ended by a signal.
    int Wait(std::chrono::seconds limit = kTimeout)
    {
        const auto deadline = Clock::now() + limit;
        int status = 0;
        while (::waitpid(m_pid, &status, WNOHANG) == 0)
        {
            if (Clock::now() > deadline)
            {
                ::kill(m_pid, SIGKILL);
                ::waitpid(m_pid, &status, 0);
                m_ended = true;
                ADD_FAILURE() << "the program did not end in time";
                return -1;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        m_ended = true;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    // Waits until standard error holds the text.
    bool WaitForError(const std::string& text, std::chrono::seconds limit = kTimeout)
    {
        const auto deadline = Clock::now() + limit;
        while (Clock::now() < deadline)
        {
            if (Err().find(text) != std::string::npos)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }

    std::string Out() const { return ReadAll(m_out); }
    std::string Err() const { return ReadAll(m_err); }

private:
    fs::path m_out;
    fs::path m_err;
    pid_t m_pid = -1;
    bool m_started = false;
    bool m_ended = false;
};

class GameProcess : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (std::getenv("DISPLAY") == nullptr && std::getenv("WAYLAND_DISPLAY") == nullptr)
            GTEST_SKIP() << "needs a display (./test runs the suite under Xvfb)";
    }

    static std::string Game() { return BuildDir() + "/game/HVR4"; }

    // Good settings as ./play writes them for this display.
    void WriteDefaultSettings(const UserFolders& user)
    {
        Process writer(BuildDir() + "/tools/hvr4-default-settings", user, "defaults");
        ASSERT_TRUE(writer.Started());
        ASSERT_EQ(writer.Wait(), 0) << writer.Err();
        ASSERT_NE(writer.Out().find("Wrote default settings"), std::string::npos) << writer.Out();
        ASSERT_TRUE(fs::exists(user.SettingsFile()));
    }

    std::unique_ptr<CMRegistryKey> OpenSettings(const UserFolders& user)
    {
        return OpenSettingsFile(user.SettingsFile().string(), false);
    }

    // Runs the game to its end; the game ends itself after one shown frame.
    int RunBriefly(const UserFolders& user, const std::string& name, std::string& err,
                   std::map<std::string, std::string> extra = {})
    {
        extra["HVR4_BENCH_FRAMES"] = "1";
        Process game(Game(), user, name, extra);
        EXPECT_TRUE(game.Started());
        int code = game.Wait();
        err = game.Err();
        return code;
    }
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
    EXPECT_EQ(RunBriefly(user, "again", err), 0);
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
        EXPECT_EQ(RunBriefly(user, "game", err), kErrorExit);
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
        EXPECT_EQ(RunBriefly(user, "game", err), 0);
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
        EXPECT_EQ(RunBriefly(user, "game", err), 0);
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
    EXPECT_EQ(RunBriefly(user, "game", err), 0);
    EXPECT_EQ(err, "");
}

} // namespace
