#pragma once

#include <string>

#include "platform/single_instance.h"

// Keeps a program to one running copy (the game, and its setup program under
// a name of its own): the first copy holds a named lock, and a later copy
// finds it taken. What a program does when the lock cannot be made at all is
// its own choice.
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
