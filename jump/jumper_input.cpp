/*
 * Turns the mouse or a recorded jump into one control sample per physics step. BeginFrame moves a
 * time window forward and each mouse Sample reads events up to its share of it, so StartJump must
 * first set where the window begins. The freeze flag is shared by all mouse inputs.
 */
#include "jump/jumper_input.h"

#include "core/text_conversion.h"
#include "engine/app/mouse.h"
#include "jump/replay.h"

namespace
{

bool g_inputFrozen = false;

} // namespace

void SetInputFrozen(bool frozen)
{
    g_inputFrozen = frozen;
}

bool IsInputFrozen()
{
    return g_inputFrozen;
}

int8_t MotionToDelta(float motion)
{
    // Truncation drops the fraction: a motion of 2.3 gives 18.4 and so 18.
    return static_cast<int8_t>(static_cast<int32_t>(Clamp(-128.0f, 127.0f, motion * 8.0f)));
}

void CMJumperInput::SetSample(bool left, bool right, int8_t vertical, int8_t horizontal)
{
    m_left = left;
    m_right = right;
    m_vertical = vertical;
    m_horizontal = horizontal;
}

CMMouseInput::CMMouseInput(CMMouse* mouse, CMTimeSource now) : m_mouse(mouse), m_now(std::move(now)) {}

uint32_t CMMouseInput::Now() const
{
    return m_now ? m_now() : PreciseTime();
}

void CMMouseInput::StartJump()
{
    m_frameStart = m_frameEnd = Now();
    m_stepIndex = 0;
    m_mouse->ClearEvents();
}

void CMMouseInput::BeginFrame(uint32_t steps)
{
    m_stepsInFrame = steps;
    // The window stays open, so events of a frame without steps fall into the next one that has
    // some.
    if (steps == 0)
        return;
    m_stepIndex = 0;
    m_frameStart = m_frameEnd;
    m_frameEnd = Now();
}

void CMMouseInput::Sample(float /*dt*/)
{
    if (IsInputFrozen())
    {
        m_mouse->ClearEvents();
        SetSample(false, false, 0, 0);
        return;
    }
    ++m_stepIndex;
    // Spread in 32-bit arithmetic that wraps; a frame of no steps reads to
    // its end.
    uint32_t until = m_frameEnd;
    // In a window from 1000 to 1016 with 4 steps, step 2 reads up to 1008. The unsigned difference
    // stays right when the clock wraps.
    if (m_stepsInFrame > 0)
        until = m_frameStart + ((m_frameEnd - m_frameStart) * m_stepIndex) / m_stepsInFrame;
    m_mouse->ReadEvents(until);
    SetSample(m_mouse->GetButton(0), m_mouse->GetButton(1), MotionToDelta(m_mouse->GetEventMotionY()),
              MotionToDelta(m_mouse->GetEventMotionX()));
}

CMReplayInput::CMReplayInput(CMReplay* replay) : m_replay(replay) {}

void CMReplayInput::Sample(float /*dt*/)
{
    if (m_replay == nullptr || m_frameIndex >= m_replay->GetFrameCount())
    {
        SetSample(false, false, 0, 0);
        return;
    }
    const uint32_t i = m_frameIndex++;
    SetSample(m_replay->GetFrameLeftButton(i), m_replay->GetFrameRightButton(i), m_replay->GetFrameDelta(i),
              0);
}
