#pragma once

#include <chrono>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "tests/process/process_support.h"

// Pictures of the X display that process tests keep beside their logs, in
// <build>/test-output/process/<folder>/: what the game showed at a step,
// for a person to look at (they are never compared).
namespace hvr4test
{

// The whole display as a PNG file; false without a display.
bool SaveScreenshot(const std::filesystem::path& png);

// Waits for the game's end as Process::Wait does, and meanwhile keeps a
// picture of the display when the screen log holds each text after the
// one before: (text, picture name).
int WaitKeepingScreenshots(Process& game, const std::filesystem::path& log, const std::string& folder,
                           const std::vector<std::pair<std::string, std::string>>& shots,
                           std::chrono::seconds limit = kProcessTimeout);

} // namespace hvr4test
