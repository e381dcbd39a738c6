#pragma once

#include <vector>

#include "core/counted_ptr.h"
#include "gui/row_bands.h"

class CMFileList;
class CMHorizontalScrollBar;
class CMListView;

// The players of the player list and of the statistics: one button per
// player file (and per folder in a player file's place, shown as that), in
// list order, in columns as many rows high as the view holds
// rows of 30 units, 295 apart; the bar counts the columns. Replaces what the
// view held; a click calls `chosen` with the file's index.
std::vector<CMCountedPtr<CMPlayerFileButton>> FillPlayerColumns(CMUiElement* owner, CMListView& view,
                                                                CMHorizontalScrollBar& bar,
                                                                const CMFileList& players,
                                                                const CMBoundMethod<void(int32_t)>& chosen);
