/*
 * Turns raw mouse input into visual states and click events. A press inside the element captures
 * the mouse and sets that button's flag; the release ends the capture and counts as a click only
 * if the flag is set and the pointer is still inside. While one flag is set, the handlers of the
 * other button return early. SetVisualState passes each known state to a Show hook, which
 * subclasses override to draw it.
 */
#include "gui/button_base.h"

CMButtonBase::CMButtonBase(CMWindowManager* windowManager, float x, float y, float width, float height)
    : CMSpriteControl(windowManager, nullptr, x, y, width, height)
{
}

CMButtonBase::~CMButtonBase() = default;

void CMButtonBase::SetVisualState(uint32_t state)
{
    m_visualState = state;
    if (state == kNormal)
        ShowNormal();
    else if (state == kPressed)
        ShowPressed();
    else if (state == kHighlighted)
        ShowHighlighted();
}

bool CMButtonBase::OnMouseEnter(float, float, uint32_t, uint8_t)
{
    // Coming back with the left button still held shows the pressed look again, and with it Update
    // goes on firing kHeld.
    if (m_leftPressed)
    {
        SetHover(false);
        SetVisualState(kPressed);
    }
    else
    {
        // Hovering makes the window manager send the matching leave.
        SetHover(true);
        SetVisualState(kHighlighted);
    }
    return true;
}

bool CMButtonBase::OnMouseLeave(float, float, uint32_t, uint8_t)
{
    SetHover(false);
    SetVisualState(kNormal);
    return m_leftPressed || m_rightPressed;
}

bool CMButtonBase::OnLeftDown(float x, float y, uint32_t, uint8_t)
{
    if (m_rightPressed || !HitTest(x, y))
        return false;
    SetHover(false);
    SetMouseCapture(true);
    m_leftPressed = true;
    SetVisualState(kPressed);
    FireEvent(CMUiEvent::kPress);
    return true;
}

bool CMButtonBase::OnLeftUp(float x, float y, uint32_t, uint8_t)
{
    if (m_rightPressed)
        return false;
    SetMouseCapture(false);
    // Fires for a release outside the button too, and before kClick when there is one.
    FireEvent(CMUiEvent::kRelease);
    if (m_leftPressed && HitTest(x, y))
    {
        SetHover(false);
        SetVisualState(kNormal);
        // The next move over the button counts as a new enter.
        ClearMouseInside();
        OnClick();
        FireEvent(CMUiEvent::kClick);
    }
    // Cleared last, so IsLeftPressed() is still true inside OnClick and the kClick handlers unless
    // OnCancel has run meanwhile.
    m_leftPressed = false;
    return true;
}

bool CMButtonBase::OnRightDown(float x, float y, uint32_t, uint8_t)
{
    if (m_leftPressed || !HitTest(x, y))
        return false;
    SetMouseCapture(true);
    m_rightPressed = true;
    FireEvent(CMUiEvent::kRightPress);
    return true;
}

bool CMButtonBase::OnRightUp(float x, float y, uint32_t, uint8_t)
{
    if (m_leftPressed)
        return false;
    SetMouseCapture(false);
    FireEvent(CMUiEvent::kRightRelease);
    if (m_rightPressed && HitTest(x, y))
    {
        ClearMouseInside();
        FireEvent(CMUiEvent::kRightClick);
    }
    m_rightPressed = false;
    return true;
}

void CMButtonBase::Update()
{
    if (m_visualState == kPressed)
        FireEvent(CMUiEvent::kHeld);
}

void CMButtonBase::OnCancel()
{
    SetVisualState(kNormal);
    ClearMouseInside();
    m_leftPressed = false;
    m_rightPressed = false;
}

void CMButtonBase::OnClick() {}
void CMButtonBase::ShowHighlighted() {}
void CMButtonBase::ShowPressed() {}
void CMButtonBase::ShowNormal() {}
