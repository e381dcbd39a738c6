#pragma once

#include <cstdint>
#include <string>

// The running process: its program file, working folder, stop signals and
// error messages.
namespace platform
{

// The folder of the running program file (UTF-8, no trailing slash). False
// when the system does not tell.
bool GetExecutableFolder(std::string& folder);
// Makes the folder the working folder. False on failure.
bool ChangeWorkingFolder(const std::string& folder);

// Takes over SIGTERM and SIGINT: from now on they end the process at once
// with exit 0, until DeferQuitSignals(true) hands them to the main loop.
void InstallQuitSignalHandlers();
// While deferred, a stop signal only notes that the user asked the program to
// end (QuitSignalReceived) and the main loop ends the game as if its window
// was closed; a second signal ends the process at once. Outside the main loop
// (start-up, shutdown) nothing could notice the note, so the signal ends the
// process at once: every save is atomic, so that loses no file.
void DeferQuitSignals(bool deferred);
bool QuitSignalReceived();
// Ends the process with exit 0 without running anything more (what a stop
// signal does outside the main loop).
[[noreturn]] void EndProcessNow();
// Kills the process as kill -9 does: nothing more runs, nothing is flushed
// or closed. Tests of what a crash leaves behind stop the game with it.
[[noreturn]] void KillProcessNow();

// Writes the text to standard error and, unless HVR4_NO_MESSAGE_BOX is set,
// shows it in an error box with the caption. Blocks until the box is closed.
void ShowErrorMessage(const std::string& caption, const std::string& text);
// The first half of that, for programs that show their own boxes: writes the
// text to standard error and tells whether a box may be shown.
bool WriteErrorText(const std::string& text);

// Runs the program (no arguments, this process's environment) to its end.
// The processor seconds it used, user and system over all its threads, or -1
// when it could not run or did not end with exit 0.
double RunProgramForCpuSeconds(const std::string& program);

// Milliseconds since the process started (to the system's tick of 10 ms).
uint32_t GetProcessAgeMilliseconds();

} // namespace platform
