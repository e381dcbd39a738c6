#pragma once

#include <string>
#include <vector>

#include "platform/gtk/dialog.h"

// The setup program's boxes on GTK 3: an error message and the About box,
// each modal above its owner (or without one) until closed with OK.
namespace platform::gtk
{

// Writes the text to standard error and, unless HVR4_NO_MESSAGE_BOX is set,
// shows it in an error box with the caption; starts GTK when it is not
// running (a box without a display is only the text on standard error).
void ShowErrorBox(const std::string& caption, const std::string& text, const Dialog* owner);

// A box with the icon on the left and the lines beside it, the first in bold.
void ShowAboutBox(const std::string& caption, const Icon& icon, const std::vector<std::string>& lines,
                  const Dialog* owner);

} // namespace platform::gtk
