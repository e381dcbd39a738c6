#pragma once

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/process/process_support.h"
#include "tests/support/reference_image.h"

// Pictures of the X display that process tests keep beside their logs, in
// <build>/test-output/process/<folder>/: what the game showed at a step,
// for a person to look at (they are never compared).
namespace hvr4test
{

// The whole display as a PNG file; false without a display.
bool SaveScreenshot(const std::filesystem::path& png);
// The whole display's pixels (0xFFRRGGBB, rows from the top), for a test that
// reads what the game drew; false without a display.
bool CaptureDisplay(PixelImage& pixels, uint32_t& width, uint32_t& height);

// A picture to keep: taken `delay` after the screen log holds `text` (after
// the text of the picture before), as <name>.png.
struct Screenshot
{
    std::string text;
    std::string name;
    std::chrono::milliseconds delay{250};
};

// Waits for the game's end as Process::Wait does, and meanwhile keeps the
// pictures of the display.
int WaitKeepingScreenshots(Process& game, const std::filesystem::path& log, const std::string& folder,
                           const std::vector<Screenshot>& shots,
                           std::chrono::seconds limit = kProcessTimeout);

} // namespace hvr4test
