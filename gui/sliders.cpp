/*
 * Turns a knob's place on a track into a step number and back, for a horizontal and a vertical
 * slider on one shared base. The base keeps only the step; the value and the knob's resting place
 * are worked out from it. SetValue, SetPosition and a press on the track set the step and call
 * PlaceKnob. A drag goes through the knob instead, which calls DragTo on each move and PlaceKnob
 * on release. SetKnob links the two objects and must come before any dragging.
 */
#include "gui/sliders.h"

#include <algorithm>
#include <cmath>

#include "engine/graphics/render_device.h"
#include "engine/sprites/nine_slice_frame.h"
#include "gui/widget_sheet.h"

CMSliderBase::CMSliderBase(CMWindowManager* windowManager, bool vertical, float x, float y, float width,
                           float height, float minimum, float maximum, uint32_t steps)
    : CMSpriteControl(windowManager, nullptr, x, y, width, height), m_steps(steps), m_minimum(minimum),
      m_maximum(maximum), m_vertical(vertical)
{
}

CMSliderBase::~CMSliderBase()
{
    SetDrawable(nullptr);
}

void CMSliderBase::SetKnob(CMSliderKnobBase* knob)
{
    m_knob = knob;
    knob->SetSlider(this);
    AddChild(knob);
    PlaceKnob();
}

float CMSliderBase::GetValue() const
{
    // Fewer than two steps have no spacing: the minimum.
    if (LastStep() == 0)
        return m_minimum;
    return m_minimum +
           static_cast<float>(m_position) / static_cast<float>(LastStep()) * (m_maximum - m_minimum);
}

void CMSliderBase::SetValue(float value)
{
    const float range = m_maximum - m_minimum;
    uint32_t position = 0;
    if (!std::isnan(value) && LastStep() > 0 && range != 0.0f)
    {
        // std::clamp needs the smaller bound first, and a slider may run from a larger minimum to
        // a smaller maximum.
        const float clamped =
            std::clamp(value, std::min(m_minimum, m_maximum), std::max(m_minimum, m_maximum));
        // The range is cut into m_steps equal parts, not LastStep(): with 5 steps from 0 to 1, the
        // value 0.5 gives 2.5 and so position 2. The maximum gives 5, which the test below brings
        // down to 4.
        const float part = (clamped - m_minimum) * static_cast<float>(m_steps) / range;
        if (part >= static_cast<float>(LastStep()))
            position = LastStep();
        else if (part > 0.0f)
            position = static_cast<uint32_t>(part);
    }
    m_position = position;
    PlaceKnob();
}

void CMSliderBase::SetPosition(uint32_t position)
{
    m_position = std::min(position, LastStep());
    PlaceKnob();
}

float CMSliderBase::GetLength() const
{
    return m_vertical ? GetHeight() : GetWidth();
}

float CMSliderBase::GetAbsoluteStart() const
{
    return m_vertical ? GetParentOriginY() + GetY() : GetParentOriginX() + GetX();
}

float CMSliderBase::GetKnobRoom() const
{
    if (m_knob == nullptr)
        return 0.0f;
    return GetLength() - (m_vertical ? m_knob->GetHeight() : m_knob->GetWidth());
}

uint32_t CMSliderBase::PositionFromOffset(float offset) const
{
    const float room = GetKnobRoom();
    if (room <= 0.0f || LastStep() == 0)
        return 0;
    // The 0.5 rounds to the nearest step: with 5 steps, room 84 and offset 50 this is 4 x 50 / 84
    // + 0.5 = 2.88, so position 2. Below, a NaN fails the comparison and gives 0, and the cap of
    // 4.0e9 keeps the number within uint32_t before the conversion.
    const float exact = static_cast<float>(LastStep()) * offset / room + 0.5f;
    return exact > 0.0f ? std::min(static_cast<uint32_t>(std::min(exact, 4.0e9f)), LastStep()) : 0u;
}

void CMSliderBase::PlaceKnob()
{
    if (m_knob != nullptr)
    {
        const float room = GetKnobRoom();
        const float offset =
            LastStep() > 0 ? room * static_cast<float>(m_position) / static_cast<float>(LastStep()) : 0.0f;
        if (m_vertical)
            m_knob->SetPosition(0.0f, offset);
        else
            m_knob->SetPosition(offset, 0.0f);
    }
    // Both events fire even without a knob or when the step is unchanged, so a handler that sets
    // the same slider comes back here.
    FireEvent(CMUiEvent::kChanging);
    FireEvent(CMUiEvent::kChange);
}

void CMSliderBase::DragTo(uint32_t position)
{
    // The knob places itself after this call, so a kChanging handler sees the new step but the
    // knob's earlier place.
    m_position = std::min(position, LastStep());
    FireEvent(CMUiEvent::kChanging);
}

bool CMSliderBase::OnLeftDown(float x, float y, uint32_t, uint8_t)
{
    SetHover(true);
    SetMouseCapture(true);
    const float knob = m_knob != nullptr ? (m_vertical ? m_knob->GetHeight() : m_knob->GetWidth()) : 0.0f;
    const float room = GetKnobRoom();
    float f = 0.0f;
    // Aims the knob's middle at the pointer. The result is truncated, not rounded: with the slider
    // at 0, length 100, a knob of 16 and 5 steps, a press at 70 gives (70 - 8) x 4 / 84 = 2.95, so
    // position 2.
    if (room > 0.0f)
        f = (Along(x, y) - GetAbsoluteStart() - knob / 2.0f) * static_cast<float>(LastStep()) / room;
    // std::clamp would pass a NaN through, and converting that to an integer is undefined.
    f = std::clamp(std::isnan(f) ? 0.0f : f, 0.0f, static_cast<float>(LastStep()));
    m_position = static_cast<uint32_t>(f);
    PlaceKnob();
    FireEvent(CMUiEvent::kPress);
    return true;
}

