#include "online/screens/online_jumper_row.h"

#include "engine/graphics/render_device.h"
#include "gui/flag_sprite.h"
#include "gui/label.h"
#include "gui/widget_sheet.h"
#include "online/screens/online_player_row.h"

CMOnlineJumperRow::CMOnlineJumperRow(CMWindowManager* windowManager, float x, float y, uint32_t colour,
                                     float nameX, float pointsX, float size)
    : CMHighlightBox(windowManager, x, y, RoomRowWidth(windowManager), 25.0f)
{
    const float m = DeviceOf(windowManager)->GetHalfwayUiScale();
    m_flag.Reset(new CMFlagSprite(windowManager, 350.0f + 40.0f / m, 4.0f, 16.0f));
    // The peer's texts (name, nation, rating) keep to their columns: the name
    // ends before the chat-off dot, the rating after the flag. The figures
    // and states the room writes itself fit theirs.
    // Rows with a place before the bib give it less room
    // (SetRoomPlaceAndBibCells).
    SetRoomBibCell(m_cells, kBib, windowManager, colour, kRoomBibRight - 4.0f);
    m_cells.Set(kName, MakeRoomRowLabel(windowManager, nameX, colour, false), 320.0f - 4.0f - nameX);
    m_cells.Set(kDot, MakeChatOffMarker(windowManager, 320.0f), 0.0f);
    m_cells.Set(kNation,
                MakeRoomRowLabel(windowManager, 350.0f + 40.0f / m - kNationCodeGap, colour, true, size),
                kNationCodeRoom);
    m_cells.Set(kRating, MakeRoomRowLabel(windowManager, 530.0f, colour, true, size),
                530.0f - (m_flag->GetX() + m_flag->GetWidth() + kColumnGap));
    m_cells.Set(kPoints, MakeRoomRowLabel(windowManager, pointsX, colour, true, size), 0.0f);
    m_cells.Set(kStatus, MakeRoomRowLabel(windowManager, 1144.0f, colour, true, size), 0.0f);
}

CMOnlineJumperRow::~CMOnlineJumperRow() = default;

void CMOnlineJumperRow::AddCells(std::initializer_list<CMUiElement*> jumpCells)
{
    m_cells.AddTo(*this, kPlace, kRating);
    AddChild(m_flag.Get());
    m_cells.AddTo(*this, kRating, kPoints);
    for (CMUiElement* cell : jumpCells)
        AddChild(cell);
    m_cells.AddTo(*this, kPoints);
}

void CMOnlineJumperRow::ColourCells(uint32_t colour)
{
    for (uint32_t cell = 0; cell < kCellCount; ++cell)
    {
        if (cell != kDot)
            m_cells.SetColour(cell, colour);
    }
}

void CMOnlineJumperRow::SetNation(const std::u16string& code)
{
    m_cells.SetText(kNation, code);
    m_flag->SetNation(code);
}

void CMOnlineJumperRow::SetChatOn(bool on)
{
    m_cells.Get(kDot)->SetVisible(!on);
}
