#pragma once

#include <cstdint>

// Where the next lock of a dynamic buffer goes, counted in elements (vertices
// or indices): appended after what was written while it fits, so pending
// draws keep reading theirs, else from the start with the old contents
// discarded.
class CMBufferRing
{
public:
    explicit CMBufferRing(uint32_t capacity) : m_capacity(capacity) {}

    // Takes room for `count` elements and returns the lock flags for it
    // (kDiscard or kNoOverwrite); GetRangeStart is then its first element.
    // More than the capacity throws CMExceptionGraphicsDevice.
    uint32_t Take(uint32_t count);

    uint32_t GetCapacity() const { return m_capacity; }
    uint32_t GetWritePosition() const { return m_writePosition; }
    uint32_t GetRangeStart() const { return m_rangeStart; }

private:
    uint32_t m_capacity;
    uint32_t m_writePosition = 0;
    uint32_t m_rangeStart = 0;
};
