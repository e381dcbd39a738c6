/*
 * Turns vertex counts into byte ranges of a device buffer, with the ring choosing the place and
 * the flags and the format fixing the bytes per vertex.
 */
#include "engine/graphics/dynamic_vertex_buffer.h"

#include "core/exception.h"
#include "engine/graphics/render_device.h"

CMDynamicVertexBuffer::CMDynamicVertexBuffer(CMRenderDevice* device, uint32_t capacity, uint32_t format)
    : m_ring(capacity), m_vertexSize(platform::GetVertexSize(format)), m_format(format)
{
    // The product is taken in 64 bits so that a huge capacity cannot wrap to a small size and pass
    // the limit.
    if (device == nullptr || m_vertexSize == 0 || capacity == 0 ||
        static_cast<uint64_t>(capacity) * m_vertexSize > platform::GraphicsDevice::kMaxBufferSize)
        throw CMExceptionGraphicsDevice();
    m_buffer = device->CreateVertexBuffer(capacity * m_vertexSize, platform::BufferUsage::Dynamic);
}

CMDynamicVertexBuffer::~CMDynamicVertexBuffer() = default;

uint8_t* CMDynamicVertexBuffer::Lock(uint32_t count)
{
    // Take sets the range start read below and keeps start + count within the capacity, so the
    // byte range stays inside the buffer.
    const uint32_t flags = m_ring.Take(count);
    uint8_t* data = m_buffer->Lock(m_ring.GetRangeStart() * m_vertexSize, count * m_vertexSize, flags);
    CheckDeviceCall(data != nullptr);
    return data;
}

void CMDynamicVertexBuffer::Unlock()
{
    CheckDeviceCall(m_buffer->Unlock());
}