bool CMSliderBase::OnLeftUp(float, float, uint32_t, uint8_t)
{
    SetHover(false);
    SetMouseCapture(false);
    FireEvent(CMUiEvent::kRelease);
    return true;
}

CMSliderKnobBase::CMSliderKnobBase(CMWindowManager* windowManager, float x, float y, float width,
                                   float height)
    : CMSpriteControl(windowManager, nullptr, x, y, width, height)
{
}

CMSliderKnobBase::~CMSliderKnobBase()
{
    SetDrawable(nullptr);
}

bool CMSliderKnobBase::OnLeftDown(float x, float y, uint32_t, uint8_t)
{
    if (m_slider == nullptr)
        return false;
    m_dragging = true;
    const float start = m_slider->IsVertical() ? GetParentOriginY() + GetY() : GetParentOriginX() + GetX();
    // How far into the knob it was grabbed, kept so that it does not jump to the pointer: a knob
    // at 130 pressed at 136 gives 6. With the slider at 100, a move to 156 then gives the offset
    // 156 - 100 - 6 = 50.
    m_grabOffset = m_slider->Along(x, y) - start;
    SetHover(true);
    SetMouseCapture(true);
    m_slider->FireEvent(CMUiEvent::kPress);
    return true;
}

bool CMSliderKnobBase::OnMouseMove(float x, float y, uint32_t, uint8_t)
{
    if (!m_dragging || m_slider == nullptr)
        return true;
    // The room is negative when the knob is longer than the track, and std::clamp must not get an
    // upper bound below its lower one.
    const float room = std::max(m_slider->GetKnobRoom(), 0.0f);
    const float offset =
        std::clamp(m_slider->Along(x, y) - m_slider->GetAbsoluteStart() - m_grabOffset, 0.0f, room);
    m_slider->DragTo(m_slider->PositionFromOffset(offset));
    // The knob follows the pointer freely, between the steps.
    if (m_slider->IsVertical())
        SetPosition(0.0f, offset);
    else
        SetPosition(offset, 0.0f);
    return true;
}

bool CMSliderKnobBase::OnLeftUp(float, float, uint32_t, uint8_t)
{
    m_dragging = false;
    SetHover(false);
    SetMouseCapture(false);
    if (m_slider != nullptr)
    {
        // Snaps the knob from where it was dragged to its step: with room 84 and 5 steps, from 50
        // to 42. This also makes kChange fire before kRelease.
        m_slider->PlaceKnob();
        m_slider->FireEvent(CMUiEvent::kRelease);
    }
    return true;
}

void CMSliderKnobBase::OnCancel()
{
    m_dragging = false;
    ClearMouseInside();
}

namespace
{

// The track and knob frames of both sliders.
void MakeSliderFrames(CMWindowManager* windowManager, float width, float height, float knobWidth,
                      float knobHeight, CMCountedPtr<CMNineSliceFrame>& track,
                      CMCountedPtr<CMNineSliceFrame>& knob)
{
    track = CreatePixelFrame(windowManager, width, height, 1.0f, ThinPatch(36.0f, 204.0f).cells);
    knob = CreatePixelFrame(windowManager, knobWidth, knobHeight, 1.0f, ThinPatch(40.0f, 204.0f).cells);
}

} // namespace

CMSlider::CMSlider(CMWindowManager* windowManager, float x, float y, float width, float minimum,
                   float maximum, uint32_t steps)
    : CMSliderBase(windowManager, false, x, y, width, 16.0f, minimum, maximum, steps)
{
    const float knobWidth = 16.0f / DeviceOf(windowManager)->GetUiScale();
    MakeSliderFrames(windowManager, width, 16.0f, knobWidth, 16.0f, m_trackFrame, m_knobFrame);
    SetDrawable(m_trackFrame.Get());
    SetAlpha(160);
    m_knob.Reset(new CMSliderKnobBase(windowManager, 0.0f, 0.0f, knobWidth, 16.0f));
    m_knob->SetDrawable(m_knobFrame.Get());
    // The base has a private m_knob of its own, a plain pointer hidden by the counted one here;
    // SetKnob is what fills it.
    SetKnob(m_knob.Get());
}

CMSlider::~CMSlider()
{
    // The frames go with this class: nothing may show them afterwards.
    SetDrawable(nullptr);
    m_knob.Release();
}

CMVerticalSlider::CMVerticalSlider(CMWindowManager* windowManager, float x, float y, float height,
                                   float minimum, float maximum, uint32_t steps)
    : CMVerticalSliderBase(windowManager, true, x, y, 16.0f / DeviceOf(windowManager)->GetUiScale(), height,
                           minimum, maximum, steps)
{
    MakeSliderFrames(windowManager, GetWidth(), height, GetWidth(), 12.0f, m_trackFrame, m_knobFrame);
    SetDrawable(m_trackFrame.Get());
    SetAlpha(160);
    m_knob.Reset(new CMSliderKnobBase(windowManager, 0.0f, 0.0f, GetWidth(), 12.0f));
    m_knob->SetDrawable(m_knobFrame.Get());
    SetKnob(m_knob.Get());
}

CMVerticalSlider::~CMVerticalSlider()
{
    // m_trackFrame is destroyed before the base destructor runs, so the SetDrawable(nullptr) there
    // would come after this class has given up the frame.
    SetDrawable(nullptr);
    m_knob.Release();
}
