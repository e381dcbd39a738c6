#pragma once

#include "engine/app/window_manager.h"
#include "engine/graphics/render_device.h"
#include "engine/sprites/cursor.h"

// Shows or hides the mouse pointer of the window manager's device, if it has
// one.
inline void ShowCursor(CMWindowManager* windowManager, bool show)
{
    if (CMCursor* cursor = windowManager->GetRenderDevice()->GetCursor())
        cursor->SetVisible(show);
}
