#pragma once

#include <string>

// For process tests: when the environment variable HVR4_TEST_SCREEN_LOG names
// a file, each change of the top-level screen and each push and pop of the
// front end appends one line to it, "<ms since the process started> <what>".
// Without the variable nothing happens.
void LogScreen(const std::string& what);
