#pragma once

#include <cstdint>
#include <deque>

#include "core/critical_section.h"

// One mouse report: relative motion, the four buttons (bit 7 set = down) and a
// time stamp of PreciseTime.
struct CMMouseEvent
{
    int32_t x = 0;
    int32_t y = 0;
    int32_t wheel = 0;
    uint8_t buttons[4] = {};
    uint32_t time = 0;
};

// The raw relative mouse. The main thread feeds every relative motion and
// button change into it; the window manager takes the added-up motion once a
// frame, and the jump reads the time-stamped events up to a given time,
// independently of the frame rate.
class CMMouse
{
public:
    CMMouse();
    virtual ~CMMouse();

    CMMouse(const CMMouse&) = delete;
    CMMouse& operator=(const CMMouse&) = delete;

    // Keeps the most events the queue holds (10000 at start-up).
    void Init(uint32_t queueLimit);
    // Clears all pressed and down flags.
    void Acquire();

    // Main thread: one report of relative motion with the buttons now down
    // (bit i = button i, 0 left, 1 right), stamped with PreciseTime. The
    // motion always counts for the frame motion; the event is kept only while
    // the queue holds fewer than the limit.
    void AddRelativeMotion(int32_t dx, int32_t dy, uint32_t buttons);
    // The same with a given time stamp.
    void AddRelativeMotion(int32_t dx, int32_t dy, uint32_t buttons, uint32_t time);

    // Once a frame: frame motion = accumulated motion x sensitivity; the
    // accumulated motion starts again from 0.
    void UpdateFrame();
    float GetFrameMotionX() const { return m_frameMotionX; }
    float GetFrameMotionY() const { return m_frameMotionY; }

    // Consumes the queued events stamped up to `until`: their motion x
    // sensitivity becomes the event motion, and a button counts as pressed
    // when it was down at any consumed event or is still held from before.
    void ReadEvents(uint32_t until);
    float GetEventMotionX() const { return m_eventMotionX; }
    float GetEventMotionY() const { return m_eventMotionY; }
    // The pressed flag of a button (0 left, 1 right, 2 and 3); false for others.
    bool GetButton(uint32_t index) const;

    // Drops every queued event and clears the down flags.
    void ClearEvents();

    void SetSensitivity(float factor);
    float GetSensitivity() const;

    // The number of queued events.
    uint32_t GetQueuedEventCount() const;

private:
    float m_sensitivity = 1.0f;
    float m_eventMotionX = 0.0f;
    float m_eventMotionY = 0.0f;
    int32_t m_accumulatedX = 0;
    int32_t m_accumulatedY = 0;
    float m_frameMotionX = 0.0f;
    float m_frameMotionY = 0.0f;
    bool m_pressed[4] = {};
    bool m_down[4] = {};
    uint32_t m_queueLimit = 0;
    std::deque<CMMouseEvent> m_events;
    mutable CMCriticalSection m_lock;
};
