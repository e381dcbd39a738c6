#pragma once

#include <cstdint>

#include "gui/grid_viewport.h"
#include "gui/scroll_bars.h"

// Narrows a list that the player filters by typing: the view is emptied and,
// unless `keepPosition`, its bar scrolled to the top; then the rows that
// `shows` accepts are put in (see PlaceMatchingRows) and counted on the bar.
template <typename Rows, typename Shows, typename Each>
void ShowMatchingRows(CMGridViewport& view, CMScrollBarBase& bar, bool keepPosition, const Rows& rows,
                      float rowHeight, Shows shows, Each each)
{
    view.RemoveAllChildren();
    if (!keepPosition)
        bar.ScrollTo(0);
    bar.SetItemCount(PlaceMatchingRows(view, rows, rowHeight, shows, each));
}
