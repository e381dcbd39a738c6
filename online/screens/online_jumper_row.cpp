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
    m_bib.Reset(MakeRoomRowLabel(windowManager, 68.0f, colour, true));
    m_name.Reset(MakeRoomRowLabel(windowManager, nameX, colour, false));
    m_dot.Reset(MakeChatOffMarker(windowManager, 320.0f));
    m_nation.Reset(MakeRoomRowLabel(windowManager, 350.0f + 40.0f / m - kNationCodeGap, colour, true, size));
    m_flag.Reset(new CMFlagSprite(windowManager, 350.0f + 40.0f / m, 4.0f, 16.0f));
    m_rating.Reset(MakeRoomRowLabel(windowManager, 530.0f, colour, true, size));
    m_points.Reset(MakeRoomRowLabel(windowManager, pointsX, colour, true, size));
    m_status.Reset(MakeRoomRowLabel(windowManager, 1144.0f, colour, true, size));
}

CMOnlineJumperRow::~CMOnlineJumperRow() = default;

void CMOnlineJumperRow::SetBib(const std::u16string& text)
{
    m_bib->SetText(text);
}

void CMOnlineJumperRow::SetName(const std::u16string& text)
{
    m_name->SetText(text);
}

const std::u16string& CMOnlineJumperRow::GetName() const
{
    return m_name->GetText();
}

void CMOnlineJumperRow::SetNation(const std::u16string& code)
{
    m_nation->SetText(code);
    m_flag->SetNation(code);
}

void CMOnlineJumperRow::SetRating(const std::u16string& text)
{
    m_rating->SetText(text);
}

void CMOnlineJumperRow::SetPoints(const std::u16string& text)
{
    m_points->SetText(text);
}

void CMOnlineJumperRow::SetStatus(const std::u16string& text)
{
    m_status->SetText(text);
}

void CMOnlineJumperRow::SetChatOn(bool on)
{
    m_dot->SetVisible(!on);
}
