// Runs the real game program: start-up errors, an orderly end on SIGTERM, a
// second start, and an error out of the frame loop. Each run gets its own
// home, config, documents and runtime folders.
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "core/exception.h"
#include "core/text_conversion.h"
#include "platform/settings_store.h"
#include "platform/single_instance.h"
#include "tests/support/temp_folder.h"

extern char** environ;

namespace
{

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

const std::string kNotFound =
    "HVR4 Settings could not be found.\n" + WideToUtf8(GetSettingsAdvice(false)) + "\n";
const std::string kCorrupted = "HVR4 settings were corrupted.\n" + WideToUtf8(GetSettingsAdvice(true)) + "\n";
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
        env.erase("HVR4_TEST_PAUSE");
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
    // Sends the signal and waits for the end: the exit code, and how long
    // the program took to end.
    int SignalAndWait(int signal, std::chrono::milliseconds& took, std::chrono::seconds limit = kTimeout)
    {
        const auto sent = Clock::now();
        Signal(signal);
        int code = Wait(limit);
        took = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - sent);
        return code;
    }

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
        return WaitFor([&] { return Err().find(text) != std::string::npos; }, limit);
    }
    // Waits until standard output holds the text.
    bool WaitForOutput(const std::string& text, std::chrono::seconds limit = kTimeout)
    {
        return WaitFor([&] { return Out().find(text) != std::string::npos; }, limit);
    }

    std::string Out() const { return ReadAll(m_out); }
    std::string Err() const { return ReadAll(m_err); }

