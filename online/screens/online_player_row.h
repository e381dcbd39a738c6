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
// The room a bib has when a place stands before it: from a column gap after
// the place's column to kRoomBibRight.
constexpr float kRoomBibAfterPlace = kRoomBibRight - kRoomPlaceRight - kColumnGap;
// Makes a row's bib cell, right-aligned at kRoomBibRight, its texts written
// smaller where they are wider than `width`.
void SetRoomBibCell(CMLabelCells& cells, uint32_t column, CMWindowManager* windowManager, uint32_t colour,
                    float width);
// Makes a row's place cell, right-aligned at kRoomPlaceRight, and its bib
// cell after it. Their texts are written smaller where they would reach
// past the row's left end or into each other (a room of a hundred jumpers
// and more: "9." and bib 119 read "9.119").
void SetRoomPlaceAndBibCells(CMLabelCells& cells, uint32_t place, uint32_t bib,
                             CMWindowManager* windowManager, uint32_t colour);
