/*
 * Steps the start countdown by at most one state per Update. Reset must follow SetLimit, as only
 * Reset copies the limit into the remaining time.
 */
#include "jump/countdown.h"

void CMCountdown::Reset()
{
    m_state = kWaiting;
    m_elapsed = 0.0f;
    m_remaining = static_cast<float>(m_limit);
}

void CMCountdown::Update(float dt)
{
    m_elapsed += dt;
    switch (m_state)
    {
    case kWaiting:
        if (m_elapsed > 0.5f)
        {
            m_state = kRunning;
            // Elapsed restarts so that the limit runs in full from here.
            m_elapsed = 0.0f;
        }
        break;
    case kRunning:
        m_remaining -= dt;
        if (m_elapsed > static_cast<float>(m_limit))
        {
            m_state = kExpired;
            m_elapsed = 0.0f;
            m_remaining = 0.0f;
        }
        break;
    default:
        break;
    }
}
