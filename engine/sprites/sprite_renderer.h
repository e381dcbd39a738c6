#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "core/counted_ptr.h"
#include "core/matrix.h"
#include "engine/graphics/dynamic_vertex_buffer.h"
#include "engine/sprites/sprite_quad.h"
#include "platform/graphics_device.h"
#include "platform/graphics_types.h"

class CMRenderDevice;
class CMNineSliceFrame;
class CMScene;
class CMSpriteGroup;
class CMSpriteQuad;

// The 2-D renderer of the device: the visible quads of all drawables, as
// pre-transformed vertices (position with 1/w, diffuse colour, one texture
// coordinate pair), drawn in layer order from a dynamic vertex buffer used
// as a ring and a fixed index buffer of two triangles per quad. Quads that
// follow each other with one texture go in one draw call of up to 500 quads.
// The shown 3-D scenes are drawn among the quads at their own layers.
//
// Draw order: the larger layer first (unsigned), then the larger sub-layer,
// then the texture made first, then the quad made first. Scenes: the larger
// layer first, then the scene made first. On equal layers quads are drawn
// before (behind) scenes.
//
// All coordinates are virtual units (the device's virtual screen); the screen
// scale turns them into back-buffer pixels.
class CMSpriteRenderer
{
public:
    static constexpr uint32_t kVertexFormat = 0x144; // position with 1/w, diffuse, one texture set
    static constexpr uint32_t kVertexCapacity = 2000;
    static constexpr uint32_t kQuadCapacity = 500;

    // Throws CMExceptionGraphicsDevice when the buffers cannot be made.
    explicit CMSpriteRenderer(CMRenderDevice* device);
    // Forgets the drawables and scenes still registered without touching
    // them; the device destroys the renderer after they are gone.
    virtual ~CMSpriteRenderer();
    CMSpriteRenderer(const CMSpriteRenderer&) = delete;
    CMSpriteRenderer& operator=(const CMSpriteRenderer&) = delete;

    // New drawables, invisible; the caller owns them (normally through a
    // CMCountedPtr).
    // A quad of the texel rectangle (inclusive) of the texture file, loaded
    // as type 3 with the colour key (0 = none); width or height -1 means
    // right - left + 1 or bottom - top + 1. A texture that cannot be loaded
    // throws the texture cache's error and makes nothing.
    CMSpriteQuad* CreateSprite(const std::u16string& file, uint32_t colourKey, float left, float top,
                               float right, float bottom, float width, float height, float originX,
                               float originY);
    // An empty group; width and height -1 stand for the natural size.
    CMSpriteGroup* CreateSpriteGroup(float width, float height, float originX, float originY);
    // A frame with nine empty cells.
    CMNineSliceFrame* CreateNineSliceFrame(float leftWidth, float middleWidth, float rightWidth,
                                           float topHeight, float middleHeight, float bottomHeight,
                                           float originX, float originY);
    // A new scene of this device, invisible; the caller owns it.
    CMScene* CreateScene();

    // Called by the quads when they become visible or invisible or change
    // their layer or sub-layer.
    void AddQuad(CMSpriteQuad* quad);
    void RemoveQuad(CMSpriteQuad* quad);
    // Called by a scene when it is shown, hidden or given a new layer.
    void AddScene(CMScene* scene);
    void RemoveScene(CMScene* scene);

    // Around a device reset: the dynamic vertex buffer goes and comes back
    // (written from its start again). The sets and the index buffer stay.
    void ReleaseDeviceObjects();
    void RestoreDeviceObjects();
    // Draws the quads and scenes in layer order; called inside RenderFrame.
    // Throws CMExceptionGraphicsDevice when a device call fails or the vertex
    // buffer is released.
    void Render();

    // Whether Render would now draw the very picture of its last call: no
    // scene shown then or now (a scene may move without telling), and the
    // same quads in the same order with the same vertices and texture
    // contents. False after ForgetLastFrame.
    bool DrawsSameFrame();
    // The picture of the last Render is no longer on screen (a device reset).
    void ForgetLastFrame() { m_lastFrameKnown = false; }

    // Virtual units to back-buffer pixels.
    const CMMatrix4& GetScreenScale() const { return m_screenScale; }
    // The whole back buffer, depths 0 .. 1.
    const platform::Viewport& GetViewport() const { return m_viewport; }
    CMDynamicVertexBuffer* GetVertexBuffer() const { return m_vertexBuffer.Get(); }
    platform::IndexBuffer* GetIndexBuffer() const { return m_indexBuffer.Get(); }
    size_t GetQuadCount() const { return m_quads.size(); }
    size_t GetSceneCount() const { return m_scenes.size(); }
    // What the last Render did: draw calls and quads drawn.
    uint32_t GetLastDrawCalls() const { return m_lastDrawCalls; }
    uint32_t GetLastQuadsDrawn() const { return m_lastQuadsDrawn; }

private:
    struct QuadOrder
    {
        bool operator()(const CMSpriteQuad* a, const CMSpriteQuad* b) const;
    };
    struct SceneOrder
    {
        bool operator()(const CMScene* a, const CMScene* b) const;
    };
    using QuadSet = std::set<CMSpriteQuad*, QuadOrder>;
    using SceneSet = std::set<CMScene*, SceneOrder>;

    QuadSet::iterator DrawQuads(QuadSet::iterator from, uint32_t stopLayer);
    SceneSet::iterator DrawScenes(SceneSet::iterator from, bool all, uint32_t stopLayer);
    void SetSpriteStates();
    // What a quad puts on screen, for comparing frames.
    struct QuadRecord
    {
        const platform::Texture* texture;
        uint64_t contentStamp;
        CMSpriteVertex vertices[4];
    };
    static void AddQuadRecord(std::vector<QuadRecord>& record, const CMSpriteQuad& quad);

    CMRenderDevice* m_device;
    QuadSet m_quads;
    SceneSet m_scenes;
    platform::Viewport m_viewport;
    CMCountedPtr<CMDynamicVertexBuffer> m_vertexBuffer;
    CMCountedPtr<platform::IndexBuffer> m_indexBuffer;
    CMMatrix4 m_screenScale;
    uint32_t m_lastDrawCalls = 0;
    uint32_t m_lastQuadsDrawn = 0;
    std::vector<QuadRecord> m_frameRecord;
    std::vector<QuadRecord> m_lastFrameRecord;
    bool m_lastFrameKnown = false;
};
