#pragma once

#include <cstdint>

#include "platform/graphics_types.h"

class CMD3DDevice;
class CMSpriteRenderer;

// One 3-D view: a rectangle of the screen drawn by the sprite renderer among
// its 2-D layers. Made by CMSpriteRenderer::CreateScene; the creator owns it.
//
// So far the scene holds its place on the screen only: Render clears its
// rectangle to the clear colour. Camera, lights, fog and render objects come
// with the 3-D renderer.
class CMScene
{
public:
    explicit CMScene(CMD3DDevice* device);
    virtual ~CMScene();
    CMScene(const CMScene&) = delete;
    CMScene& operator=(const CMScene&) = delete;

    // Virtual units of the 1280 x 960 screen, kept as back-buffer pixels.
    void SetPosition(float x, float y);
    void SetSize(float width, float height);
    // Shown scenes sit in the sprite renderer's scene set, ordered by layer.
    void SetVisible(bool visible);
    bool IsVisible() const { return m_visible; }
    void SetLayer(uint32_t layer);
    uint32_t GetLayer() const { return m_layer; }
    // A creation number: orders scenes of one layer the same way every run.
    uint64_t GetSequence() const { return m_sequence; }

    void SetViewport();
    const platform::Viewport& GetViewport() const { return m_viewport; }
    // The colour Render clears the rectangle to (ARGB).
    void SetClearColour(uint32_t colour) { m_clearColour = colour; }
    // Called by the sprite renderer when the frame reaches the scene's layer.
    void Render();

    CMD3DDevice* GetDevice() const { return m_device; }

private:
    CMD3DDevice* m_device;
    CMSpriteRenderer* m_spriteRenderer;
    platform::Viewport m_viewport;
    bool m_visible = false;
    uint32_t m_layer = 0xFFFFFFFFu;
    uint64_t m_sequence;
    uint32_t m_clearColour = 0xFF000000u;
};
