/*
 * Makes the labels that the rows of a room's lists are built from, and the row of the players
 * screen. The helpers fix the column positions, so rows and headers line up, and give texts of
 * changing length a width to fit. The row places its nation and rating around the flag, whose
 * position depends on the UI scale.
 */
#include "online/screens/online_player_row.h"

#include "engine/graphics/render_device.h"
#include "gui/flag_sprite.h"
#include "gui/label.h"
#include "gui/widget_sheet.h"

// The label starts empty and the row fills it later; `right` makes x the right edge of the text
// instead of its left.
CMLabel* MakeRoomRowLabel(CMWindowManager* windowManager, float x, uint32_t colour, bool right, float size)
{
    return new CMLabel(windowManager, x, 0.0f, std::u16string(), kDefaultFont, size, colour, 1.0f, 1.0f,
                       right ? 2u : 0u, 0, -1.0f, -1.0f);
}

void SetRoomPlaceAndBibCells(CMLabelCells& cells, uint32_t place, uint32_t bib,
                             CMWindowManager* windowManager, uint32_t colour)
{
    cells.Set(place, MakeRoomRowLabel(windowManager, kRoomPlaceRight, colour, true), 0.0f);
    // A few units inside the list's border.
    cells.SetFitWidth(place, kRoomPlaceRight - 4.0f);
    SetRoomBibCell(cells, bib, windowManager, colour, kRoomBibAfterPlace);
}

void SetRoomBibCell(CMLabelCells& cells, uint32_t column, CMWindowManager* windowManager, uint32_t colour,
                    float width)
{
    cells.Set(column, MakeRoomRowLabel(windowManager, kRoomBibRight, colour, true), 0.0f);
    cells.SetFitWidth(column, width);
}

// The part taken off shrinks as the UI scale grows: 16 at scale 1, giving 1164, and 8 at scale 2,
// giving 1172.
float RoomRowWidth(CMWindowManager* windowManager)
{
    return 1180.0f - 16.0f / DeviceOf(windowManager)->GetUiScale();
}

CMOnlineRoomPlayerRow::CMOnlineRoomPlayerRow(CMWindowManager* windowManager, float x, float y,
                                             uint32_t colour)
    : CMNationChatRow(windowManager, x, y, RoomRowWidth(windowManager), 25.0f, kCellCount, kNation)
{
    // At a halfway scale of 1 the flag stands at 340, at 2 it stands at 320. The flag must exist
    // before the rating's width is worked out, because that needs the flag's own width.
    const float flagX = 300.0f + 40.0f / DeviceOf(windowManager)->GetHalfwayUiScale();
    m_flag.Reset(new CMFlagSprite(windowManager, flagX, 4.0f, 16.0f));
    const float afterFlag = flagX + m_flag->GetWidth() + kColumnGap;
    // Both arrays follow the order of Cell, so a new cell needs its entry at the same place in
    // each.
    const float cellX[kCellCount] = {4.0f, flagX - kNationCodeGap, 480.0f, 1144.0f};
    // The peer's texts keep to their columns: the name ends before the
    // chat-off dot, the rating after the flag. The room writes the state.
    const float cellWidth[kCellCount] = {270.0f - 4.0f - 4.0f, kNationCodeRoom, 480.0f - afterFlag, 0.0f};
    for (uint32_t cell = 0; cell < kCellCount; ++cell)
        m_cells.Set(cell, MakeRoomRowLabel(windowManager, cellX[cell], colour, cell != kName),
                    cellWidth[cell]);
    m_marker.Reset(MakeChatOffMarker(windowManager, 270.0f));
    // The second argument is the first cell left out: name and nation go in before the flag,
    // rating and status after it.
    m_cells.AddTo(*this, kName, kRating);
    AddChild(m_flag.Get());
    m_cells.AddTo(*this, kRating);
    AddChild(m_marker.Get());
}

CMOnlineRoomPlayerRow::~CMOnlineRoomPlayerRow() = default;
