/*
 * Builds the index pattern that lets quads of four vertices be drawn as triangle lists, throwing
 * if the buffer cannot be made, locked or unlocked.
 */
#include "engine/graphics/quad_index_buffer.h"

#include "engine/graphics/render_device.h"

CMCountedPtr<platform::IndexBuffer> CreateQuadIndexBuffer(CMRenderDevice* device, uint32_t quads)
{
    // Six indices of two bytes per quad.
    CMCountedPtr<platform::IndexBuffer> buffer =
        device->CreateIndexBuffer(6 * quads * 2, platform::BufferUsage::Static);
    CheckDeviceCall(buffer.Get() != nullptr);
    auto* indices = reinterpret_cast<uint16_t*>(buffer->Lock(0, 0, 0));
    CheckDeviceCall(indices != nullptr);
    for (uint32_t q = 0; q < quads; ++q)
    {
        // Quad 1 gets 4, 5, 7 and 4, 7, 6. Quad 16383 reaches index 65535, the 16-bit limit; one
        // more would wrap to 0.
        const auto base = static_cast<uint16_t>(4 * q);
        uint16_t* quad = indices + 6 * q;
        quad[0] = base;
        quad[1] = static_cast<uint16_t>(base + 1);
        quad[2] = static_cast<uint16_t>(base + 3);
        quad[3] = base;
        quad[4] = static_cast<uint16_t>(base + 3);
        quad[5] = static_cast<uint16_t>(base + 2);
    }
    CheckDeviceCall(buffer->Unlock());
    return buffer;
}
