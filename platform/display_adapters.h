#pragma once

#include <cstdint>
#include <vector>

#include "platform/adapter_identity.h"

// The displays with the full-screen modes the setup program offers for them.
namespace platform
{

// Display formats by the numbers the settings store as "Video Format".
namespace display_format
{
constexpr uint32_t kA8R8G8B8 = 21;
constexpr uint32_t kX8R8G8B8 = 22;
constexpr uint32_t kR5G6B5 = 23;
constexpr uint32_t kX1R5G5B5 = 24;
constexpr uint32_t kA1R5G5B5 = 25;
constexpr uint32_t kA2R10G10B10 = 35;
} // namespace display_format

struct DisplayModeEntry
{
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t format = 0; // a display_format number
};

struct DisplayAdapter
{
    AdapterIdentity identity; // the description is the renderer's name
    GlContextLimits limits;   // of the game's context on this display
    // Every mode the display lists in a format that has a settings number, in
    // the display's order; a size offered at several refresh rates comes once
    // per rate.
    std::vector<DisplayModeEntry> modes;
};

// The settings number of an SDL pixel format; 0 for formats the settings
// have no number for.
uint32_t DisplayFormatOfPixelFormat(uint32_t sdlPixelFormat);

// Every display with its modes and the limits of the game's context on it.
// Starts the video system for the listing when it is not running and stops
// it again afterwards. False when the video system cannot start.
bool EnumerateDisplayAdapters(std::vector<DisplayAdapter>& adapters);

} // namespace platform
