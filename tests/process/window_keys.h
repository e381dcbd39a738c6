#pragma once

#include <string>

namespace hvr4test
{

// Sends a key press and release (a keysym name such as "Return") straight to
// an X window (its id as xdotool prints it), giving that window the keyboard
// focus first as a player's click would. Unlike typing, the key goes to the
// window itself, so tests that run side by side cannot catch each other's
// keys. False when the display, the key or the window is not there.
bool SendKeyToWindow(const std::string& windowId, const std::string& keysym);

} // namespace hvr4test
