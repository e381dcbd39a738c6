#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "competition/screens/list_screens.h"
#include "core/counted_ptr.h"
#include "engine/app/ui_element.h"

// What the lists reordered by dragging share (the start lists, a team's
// members), so that a drag looks and ends alike in all of them.

// While a row is dragged over slot `target` of the `count` rows (`rowAt(i)`
// is row i): the other rows close up around the slot, the dragged one
// stands 5 units in at it.
template <typename RowAt> void ShowRowDrag(CMUiElement& dragged, uint32_t target, size_t count, RowAt rowAt)
{
    uint32_t slot = 0;
    for (size_t i = 0; i < count; ++i)
    {
        CMUiElement* row = rowAt(i);
        if (row == &dragged)
            continue;
        if (slot == target)
            ++slot;
        row->SetPosition(0.0f, kRowStep * static_cast<float>(slot));
        ++slot;
    }
    dragged.SetPosition(5.0f, kRowStep * static_cast<float>(target));
}

// The dropped row (a CMListRowBase) back in line at its height, its band
// hidden.
void EndRowDrag(CMUiElement& dropped);

// Moves the dragged row of `rows` to `slot`.
template <typename Row>
void MoveDraggedRow(std::vector<CMCountedPtr<Row>>& rows, CMUiElement* dragged, uint32_t slot)
{
    const auto found = std::find_if(rows.begin(), rows.end(),
                                    [dragged](const CMCountedPtr<Row>& row) { return row.Get() == dragged; });
    if (found != rows.end())
    {
        CMCountedPtr<Row> moved = *found;
        rows.erase(found);
        rows.insert(rows.begin() + static_cast<std::ptrdiff_t>(slot), moved);
    }
}
