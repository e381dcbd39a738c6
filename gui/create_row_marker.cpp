/*
 * Creates a hidden, translucent panel and returns it without keeping a reference, leaving it to
 * the caller.
 */
#include "gui/create_row_marker.h"

#include "gui/panels.h"

CMNineSlicePanel* CreateRowMarker(CMWindowManager* windowManager, float width, float height)
{
    auto* marker = new CMNineSlicePanel(windowManager, 0.0f, 0.0f, width, height);
    marker->SetAlpha(96);
    marker->SetColour(0x222255u);
    marker->SetVisible(false);
    return marker;
}
