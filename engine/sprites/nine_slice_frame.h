#pragma once

#include <cstdint>
#include <string>

#include "core/counted_ptr.h"
#include "engine/sprites/composite_drawable.h"
#include "engine/sprites/sprite_quad.h"

// A frame of 3 x 3 quads: the corners keep their size while the edges and
// the centre stretch. Cells are numbered column + 3 x row - 4 for columns and
// rows 1 to 3 (0 top-left, 8 bottom-right); a cell never set draws nothing.
class CMNineSliceFrame : public CMCompositeDrawable
{
public:
    static constexpr uint32_t kCellCount = 9;

    CMNineSliceFrame(CMRenderDevice* device, float leftWidth, float middleWidth, float rightWidth,
                     float topHeight, float middleHeight, float bottomHeight, float originX, float originY);
    ~CMNineSliceFrame() override;

    // Moves every cell by the change of the frame's origin.
    void SetOrigin(float x, float y) override;
    // The middle column and row take what the borders leave (never below 0).
    void SetSize(float width, float height) override;

    // Replaces a cell (column and row 1 to 3) by a quad of the texel
    // rectangle (inclusive) of the texture file (type 3, the colour key),
    // sized and placed for its cell, with the cell index as its sub-layer.
    // The new quad starts with the quad defaults (invisible, white, ...): the
    // owner applies its state again. A column or row outside 1 to 3 throws
    // CMExceptionInvalidData and changes nothing; a texture that cannot be
    // loaded throws the texture cache's error.
    void SetCell(uint32_t column, uint32_t row, const std::u16string& file, uint32_t colourKey, float left,
                 float top, float right, float bottom);

    // Null for a cell never set.
    CMSpriteQuad* GetCell(uint32_t index) const
    {
        return index < kCellCount ? m_cells[index].Get() : nullptr;
    }
    float GetLeftWidth() const { return m_leftWidth; }
    float GetMiddleWidth() const { return m_middleWidth; }
    float GetRightWidth() const { return m_rightWidth; }
    float GetTopHeight() const { return m_topHeight; }
    float GetMiddleHeight() const { return m_middleHeight; }
    float GetBottomHeight() const { return m_bottomHeight; }

private:
    float CellWidth(uint32_t column) const;
    float CellHeight(uint32_t row) const;
    float CellOriginX(uint32_t column) const;
    float CellOriginY(uint32_t row) const;
    // Every cell that has been set.
    void ForEachQuad(const std::function<void(CMSpriteQuad&)>& action) const override;

    CMCountedPtr<CMSpriteQuad> m_cells[kCellCount];
    float m_leftWidth;
    float m_middleWidth;
    float m_rightWidth;
    float m_topHeight;
    float m_middleHeight;
    float m_bottomHeight;
};
