#pragma once

#include <cstdint>

class CMRenderDevice;
class CMScene;

// Anything a scene draws in 3-D. The scene lists its visible objects ordered
// by render order (ascending, unsigned; equal orders in the order they were
// shown) and calls Render once a frame with its view, viewport, samplers and
// fog already set. The scene must outlive its objects; an object that is
// destroyed while visible leaves the scene's list.
class CMRenderObject
{
public:
    explicit CMRenderObject(CMScene* scene);
    virtual ~CMRenderObject();
    CMRenderObject(const CMRenderObject&) = delete;
    CMRenderObject& operator=(const CMRenderObject&) = delete;

    // Draws the object; called by CMScene::Render only.
    virtual void Render() = 0;

    // A backdrop (sky, clouds) draws only at the far end of the depth range,
    // depth-tested and without writing depth. The scene holds it back until
    // something that is not opaque is about to draw: pixels that opaque,
    // depth-writing draws cover then fail its depth test instead of being
    // shaded twice, and the picture stays the same.
    virtual bool IsBackdrop() const { return false; }
    // True when Render calls CMScene::DrawHeldBackdrop itself before its
    // first draw that is not opaque and depth-writing; for other objects the
    // scene draws the held backdrop before Render.
    virtual bool DrawsHeldBackdrop() const { return false; }

    // Shown objects are in the scene's render set; nothing happens when the
    // flag does not change.
    void SetVisible(bool visible);
    bool IsVisible() const { return m_visible; }
    // A visible object moves to the end of its new order.
    void SetRenderOrder(uint32_t order);
    uint32_t GetRenderOrder() const { return m_renderOrder; }

    CMScene* GetScene() const { return m_scene; }
    CMRenderDevice* GetDevice() const { return m_device; }

protected:
    CMScene* m_scene;
    CMRenderDevice* m_device;

private:
    uint32_t m_renderOrder = 0;
    bool m_visible = false;
};
