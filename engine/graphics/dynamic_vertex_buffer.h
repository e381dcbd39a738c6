#pragma once

#include <cstdint>

#include "core/counted_ptr.h"
#include "engine/graphics/buffer_ring.h"
#include "platform/graphics_device.h"

class CMRenderDevice;

// A write-only dynamic vertex buffer used as a ring: each batch is appended
// after the last one with a no-overwrite lock while it fits, and the buffer is
// discarded and written from its start when it does not.
class CMDynamicVertexBuffer
{
public:
    // Room for `capacity` vertices of a vertex format; the vertex size comes
    // from the format. Throws CMExceptionGraphicsDevice when the buffer cannot be
    // made.
    CMDynamicVertexBuffer(CMRenderDevice* device, uint32_t capacity, uint32_t format);
    virtual ~CMDynamicVertexBuffer();
    CMDynamicVertexBuffer(const CMDynamicVertexBuffer&) = delete;
    CMDynamicVertexBuffer& operator=(const CMDynamicVertexBuffer&) = delete;

    // Locks room for `count` vertices and returns it: at the write position
    // when write position + count is within the capacity, else from vertex 0
    // with the old contents discarded. GetRangeStart tells the first vertex.
    // Throws CMExceptionGraphicsDevice for a count above the capacity or a failed
    // lock.
    uint8_t* Lock(uint32_t count);
    void Unlock();

    platform::VertexBuffer* GetBuffer() const { return m_buffer.Get(); }
    uint32_t GetCapacity() const { return m_ring.GetCapacity(); }
    uint32_t GetWritePosition() const { return m_ring.GetWritePosition(); }
    uint32_t GetRangeStart() const { return m_ring.GetRangeStart(); }
    uint32_t GetVertexSize() const { return m_vertexSize; }
    uint32_t GetFormat() const { return m_format; }

private:
    CMCountedPtr<platform::VertexBuffer> m_buffer;
    CMBufferRing m_ring;
    uint32_t m_vertexSize;
    uint32_t m_format;
};
