/*
 * Turns the displays SDL reports into adapter identities and measures what the game's OpenGL
 * context can do on one display. ListAdapters without an argument goes through QueryRendererName,
 * which probes display 0 and gives that one renderer name to all the displays. The probe opens a
 * window and a context, reads the limits while the context is current and then closes both.
 */
#include "platform/adapter_identity.h"

#include <SDL.h>

#include "platform/gl_core.h"
#include "platform/guid_text.h"
#include "platform/main_window.h"

namespace platform
{

std::string ComputeAdapterGuidText(const std::string& displayName, uint32_t index)
{
    std::string input = displayName;
    // Shifting takes the bytes out in the same order on any machine: index 1 appends 01 00 00 00.
    // Two displays with the same name still get different identifiers.
    for (int shift = 0; shift < 32; shift += 8)
        input.push_back(static_cast<char>((index >> shift) & 0xFF));
    return ComputeMd5GuidText(input);
}

GlContextLimits ProbeGameGlContext(uint32_t display)
{
    GlContextLimits limits;
    // SDL picks the window's pixel format from these attributes, so they have to be set before the
    // window is created.
    RequestGlContextAttributes();
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    const int position = static_cast<int>(SDL_WINDOWPOS_UNDEFINED_DISPLAY(display));
    SDL_Window* window =
        SDL_CreateWindow("", position, position, 1, 1, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (window == nullptr)
        return limits;
    // A successful call also makes the context current, which the glGet calls below rely on.
    SDL_GLContext context = SDL_GL_CreateContext(window);
    if (context != nullptr)
    {
        limits.opened = true;
        const GLubyte* renderer = glGetString(GL_RENDERER);
        if (renderer != nullptr)
            limits.rendererName = reinterpret_cast<const char*>(renderer);
        GLint samples = 0;
        glGetIntegerv(GL_MAX_SAMPLES, &samples);
        limits.maxSamples = samples > 0 ? static_cast<uint32_t>(samples) : 0;
        // Core since OpenGL 4.6; before that an extension under two names.
        if (SDL_GL_ExtensionSupported("GL_ARB_texture_filter_anisotropic") ||
            SDL_GL_ExtensionSupported("GL_EXT_texture_filter_anisotropic"))
        {
            GLfloat anisotropy = 0.0f;
            glGetFloatv(GL_MAX_TEXTURE_MAX_ANISOTROPY, &anisotropy);
            limits.maxAnisotropy = anisotropy >= 1.0f ? static_cast<uint32_t>(anisotropy) : 0;
        }
        // The probe leaves no context current, so a caller that had its own must make it current
        // again.
        SDL_GL_MakeCurrent(window, nullptr);
        SDL_GL_DeleteContext(context);
    }
    SDL_DestroyWindow(window);
    return limits;
}

std::string QueryRendererName()
{
    return ProbeGameGlContext(0).rendererName;
}

std::vector<AdapterIdentity> ListAdapters(const std::string& rendererName)
{
    std::vector<AdapterIdentity> adapters;
    // Negative when SDL fails; the loop then does not run and the list is empty.
    int count = SDL_GetNumVideoDisplays();
    for (int i = 0; i < count; ++i)
    {
        AdapterIdentity adapter;
        adapter.index = static_cast<uint32_t>(i);
        const char* name = SDL_GetDisplayName(i);
        adapter.deviceName = name != nullptr ? name : "";
        adapter.description = rendererName;
        adapter.guidText = ComputeAdapterGuidText(adapter.deviceName, adapter.index);
        GetDesktopSize(adapter.index, adapter.desktopWidth, adapter.desktopHeight);
        adapters.push_back(adapter);
    }
    return adapters;
}

std::vector<AdapterIdentity> ListAdapters()
{
    return ListAdapters(QueryRendererName());
}

} // namespace platform
