/*
 * Builds a stretchable frame from up to nine quads that all receive the same transform. Each
 * cell's place is therefore held in its own origin, worked out from the frame's origin and the
 * column and row sizes. SetSize and SetOrigin must keep those cell origins in step with the stored
 * sizes.
 */
#include "engine/sprites/nine_slice_frame.h"

#include <algorithm>

#include "core/exception.h"
#include "engine/graphics/render_device.h"
#include "engine/graphics/texture.h"

CMNineSliceFrame::CMNineSliceFrame(CMRenderDevice* device, float leftWidth, float middleWidth,
                                   float rightWidth, float topHeight, float middleHeight, float bottomHeight,
                                   float originX, float originY)
    : CMCompositeDrawable(device), m_leftWidth(leftWidth), m_middleWidth(middleWidth),
      m_rightWidth(rightWidth), m_topHeight(topHeight), m_middleHeight(middleHeight),
      m_bottomHeight(bottomHeight)
{
    m_originX = originX;
    m_originY = originY;
    m_width = leftWidth + middleWidth + rightWidth;
    m_height = topHeight + middleHeight + bottomHeight;
}

CMNineSliceFrame::~CMNineSliceFrame() = default;

float CMNineSliceFrame::CellWidth(uint32_t column) const
{
    return column == 1 ? m_leftWidth : column == 2 ? m_middleWidth : m_rightWidth;
}

float CMNineSliceFrame::CellHeight(uint32_t row) const
{
    return row == 1 ? m_topHeight : row == 2 ? m_middleHeight : m_bottomHeight;
}

float CMNineSliceFrame::CellOriginX(uint32_t column) const
{
    // A larger origin moves a quad left, so later columns subtract the widths before them. With
    // origin 0, left 16 and middle 68 the origins are 0, -16 and -84, which puts the left edges at
    // 0, 16 and 84.
    if (column == 1)
        return m_originX;
    if (column == 2)
        return m_originX - m_leftWidth;
    return m_originX - m_leftWidth - m_middleWidth;
}

float CMNineSliceFrame::CellOriginY(uint32_t row) const
{
    if (row == 1)
        return m_originY;
    if (row == 2)
        return m_originY - m_topHeight;
    return m_originY - m_topHeight - m_middleHeight;
}

void CMNineSliceFrame::SetCell(uint32_t column, uint32_t row, const std::u16string& file, uint32_t colourKey,
                               float left, float top, float right, float bottom)
{
    if (column < 1 || column > 3 || row < 1 || row > 3)
        throw CMExceptionInvalidData();
    // Loaded before the cell is touched, so a failed load leaves the old quad in place.
    CMResourceRef<CMTexture> texture(m_device->GetTextureCache()->GetTexture(file, 3, colourKey));
    // Column 3, row 2 gives 3 + 6 - 4 = 5; SetSize reverses it with 5 % 3 + 1 = 3 and 5 / 3 + 1 =
    // 2.
    const uint32_t index = column + 3 * row - 4;
    CMCountedPtr<CMSpriteQuad> cell(new CMSpriteQuad(m_device, texture.Get(), left, top, right, bottom,
                                                     CellWidth(column), CellHeight(row), CellOriginX(column),
                                                     CellOriginY(row)));
    cell->SetSubLayer(index);
    m_cells[index] = cell;
}

void CMNineSliceFrame::SetSize(float width, float height)
{
    // With borders of 16 each, width 100 leaves 68 for the middle; width 20 leaves 0, and m_width
    // becomes 32, more than was asked for.
    m_middleWidth = std::max(0.0f, width - m_leftWidth - m_rightWidth);
    m_middleHeight = std::max(0.0f, height - m_topHeight - m_bottomHeight);
    m_width = m_leftWidth + m_middleWidth + m_rightWidth;
    m_height = m_topHeight + m_middleHeight + m_bottomHeight;
    for (uint32_t index = 0; index < kCellCount; ++index)
    {
        if (!m_cells[index])
            continue;
        const uint32_t column = index % 3 + 1;
        const uint32_t row = index / 3 + 1;
        m_cells[index]->SetSize(CellWidth(column), CellHeight(row));
        m_cells[index]->SetOrigin(CellOriginX(column), CellOriginY(row));
    }
}

void CMNineSliceFrame::SetOrigin(float x, float y)
{
    // The old frame origin is subtracted here, so the members may change only after the loop.
    // Moving from 10 to 25 takes a cell origin of -6 to 9.
    ForEachQuad([&](CMSpriteQuad& cell)
                { cell.SetOrigin(cell.GetOriginX() - m_originX + x, cell.GetOriginY() - m_originY + y); });
    m_originX = x;
    m_originY = y;
}

void CMNineSliceFrame::ForEachQuad(const std::function<void(CMSpriteQuad&)>& action) const
{
    for (const CMCountedPtr<CMSpriteQuad>& cell : m_cells)
    {
        if (cell)
            action(*cell);
    }
}
