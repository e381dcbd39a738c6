/*
 * Holds a named single-instance lock while a guard lives; a later copy reaches the holder through
 * the same lock path.
 */
#include "setup/instance_guard.h"

namespace setup
{

CMInstanceGuard::CMInstanceGuard(const std::string& name)
    : m_result(m_lock.Acquire(platform::GetInstanceLockPath(name)))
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

} // namespace setup
