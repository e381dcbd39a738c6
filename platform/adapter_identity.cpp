#include "platform/adapter_identity.h"

#include <SDL.h>
#include <SDL_opengl.h>

#include "platform/guid_text.h"
#include "platform/main_window.h"

namespace platform
{

std::string ComputeAdapterGuidText(const std::string& displayName, uint32_t index)
{
    std::string input = displayName;
    for (int shift = 0; shift < 32; shift += 8)
        input.push_back(static_cast<char>((index >> shift) & 0xFF));
    return ComputeMd5GuidText(input);
}

std::string QueryRendererName()
{
    RequestGlContextAttributes();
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
