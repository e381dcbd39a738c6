#pragma once

#include <cstdint>
#include <string>

#include "core/counted_ptr.h"
#include "gui/label_cells.h"
#include "gui/row_bands.h"
#include "online/nation_chat_row.h"

class CMFlagSprite;
class CMLabel;

// A player's row on the players screen of either room: name, nation with
// flag, rating and readiness, and the dot of a player whose chat is off.
class CMOnlineRoomPlayerRow : public CMNationChatRow
{
public:
    CMOnlineRoomPlayerRow(CMWindowManager* windowManager, float x, float y, uint32_t colour);
    ~CMOnlineRoomPlayerRow() override;

    enum Cell : uint32_t
    {
        kName,
        kNation,
        kRating,
        kStatus,
        kCellCount
    };

    void SetText(Cell cell, const std::u16string& text) { m_cells.SetText(cell, text); }
    CMLabel* GetLabel(Cell cell) const { return m_cells.Get(cell); }
};

// The labels of the room's list rows.
CMLabel* MakeRoomRowLabel(CMWindowManager* windowManager, float x, uint32_t colour, bool right,
                          float size = 24.0f);
float RoomRowWidth(CMWindowManager* windowManager);
