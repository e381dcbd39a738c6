#pragma once

#include <cstdint>

#include "core/counted_ptr.h"
#include "gui/sprite_control.h"

class CMNineSliceFrame;
class CMScrollBarBase;

// A window onto a grid of child elements of fixed cell size. Children keep
// their content places (column x cell width, row x cell height); the viewport
// scrolls by whole cells (first column and row) by shifting them, and shows
// only the children that lie wholly inside the window: rows are never cut.
// The mouse wheel steps its scroll bar, one row per notch.
//
// Children outside the window are not shown: they keep no drawable in the
// draw set, and the per-frame update and layer numbering leave them out until
// they come into the window again. A scroll looks only at the rows of the
// window before and after it, so a frame costs the same for any number of
// rows.
class CMGridViewport : public CMSpriteControl
{
public:
    CMGridViewport(CMWindowManager* windowManager, float x, float y, float width, float height,
                   float cellWidth, float cellHeight);
    ~CMGridViewport() override;

    // An equal value does nothing; another one re-places the children.
    void SetFirstColumn(uint32_t column);
    void SetFirstRow(uint32_t row);
    uint32_t GetFirstColumn() const { return m_firstColumn; }
    uint32_t GetFirstRow() const { return m_firstRow; }
    float GetCellWidth() const { return m_cellWidth; }
    float GetCellHeight() const { return m_cellHeight; }

    // Set by the bars' SetTarget.
    void SetVerticalScrollBar(CMScrollBarBase* bar) { m_verticalBar = bar; }
    void SetHorizontalScrollBar(CMScrollBarBase* bar) { m_horizontalBar = bar; }
    CMScrollBarBase* GetVerticalScrollBar() const { return m_verticalBar; }
    CMScrollBarBase* GetHorizontalScrollBar() const { return m_horizontalBar; }
    float GetWheelRemainder() const { return m_wheelRemainder; }

    bool OnWheel(float x, float y, float notches, int16_t keyState, uint8_t modifiers) override;
    bool IsRectInside(float x, float y, float width, float height) const override;
    bool GetShownBand(float& top, float& bottom) const override;

private:
    void ApplyOffset();

    uint32_t m_firstColumn = 0;
    uint32_t m_firstRow = 0;
    float m_cellWidth;
    float m_cellHeight;
    CMScrollBarBase* m_verticalBar = nullptr;
    CMScrollBarBase* m_horizontalBar = nullptr;
    float m_wheelRemainder = 0.0f;
};

// Puts the rows that `shows` accepts into the view, one under the other in
// cells of `rowHeight` from the top, and calls `each` for every row; the
// number of rows put in. The lists that narrow their rows while the player
// types share it.
template <typename Rows, typename Shows, typename Each>
uint32_t PlaceMatchingRows(CMGridViewport& view, const Rows& rows, float rowHeight, Shows shows, Each each)
{
    uint32_t shown = 0;
    for (const auto& row : rows)
    {
        if (shows(*row))
        {
            row->SetPosition(0.0f, rowHeight * static_cast<float>(shown));
            view.AddChild(row.Get());
            ++shown;
        }
        each(*row);
    }
    return shown;
}

// The framed viewport of the list screens and dialogs: a thin translucent
// frame (alpha 160).
class CMListView : public CMGridViewport
{
public:
    CMListView(CMWindowManager* windowManager, float x, float y, float width, float height, float cellWidth,
               float cellHeight);
    ~CMListView() override;

private:
    CMCountedPtr<CMNineSliceFrame> m_frame;
};
