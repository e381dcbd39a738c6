/*
 * Lays the player files out as buttons that fill one column from top to bottom before the next
 * begins, and returns the counted pointers so that the caller can look a button up by the index
 * its click delivers.
 */
#include "frontend/player_columns.h"

#include "core/file_list.h"
#include "core/file_system.h"
#include "engine/app/window_manager.h"
#include "frontend/kept_file.h"
#include "gui/grid_viewport.h"
#include "gui/scroll_bars.h"

std::vector<CMCountedPtr<CMPlayerFileButton>> FillPlayerColumns(CMUiElement* owner, CMListView& view,
                                                                CMHorizontalScrollBar& bar,
                                                                const CMFileList& players,
                                                                const CMBoundMethod<void(int32_t)>& chosen)
{
    view.RemoveAllChildren();
    std::vector<CMCountedPtr<CMPlayerFileButton>> items;
    // The height must be at least 30, as both the loop and the bar divide by this count. The cast
    // cuts off a part row: 660 units give 22 rows, 680 still 22.
    const uint32_t rows = static_cast<uint32_t>(view.GetHeight() * 0.033333335f);
    const uint32_t count = players.GetEntryCount();
    for (uint32_t i = 0; i < count; ++i)
    {
        const std::u16string& name = players.GetEntryName(i);
        // With 22 rows, entry 23 has column 1 and row 1, so it stands at 295, 30.
        CMCountedPtr<CMPlayerFileButton> item(new CMPlayerFileButton(owner, static_cast<float>(i / rows) * 295.0f,
                                                                     static_cast<float>(i % rows) * 30.0f,
                                                                     static_cast<int32_t>(i), chosen));
        item->SetCaption(DecodeFileName(name));
        item->SetFileName(name);
        // The files are not read here: only a folder in a file's place, which
        // the listing tells, is shown as the entry it cannot be.
        if (players.HasFolderInPlace(name))
            item->SetUnreadCause(
                DescribeUnreadCause(*owner->GetWindowManager()->GetLanguageTable(), UnreadFault::kFolder));
        view.AddChild(item.Get());
        items.push_back(item);
    }
    // Rounds up, so that a part-filled column counts: 45 players in 22 rows give 66 / 22 = 3, no
    // players 21 / 22 = 0.
    bar.SetItemCount((count + rows - 1) / rows);
    return items;
}
