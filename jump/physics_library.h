#pragma once

// The physics library's own set-up: once for the process before any jump is
// prepared, and once on each thread that steps a jump.
void StartPhysicsLibrary();
void StopPhysicsLibrary();
void PreparePhysicsForThread();
