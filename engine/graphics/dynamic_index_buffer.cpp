#include "engine/graphics/dynamic_index_buffer.h"

#include "core/exception.h"
#include "engine/graphics/render_device.h"

CMDynamicIndexBuffer::CMDynamicIndexBuffer(CMRenderDevice* device, uint32_t capacity) : m_capacity(capacity)
{
    if (device == nullptr || capacity == 0)
        throw CMExceptionGraphicsDevice();
    m_buffer = device->CreateIndexBuffer(capacity * 2, platform::BufferUsage::Dynamic);
}

CMDynamicIndexBuffer::~CMDynamicIndexBuffer() = default;

uint16_t* CMDynamicIndexBuffer::Lock(uint32_t count)
{
    if (count > m_capacity)
        throw CMExceptionGraphicsDevice();
    uint8_t* data = nullptr;
    if (static_cast<uint64_t>(m_writePosition) + count > m_capacity)
    {
        data = m_buffer->Lock(0, count * 2, platform::lock_flags::kDiscard);
        m_rangeStart = 0;
        m_writePosition = count;
    }
    else
    {
        data = m_buffer->Lock(m_writePosition * 2, count * 2, platform::lock_flags::kNoOverwrite);
        m_rangeStart = m_writePosition;
        m_writePosition += count;
    }
    CheckDeviceCall(data != nullptr);
    return reinterpret_cast<uint16_t*>(data);
}

void CMDynamicIndexBuffer::Unlock()
{
    CheckDeviceCall(m_buffer->Unlock());
}
