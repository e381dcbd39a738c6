/*
 * Turns mouse input into a checked flag and reports changes through events, leaving look and sound
 * to virtual hooks. A press captures the mouse and the release decides by hit test. A click and
 * SetChecked both store the flag, then call ShowChecked, then fire the events, so handlers find
 * state and look already updated. The framed subclass answers the hooks by showing a tick child,
 * recolouring its frame and playing sounds.
 */
#include "gui/check_box.h"

#include "engine/graphics/render_device.h"
#include "engine/sound/sound.h"
#include "engine/sprites/nine_slice_frame.h"
#include "engine/sprites/sprite_quad.h"
#include "engine/sprites/sprite_renderer.h"
#include "gui/widget_sheet.h"

namespace
{

// Opaque magenta is the check box's colour key; the sheet holds no such
// texel, so the key changes nothing whoever loads the sheet first.
constexpr uint32_t kCheckBoxKey = 0xFF00FFFFu;

} // namespace

// Stores the starting state without calling ShowChecked or firing events; a virtual call from here
// would not reach the subclass, which must set up a matching look itself.
CMCheckBoxBase::CMCheckBoxBase(CMWindowManager* windowManager, bool checked, float x, float y, float width,
                               float height)
    : CMSpriteControl(windowManager, nullptr, x, y, width, height), m_checked(checked)
{
}

CMCheckBoxBase::~CMCheckBoxBase() = default;

void CMCheckBoxBase::FireChanged()
{
    FireEvent(CMUiEvent::kChange);
    FireEvent(m_checked ? CMUiEvent::kChecked : CMUiEvent::kUnchecked);
}

void CMCheckBoxBase::SetChecked(bool checked)
{
    m_checked = checked;
    ShowChecked(checked);
    FireChanged();
}

bool CMCheckBoxBase::OnMouseEnter(float, float, uint32_t, uint8_t)
{
    SetHover(true);
    ShowHighlight(true);
    return true;
}

bool CMCheckBoxBase::OnMouseLeave(float, float, uint32_t, uint8_t)
{
    SetHover(false);
    ShowHighlight(false);
    return m_pressed;
}

bool CMCheckBoxBase::OnLeftDown(float x, float y, uint32_t, uint8_t)
{
    if (!HitTest(x, y))
        return false;
    // Capture lets the release arrive here even when the pointer has left the box.
    SetMouseCapture(true);
    m_pressed = true;
    OnPressFeedback();
    return true;
}

bool CMCheckBoxBase::OnLeftUp(float x, float y, uint32_t, uint8_t)
{
    // Capture and the pressed flag are cleared before the hit test, so a release outside ends the
    // press as well, without toggling.
    SetMouseCapture(false);
    ClearMouseInside();
    m_pressed = false;
    if (!HitTest(x, y))
        return true;
    m_checked = !m_checked;
    ShowChecked(m_checked);
    FireChanged();
    return true;
}

void CMCheckBoxBase::OnPressFeedback() {}
void CMCheckBoxBase::ShowHighlight(bool) {}
void CMCheckBoxBase::ShowChecked(bool) {}

CMCheckBox::CMCheckBox(CMWindowManager* windowManager, float x, float y, float width, float height)
    : CMCheckBoxBase(windowManager, false, x, y, width / DeviceOf(windowManager)->GetUiScale(), height),
      m_highlightSound(GetWidgetSound(windowManager, kHighlightSound)),
      m_pressSound(GetWidgetSound(windowManager, kPressSound))
{
    CMRenderDevice* device = DeviceOf(windowManager);
    const float a = device->GetUiScale();
    // Two pixels in UI units; only the horizontal one is divided by the scale, as the width is.
    // With width / a = 20 and bx = 1 the tick is 18 wide.
    const float bx = 2.0f * device->GetUnitsPerPixelX() / a;
    const float by = 2.0f * device->GetUnitsPerPixelY();
    m_frame = CreatePixelFrame(windowManager, width / a, height, 2.0f, FieldPatch(false).cells, kCheckBoxKey);
    m_tickSprite.Reset(CreateSheetSprite(windowManager, {23, 233, 45, 255}, kCheckBoxKey));
    m_tickControl.Reset(new CMSpriteControl(windowManager, m_tickSprite.Get(), bx, by, width / a - 2.0f * bx,
                                            height - 2.0f * by));
    m_tickControl->SetVisible(false);
    AddChild(m_tickControl.Get());
    SetDrawable(m_frame.Get());
    SetColour(0xCCCCCCu);
}

CMCheckBox::~CMCheckBox()
{
    // Detaches the frame while m_frame still holds it; members are destroyed after this body.
    SetDrawable(nullptr);
    m_tickControl.Release();
}

void CMCheckBox::ShowHighlight(bool on)
{
    if (on)
        PlayWidgetSound(m_highlightSound);
    SetColour(on ? 0xFFFFFFu : 0xCCCCCCu);
}

void CMCheckBox::ShowChecked(bool checked)
{
    m_tickControl->SetVisible(checked);
}

void CMCheckBox::OnPressFeedback()
{
    PlayWidgetSound(m_pressSound);
}