private:
    template <typename Condition> static bool WaitFor(Condition condition, std::chrono::seconds limit)
    {
        const auto deadline = Clock::now() + limit;
        while (Clock::now() < deadline)
        {
            if (condition())
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }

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
    // The program folder as the running game sees it (links resolved).
    static std::string ProgramFolder() { return fs::canonical(BuildDir() + "/game").string(); }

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

    // Starts the game and waits until it shows its first frame, so that its
    // main loop runs. It runs until it is stopped.
    std::unique_ptr<Process> StartRunning(const UserFolders& user, const std::string& name,
                                          std::map<std::string, std::string> extra = {})
    {
        extra["HVR4_BENCH_FRAMES"] = "100000000";
        auto game = std::make_unique<Process>(Game(), user, name, extra);
        EXPECT_TRUE(game->Started());
        EXPECT_TRUE(game->WaitForOutput("startup-ms")) << game->Err();
        return game;
    }

    // Writes the settings file's text as it is.
    void WriteSettingsText(const UserFolders& user, const std::string& text)
    {
        fs::create_directories(user.SettingsFile().parent_path());
        std::ofstream(user.SettingsFile(), std::ios::binary | std::ios::trunc) << text;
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
        // No display has such a back buffer.
        {"no width", "Video Width", 4, {0, 0, 0, 0}},
        {"no height", "Video Height", 4, {0, 0, 0, 0}},
        {"impossible width", "Video Width", 4, {0xFF, 0xFF, 0xFF, 0xFF}},
        {"too high", "Video Height", 4, {0x01, 0x20, 0, 0}},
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

TEST_F(GameProcess, PlayDefaultsWaitForTheDisplay)
{
    UserFolders user;
    WriteDefaultSettings(user);
    uint32_t verticalSync = 0;
    ASSERT_TRUE(OpenSettings(user)->ReadDword("Vertical Sync", &verticalSync));
    EXPECT_EQ(verticalSync, 1u);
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
    const std::string advice = WideToUtf8(GetSettingsAdvice(false)) + "\n";
    struct Case
    {
        const char* what;
        const char* name;
        const char* value;
        std::string message;
        const char* otherName = nullptr;
        const char* otherValue = nullptr;
    };
    const Case cases[] = {
        {"unknown adapter", "Video Device", "no such display",
         "Could not find the selected video adapter. " + advice},
        {"unknown sound driver", "Audio Driver", "5E0B41C6-2DA6-4C8E-9D07-3B4A4C1FDE21",
         "Could not find the selected audio driver.\n" + advice, "Audio Name", "Some Card"},
        // The file as the player finds it, with the system's reason.
        {"missing language file", "Game Language", "Klingon",
         "File not found:\n" + ProgramFolder() +
             "/Data Files/Languages/Klingon.lan\nNo such file or directory\n"},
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

// ---- A hostile or careless user

// Connects to the game's activation socket as another program of the user
// could.
int ConnectToGame(const std::string& socketPath)
{
    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address = {};
    address.sun_family = AF_UNIX;
    socketPath.copy(address.sun_path, sizeof address.sun_path - 1);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
    {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Two programs of the same user: one keeps two idle connections open and
// makes a new one as soon as the game closes one; one connects over and over
// and sends 64 KiB of garbage each time.
class HostilePeers
{
public:
    explicit HostilePeers(const std::string& socketPath)
        : m_idle([this, socketPath] { HoldIdle(socketPath); }),
          m_flood([this, socketPath] { Flood(socketPath); })
    {
    }
    ~HostilePeers()
    {
        m_stop = true;
        m_idle.join();
        m_flood.join();
    }
    int Floods() const { return m_floods; }
    int IdleConnections() const { return m_idleConnections; }

private:
    void HoldIdle(const std::string& socketPath)
    {
        int held[2] = {-1, -1};
        while (!m_stop)
        {
            for (int& fd : held)
            {
                char byte;
                // A closed connection reads 0 at once; an open one would block.
                if (fd >= 0 && ::recv(fd, &byte, 1, MSG_DONTWAIT) == 0)
                {
                    ::close(fd);
                    fd = -1;
                }
                if (fd < 0 && (fd = ConnectToGame(socketPath)) >= 0)
                    ++m_idleConnections;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        for (int fd : held)
            if (fd >= 0)
                ::close(fd);
    }
    void Flood(const std::string& socketPath)
    {
        const std::string garbage(64 * 1024, '\x01');
        while (!m_stop)
        {
            int fd = ConnectToGame(socketPath);
            if (fd < 0)
            {
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
                continue;
            }
            (void)::send(fd, garbage.data(), garbage.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
            ::close(fd);
            ++m_floods;
        }
    }

    std::atomic<bool> m_stop{false};
    std::atomic<int> m_floods{0};
    std::atomic<int> m_idleConnections{0};
    std::thread m_idle;
    std::thread m_flood;
};

TEST_F(GameProcess, HostilePeersNeitherFreezeNorFoolTheGame)
{
    UserFolders user;
    WriteDefaultSettings(user);
    auto game = StartRunning(user, "game", {{"HVR4_TEST_LOG_ACTIVATION", "1"}});
    const std::string lockPath = (user.Runtime() / "Hovarin.lock").string();
    std::chrono::milliseconds activation{};
    std::chrono::milliseconds stop{};
    {
        HostilePeers peers(platform::InstanceLock::SocketPath(lockPath));
        std::this_thread::sleep_for(std::chrono::seconds(2));
        EXPECT_GT(peers.Floods(), 0);
        EXPECT_GT(peers.IdleConnections(), 2) << "the game closes idle connections";
        EXPECT_EQ(game->Err(), "") << "garbage never counts as a second start";

        const auto asked = Clock::now();
        EXPECT_TRUE(platform::InstanceLock::RequestActivation(lockPath));
        EXPECT_TRUE(game->WaitForError("HVR4: activated by a second start\n", std::chrono::seconds(5)));
        activation = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - asked);
        EXPECT_EQ(game->SignalAndWait(SIGTERM, stop, std::chrono::seconds(5)), 0);
    }
    EXPECT_EQ(game->Err(), "HVR4: activated by a second start\n");
    std::printf("with hostile peers: activation seen after %lld ms, SIGTERM ended the game after %lld ms\n",
                static_cast<long long>(activation.count()), static_cast<long long>(stop.count()));
}

TEST_F(GameProcess, ASquattedActivationNameDoesNotStopTheGame)
{
    UserFolders user;
    WriteDefaultSettings(user);
    const std::string lockPath = (user.Runtime() / "Hovarin.lock").string();
    // The abstract socket name anyone could take, and something that is no
    // socket where the game's socket file goes.
    int squatter = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address = {};
    address.sun_family = AF_UNIX;
    lockPath.copy(address.sun_path + 1, sizeof address.sun_path - 2);
    ASSERT_EQ(::bind(squatter, reinterpret_cast<sockaddr*>(&address),
                     static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + lockPath.size())),
              0);
    const fs::path socketPath = platform::InstanceLock::SocketPath(lockPath);
    fs::create_directories(socketPath / "inside");

    std::string err;
    EXPECT_EQ(RunBriefly(user, "game", err), 0);
    EXPECT_NE(err.find("HVR4: a second start cannot bring this window to the front"), std::string::npos)
        << err;
    EXPECT_TRUE(fs::is_directory(socketPath / "inside")) << "what is not the game's stays";
    ::close(squatter);
}

TEST_F(GameProcess, SettingsFilesThatCannotBeReadAreCorrupted)
{
    std::string distinct;
    for (int i = 0; i < 100000; ++i)
        distinct += "\"Value " + std::to_string(i) + "\"=dword:00000001\n";
    struct Case
    {
        const char* what;
        std::function<void(const UserFolders&)> make;
    };
    const Case cases[] = {
        // Opening a pipe for reading used to wait for a writer for ever.
        {"pipe", [](const UserFolders& user) { ASSERT_EQ(::mkfifo(user.SettingsFile().c_str(), 0600), 0); }},
        {"folder", [](const UserFolders& user) { fs::create_directory(user.SettingsFile()); }},
        {"2 MiB file", [&](const UserFolders& user) { WriteSettingsText(user, std::string(2 << 20, ';')); }},
        {"100,000 distinct values", [&](const UserFolders& user) { WriteSettingsText(user, distinct); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        UserFolders user;
        fs::create_directories(user.SettingsFile().parent_path());
        c.make(user);
        Process game(Game(), user, "game");
        ASSERT_TRUE(game.Started());
        EXPECT_EQ(game.Wait(), kErrorExit);
        EXPECT_EQ(game.Err(), kCorrupted);
    }
}

TEST_F(GameProcess, MessagesShowRealPathsReasonsAndShortValues)
{
    {
        SCOPED_TRACE("a file where a user folder goes");
        UserFolders user;
        fs::create_directories(user.Documents());
        std::ofstream(user.Documents() / "Hovarin") << "in the way";
        Process game(Game(), user, "game");
        ASSERT_TRUE(game.Started());
        EXPECT_EQ(game.Wait(), kErrorExit);
        EXPECT_EQ(game.Err(), "Could not create the directory:\n" + (user.Documents() / "Hovarin").string() +
                                  "\nFile exists\n");
    }
    {
        SCOPED_TRACE("a huge language name");
        UserFolders user;
        WriteDefaultSettings(user);
        ASSERT_TRUE(OpenSettings(user)->WriteString("Game Language", std::string(1000000, 'k')));
        std::string err;
        EXPECT_EQ(RunBriefly(user, "game", err), kErrorExit);
        EXPECT_LT(err.size(), 400u) << "the value is cut";
        EXPECT_EQ(err.rfind("Could not load the file:\n" + ProgramFolder() + "/Data Files/Languages/kkk", 0),
                  0u)
            << err;
        EXPECT_NE(err.find("...\nFile name too long\n"), std::string::npos) << err;
    }
}

TEST_F(GameProcess, StopSignalsEndStartUpAndShutdownAtOnce)
{
    struct Case
    {
        std::string step;
        int signal;
    };
    for (const Case& c : {Case{"start-up", SIGTERM}, Case{"start-up", SIGINT}, Case{"shutdown", SIGTERM}})
    {
        SCOPED_TRACE(c.step + ", signal " + std::to_string(c.signal));
        UserFolders user;
        WriteDefaultSettings(user);
        const std::map<std::string, std::string> pause = {{"HVR4_TEST_PAUSE", c.step}};
        std::unique_ptr<Process> game;
        if (c.step == "shutdown")
        {
            // The first signal ends the running main loop in order; the
            // shutdown then waits.
            game = StartRunning(user, "game", pause);
            game->Signal(SIGTERM);
        }
        else
            game = std::make_unique<Process>(Game(), user, "game", pause);
        ASSERT_TRUE(game->Started());
        ASSERT_TRUE(game->WaitForError("HVR4: paused in " + c.step + "\n"));
        std::chrono::milliseconds took{};
        EXPECT_EQ(game->SignalAndWait(c.signal, took, std::chrono::seconds(5)), 0);
        // At once: the pause lasts a minute. The limit leaves room for a
        // loaded machine.
        EXPECT_LT(took, std::chrono::seconds(3));
        std::printf("%s, signal %d: ended after %lld ms\n", c.step.c_str(), c.signal,
                    static_cast<long long>(took.count()));
    }
}

TEST_F(GameProcess, StaleTemporaryFilesOfSavesAreRemoved)
{
    UserFolders user;
    WriteDefaultSettings(user);
    const fs::path replays = user.Documents() / "Hovarin" / "Replays";
    fs::create_directories(replays / "kept folder");
    const auto twoHoursAgo = fs::file_time_type::clock::now() - std::chrono::hours(2);
    struct Case
    {
        fs::path path;
        bool stale;
        bool removed;
    };
    const std::string hex = "0123456789abcdef";
    const Case cases[] = {
        {replays / (".jump.rpl." + hex + ".tmp"), true, true},
        {user.Documents() / "Hovarin" / (".x." + hex + ".tmp"), true, true},
        {replays / (".fresh.rpl." + hex + ".tmp"), false, false},
        {replays / (".short.rpl.0123.tmp"), true, false},
        {replays / (".upper.rpl.0123456789ABCDEF.tmp"), true, false},
        {replays / ("jump.rpl." + hex + ".tmp"), true, false},
        {replays / (".jump.rpl." + hex + ".tmp2"), true, false},
        {replays / "kept folder" / (".below.rpl." + hex + ".tmp"), true, false},
        {user.Documents() / (".outside." + hex + ".tmp"), true, false},
    };
    for (const Case& c : cases)
    {
        std::ofstream(c.path) << "half a save";
        if (c.stale)
            fs::last_write_time(c.path, twoHoursAgo);
    }
    // A link and a folder of the right name are not the game's files.
    const fs::path link = replays / (".link.rpl." + hex + ".tmp");
    fs::create_symlink(replays / (".fresh.rpl." + hex + ".tmp"), link);
    const fs::path folder = replays / (".folder.rpl." + hex + ".tmp");
    fs::create_directory(folder);
    fs::last_write_time(folder, twoHoursAgo);

    std::string err;
    EXPECT_EQ(RunBriefly(user, "game", err), 0);
    EXPECT_EQ(err, "");
    for (const Case& c : cases)
        EXPECT_EQ(fs::exists(c.path), !c.removed) << c.path;
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_TRUE(fs::is_directory(folder));
}

TEST_F(GameProcess, TheSanitizerBuildStartedByHandReportsOnlyItsOwnLeaks)
{
    // No suppression list or options from outside, as when a developer runs
    // build/game/HVR4 in a terminal.
    UserFolders user;
    Process game(Game(), user, "game", {{"LSAN_OPTIONS", ""}, {"ASAN_OPTIONS", ""}});
    ASSERT_TRUE(game.Started());
    EXPECT_EQ(game.Wait(), kErrorExit);
    EXPECT_EQ(game.Err(), kNotFound);
}

} // namespace
