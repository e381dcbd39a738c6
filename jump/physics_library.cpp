/*
 * Starts and closes ODE, and allocates all its per-thread data.
 */
#include "jump/physics_library.h"

#include <ode/ode.h>

void StartPhysicsLibrary()
{
    dInitODE2(0);
}

void StopPhysicsLibrary()
{
    dCloseODE();
}

void PreparePhysicsForThread()
{
    dAllocateODEDataForThread(dAllocateMaskAll);
}
