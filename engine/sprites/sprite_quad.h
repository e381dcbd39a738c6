#pragma once

#include <cstdint>

#include "core/matrix.h"
#include "engine/sprites/drawable_2d.h"
#include "engine/graphics/resource.h"

class CMTexture;

// One vertex of the sprite renderer's format (0x144): screen position with
// 1/w, diffuse ARGB, one texture coordinate pair.
struct CMSpriteVertex
{
    float x, y, z, rhw;
    uint32_t diffuse;
    float u, v;
};
static_assert(sizeof(CMSpriteVertex) == 28, "the sprite vertex format is 28 bytes");

// One textured rectangle cut from a texture. Registered with the renderer
// while visible; its four vertices are rebuilt only when its colour or
// geometry changed.
class CMSpriteQuad : public CMDrawable2D
{
public:
    // Holds a reference to the texture for its whole life. The rectangle is
    // in texels, inclusive; a width or height of -1 means right - left + 1 or
    // bottom - top + 1. Starts invisible, on layer 0xFFFFFFFF, sub-layer 0,
    // white and opaque, with the identity transform. A null texture throws
    // CMExceptionNullPointer.
    CMSpriteQuad(CMRenderDevice* device, CMTexture* texture, float left, float top, float right, float bottom,
                 float width, float height, float originX, float originY);
    // Leaves the renderer first when visible.
    ~CMSpriteQuad() override;

    void SetLayer(uint32_t layer) override;
    void SetOrigin(float x, float y) override;
    void SetColour(uint32_t rgb) override;
    void SetAlpha(uint32_t alpha) override;
    void SetVisible(bool visible) override;
    void Translate(float dx, float dy) override;
    void Rotate(float angle) override;
    void Scale(float sx, float sy) override;
    void MultiplyTransform(const CMMatrix4& matrix) override;
    void ResetTransform() override;
    void SetTransform(const CMMatrix4& matrix) override;
    void SetSize(float width, float height) override;

    // The texel rectangle (inclusive), its edges taken at texel centres.
    void SetTextureRect(float left, float top, float right, float bottom);
    // A factor on the corner offsets, set by the group that owns the quad.
    void SetScale(float sx, float sy);
    // The second sort key within a layer (larger first).
    void SetSubLayer(uint32_t subLayer);

    // Rebuilds what changed: the colour into the four vertices, and the
    // corners through transform x screen scale. Called by the renderer just
    // before it copies the vertices.
    void UpdateVertices(const CMMatrix4& screenScale);
    // Top-left, top-right, bottom-left, bottom-right.
    const CMSpriteVertex* GetVertices() const { return m_vertices; }

    uint32_t GetLayer() const { return m_layer; }
    uint32_t GetSubLayer() const { return m_subLayer; }
    // ARGB.
    uint32_t GetColour() const { return m_colour; }
    float GetScaleX() const { return m_scaleX; }
    float GetScaleY() const { return m_scaleY; }
    const CMMatrix4& GetTransform() const { return m_transform; }
    CMTexture* GetTexture() const { return m_texture.Get(); }
    // Counts up from 1 in the order quads are made: the last key of the
    // draw order, so drawing is the same on every run.
    uint64_t GetSequence() const { return m_sequence; }

private:
    // Both draw-order keys at once; a visible quad leaves the renderer's
    // ordered set and comes back, since a key changed in place would leave
    // it where the set can no longer find (and remove) it.
    void SetSortKeys(uint32_t layer, uint32_t subLayer);

    bool m_colourDirty = true;
    bool m_geometryDirty = true;
    float m_scaleX = 1.0f;
    float m_scaleY = 1.0f;
    CMMatrix4 m_transform = CMMatrix4::Identity();
    uint32_t m_colour = 0xFFFFFFFFu;
    uint32_t m_layer = 0xFFFFFFFFu;
    uint32_t m_subLayer = 0;
    CMSpriteVertex m_vertices[4] = {};
    CMResourceRef<CMTexture> m_texture;
    uint64_t m_sequence;
};
