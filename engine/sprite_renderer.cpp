/*
 * Keeps the shown scenes in a set sorted by layer and then by sequence, and renders them in that
 * order. It also owns the quad buffers: the index buffer is filled once in the constructor, while
 * the vertex buffer is dropped and remade around a device reset.
 */
#include "engine/sprite_renderer.h"

#include "engine/d3d_device.h"
#include "engine/scene.h"

CMSpriteRenderer::CMSpriteRenderer(CMD3DDevice* device) : m_device(device)
{
    RestoreDeviceObjects();
    // Quad q is the triangles (4q, 4q + 1, 4q + 3) and (4q, 4q + 3, 4q + 2):
    // top-left, top-right, bottom-right and top-left, bottom-right,
    // bottom-left.
    m_indexBuffer = device->CreateIndexBuffer(kQuadCapacity * 6 * 2, platform::BufferUsage::Static);
    auto* indices = reinterpret_cast<uint16_t*>(m_indexBuffer->Lock(0, 0, 0));
    CheckDeviceCall(indices != nullptr);
    for (uint32_t q = 0; q < kQuadCapacity; ++q)
    {
        // The last quad starts at 4 * 499 = 1996 and ends at vertex 1999, the last of the 2000, so
        // 16 bits are enough.
        const auto base = static_cast<uint16_t>(4 * q);
        uint16_t* quad = indices + 6 * q;
        quad[0] = base;
        quad[1] = static_cast<uint16_t>(base + 1);
        quad[2] = static_cast<uint16_t>(base + 3);
        quad[3] = base;
        quad[4] = static_cast<uint16_t>(base + 3);
        quad[5] = static_cast<uint16_t>(base + 2);
    }
    CheckDeviceCall(m_indexBuffer->Unlock());
}

CMSpriteRenderer::~CMSpriteRenderer() = default;

void CMSpriteRenderer::ReleaseDeviceObjects()
{
    m_vertexBuffer.Release();
}

void CMSpriteRenderer::RestoreDeviceObjects()
{
    m_vertexBuffer.Reset(new CMDynamicVertexBuffer(m_device, kVertexCapacity, kVertexFormat));
}

void CMSpriteRenderer::Render()
{
    for (CMScene* scene : m_scenes)
        scene->Render();
}

CMScene* CMSpriteRenderer::CreateScene()
{
    return new CMScene(m_device);
}

void CMSpriteRenderer::AddScene(CMScene* scene)
{
    m_scenes.insert(scene);
}

void CMSpriteRenderer::RemoveScene(CMScene* scene)
{
    m_scenes.erase(scene);
}

bool CMSpriteRenderer::SceneOrder::operator()(const CMScene* a, const CMScene* b) const
{
    // The layer is part of the set's key: a scene must leave the set before its layer changes and
    // return afterwards, or lookups can miss it.
    if (a->GetLayer() != b->GetLayer())
        return a->GetLayer() < b->GetLayer();
    return a->GetSequence() < b->GetSequence();
}
