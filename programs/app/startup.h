#pragma once

#include <cstdint>
#include <string>

#include "core/guid.h"
#include "platform/single_instance.h"

class CMRegistryKey;

// The program entry of the game: the single-instance check, the start-up of
// every process-wide service in a fixed order, the main game object, the
// window manager thread, the main thread's event loop for the rest of the
// run, and the orderly shutdown. Every error that reaches the entry (thrown
// during the start-up, on the main thread, or stored by the window manager
// thread) ends the process the same way: shutdown first, then one message.

// Keeps the game to one running copy: the first copy holds a named lock, and a
// later copy finds it taken.
class CMInstanceGuard
{
public:
    // Takes the lock of that name (in the runtime folder).
    explicit CMInstanceGuard(const std::string& name);
    virtual ~CMInstanceGuard();

    CMInstanceGuard(const CMInstanceGuard&) = delete;
    CMInstanceGuard& operator=(const CMInstanceGuard&) = delete;

    // Another copy holds the lock.
    bool IsAlreadyRunning() const { return m_result == platform::InstanceLock::Result::AlreadyRunning; }
    // Neither this copy nor another could take it: the lock file could not
    // be made or locked.
    bool HasFailed() const { return m_result == platform::InstanceLock::Result::Failed; }
    // Lets the lock go (also done by the destructor).
    void Close();

    platform::InstanceLock& GetLock() { return m_lock; }
    const std::string& GetLockPath() const { return m_lockPath; }

private:
    std::string m_lockPath;
    platform::InstanceLock m_lock;
    platform::InstanceLock::Result m_result;
};

// Asks the copy holding the lock of that name to bring its window to the
// front. Whether a running copy was reached.
bool ActivateRunningInstance(const std::string& name);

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

// The settings key the setup program writes.
constexpr const char* kSettingsKeyPath = "Software\\Quillaron\\Hovarin\\";

// Reads the eight required values and the optional ones that exist (which
// must then read as well), parses the two GUIDs and checks the video size.
// Any failure throws CMException "HVR4 settings were corrupted.\n" +
// GetSettingsAdvice(true).
CMGameSettings ReadGameSettings(const CMRegistryKey& key);

// The language file's name: "Game Language" when it is a usable file name,
// else "English".
std::u16string ChooseLanguageName(const std::string& gameLanguage);

// Creates the user folders below the documents folder, parents first; folders
// that exist are kept. A failure throws CMExceptionDirCreate.
void CreateUserFolders();
// The user folders in the order they are made.
const char16_t* const* GetUserFolderNames(uint32_t& count);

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
