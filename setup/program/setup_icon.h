#pragma once

#include "platform/gtk/dialog.h"

namespace setup
{

// The setup program's icon, drawn here: a ski-jumping hill under the sky with
// a jumper in flight, 48 x 48 pixels.
platform::gtk::Icon MakeSetupIcon();

} // namespace setup
