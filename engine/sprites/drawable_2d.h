#pragma once

#include <cstdint>

#include "core/matrix.h"

class CMRenderDevice;
class CMSpriteRenderer;

// Something the sprite renderer draws: a layer, an origin, a colour and
// alpha, a visibility, a 2-D transform and a size, all in virtual units of
// the 1280 x 960 screen. Made invisible by the renderer's factories; the
// caller owns it (normally through a CMCountedPtr). A UI element keeps one
// and pushes its state into it whenever that changes.
//
// Transforms are row-vector matrices: multiplying by T on the right applies
// T after what is there.
class CMDrawable2D
{
public:
    // Takes the device's sprite renderer.
    explicit CMDrawable2D(CMRenderDevice* device);
    virtual ~CMDrawable2D();
    CMDrawable2D(const CMDrawable2D&) = delete;
    CMDrawable2D& operator=(const CMDrawable2D&) = delete;

    // Larger layers are drawn first (further back), compared unsigned.
    virtual void SetLayer(uint32_t layer) = 0;
    // The point, in the drawable's own unscaled units from its top-left
    // corner, that the transform places: (0, 0) puts the top-left corner at
    // the transform's origin.
    virtual void SetOrigin(float x, float y) = 0;
    // 0xRRGGBB; the top byte is ignored.
    virtual void SetColour(uint32_t rgb) = 0;
    // 0 .. 255.
    virtual void SetAlpha(uint32_t alpha) = 0;
    // Only visible drawables are drawn.
    virtual void SetVisible(bool visible) = 0;
    // transform x translation(dx, dy, 0).
    virtual void Translate(float dx, float dy) = 0;
    // transform x rotation about z (radians).
    virtual void Rotate(float angle) = 0;
    // transform x scaling(sx, sy, 1).
    virtual void Scale(float sx, float sy) = 0;
    // transform x matrix.
    virtual void MultiplyTransform(const CMMatrix4& matrix) = 0;
    virtual void ResetTransform() = 0;
    virtual void SetTransform(const CMMatrix4& matrix) = 0;
    virtual void SetSize(float width, float height) = 0;

    float GetOriginX() const { return m_originX; }
    float GetOriginY() const { return m_originY; }
    // The size as the drawable keeps it (a sprite group: the requested size,
    // -1 for natural; a nine-slice frame: the sum of its columns and rows).
    float GetWidth() const { return m_width; }
    float GetHeight() const { return m_height; }
    bool IsVisible() const { return m_visible; }
    CMRenderDevice* GetDevice() const { return m_device; }
    CMSpriteRenderer* GetRenderer() const { return m_renderer; }

protected:
    float m_originX = 0.0f;
    float m_originY = 0.0f;
    float m_width = 0.0f;
    float m_height = 0.0f;
    bool m_visible = false;
    CMRenderDevice* m_device;
    CMSpriteRenderer* m_renderer;
};
