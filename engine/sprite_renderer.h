#pragma once

#include <cstdint>
#include <set>

#include "core/counted_ptr.h"
#include "engine/dynamic_vertex_buffer.h"
#include "platform/graphics_device.h"

class CMD3DDevice;
class CMScene;

// The 2-D renderer of the device: textured quads of pre-transformed vertices
// (position, 1/w, diffuse colour, one coordinate pair) drawn in layer order
// from a dynamic vertex buffer and a fixed index buffer of two triangles per
// quad.
//
// So far it draws the shown scenes in layer order; quads come with the
// drawables.
class CMSpriteRenderer
{
public:
    static constexpr uint32_t kVertexFormat = 0x144; // position with 1/w, diffuse, one texture set
    static constexpr uint32_t kVertexCapacity = 2000;
    static constexpr uint32_t kQuadCapacity = 500;

    // Throws CMExceptionD3DDevice when the buffers cannot be made.
    explicit CMSpriteRenderer(CMD3DDevice* device);
    virtual ~CMSpriteRenderer();
    CMSpriteRenderer(const CMSpriteRenderer&) = delete;
    CMSpriteRenderer& operator=(const CMSpriteRenderer&) = delete;

    // Around a device reset: the dynamic vertex buffer goes and comes back.
    void ReleaseDeviceObjects();
    void RestoreDeviceObjects();
    // Draws everything visible; called inside RenderFrame.
    void Render();

    // A new scene of this device, invisible; the caller owns it.
    CMScene* CreateScene();
    // Called by a scene when it is shown, hidden or given a new layer.
    void AddScene(CMScene* scene);
    void RemoveScene(CMScene* scene);

    CMDynamicVertexBuffer* GetVertexBuffer() const { return m_vertexBuffer.Get(); }
    platform::IndexBuffer* GetIndexBuffer() const { return m_indexBuffer.Get(); }

private:
    struct SceneOrder
    {
        bool operator()(const CMScene* a, const CMScene* b) const;
    };

    CMD3DDevice* m_device;
    // Ordered by layer, then by creation, never by address.
    std::set<CMScene*, SceneOrder> m_scenes;
    CMCountedPtr<CMDynamicVertexBuffer> m_vertexBuffer;
    CMCountedPtr<platform::IndexBuffer> m_indexBuffer;
};
