/*
 * Scrolls a grid of child elements by whole cells: the first column and row become one child
 * offset, and the same two numbers give the window that decides which children show. A wheel turn
 * does not set the row itself but asks the attached bar to scroll. The bars and the viewport point
 * at each other, so the destructor makes both bars forget it.
 */
#include "gui/grid_viewport.h"

#include <algorithm>

#include "engine/graphics/render_device.h"
#include "engine/sprites/nine_slice_frame.h"
#include "engine/sprites/sprite_renderer.h"
#include "gui/scroll_bars.h"
#include "gui/widget_sheet.h"

CMGridViewport::CMGridViewport(CMWindowManager* windowManager, float x, float y, float width, float height,
                               float cellWidth, float cellHeight)
    : CMSpriteControl(windowManager, nullptr, x, y, width, height), m_cellWidth(cellWidth),
      m_cellHeight(cellHeight)
{
    SetLazyChildren(true);
}

CMGridViewport::~CMGridViewport()
{
    // The bars must not scroll a viewport that is gone.
    if (m_verticalBar != nullptr)
        m_verticalBar->ForgetTarget(this);
    if (m_horizontalBar != nullptr)
        m_horizontalBar->ForgetTarget(this);
}

void CMGridViewport::ApplyOffset()
{
    // The offset is negative because the content moves against the scroll: with first row 3 and
    // cells 20 high it is -60, which brings the child at content Y 60 to the window's top.
    SetChildOffset(-static_cast<float>(m_firstColumn) * m_cellWidth,
                   -static_cast<float>(m_firstRow) * m_cellHeight);
}

void CMGridViewport::SetFirstColumn(uint32_t column)
{
    if (column == m_firstColumn)
        return;
    m_firstColumn = column;
    ApplyOffset();
}

void CMGridViewport::SetFirstRow(uint32_t row)
{
    if (row == m_firstRow)
        return;
    m_firstRow = row;
    ApplyOffset();
}

bool CMGridViewport::IsRectInside(float x, float y, float width, float height) const
{
    // Whole cells only: a row partly outside the window is hidden.
    const float left = static_cast<float>(m_firstColumn) * m_cellWidth;
    const float top = static_cast<float>(m_firstRow) * m_cellHeight;
    // With first row 2, cells 20 high and a window of 100, the band is 40 to 140: a row at 120
    // fits exactly, one at 130 does not. A negative size counts as 0, so such a child is judged by
    // its anchor.
    return x >= left && x + std::max(width, 0.0f) <= left + GetWidth() && y >= top &&
           y + std::max(height, 0.0f) <= top + GetHeight();
}

bool CMGridViewport::GetShownBand(float& top, float& bottom) const
{
    // A child wholly inside starts between the window's top and bottom.
    top = static_cast<float>(m_firstRow) * m_cellHeight;
    bottom = top + GetHeight();
    return true;
}

bool CMGridViewport::OnWheel(float x, float y, float notches, int16_t, uint8_t)
{
    if (!HitTest(x, y))
        return false;
    // Parts of a notch add up across calls: two turns of 0.5 make one step.
    m_wheelRemainder += notches;
    // The vertical bar first; without one the horizontal bar scrolls columns.
    CMScrollBarBase* bar = m_verticalBar != nullptr ? m_verticalBar : m_horizontalBar;
    if (bar == nullptr)
        return false;
    while (m_wheelRemainder >= 1.0f)
    {
        if (bar->GetPosition() > 0)
            bar->ScrollTo(bar->GetPosition() - 1);
        // A notch is used up even at position 0, so it is not saved for later.
        m_wheelRemainder -= 1.0f;
    }
    while (m_wheelRemainder <= -1.0f)
    {
        bar->ScrollTo(bar->GetPosition() + 1);
        m_wheelRemainder += 1.0f;
    }
    return true;
}

CMListView::CMListView(CMWindowManager* windowManager, float x, float y, float width, float height,
                       float cellWidth, float cellHeight)
    : CMGridViewport(windowManager, x, y, width, height, cellWidth, cellHeight)
{
    m_frame = CreatePixelFrame(windowManager, width, height, 1.0f, ThinPatch(4.0f, 218.0f).cells);
    SetDrawable(m_frame.Get());
    SetAlpha(160);
}

CMListView::~CMListView()
{
    SetDrawable(nullptr);
}
