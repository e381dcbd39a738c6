#pragma once

#include <string>

// For process tests: when the environment variable HVR4_TEST_SCREEN_LOG names
// a file, each change of the top-level screen and each push and pop of the
// front end appends one line to it, "<ms since the process started> <what>".
// Without the variable nothing happens.
void LogScreen(const std::string& what);

class CMJumpSimulation;
// For process tests: "take-off moment" once a jump, when the jumper in the
// in-run is a push's time from the edge, so that a script takes off in the
// game's own time however slowly a loaded machine draws (a click that comes
// late only misses the push; one that comes early ends the jump in the
// in-run). `logged` is the screen's note of it, cleared at the gate.
void LogTakeoffMoment(const CMJumpSimulation& simulation, bool& logged);
