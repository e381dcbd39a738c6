/*
 * Runs real programs as child processes for the tests, each in the throwaway home of one user. A
 * spawned child writes its output and errors to files in the scratch folder, and the waiting
 * functions poll those files or the child's state until a condition holds or a limit passes. The
 * end of a child is collected once and its status kept, so later questions are answered from
 * memory. The fixture's helpers build on this: default settings are written by a separate program
 * first, then the game is started on the same folders.
 */
#include "tests/process/process_support.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/settings_store.h"

extern char** environ;

namespace hvr4test
{

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// The stacks of every thread of a running program, by gdb where it is
// installed (empty otherwise); at most 40 KB of them.
std::string ThreadStacks(pid_t pid)
{
    // Without gdb the result is empty, so a timeout message simply carries no stacks.
    if (::access("/usr/bin/gdb", X_OK) != 0)
        return std::string();
    const std::string command =
        "/usr/bin/gdb -p " + std::to_string(pid) + " -batch -nx -ex 'thread apply all bt 30' 2>/dev/null";
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr)
        return std::string();
    std::string text = "\nits threads:\n";
    char buffer[4096];
    size_t got = 0;
    // Reading goes on after the text is full, so that gdb can write to its end and pclose does not
    // cut it short.
    while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
    {
        if (text.size() < 40000)
            text.append(buffer, got);
    }
    ::pclose(pipe);
    return text;
}

std::string BuildDir()
{
    const char* dir = std::getenv("HVR4_BUILD_DIR");
    return dir != nullptr ? dir : ".";
}

