/*
 * Fills a display record from plain arguments, so a test can describe any screen without asking
 * the real hardware.
 */
#pragma once

#include <string>
#include <vector>

#include "platform/adapter_identity.h"
#include "platform/display_adapters.h"

namespace setuptest
{

namespace format = platform::display_format;

// The identifier text of the "No sounds" driver.
inline const char kNoSound[] = "00000000-0000-0000-0000-000000000001";

// A display as the platform lists it, identified the way the game identifies
// it.
inline platform::DisplayAdapter Display(uint32_t index, const std::string& name, const std::string& renderer,
                                        uint32_t desktopWidth, uint32_t desktopHeight,
                                        std::vector<platform::DisplayModeEntry> modes,
                                        uint32_t maxSamples = 4, uint32_t maxAnisotropy = 16)
{
    platform::DisplayAdapter display;
    display.identity.index = index;
    display.identity.deviceName = name;
    display.identity.description = renderer;
    // Derived from the device name and index, not from the renderer; a test that needs the same
    // text calls the function with the same two values.
    display.identity.guidText = platform::ComputeAdapterGuidText(name, index);
    display.identity.desktopWidth = desktopWidth;
    display.identity.desktopHeight = desktopHeight;
    display.limits.opened = true;
    display.limits.rendererName = renderer;
    display.limits.maxSamples = maxSamples;
    display.limits.maxAnisotropy = maxAnisotropy;
    // The parameter is taken by value, so the move empties only this copy; a list the caller
    // passes by name stays as it was.
    display.modes = std::move(modes);
    return display;
}

} // namespace setuptest
