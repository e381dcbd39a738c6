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

// The id of the visible top-level window of the process `pid` (as its
// _NET_WM_PID names it), or empty while it has none.
std::string FindProcessWindow(long pid);
// Asks the window to close as a window manager does when the player clicks
// its close button (WM_DELETE_WINDOW). False when the display or the window
// is not there.
bool CloseWindow(const std::string& windowId);

} // namespace hvr4test
