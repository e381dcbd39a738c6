#pragma once

class CMNineSlicePanel;
class CMWindowManager;

// The dark panel behind a dialog row (width x height at the row's origin)
// that marks the row naming the typed text; hidden until then.
CMNineSlicePanel* CreateRowMarker(CMWindowManager* windowManager, float width, float height);
