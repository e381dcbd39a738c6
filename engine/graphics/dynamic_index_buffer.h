#pragma once

#include <cstdint>

#include "core/counted_ptr.h"
#include "engine/graphics/buffer_ring.h"
#include "platform/graphics_device.h"

class CMRenderDevice;

// A write-only buffer of 16-bit indices used like CMDynamicVertexBuffer:
// appended with no-overwrite locks while it fits, else discarded and written
// from its start.
class CMDynamicIndexBuffer
{
public:
    // Throws CMExceptionGraphicsDevice when the buffer cannot be made.
    CMDynamicIndexBuffer(CMRenderDevice* device, uint32_t capacity);
    virtual ~CMDynamicIndexBuffer();
    CMDynamicIndexBuffer(const CMDynamicIndexBuffer&) = delete;
    CMDynamicIndexBuffer& operator=(const CMDynamicIndexBuffer&) = delete;

    uint16_t* Lock(uint32_t count);
    void Unlock();

    platform::IndexBuffer* GetBuffer() const { return m_buffer.Get(); }
    uint32_t GetCapacity() const { return m_ring.GetCapacity(); }
    uint32_t GetWritePosition() const { return m_ring.GetWritePosition(); }
    uint32_t GetRangeStart() const { return m_ring.GetRangeStart(); }

private:
    CMCountedPtr<platform::IndexBuffer> m_buffer;
    CMBufferRing m_ring;
};
