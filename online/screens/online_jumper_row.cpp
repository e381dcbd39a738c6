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
    m_cells.Set(kBib, MakeRoomRowLabel(windowManager, 68.0f, colour, true));
    m_cells.Set(kName, MakeRoomRowLabel(windowManager, nameX, colour, false));
    m_cells.Set(kDot, MakeChatOffMarker(windowManager, 320.0f));
    m_cells.Set(kNation,
                MakeRoomRowLabel(windowManager, 350.0f + 40.0f / m - kNationCodeGap, colour, true, size));
    m_flag.Reset(new CMFlagSprite(windowManager, 350.0f + 40.0f / m, 4.0f, 16.0f));
    m_cells.Set(kRating, MakeRoomRowLabel(windowManager, 530.0f, colour, true, size));
    m_cells.Set(kPoints, MakeRoomRowLabel(windowManager, pointsX, colour, true, size));
    m_cells.Set(kStatus, MakeRoomRowLabel(windowManager, 1144.0f, colour, true, size));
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
