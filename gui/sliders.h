#pragma once

#include <cstdint>

#include "core/counted_ptr.h"
#include "gui/sprite_control.h"

class CMNineSliceFrame;
class CMSliderKnobBase;

// One of `steps` evenly spaced values between a minimum and a maximum, picked
// by the place of a knob on a track along one axis. Events: kChanging
// (while dragging and whenever the knob is placed), kChange (whenever the
// knob is placed), kPress and kRelease when a press on the track or the knob
// begins and ends. A slider of fewer than 2 steps, or whose maximum is
// its minimum, stays at position 0 and the minimum.
class CMSliderBase : public CMSpriteControl
{
public:
    ~CMSliderBase() override;

    using CMSpriteControl::SetPosition;
    void SetKnob(CMSliderKnobBase* knob);
    // minimum + position / (steps - 1) x (maximum - minimum).
    float GetValue() const;
    // Clamped to the range (NaN gives the minimum); the step of the part of
    // the range the value falls in; places the knob.
    void SetValue(float value);
    // A position past the last step is taken as the last; places the knob.
    void SetPosition(uint32_t position);
    uint32_t GetPosition() const { return m_position; }
    uint32_t GetSteps() const { return m_steps; }
    float GetMinimum() const { return m_minimum; }
    float GetMaximum() const { return m_maximum; }
    bool IsVertical() const { return m_vertical; }

    // Moves the knob to its step; kChanging and kChange.
    void PlaceKnob();

    // Along the axis: the slider's length and absolute start, the room the
    // knob moves in, and a point's coordinate.
    float GetLength() const;
    float GetAbsoluteStart() const;
    float GetKnobRoom() const;
    float Along(float x, float y) const { return m_vertical ? y : x; }
    // The position of a knob offset: (steps - 1) x offset / room + 0.5,
    // truncated, at most the last step (0 without room or steps).
    uint32_t PositionFromOffset(float offset) const;
    // Sets the position while the knob is dragged (no placing); kChanging.
    void DragTo(uint32_t position);
    CMSliderKnobBase* GetKnob() const { return m_knob; }

    bool OnLeftDown(float x, float y, uint32_t keyState, uint8_t modifiers) override;
    bool OnLeftUp(float x, float y, uint32_t keyState, uint8_t modifiers) override;

protected:
    CMSliderBase(CMWindowManager* windowManager, bool vertical, float x, float y, float width, float height,
                 float minimum, float maximum, uint32_t steps);

private:
    uint32_t LastStep() const { return m_steps >= 2 ? m_steps - 1 : 0; }

    CMSliderKnobBase* m_knob = nullptr;
    uint32_t m_steps;
    float m_minimum;
    float m_maximum;
    uint32_t m_position = 0;
    bool m_vertical;
};

// The draggable knob of a slider.
class CMSliderKnobBase : public CMSpriteControl
{
public:
    CMSliderKnobBase(CMWindowManager* windowManager, float x, float y, float width, float height);
    ~CMSliderKnobBase() override;

    void SetSlider(CMSliderBase* slider) { m_slider = slider; }
    bool IsDragging() const { return m_dragging; }

    bool OnLeftDown(float x, float y, uint32_t keyState, uint8_t modifiers) override;
    bool OnLeftUp(float x, float y, uint32_t keyState, uint8_t modifiers) override;
    bool OnMouseMove(float x, float y, uint32_t keyState, uint8_t modifiers) override;
    void OnCancel() override;

private:
    CMSliderBase* m_slider = nullptr;
    bool m_dragging = false;
    float m_grabOffset = 0.0f;
};

using CMSliderKnob = CMSliderKnobBase;
using CMVerticalSliderKnob = CMSliderKnobBase;

// The horizontal slider: 16 high with a 16 / A wide knob; the track at alpha
// 160.
class CMSlider : public CMSliderBase
{
public:
    CMSlider(CMWindowManager* windowManager, float x, float y, float width, float minimum, float maximum,
             uint32_t steps);
    ~CMSlider() override;

private:
    CMCountedPtr<CMSliderKnobBase> m_knob;
    CMCountedPtr<CMNineSliceFrame> m_trackFrame;
    CMCountedPtr<CMNineSliceFrame> m_knobFrame;
};

class CMVerticalSliderBase : public CMSliderBase
{
protected:
    using CMSliderBase::CMSliderBase;
};

// The vertical slider: 16 / A wide with a 16 / A x 12 knob; position 0 at
// the top.
class CMVerticalSlider : public CMVerticalSliderBase
{
public:
    CMVerticalSlider(CMWindowManager* windowManager, float x, float y, float height, float minimum,
                     float maximum, uint32_t steps);
    ~CMVerticalSlider() override;

private:
    CMCountedPtr<CMSliderKnobBase> m_knob;
    CMCountedPtr<CMNineSliceFrame> m_trackFrame;
    CMCountedPtr<CMNineSliceFrame> m_knobFrame;
};
