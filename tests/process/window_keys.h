#pragma once

#include <string>

namespace hvr4test
{

// Sends a key press and release (a keysym name such as "Return") straight to
// an X window (its id as xdotool prints it). Unlike typing, the window gets
// the key whichever window has the focus, so tests that run side by side
// cannot catch each other's keys. False when the display, the key or the
// window is not there.
bool SendKeyToWindow(const std::string& windowId, const std::string& keysym);

} // namespace hvr4test