// A file that does not exist yet reads as empty text, which lets the waiting functions poll before
// the program has created it.
std::string ReadAll(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void WriteAll(const fs::path& path, const std::string& bytes)
{
    fs::create_directories(path.parent_path());
    // The temporary stream closes at the end of the statement, so the bytes are in the file when
    // the function returns.
    std::ofstream(path, std::ios::binary) << bytes;
}

UserFolders::UserFolders()
{
    fs::create_directories(Home() / ".config");
    fs::create_directories(Runtime());
    // The XDG rules want the runtime folder open to its owner alone (mode 0700).
    fs::permissions(Runtime(), fs::perms::owner_all);
    std::ofstream dirs(Home() / ".config" / "user-dirs.dirs");
    // This must name the same folder as Documents(), where the tests look for the game's files.
    // $HOME stays literal here and is resolved by whoever reads the file.
    dirs << "XDG_DOCUMENTS_DIR=\"$HOME/My Documents\"\n";
}

Process::Process(const std::string& program, const UserFolders& user, const std::string& name,
                 const std::map<std::string, std::string>& extra, const std::vector<std::string>& arguments)
    : m_out(user.Scratch() / (name + ".out")), m_err(user.Scratch() / (name + ".err"))
{
    std::map<std::string, std::string> env;
    for (char** e = environ; *e != nullptr; ++e)
    {
        std::string entry = *e;
        // Only the first equals sign separates: "A=b=c" gives the name A and the value "b=c".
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
    // Test switches set in the shell that runs the suite must not reach the child. They go before
    // `extra` is applied, so a caller can still set them, as StartRunning does with
    // HVR4_BENCH_FRAMES.
    env.erase("HVR4_TEST_FRAME_ERROR");
    env.erase("HVR4_TEST_LOG_ACTIVATION");
    env.erase("HVR4_BENCH_FRAMES");
    env.erase("HVR4_BENCH_MENU");
    env.erase("HVR4_TEST_FRAME_QUESTION_ERROR");
    env.erase("HVR4_TEST_PAUSE");
    for (const auto& [key, value] : extra)
        env[key] = value;
    std::vector<std::string> strings;
    for (const auto& [key, value] : env)
        strings.push_back(key + "=" + value);
    // The pointers are taken only once `strings` is complete, since a growing vector moves its
    // strings and would leave earlier pointers dangling. Both vectors must live until the spawn
    // call, and the list ends with a null pointer.
    std::vector<char*> envp;
    for (std::string& s : strings)
        envp.push_back(s.data());
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    // Truncating means that a second run under the same name starts with empty files instead of
    // finding the first run's text.
    posix_spawn_file_actions_addopen(&actions, 1, m_out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, m_err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    std::vector<std::string> words = {program};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    // posix_spawn does not search PATH, so `program` has to be a path. m_pid counts only when the
    // call returned 0.
    m_started = posix_spawn(&m_pid, program.c_str(), &actions, nullptr, argv.data(), envp.data()) == 0;
    posix_spawn_file_actions_destroy(&actions);
}

Process::~Process()
{
    // An ended child has already been collected, and its number may belong to another process by
    // now, so only one not yet collected is killed.
    if (m_started && !m_ended)
    {
        ::kill(m_pid, SIGKILL);
        ::waitpid(m_pid, nullptr, 0);
    }
}

void Process::Signal(int signal)
{
    ::kill(m_pid, signal);
}

bool Process::IsRunning()
{
    if (!m_started || m_ended)
        return false;
    // WNOHANG makes waitpid return 0 while the child runs. Otherwise this call collects the child
    // and fills m_status, which can happen only once; m_ended keeps later calls away from it.
    if (::waitpid(m_pid, &m_status, WNOHANG) == 0)
        return true;
    m_ended = true;
    return false;
}

int Process::Wait(std::chrono::seconds limit)
{
    const auto deadline = Clock::now() + limit;
    // The child's state is checked before the deadline, so a program that has just ended gives its
    // code even when the time is up.
    while (IsRunning())
    {
        if (Clock::now() > deadline)
        {
            // Where a hung program stands says more than the timeout.
            const std::string stacks = ThreadStacks(m_pid);
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, &m_status, 0);
            // Keeps the destructor from killing again, and lets EndSignal report the SIGKILL.
            m_ended = true;
            ADD_FAILURE() << "the program did not end in time" << stacks;
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (!m_started)
        return -1;
    // An exit with 3 gives 3; an end by SIGSEGV gives -1, and EndSignal tells which signal it was.
    return WIFEXITED(m_status) ? WEXITSTATUS(m_status) : -1;
}

int Process::SignalAndWait(int signal, std::chrono::milliseconds& took, std::chrono::seconds limit)
{
    const auto sent = Clock::now();
    Signal(signal);
    int code = Wait(limit);
    // Wait polls every 20 ms, so the time can come out about that much too long.
    took = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - sent);
    return code;
}

namespace
{

template <typename Condition> bool WaitFor(Condition condition, std::chrono::seconds limit)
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

} // namespace

bool WaitForLog(const fs::path& log, const std::string& text, std::chrono::seconds limit, size_t from)
{
    return WaitFor(
        [&]
        {
            // The whole log is read afresh on each pass, so a text caught half written is found on
            // a later one.
            const std::string held = ReadAll(log);
            return held.size() > from && held.find(text, from) != std::string::npos;
        },
        limit);
}

bool Process::WaitForError(const std::string& text, std::chrono::seconds limit)
{
    return WaitFor([&] { return Err().find(text) != std::string::npos; }, limit);
}

bool Process::WaitForOutput(const std::string& text, std::chrono::seconds limit)
{
    return WaitFor([&] { return Out().find(text) != std::string::npos; }, limit);
}

void ProgramProcess::SetUp()
{
    // A skip in SetUp keeps the test's body from running.
    if (std::getenv("DISPLAY") == nullptr && std::getenv("WAYLAND_DISPLAY") == nullptr)
        GTEST_SKIP() << "needs a display (./test runs the suite under Xvfb)";
}

void ProgramProcess::WriteDefaultSettings(const UserFolders& user)
{
    Process writer(BuildDir() + "/tools/hvr4-default-settings", user, "defaults");
    // A failed ASSERT leaves only this function; the calling test goes on with the failure
    // recorded.
    ASSERT_TRUE(writer.Started());
    ASSERT_EQ(writer.Wait(), 0) << writer.Err();
    ASSERT_NE(writer.Out().find("Wrote default settings"), std::string::npos) << writer.Out();
    ASSERT_TRUE(fs::exists(user.SettingsFile()));
}

std::string ProgramProcess::ProgramFolder()
{
    return fs::canonical(BuildDir() + "/game").string();
}

void ProgramProcess::WriteSettingsText(const UserFolders& user, const std::string& text)
{
    fs::create_directories(user.SettingsFile().parent_path());
    std::ofstream(user.SettingsFile(), std::ios::binary | std::ios::trunc) << text;
}

std::unique_ptr<Process> ProgramProcess::StartRunning(const UserFolders& user, const std::string& name,
                                                      std::map<std::string, std::string> extra)
{
    // Replaces any value the caller gave. The count is so high that the game in practice runs
    // until a signal or the destruction of the returned Process ends it.
    extra["HVR4_BENCH_FRAMES"] = "100000000";
    auto game = std::make_unique<Process>(Game(), user, name, extra);
    EXPECT_TRUE(game->Started());
    EXPECT_TRUE(game->WaitForOutput("startup-ms")) << game->Err();
    return game;
}

std::unique_ptr<CMSettingsFile> ProgramProcess::OpenSettings(const UserFolders& user)
{
    return OpenSettingsFile(user.SettingsFile().string(), false);
}

int ProgramProcess::RunGameBriefly(const UserFolders& user, const std::string& name, std::string& err,
                                   std::map<std::string, std::string> extra)
{
    extra["HVR4_BENCH_FRAMES"] = "1";
    Process game(Game(), user, name, extra);
    EXPECT_TRUE(game.Started());
    int code = game.Wait();
    // Read after Wait, so it holds everything the game wrote to standard error.
    err = game.Err();
    return code;
}

} // namespace hvr4test
