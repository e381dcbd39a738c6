/*
 * Turns counts of 16-bit indices into byte ranges of a device buffer, with the ring choosing the
 * place and the lock flags.
 */
#include "engine/graphics/dynamic_index_buffer.h"

#include "core/exception.h"
#include "engine/graphics/render_device.h"

CMDynamicIndexBuffer::CMDynamicIndexBuffer(CMRenderDevice* device, uint32_t capacity) : m_ring(capacity)
{
    if (device == nullptr || capacity == 0)
        throw CMExceptionGraphicsDevice();
    m_buffer = device->CreateIndexBuffer(capacity * 2, platform::BufferUsage::Dynamic);
}

CMDynamicIndexBuffer::~CMDynamicIndexBuffer() = default;

uint16_t* CMDynamicIndexBuffer::Lock(uint32_t count)
{
    // Take must come before GetRangeStart, which it updates. At 2 bytes an index, a range starting
    // at index 30 locks from byte 60.
    const uint32_t flags = m_ring.Take(count);
    uint8_t* data = m_buffer->Lock(m_ring.GetRangeStart() * 2, count * 2, flags);
    CheckDeviceCall(data != nullptr);
    return reinterpret_cast<uint16_t*>(data);
}

void CMDynamicIndexBuffer::Unlock()
{
    CheckDeviceCall(m_buffer->Unlock());
}
