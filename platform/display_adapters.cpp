/*
 * Lists the displays with their identities, context limits and usable modes.
 * EnumerateDisplayAdapters starts the video system if needed, probes the displays, and then
 * matches the identities from ListAdapters to those probes by index. DisplayFormatOfPixelFormat
 * translates the pixel format of each mode, and modes it does not know are left out.
 */
#include "platform/display_adapters.h"

#include <SDL.h>

#include "platform/main_window.h"

namespace platform
{

uint32_t DisplayFormatOfPixelFormat(uint32_t sdlPixelFormat)
{
    switch (sdlPixelFormat)
    {
    case SDL_PIXELFORMAT_ARGB8888:
        return display_format::kA8R8G8B8;
    case SDL_PIXELFORMAT_XRGB8888:
        return display_format::kX8R8G8B8;
    case SDL_PIXELFORMAT_ARGB2101010:
        return display_format::kA2R10G10B10;
    case SDL_PIXELFORMAT_ARGB1555:
        return display_format::kA1R5G5B5;
    case SDL_PIXELFORMAT_XRGB1555:
        return display_format::kX1R5G5B5;
    case SDL_PIXELFORMAT_RGB565:
        return display_format::kR5G6B5;
    default:
        // Tells the caller there is no matching format, and the mode is skipped.
        return 0;
    }
}

bool EnumerateDisplayAdapters(std::vector<DisplayAdapter>& adapters)
{
    adapters.clear();
    // A caller that runs the video system keeps it running.
    const bool wasRunning = SDL_WasInit(SDL_INIT_VIDEO) != 0;
    if (!wasRunning && !InitVideo())
        return false;
    std::vector<GlContextLimits> limits;
    for (int display = 0; display < SDL_GetNumVideoDisplays(); ++display)
        limits.push_back(ProbeGameGlContext(static_cast<uint32_t>(display)));
    // Taken from the probe of display 0, which saves the extra probe that ListAdapters without an
    // argument would make.
    const std::string rendererName = limits.empty() ? std::string() : limits[0].rendererName;
    for (const AdapterIdentity& identity : ListAdapters(rendererName))
    {
        DisplayAdapter adapter;
        adapter.identity = identity;
        // The displays are counted again by ListAdapters. One without a probe keeps the default
        // limits, with `opened` false.
        if (identity.index < limits.size())
            adapter.limits = limits[identity.index];
        const int display = static_cast<int>(identity.index);
        for (int i = 0; i < SDL_GetNumDisplayModes(display); ++i)
        {
            SDL_DisplayMode mode;
            if (SDL_GetDisplayMode(display, i, &mode) != 0 || mode.w <= 0 || mode.h <= 0)
                continue;
            const uint32_t format = DisplayFormatOfPixelFormat(mode.format);
            if (format != 0)
                adapter.modes.push_back(
                    {static_cast<uint32_t>(mode.w), static_cast<uint32_t>(mode.h), format});
        }
        adapters.push_back(std::move(adapter));
    }
    // Comes last because the calls above need the video system, and stops it only if this call
    // started it.
    if (!wasRunning)
        QuitVideo();
    return true;
}

} // namespace platform
