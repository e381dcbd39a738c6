#pragma once

#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <sys/types.h>
#include <sys/wait.h>

#include <gtest/gtest.h>

#include "tests/support/temp_folder.h"

class CMSettingsFile;

// Running the real programs: a user of their own for each run, the programs
// started with their output in files, and the settings they share.
namespace hvr4test
{

// How long a program may take before a test gives up on it. Only a hang
// ever reaches it; a sanitized game on a loaded machine has taken over 50 s
// just to reach its menus, and a season of three player jumps over 240 s,
// so the margin is wide.
constexpr auto kProcessTimeout = std::chrono::seconds(600);

// The build folder (HVR4_BUILD_DIR, set by CTest).
std::string BuildDir();
std::string ReadAll(const std::filesystem::path& path);
// Writes the bytes as the file's whole content, making its folders.
void WriteAll(const std::filesystem::path& path, const std::string& bytes);

// Waits until the screen log holds the text at or after byte `from` (the
// game runs meanwhile).
bool WaitForLog(const std::filesystem::path& log, const std::string& text, std::chrono::seconds limit,
                size_t from = 0);

// One user: a home with its config, documents and runtime folders.
class UserFolders
{
public:
    UserFolders();
    std::filesystem::path Home() const { return m_folder.Path() / "home"; }
    std::filesystem::path Config() const { return Home() / ".config"; }
    std::filesystem::path Documents() const { return Home() / "My Documents"; }
    std::filesystem::path Runtime() const { return m_folder.Path() / "runtime"; }
    std::filesystem::path SettingsFile() const
    {
        return Config() / "Quillaron" / "Hovarin" / "settings.conf";
    }
    std::filesystem::path Scratch() const { return m_folder.Path(); }

private:
    TempFolder m_folder;
};

// A running program with its output in files, in the user's environment
// (no message boxes, the null sound backend, software OpenGL).
class Process
{
public:
    Process(const std::string& program, const UserFolders& user, const std::string& name,
            const std::map<std::string, std::string>& extra = {},
            const std::vector<std::string>& arguments = {});
    ~Process();
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;

    bool Started() const { return m_started; }
    pid_t Pid() const { return m_pid; }
    void Signal(int signal);
    // Sends the signal and waits for the end: the exit code, and how long
    // the program took to end.
    int SignalAndWait(int signal, std::chrono::milliseconds& took, std::chrono::seconds limit = kProcessTimeout);

    // The exit code, or -1 (after killing it) when it did not end in time or
    // ended by a signal.
    int Wait(std::chrono::seconds limit = kProcessTimeout);
    // Whether it is still running.
    bool IsRunning();
    // The signal that ended it, 0 while it runs or when it exited.
    int EndSignal() const { return m_ended && WIFSIGNALED(m_status) ? WTERMSIG(m_status) : 0; }
    // Waits until standard error holds the text.
    bool WaitForError(const std::string& text, std::chrono::seconds limit = kProcessTimeout);
    // Waits until standard output holds the text.
    bool WaitForOutput(const std::string& text, std::chrono::seconds limit = kProcessTimeout);

    std::string Out() const { return ReadAll(m_out); }
    std::string Err() const { return ReadAll(m_err); }

private:
    std::filesystem::path m_out;
    std::filesystem::path m_err;
    pid_t m_pid = -1;
    bool m_started = false;
    bool m_ended = false;
    int m_status = 0;
};

// Tests that run the programs: skipped without a display.
class ProgramProcess : public ::testing::Test
{
protected:
    void SetUp() override;

    static std::string Game() { return BuildDir() + "/game/HVR4"; }
    // The program folder as the running game sees it (links resolved).
    static std::string ProgramFolder();

    // Good settings as ./play writes them for this display.
    void WriteDefaultSettings(const UserFolders& user);
    std::unique_ptr<CMSettingsFile> OpenSettings(const UserFolders& user);
    // Writes the settings file's text as it is.
    void WriteSettingsText(const UserFolders& user, const std::string& text);
    // Starts the game and waits until it shows its first frame, so that its
    // main loop runs. It runs until it is stopped.
    std::unique_ptr<Process> StartRunning(const UserFolders& user, const std::string& name,
                                          std::map<std::string, std::string> extra = {});
    // Runs the game to its end; the game ends itself after one shown frame.
    int RunGameBriefly(const UserFolders& user, const std::string& name, std::string& err,
                       std::map<std::string, std::string> extra = {});
};

} // namespace hvr4test
