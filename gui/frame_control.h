#pragma once

#include "core/counted_ptr.h"
#include "gui/sprite_control.h"

class CMNineSliceFrame;

// A control that draws a nine-slice frame of its own (the panels and strips
// cut from the widget sheet). It lets go of the frame before the frame goes.
class CMFrameControl : public CMSpriteControl
{
public:
    ~CMFrameControl() override;

    CMNineSliceFrame* GetFrame() const { return m_frame.Get(); }

protected:
    // `frame` comes with its cells set: it is drawn from here on.
    CMFrameControl(CMWindowManager* windowManager, float x, float y, float width, float height,
                   const CMCountedPtr<CMNineSliceFrame>& frame);

private:
    CMCountedPtr<CMNineSliceFrame> m_frame;
};
