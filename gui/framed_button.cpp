/*
 * Swaps a button's drawable between three frames built once through a callback, so a state change
 * makes no new frame. The two widget sounds are fetched at construction and play with the
 * highlighted and pressed looks. MakeFrames has to run before the first Show call, which takes its
 * frame from the members.
 */
#include "gui/framed_button.h"

#include "engine/sound/sound.h"
#include "engine/sprites/nine_slice_frame.h"
#include "gui/widget_sheet.h"

CMFramedButton::CMFramedButton(CMWindowManager* windowManager, float x, float y, float width, float height)
    : CMButtonBase(windowManager, x, y, width, height),
      m_highlightSound(GetWidgetSound(windowManager, kHighlightSound)),
      m_pressSound(GetWidgetSound(windowManager, kPressSound))
{
}

CMFramedButton::~CMFramedButton()
{
    // The frames go with this button's members; the control must not keep
    // drawing the one it shows.
    SetDrawable(nullptr);
}

void CMFramedButton::MakeFrames(const std::function<CMCountedPtr<CMNineSliceFrame>(uint32_t look)>& make)
{
    m_normalFrame = make(0);
    m_highlightFrame = make(1);
    m_pressedFrame = make(2);
}

void CMFramedButton::ShowNormal()
{
    // Going back to the normal look is silent.
    SetDrawable(m_normalFrame.Get());
}

void CMFramedButton::ShowHighlighted()
{
    SetDrawable(m_highlightFrame.Get());
    PlayWidgetSound(m_highlightSound);
}

void CMFramedButton::ShowPressed()
{
    SetDrawable(m_pressedFrame.Get());
    PlayWidgetSound(m_pressSound);
}
