#pragma once

// An exception must never unwind through ODE's frames: a space being collided
// stays locked and its caches half updated. Every function ODE calls back
// (near callbacks, colliders) catches what it throws, parks it here and
// returns as if nothing had happened; the code that called into ODE rethrows
// it once ODE has returned. One slot per thread, as ODE keeps per-thread data.

// Call inside a catch block: keeps the current exception unless one is
// already parked.
void ParkPhysicsException();
bool HasParkedPhysicsException();
// Rethrows and clears the parked exception; does nothing without one.
void RethrowParkedPhysicsException();
// Drops a parked exception.
void ClearParkedPhysicsException();
