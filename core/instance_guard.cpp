/*
 * Ties a named lock to an object's lifetime. The outcome is recorded once at construction, so
 * Close frees the lock without changing what IsAlreadyRunning and HasFailed answer.
 */
#include "core/instance_guard.h"

// Members initialise in the order the class declares them: the path and the lock must stand before
// m_result, whose initialiser uses both.
CMInstanceGuard::CMInstanceGuard(const std::string& name)
    : m_lockPath(platform::GetInstanceLockPath(name)), m_result(m_lock.Acquire(m_lockPath))
{
}

CMInstanceGuard::~CMInstanceGuard()
{
    Close();
}

void CMInstanceGuard::Close()
{
    m_lock.Release();
}

bool ActivateRunningInstance(const std::string& name)
{
    return platform::InstanceLock::RequestActivation(platform::GetInstanceLockPath(name));
}
