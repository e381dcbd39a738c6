#pragma once

#include <cstdint>

#include "core/counted_ptr.h"
#include "engine/app/ui_element.h"
#include "engine/graphics/resource.h"
#include "gui/framed_button.h"
#include "gui/sprite_control.h"

class CMGridViewport;
class CMNineSliceFrame;
class CMScrollThumbBase;
class CMSound;
class CMSpriteQuad;

// The small framed button with an arrow icon at the ends of the scroll bars.
// Direction 0 left, 1 right, 2 up, 3 down.
class CMArrowButton : public CMFramedButton
{
public:
    CMArrowButton(CMWindowManager* windowManager, uint32_t direction, float x, float y, float width,
                  float height);
    ~CMArrowButton() override;

private:
    CMCountedPtr<CMSpriteControl> m_icon;
    CMCountedPtr<CMSpriteQuad> m_iconSprite;
};

// The arithmetic of a scroll bar along one axis: the item count, the page size
// (items visible at once) and the position (the first visible item), kept
// within 0 .. max(count - page, 0). It sizes and places its thumb, pages while
// it is held and fires kScrollEvent whenever the position changes by itself. A
// page size below 1 counts as 1 and a track of length 0 maps every offset to
// position 0, so nothing divides by zero.
class CMScrollTrackBase : public CMSpriteControl
{
public:
    // Its own event: the position moved.
    enum Event : uint32_t
    {
        kScrollEvent = 15
    };

    ~CMScrollTrackBase() override;

    using CMSpriteControl::SetPosition;
    void SetThumb(CMScrollThumbBase* thumb);
    void SetPageSize(uint32_t pageSize);
    void SetItemCount(uint32_t count);
    void SetPosition(uint32_t position);
    uint32_t GetPageSize() const { return m_pageSize; }
    uint32_t GetItemCount() const { return m_itemCount; }
    uint32_t GetPosition() const { return m_position; }
    // One item toward the start or the end (kScrollEvent when it moved).
    void StepBack();
    void StepForward();
    // position = count x offset / length + 0.5, truncated; kScrollEvent when it
    // changed (no clamp, no layout: the dragged thumb follows the pointer).
    void SetPositionFromOffset(float offset);
    // Sizes and places the thumb from the count, page and position.
    void Layout();

    bool IsVertical() const { return m_vertical; }
    // Along the axis: the track's length and absolute start, and a point's
    // coordinate.
    float GetLength() const;
    float GetAbsoluteStart() const;
    float Along(float x, float y) const { return m_vertical ? y : x; }
    CMScrollThumbBase* GetThumb() const { return m_thumb; }

    bool OnLeftDown(float x, float y, uint32_t keyState, uint8_t modifiers) override;
    bool OnLeftUp(float x, float y, uint32_t keyState, uint8_t modifiers) override;
    bool OnMouseMove(float x, float y, uint32_t keyState, uint8_t modifiers) override;
    bool OnMouseEnter(float x, float y, uint32_t keyState, uint8_t modifiers) override;
    bool OnMouseLeave(float x, float y, uint32_t keyState, uint8_t modifiers) override;
    void OnCancel() override;
    // Pages toward the pointer every frame while held.
    void Update() override;

protected:
    CMScrollTrackBase(CMWindowManager* windowManager, bool vertical, float x, float y, float width,
                      float height);

private:
    // Keeps the position within range; kScrollEvent when it had to move.
    void Clamp();
    uint32_t GetHighest() const;

    CMScrollThumbBase* m_thumb = nullptr;
    uint32_t m_pageSize = 1;
    uint32_t m_itemCount = 1;
    uint32_t m_position = 0;
    bool m_mouseInside = false;
    bool m_pressed = false;
    float m_pointerX = 0.0f;
    float m_pointerY = 0.0f;
    bool m_vertical;
};

class CMVerticalScrollTrack : public CMScrollTrackBase
{
public:
    CMVerticalScrollTrack(CMWindowManager* windowManager, float x, float y, float width, float height);
};

class CMScrollTrack : public CMScrollTrackBase
{
public:
    CMScrollTrack(CMWindowManager* windowManager, float x, float y, float width, float height);
};

// The draggable thumb of a track.
class CMScrollThumbBase : public CMSpriteControl
{
public:
    ~CMScrollThumbBase() override;

    void SetTrack(CMScrollTrackBase* track) { m_track = track; }
    bool IsDragging() const { return m_dragging; }

    bool OnLeftDown(float x, float y, uint32_t keyState, uint8_t modifiers) override;
    bool OnLeftUp(float x, float y, uint32_t keyState, uint8_t modifiers) override;
    bool OnMouseMove(float x, float y, uint32_t keyState, uint8_t modifiers) override;
    void OnCancel() override;

protected:
    CMScrollThumbBase(CMWindowManager* windowManager, float x, float y, float width, float height);

private:
    CMScrollTrackBase* m_track = nullptr;
    bool m_dragging = false;
    float m_grabOffset = 0.0f;
};

