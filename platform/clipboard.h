#pragma once

#include <string>

// The system clipboard's text, as UTF-8. Needs the video system started and
// runs on the thread that started it (the main thread).
namespace platform
{

// Empty when the clipboard holds no text or cannot be read.
std::string GetClipboardUtf8();
// False when the clipboard refused the text.
bool SetClipboardUtf8(const std::string& text);

} // namespace platform
