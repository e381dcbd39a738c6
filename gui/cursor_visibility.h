#pragma once

#include "engine/app/window_manager.h"
#include "engine/graphics/d3d_device.h"
#include "engine/sprites/cursor.h"

// Shows or hides the mouse pointer of the window manager's device, if it has
// one.
inline void ShowCursor(CMWindowManager* windowManager, bool show)
{
    if (CMCursor* cursor = windowManager->GetD3DDevice()->GetCursor())
        cursor->SetVisible(show);
}
