/*
 * Moves one write position through a fixed capacity and pairs each range with its lock flag.
 */
#include "engine/graphics/buffer_ring.h"

#include "core/exception.h"
#include "platform/graphics_types.h"

uint32_t CMBufferRing::Take(uint32_t count)
{
    if (count > m_capacity)
        throw CMExceptionGraphicsDevice();
    // Summed in 64 bits so it cannot wrap. With capacity 100 and position 90, 10 elements still
    // fit; 11 restart at 0.
    if (static_cast<uint64_t>(m_writePosition) + count > m_capacity)
    {
        m_rangeStart = 0;
        m_writePosition = count;
        return platform::lock_flags::kDiscard;
    }
    m_rangeStart = m_writePosition;
    m_writePosition += count;
    return platform::lock_flags::kNoOverwrite;
}
