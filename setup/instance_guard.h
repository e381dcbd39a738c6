#pragma once

#include <string>

#include "platform/single_instance.h"

// Keeps the setup program to one running copy. Unlike the game's guard, a
// lock that cannot be made lets the program run as if it were alone.
namespace setup
{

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
    // Lets the lock go (also done by the destructor).
    void Close();

    // The first copy: the requests of later copies to come to the front that
    // arrived since the last call.
    int TakeActivationRequests() { return m_lock.TakeActivationRequests(); }

private:
    platform::InstanceLock m_lock;
    platform::InstanceLock::Result m_result;
};

// Asks the copy holding the lock of that name to bring its dialog to the
// front. False when no copy answers.
bool ActivateRunningInstance(const std::string& name);

} // namespace setup
