#include "platform/adapter_identity.h"

#include <SDL.h>
#include <SDL_opengl.h>

#include "core/md5.h"

namespace platform
{

std::string ComputeAdapterGuidText(const std::string& displayName, uint32_t index)
{
    std::string input = displayName;
    for (int shift = 0; shift < 32; shift += 8)
        input.push_back(static_cast<char>((index >> shift) & 0xFF));
    std::u16string hex = ComputeMd5(input.data(), static_cast<uint32_t>(input.size())).ToHexText();
    std::string digits(32 - hex.size(), '0');
    for (char16_t c : hex)
        digits.push_back(static_cast<char>(c));
    return digits.substr(0, 8) + "-" + digits.substr(8, 4) + "-" + digits.substr(12, 4) + "-" +
           digits.substr(16, 4) + "-" + digits.substr(20, 12);
}

std::string QueryRendererName()
{
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 4);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 5);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
    SDL_Window* window = SDL_CreateWindow("", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, 1, 1,
                                          SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (window == nullptr)
        return {};
    std::string name;
    SDL_GLContext context = SDL_GL_CreateContext(window);
    if (context != nullptr)
    {
        const GLubyte* renderer = glGetString(GL_RENDERER);
        if (renderer != nullptr)
            name = reinterpret_cast<const char*>(renderer);
        SDL_GL_MakeCurrent(window, nullptr);
        SDL_GL_DeleteContext(context);
    }
    SDL_DestroyWindow(window);
    return name;
}

std::vector<AdapterIdentity> ListAdapters(const std::string& rendererName)
{
    std::vector<AdapterIdentity> adapters;
    int count = SDL_GetNumVideoDisplays();
    for (int i = 0; i < count; ++i)
    {
        AdapterIdentity adapter;
        adapter.index = static_cast<uint32_t>(i);
        const char* name = SDL_GetDisplayName(i);
        adapter.deviceName = name != nullptr ? name : "";
        adapter.description = rendererName;
        adapter.guidText = ComputeAdapterGuidText(adapter.deviceName, adapter.index);
        SDL_DisplayMode mode;
        if (SDL_GetDesktopDisplayMode(i, &mode) == 0 && mode.w > 0 && mode.h > 0)
        {
            adapter.desktopWidth = static_cast<uint32_t>(mode.w);
            adapter.desktopHeight = static_cast<uint32_t>(mode.h);
        }
        adapters.push_back(adapter);
    }
    return adapters;
}

std::vector<AdapterIdentity> ListAdapters()
{
    return ListAdapters(QueryRendererName());
}

} // namespace platform