class CMVerticalScrollThumb : public CMScrollThumbBase
{
public:
    CMVerticalScrollThumb(CMWindowManager* windowManager, float x, float y, float width, float height)
        : CMScrollThumbBase(windowManager, x, y, width, height)
    {
    }
};

class CMScrollThumb : public CMScrollThumbBase
{
public:
    CMScrollThumb(CMWindowManager* windowManager, float x, float y, float width, float height)
        : CMScrollThumbBase(windowManager, x, y, width, height)
    {
    }
};

// A scroll bar along one axis: two arrow buttons, a track and its thumb. It
// repeats line steps while an arrow is held (at most one per 50 ms), passes
// every position change to its target viewport and reports it with kChange.
class CMScrollBarBase : public CMUiElement
{
public:
    ~CMScrollBarBase() override;

    // Stores the parts, connects the arrows' kHeld and the track's
    // kScrollEvent, gives the thumb to the track and adds the parts as children.
    void SetParts(CMArrowButton* back, CMArrowButton* forward, CMScrollTrackBase* track,
                  CMScrollThumbBase* thumb);

    // With a viewport: registers with it and takes the page size from it.
    void SetTarget(CMGridViewport* viewport);
    CMGridViewport* GetTarget() const { return m_target; }
    // Called by a viewport that goes away.
    void ForgetTarget(const CMGridViewport* viewport)
    {
        if (m_target == viewport)
            m_target = nullptr;
    }
    void SetItemCount(uint32_t count);
    uint32_t GetItemCount() const;
    uint32_t GetPageSize() const;
    uint32_t GetPosition() const;
    // The position (clamped), passed on at once.
    void ScrollTo(uint32_t position);
    // The viewport's first row or column becomes the position; kChange.
    void ApplyToTarget(int32_t unused = 0);
    // One line step back or forward unless the last one is 50 ms or less
    // old (the arrows' held events).
    void RepeatBack(int32_t unused = 0);
    void RepeatForward(int32_t unused = 0);

    CMArrowButton* GetBackArrow() const { return m_back; }
    CMArrowButton* GetForwardArrow() const { return m_forward; }
    CMScrollTrackBase* GetTrack() const { return m_track; }

protected:
    CMScrollBarBase(CMWindowManager* windowManager, bool vertical, float x, float y, float width,
                    float height);

private:
    // Whether a line step may happen now; takes the step time when it may.
    bool TakeStep();

    CMArrowButton* m_back = nullptr;
    CMArrowButton* m_forward = nullptr;
    CMScrollTrackBase* m_track = nullptr;
    CMGridViewport* m_target = nullptr;
    uint32_t m_lastStepTime;
    bool m_vertical;
};

class CMVerticalScrollBarBase : public CMScrollBarBase
{
protected:
    using CMScrollBarBase::CMScrollBarBase;
};

class CMHorizontalScrollBarBase : public CMScrollBarBase
{
protected:
    using CMScrollBarBase::CMScrollBarBase;
};

// The vertical bar: 16 / A wide, arrows of 16 / A x 16 at both ends.
class CMVerticalScrollBar : public CMVerticalScrollBarBase
{
public:
    CMVerticalScrollBar(CMWindowManager* windowManager, float x, float y, float height);
    ~CMVerticalScrollBar() override;

    void ScrollToTop() { ScrollTo(0); }
    void ScrollToEnd();
    void LineUp() { RepeatBack(); }
    void LineDown() { RepeatForward(); }
    void RepeatUp(int32_t unused = 0) { RepeatBack(unused); }
    void RepeatDown(int32_t unused = 0) { RepeatForward(unused); }

    void SetSize(float width, float height) override;

private:
    CMCountedPtr<CMArrowButton> m_down;
    CMCountedPtr<CMArrowButton> m_up;
    CMCountedPtr<CMVerticalScrollTrack> m_track;
    CMCountedPtr<CMVerticalScrollThumb> m_thumb;
    CMCountedPtr<CMNineSliceFrame> m_trackFrame;
    CMCountedPtr<CMNineSliceFrame> m_thumbFrame;
};

// The horizontal bar: 16 high, arrows of 16 / A x 16 at both ends.
class CMHorizontalScrollBar : public CMHorizontalScrollBarBase
{
public:
    CMHorizontalScrollBar(CMWindowManager* windowManager, float x, float y, float width);
    ~CMHorizontalScrollBar() override;

    void ScrollToStart() { ScrollTo(0); }
    void RepeatLeft(int32_t unused = 0) { RepeatBack(unused); }
    void RepeatRight(int32_t unused = 0) { RepeatForward(unused); }

    void SetSize(float width, float height) override;

private:
    CMCountedPtr<CMArrowButton> m_right;
    CMCountedPtr<CMArrowButton> m_left;
    CMCountedPtr<CMScrollTrack> m_track;
    CMCountedPtr<CMScrollThumb> m_thumb;
    CMCountedPtr<CMNineSliceFrame> m_trackFrame;
    CMCountedPtr<CMNineSliceFrame> m_thumbFrame;
};
