/*
 * Passes clipboard text between SDL and std::string, so that callers have no SDL memory to free.
 */
#include "platform/clipboard.h"

#include <SDL.h>

namespace platform
{

std::string GetClipboardUtf8()
{
    if (SDL_HasClipboardText() != SDL_TRUE)
        return std::string();
    char* text = SDL_GetClipboardText();
    if (text == nullptr)
        return std::string();
    // Copied before the free, since SDL allocated the text.
    std::string result(text);
    SDL_free(text);
    return result;
}

bool SetClipboardUtf8(const std::string& text)
{
    return SDL_SetClipboardText(text.c_str()) == 0;
}

} // namespace platform
