// Runs the real game program: start-up errors, an orderly end on SIGTERM, a
// second start, and an error out of the frame loop. Each run gets its own
// home, config, documents and runtime folders.
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "core/exception.h"
#include "core/text_conversion.h"
#include "platform/settings_store.h"
#include "platform/single_instance.h"
#include "tests/process/process_support.h"

namespace
{

namespace fs = std::filesystem;
using hvr4test::Process;
using hvr4test::ReadAll;
using hvr4test::UserFolders;
using Clock = std::chrono::steady_clock;

const std::string kNotFound =
    "HVR4 Settings could not be found.\n" + WideToUtf8(GetSettingsAdvice(false)) + "\n";
const std::string kCorrupted = "HVR4 settings were corrupted.\n" + WideToUtf8(GetSettingsAdvice(true)) + "\n";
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
    const fs::path log = user.Scratch() / "screens.log";
    Process game(Game(), user, "game", {{"HVR4_TEST_SCREEN_LOG", log.string()}});
    ASSERT_TRUE(game.Started());
    // Running: its first screen is up. A fixed wait could end before a busy
    // machine let the program reach main, where no handler takes the signal
    // yet (a signal during the start-up is StopSignalsEndStartUpAndShutdownAtOnce's).
    ASSERT_TRUE(hvr4test::WaitForLog(log, "show intro", hvr4test::kProcessTimeout)) << game.Err();
    game.Signal(SIGTERM);
    EXPECT_EQ(game.Wait(), 0);
    EXPECT_EQ(game.Err(), "");
}

// The game runs as the program it was started as: the main thread and the
// threads it starts carry the program's name (a restart through
// /proc/self/exe would rename them all "exe").
TEST_F(GameProcess, ItsThreadsCarryTheProgramsName)
{
    UserFolders user;
    WriteDefaultSettings(user);
    auto game = StartRunning(user, "game");
    ASSERT_TRUE(game->IsRunning());
    const fs::path tasks = "/proc/" + std::to_string(game->Pid()) + "/task";
    std::string mainName = ReadAll(tasks / std::to_string(game->Pid()) / "comm");
    EXPECT_EQ(mainName, "HVR4\n");
    int named = 0;
    for (const fs::directory_entry& task : fs::directory_iterator(tasks))
    {
        const std::string name = ReadAll(task.path() / "comm");
        EXPECT_NE(name, "exe\n") << task.path();
        named += name == "HVR4\n" ? 1 : 0;
    }
    // The main thread and at least the window manager thread.
    EXPECT_GE(named, 2);
    game->Signal(SIGTERM);
    EXPECT_EQ(game->Wait(), 0);
}

