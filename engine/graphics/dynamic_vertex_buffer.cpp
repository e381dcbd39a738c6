#include "engine/graphics/dynamic_vertex_buffer.h"

#include "core/exception.h"
#include "engine/graphics/render_device.h"

CMDynamicVertexBuffer::CMDynamicVertexBuffer(CMRenderDevice* device, uint32_t capacity, uint32_t format)
    : m_capacity(capacity), m_vertexSize(platform::GetVertexSize(format)), m_format(format)
{
    if (device == nullptr || m_vertexSize == 0 || capacity == 0 ||
        static_cast<uint64_t>(capacity) * m_vertexSize > platform::GraphicsDevice::kMaxBufferSize)
        throw CMExceptionGraphicsDevice();
    m_buffer = device->CreateVertexBuffer(capacity * m_vertexSize, platform::BufferUsage::Dynamic);
}

CMDynamicVertexBuffer::~CMDynamicVertexBuffer() = default;

uint8_t* CMDynamicVertexBuffer::Lock(uint32_t count)
{
    if (count > m_capacity)
        throw CMExceptionGraphicsDevice();
    uint8_t* data = nullptr;
    if (static_cast<uint64_t>(m_writePosition) + count > m_capacity)
    {
        data = m_buffer->Lock(0, count * m_vertexSize, platform::lock_flags::kDiscard);
        m_rangeStart = 0;
        m_writePosition = count;
    }
    else
    {
        data = m_buffer->Lock(m_writePosition * m_vertexSize, count * m_vertexSize,
                              platform::lock_flags::kNoOverwrite);
        m_rangeStart = m_writePosition;
        m_writePosition += count;
    }
    CheckDeviceCall(data != nullptr);
    return data;
}

void CMDynamicVertexBuffer::Unlock()
{
    CheckDeviceCall(m_buffer->Unlock());
}
