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

// The standings lists of a room stand at x 50 of their screens, so a header
// stands at 50 + its column's x in the rows.
constexpr float kRoomListX = 50.0f;
// The right edges of the place and the bib columns of a room's standings
// rows: at 28 a place of two digits ("10.") reached past the list's left
// border, and the bib's heading moves on with it.
constexpr float kRoomPlaceRight = 38.0f;
constexpr float kRoomBibRight = 80.0f;
// Makes a row's place cell, right-aligned at kRoomPlaceRight, whose texts are
// written smaller where they would reach past the row's left end (a room of
// a hundred jumpers and more).
void SetRoomPlaceCell(CMLabelCells& cells, uint32_t column, CMWindowManager* windowManager, uint32_t colour);
