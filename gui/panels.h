#pragma once

#include <cstdint>

#include "core/counted_ptr.h"
#include "gui/frame_control.h"

// The frames and panels cut from the widget sheet as nine-slice frames
// (corners keep their size, edges and centre stretch). None handles input.
// Borders of pw / A by ph (the device's units per pixel over its aspect
// factor) are one screen pixel thick at any resolution.

// The thin-bordered filled panel behind dialogs, message boxes and popups;
// alpha 232.
// A modal dialog's panel is opaque: what lies behind must not show through
// its text.
constexpr uint32_t kDialogPanelAlpha = 255;

class CMNineSlicePanel : public CMFrameControl
{
public:
    CMNineSlicePanel(CMWindowManager* windowManager, float x, float y, float width, float height);
};

// A vertical-gradient strip in a colour; alpha 170.
class CMFrameBar : public CMFrameControl
{
public:
    CMFrameBar(CMWindowManager* windowManager, float x, float y, float width, float height, uint32_t colour);
};

// A one-pixel outline in 0xABCCEB at alpha 153.
class CMFrameBox : public CMFrameControl
{
public:
    CMFrameBox(CMWindowManager* windowManager, float x, float y, float width, float height);
};

// A strip in 0x5588BB with an outline on top: the background of the jump
// screen's heads-up boxes. The strip lets less of the 3-D picture through
// than a frame bar does, so that a bright banner or sunlit snow behind a box
// leaves its white figures readable.
constexpr uint32_t kFramedPanelStripAlpha = 220;

class CMFramedPanel : public CMFrameBar
{
public:
    CMFramedPanel(CMWindowManager* windowManager, float x, float y, float width, float height);
    ~CMFramedPanel() override;

    // Fades both: the outline to alpha x 153 / 255, the strip to alpha x
    // kFramedPanelStripAlpha / 255 (integer arithmetic); 255 restores the
    // construction values.
    void SetPanelAlpha(uint32_t alpha);
    CMFrameBox* GetOutline() const { return m_outline.Get(); }

private:
    CMCountedPtr<CMFrameBox> m_outline;
};

// The horizontal band behind menu titles.
class CMMenuStrip : public CMFrameControl
{
public:
    CMMenuStrip(CMWindowManager* windowManager, float x, float y, float width, float height);
};
