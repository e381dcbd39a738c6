#pragma once

#include <cstdint>

#include "engine/app/clock.h"

class CMMouse;
class CMReplay;

// A source of the one control sample the jump takes per physics step: the
// two buttons and a vertical and a horizontal mouse delta (signed bytes).
// The jump screen calls StartJump once a jump is set up, BeginFrame once per
// rendered frame with the number of steps it will run, and Sample before
// every step.
class CMJumperInput
{
public:
    CMJumperInput() = default;
    virtual ~CMJumperInput() = default;

    virtual void StartJump() {}
    virtual void Sample(float dt) = 0;
    virtual void BeginFrame(uint32_t /*steps*/) {}

    bool GetLeftButton() const { return m_left; }
    bool GetRightButton() const { return m_right; }
    int8_t GetVerticalDelta() const { return m_vertical; }
    int8_t GetHorizontalDelta() const { return m_horizontal; }

protected:
    void SetSample(bool left, bool right, int8_t vertical, int8_t horizontal);

private:
    bool m_left = false;
    bool m_right = false;
    int8_t m_vertical = 0;
    int8_t m_horizontal = 0;
};

// The player's mouse: the events of a rendered frame are spread over its
// physics steps by their time stamps, so the last step of a frame reads
// everything up to the frame's end. Times are 32-bit milliseconds that wrap.
class CMMouseInput : public CMJumperInput
{
public:
    // The mouse is borrowed. The time source is the precise millisecond
    // clock (PreciseTime); tests pass their own.
    explicit CMMouseInput(CMMouse* mouse, CMTimeSource now = CMTimeSource());

    // Starts the time window now and drops the queued events.
    void StartJump() override;
    void Sample(float dt) override;
    // With a positive count, the next window runs from the last one's end to
    // now; 0 changes nothing.
    void BeginFrame(uint32_t steps) override;

    uint32_t GetFrameStart() const { return m_frameStart; }
    uint32_t GetFrameEnd() const { return m_frameEnd; }
    uint32_t GetStepIndex() const { return m_stepIndex; }

private:
    uint32_t Now() const;

    CMMouse* m_mouse;
    CMTimeSource m_now;
    uint32_t m_frameStart = 0;
    uint32_t m_frameEnd = 0;
    uint32_t m_stepsInFrame = 0;
    uint32_t m_stepIndex = 0;
};

// The control frames of a recorded jump, in order; zeros after the last
// one, and without a replay. Replays hold no horizontal delta.
class CMReplayInput : public CMJumperInput
{
public:
    // The replay is borrowed and may be null.
    explicit CMReplayInput(CMReplay* replay);

    void SetReplay(CMReplay* replay) { m_replay = replay; }
    CMReplay* GetReplay() const { return m_replay; }

    void StartJump() override { m_frameIndex = 0; }
    void Sample(float dt) override;

    uint32_t GetFrameIndex() const { return m_frameIndex; }

private:
    CMReplay* m_replay;
    uint32_t m_frameIndex = 0;
};

// A computer jumper's place in the jump screens: its samples stay zero.
class CMCpuInput : public CMJumperInput
{
public:
    CMCpuInput() = default;
    void Sample(float /*dt*/) override {}
};

// The program-wide switch that freezes mouse input: while it is on, mouse
// samples are zero and the queued events are dropped.
void SetInputFrozen(bool frozen);
bool IsInputFrozen();

// A mouse motion as a control byte: motion x 8, clamped to [-128, 127] and
// truncated toward zero.
int8_t MotionToDelta(float motion);
