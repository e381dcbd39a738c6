/*
 * Collects relative mouse motion and hands it out in two independent ways, with the shared state
 * under m_lock. AddRelativeMotion adds to running sums and also queues a timed event; UpdateFrame
 * turns the sums into frame motion and zeroes them, while ReadEvents consumes the queue up to a
 * given time for event motion and button states. Sensitivity is applied when motion is read, so a
 * change also affects motion still waiting.
 */
#include "engine/app/mouse.h"

#include <mutex>

#include "engine/app/clock.h"

CMMouse::CMMouse() = default;

CMMouse::~CMMouse() = default;

void CMMouse::Init(uint32_t queueLimit)
{
    std::lock_guard<CMCriticalSection> guard(m_lock);
    m_queueLimit = queueLimit;
    for (int i = 0; i < 4; ++i)
    {
        m_pressed[i] = false;
        m_down[i] = false;
    }
}

void CMMouse::Acquire()
{
    std::lock_guard<CMCriticalSection> guard(m_lock);
    for (int i = 0; i < 4; ++i)
    {
        m_pressed[i] = false;
        m_down[i] = false;
    }
}

void CMMouse::AddRelativeMotion(int32_t dx, int32_t dy, uint32_t buttons)
{
    AddRelativeMotion(dx, dy, buttons, PreciseTime());
}

void CMMouse::AddRelativeMotion(int32_t dx, int32_t dy, uint32_t buttons, uint32_t time)
{
    std::lock_guard<CMCriticalSection> guard(m_lock);
    // Wrapping sums, as the system's 32-bit counters would.
    m_accumulatedX = static_cast<int32_t>(static_cast<uint32_t>(m_accumulatedX) + static_cast<uint32_t>(dx));
    m_accumulatedY = static_cast<int32_t>(static_cast<uint32_t>(m_accumulatedY) + static_cast<uint32_t>(dy));
    // A full queue drops the event, but its motion is already in the sums.
    if (m_events.size() < m_queueLimit)
    {
        CMMouseEvent event;
        event.x = dx;
        event.y = dy;
        for (int i = 0; i < 4; ++i)
        {
            // Bit i of the mask becomes button i, with 0x80 for down: a mask of 5 marks buttons 0
            // and 2.
            event.buttons[i] = (buttons >> i) & 1u ? 0x80 : 0x00;
        }
        event.time = time;
        m_events.push_back(event);
    }
}

void CMMouse::UpdateFrame()
{
    std::lock_guard<CMCriticalSection> guard(m_lock);
    m_frameMotionX = static_cast<float>(m_accumulatedX) * m_sensitivity;
    m_frameMotionY = static_cast<float>(m_accumulatedY) * m_sensitivity;
    m_accumulatedX = 0;
    m_accumulatedY = 0;
}

void CMMouse::ReadEvents(uint32_t until)
{
    std::lock_guard<CMCriticalSection> guard(m_lock);
    m_eventMotionX = 0.0f;
    m_eventMotionY = 0.0f;
    for (int i = 0; i < 4; ++i)
    {
        // Starting from the held state keeps a button pressed through a read without events.
        m_pressed[i] = m_down[i];
    }
    while (!m_events.empty())
    {
        const CMMouseEvent& event = m_events.front();
        // The event lies after `until` and stays queued: until 100 and time 105 wrap to
        // 0xFFFFFFFB.
        if (until - event.time >= 0x7FFFFFFFu)
        {
            break;
        }
        m_eventMotionX += static_cast<float>(event.x) * m_sensitivity;
        m_eventMotionY += static_cast<float>(event.y) * m_sensitivity;
        for (int i = 0; i < 4; ++i)
        {
            const bool down = (event.buttons[i] & 0x80) != 0;
            // A press and release within one read still reports the button as pressed; m_down ends
            // false, so the next read starts with it up.
            m_pressed[i] = m_pressed[i] || down;
            m_down[i] = down;
        }
        m_events.pop_front();
    }
}

bool CMMouse::GetButton(uint32_t index) const
{
    if (index >= 4)
    {
        return false;
    }
    std::lock_guard<CMCriticalSection> guard(m_lock);
    return m_pressed[index];
}

void CMMouse::ClearEvents()
{
    std::lock_guard<CMCriticalSection> guard(m_lock);
    m_events.clear();
    for (int i = 0; i < 4; ++i)
    {
        m_down[i] = false;
    }
}

void CMMouse::SetSensitivity(float factor)
{
    std::lock_guard<CMCriticalSection> guard(m_lock);
    m_sensitivity = factor;
}

float CMMouse::GetSensitivity() const
{
    std::lock_guard<CMCriticalSection> guard(m_lock);
    return m_sensitivity;
}

uint32_t CMMouse::GetQueuedEventCount() const
{
    std::lock_guard<CMCriticalSection> guard(m_lock);
    return static_cast<uint32_t>(m_events.size());
}
