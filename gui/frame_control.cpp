/*
 * Keeps a counted frame as a sprite control's drawable from construction until destruction.
 */
#include "gui/frame_control.h"

#include "engine/sprites/nine_slice_frame.h"

CMFrameControl::CMFrameControl(CMWindowManager* windowManager, float x, float y, float width, float height,
                               const CMCountedPtr<CMNineSliceFrame>& frame)
    : CMSpriteControl(windowManager, nullptr, x, y, width, height), m_frame(frame)
{
    SetDrawable(m_frame.Get());
}

CMFrameControl::~CMFrameControl()
{
    // The base's pointer is cleared while m_frame still holds the frame.
    SetDrawable(nullptr);
}
