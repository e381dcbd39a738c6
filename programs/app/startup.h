#pragma once

#include <cstdint>
#include <string>

#include "core/guid.h"
#include "core/instance_guard.h"
#include "core/settings_key.h"

class CMSettingsFile;

// The program entry of the game: the single-instance check, the start-up of
// every process-wide service in a fixed order, the main game object, the
// window manager thread, the main thread's event loop for the rest of the
// run, and the orderly shutdown. Every error that reaches the entry (thrown
// during the start-up, on the main thread, or stored by the window manager
// thread) ends the process the same way: shutdown first, then one message.

// The twelve values the setup program writes.
struct CMGameSettings
{
    CMGuid videoAdapter;
    std::string videoDevice;
    uint32_t videoWidth = 0;
    uint32_t videoHeight = 0;
    uint32_t videoFormat = 0;
    uint32_t videoAntialiasing = 0;
    CMGuid audioDriver;
    std::string gameLanguage;
    std::string videoName;     // empty when absent
    std::string audioName;     // empty when absent
    uint32_t verticalSync = 0; // 0 when absent
    uint32_t textureFiltering = 0;
};

// Reads the eight required values and the optional ones that exist (which
// must then read as well), parses the two GUIDs and checks the video size.
// Any failure throws CMException "HVR4 settings were corrupted.\n" +
// GetSettingsAdvice(true); for a file that could not be read as settings at
// all (a folder, a pipe), lines follow that ask to move it away and name the
// file and what stands there.
CMGameSettings ReadGameSettings(const CMSettingsFile& key);

// The language file's name: "Game Language" when it is a usable file name,
// else "English".
std::u16string ChooseLanguageName(const std::string& gameLanguage);

// Creates the user folders below the documents folder, parents first; folders
// that exist are kept. A failure throws CMExceptionDirCreate.
void CreateUserFolders();
// The user folders in the order they are made.
const char16_t* const* GetUserFolderNames(uint32_t& count);

// Tests stop the program for a minute at a step to send it signals there:
// HVR4_TEST_PAUSE names the step ("start-up", "shutdown", or "frame", a
// frame of the window manager thread while the main loop runs), and
// "HVR4: paused in STEP" goes to standard error.
void PauseForTests(const char* step);

// Installed for failed allocations: throws CMExceptionOutOfMemory.
[[noreturn]] void OutOfMemoryHandler();

// Brings up every service (see the .cpp for the order); throws on the first
// failure, leaving what was made for ShutDown.
void StartUp();
// Tears down whatever exists. Answers a waiting frame question with no and
// stops the window manager thread before anything is deleted.
void ShutDown();

// The whole program: 0 after a normal end or when another copy runs, -1 after
// a reported error.
int RunGame();
