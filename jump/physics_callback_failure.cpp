/*
 * Holds one exception per thread until it can be rethrown outside ODE.
 */
#include "jump/physics_callback_failure.h"

#include <exception>

namespace
{

thread_local std::exception_ptr t_parked;

} // namespace

void ParkPhysicsException()
{
    // The first failure is kept.
    if (!t_parked)
        t_parked = std::current_exception();
}

bool HasParkedPhysicsException()
{
    return static_cast<bool>(t_parked);
}

void RethrowParkedPhysicsException()
{
    if (!t_parked)
        return;
    std::exception_ptr parked = t_parked;
    // Emptied before the throw, as nothing after it runs.
    t_parked = nullptr;
    std::rethrow_exception(parked);
}

void ClearParkedPhysicsException()
{
    t_parked = nullptr;
}
