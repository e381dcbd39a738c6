#include "frontend/player_columns.h"

#include "core/file_list.h"
#include "core/file_system.h"
#include "gui/grid_viewport.h"
#include "gui/scroll_bars.h"

std::vector<CMCountedPtr<CMPlayerFileButton>> FillPlayerColumns(CMUiElement* owner, CMListView& view,
                                                                CMHorizontalScrollBar& bar,
                                                                const CMFileList& players,
                                                                const CMBoundMethod<void(int32_t)>& chosen)
{
    view.RemoveAllChildren();
    std::vector<CMCountedPtr<CMPlayerFileButton>> items;
    const uint32_t rows = static_cast<uint32_t>(view.GetHeight() * 0.033333335f);
    for (uint32_t i = 0; i < players.GetCount(); ++i)
    {
        CMCountedPtr<CMPlayerFileButton> item(new CMPlayerFileButton(owner, static_cast<float>(i / rows) * 295.0f,
                                                                     static_cast<float>(i % rows) * 30.0f,
                                                                     static_cast<int32_t>(i), chosen));
        item->SetCaption(DecodeFileName(players.GetName(i)));
        item->SetFileName(players.GetName(i));
        view.AddChild(item.Get());
        items.push_back(item);
    }
    bar.SetItemCount((players.GetCount() + rows - 1) / rows);
    return items;
}