// The start-up benchmark's mode: each step of the start-up with its time,
// in order, up to the main menu's first frame; then the game ends itself.
TEST_F(GameProcess, TheStartupBenchmarkIsToldEachStepUpToTheMainMenu)
{
    UserFolders user;
    WriteDefaultSettings(user);
    const fs::path log = user.Scratch() / "screens.log";
    Process game(Game(), user, "game",
                 {{"HVR4_BENCH_FRAMES", "1"},
                  {"HVR4_BENCH_MENU", "1"},
                  {"HVR4_TEST_SCREEN_LOG", log.string()},
                  {"HVR4_TEST_INPUT", "wait-log show intro; key 32"}});
    ASSERT_TRUE(game.Started());
    EXPECT_EQ(game.Wait(), 0);
    EXPECT_EQ(game.Err(), "");
    const std::string out = game.Out();
    size_t at = 0;
    for (const char* step : {"step-ms entry ", "step-ms language ", "step-ms game-objects ",
                             "step-ms start-up-download-to-intro ", "step-ms intro-to-front-end ",
                             "step-ms main-menu-frame "})
    {
        const size_t found = out.find(step, at);
        EXPECT_NE(found, std::string::npos) << step << " in\n" << out;
        if (found != std::string::npos)
            at = found;
    }
    EXPECT_NE(out.find("startup-ms "), std::string::npos) << out;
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
    // The first holds the lock from its first moments; running, it surely
    // does (a fixed wait may end before a busy machine let it start).
    const std::unique_ptr<Process> running = StartRunning(user, "first", {{"HVR4_TEST_LOG_ACTIVATION", "1"}});
    Process& first = *running;
    ASSERT_TRUE(first.Started());

    // The second shares the runtime folder but has a home of its own, to show
    // that it makes no folder before it ends.
    UserFolders other;
    fs::remove_all(other.Runtime());
    Process second(Game(), other, "second", {{"XDG_RUNTIME_DIR", user.Runtime().string()}});
    ASSERT_TRUE(second.Started());
    EXPECT_EQ(second.Wait(), 0);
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
        // The file as the player finds it, with the system's reason, and the
        // way on, as for a display that is gone.
        {"missing language file", "Game Language", "Klingon",
         "File not found:\n" + ProgramFolder() +
             "/Data Files/Languages/Klingon.lan\nNo such file or directory\n" +
             WideToUtf8(GetLanguageAdvice()) + "\n"},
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
        // Two seconds of it at least, and until the game has taken a flood
        // and closed idle connections: a busy machine may give it little
        // time in those two seconds.
        const auto from = Clock::now();
        while ((Clock::now() - from < std::chrono::seconds(2) || peers.Floods() == 0 ||
                peers.IdleConnections() <= 2) &&
               Clock::now() - from < hvr4test::kProcessTimeout)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        EXPECT_GT(peers.Floods(), 0);
        EXPECT_GT(peers.IdleConnections(), 2) << "the game closes idle connections";
        EXPECT_EQ(game->Err(), "") << "garbage never counts as a second start";

        const auto asked = Clock::now();
        EXPECT_TRUE(platform::InstanceLock::RequestActivation(lockPath));
        EXPECT_TRUE(game->WaitForError("HVR4: activated by a second start\n"));
        activation = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - asked);
        // The orderly shutdown of the sanitizer build takes seconds on a busy
        // machine; a game that ignored the signal would run for ever.
        EXPECT_EQ(game->SignalAndWait(SIGTERM, stop), 0);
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
    EXPECT_EQ(RunGameBriefly(user, "game", err), 0);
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
        std::string problem; // what stands in the settings file's place
    };
    const std::string tooLarge = platform::kSettingsFileTooLarge;
    const Case cases[] = {
        // Opening a pipe for reading used to wait for a writer for ever.
        {"pipe", [](const UserFolders& user) { ASSERT_EQ(::mkfifo(user.SettingsFile().c_str(), 0600), 0); },
         "A pipe stands where the settings file should be."},
        {"folder", [](const UserFolders& user) { fs::create_directory(user.SettingsFile()); },
         "A folder stands where the settings file should be."},
        {"2 MiB file", [&](const UserFolders& user) { WriteSettingsText(user, std::string(2 << 20, ';')); },
         tooLarge},
        {"100,000 distinct values", [&](const UserFolders& user) { WriteSettingsText(user, distinct); },
         tooLarge},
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
        // Setup would not replace it either: the player is told what to
        // move away first.
        EXPECT_EQ(game.Err(), kCorrupted + "First move away what stands in the settings file's place:\n" +
                                  user.SettingsFile().string() + "\n" + c.problem + "\n");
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
        EXPECT_EQ(RunGameBriefly(user, "game", err), kErrorExit);
        EXPECT_LT(err.size(), 400u) << "the value is cut";
        EXPECT_EQ(err.rfind("Could not load the file:\n" + ProgramFolder() + "/Data Files/Languages/kkk", 0),
                  0u)
            << err;
        EXPECT_NE(err.find("...\nFile name too long\n"), std::string::npos) << err;
    }
}

// A stop signal ends the game at once during its start-up and its shutdown,
// and within seconds while a frame of the window manager thread does not end
// (what a hang, or a layout without end, looks like to the main loop).
TEST_F(GameProcess, StopSignalsEndStartUpShutdownAndAFrameThatDoesNotEnd)
{
    struct Case
    {
        std::string step;
        int signal;
    };
    for (const Case& c : {Case{"start-up", SIGTERM}, Case{"start-up", SIGINT}, Case{"shutdown", SIGTERM},
                          Case{"frame", SIGTERM}, Case{"frame", SIGINT}})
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
        EXPECT_EQ(game->SignalAndWait(c.signal, took), 0);
        // At once: the pause lasts a minute. The limit leaves room for a
        // loaded machine.
        EXPECT_LT(took, std::chrono::seconds(45));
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
    EXPECT_EQ(RunGameBriefly(user, "game", err), 0);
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
