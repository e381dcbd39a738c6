#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The identity of a video adapter as the settings name it. An adapter is a
// display: its device name is the display's name, its description the name
// of the OpenGL renderer, and its identifier a GUID text derived from the
// display's name and index, so the same display keeps its identifier from run
// to run. The game, the setup program and the defaults writer all use these.
namespace platform
{

struct AdapterIdentity
{
    uint32_t index = 0;
    std::string deviceName;  // the display's name
    std::string description; // the renderer's name
    std::string guidText;    // 8-4-4-4-12 upper-case hexadecimal digits, no braces
    uint32_t desktopWidth = 0;
    uint32_t desktopHeight = 0;
};

// The identifier of a display: the first 16 bytes of the MD5 of its name
// (UTF-8) followed by its index as 4 bytes, least significant first, written
// as 8-4-4-4-12 upper-case hexadecimal digits in byte order.
std::string ComputeAdapterGuidText(const std::string& displayName, uint32_t index);

// What the game's OpenGL context offers on a display.
struct GlContextLimits
{
    // The game's context (OpenGL 4.5 compatibility profile, a 24-bit depth and
    // an 8-bit stencil buffer) opened; the other fields are read from it.
    bool opened = false;
    std::string rendererName;   // GL_RENDERER
    uint32_t maxSamples = 0;    // the most samples a multisampled frame buffer may have
    uint32_t maxAnisotropy = 0; // the texture anisotropy limit; 0 without anisotropic filtering
};

// Opens a small hidden window on the display with the game's context, reads
// its limits and closes it again. Needs the video system (InitVideo).
GlContextLimits ProbeGameGlContext(uint32_t display);

// The renderer's name (GL_RENDERER) of a small hidden OpenGL window; empty when
// none can be made. Needs the video system (InitVideo).
std::string QueryRendererName();

// Every display with its identity, using `rendererName` as the description.
// Needs the video system (InitVideo).
std::vector<AdapterIdentity> ListAdapters(const std::string& rendererName);
// The same with the renderer's name queried first.
std::vector<AdapterIdentity> ListAdapters();

} // namespace platform
