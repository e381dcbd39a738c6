#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/counted_ptr.h"
#include "engine/sprites/composite_drawable.h"
#include "engine/sprites/sprite_quad.h"

class CMTexture;

// Quads moved, coloured, shown and scaled together (a line of text is a
// group of glyph quads). Its width and height are the requested size, -1
// standing for the natural size: the extent of the quads, measured from the
// point the transform places.
class CMSpriteGroup : public CMCompositeDrawable
{
public:
    CMSpriteGroup(CMRenderDevice* device, float width, float height, float originX, float originY);
    ~CMSpriteGroup() override;

    // Moves every quad by the change of the group's origin.
    void SetOrigin(float x, float y) override;
    // Stores the requested size (-1: natural) and scales every quad about
    // the origin from the natural size to it; a natural width or height of 0
    // keeps scale 1.
    void SetSize(float width, float height) override;

    // Adds a quad cut from the texture (texel rectangle inclusive; width or
    // height -1 as for quads) whose origin is (x, y) plus the group's origin:
    // a quad meant to appear at (px, py) from the placed point is added with
    // x = -px, y = -py. It gets its index as sub-layer and the quad defaults
    // (invisible, white, ...): the owner applies its state again. A null
    // texture throws CMExceptionNullPointer.
    void AddSprite(CMTexture* texture, float left, float top, float right, float bottom, float width,
                   float height, float x, float y);

    // The unscaled width of the content: maximum x - minimum x of the bounds.
    float GetNaturalWidth() const { return m_maxX - m_minX; }
    float GetNaturalHeight() const { return m_maxY - m_minY; }
    size_t GetSpriteCount() const { return m_quads.size(); }
    CMSpriteQuad* GetSprite(size_t index) const
    {
        return index < m_quads.size() ? m_quads[index].Get() : nullptr;
    }

private:
    void ForEachQuad(const std::function<void(CMSpriteQuad&)>& action) const override;
    // The scale that takes the natural size to the requested one.
    void ScaleFor(float width, float height, float& scaleX, float& scaleY) const;

    std::vector<CMCountedPtr<CMSpriteQuad>> m_quads;
    float m_minX = 0.0f;
    float m_maxX = 0.0f;
    float m_minY = 0.0f;
    float m_maxY = 0.0f;
    // The scale every quad has.
    float m_scaleX = 1.0f;
    float m_scaleY = 1.0f;
};
