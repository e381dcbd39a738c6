#include "online/screens/online_player_row.h"

#include "engine/graphics/render_device.h"
#include "gui/flag_sprite.h"
#include "gui/label.h"
#include "gui/widget_sheet.h"

CMLabel* MakeRoomRowLabel(CMWindowManager* windowManager, float x, uint32_t colour, bool right, float size)
{
    return new CMLabel(windowManager, x, 0.0f, std::u16string(), kDefaultFont, size, colour, 1.0f, 1.0f,
                       right ? 2u : 0u, 0, -1.0f, -1.0f);
}

CMLabel* MakeChatOffMarker(CMWindowManager* windowManager, float x)
{
    CMLabel* marker = new CMLabel(windowManager, x, 12.0f, u"\u00B7", kDefaultFont, 40.0f, 0xA01806u, 1.0f, 1.0f, 0,
                                  1, -1.0f, -1.0f);
    marker->SetVisible(false);
    return marker;
}

float RoomRowWidth(CMWindowManager* windowManager)
{
    return 1180.0f - 16.0f / DeviceOf(windowManager)->GetUiScale();
}

CMOnlineTeamPlayerRow::CMOnlineTeamPlayerRow(CMWindowManager* windowManager, float x, float y, uint32_t colour)
    : CMHighlightBox(windowManager, x, y, RoomRowWidth(windowManager), 25.0f)
{
    const float m = DeviceOf(windowManager)->GetHalfwayUiScale();
    m_name.Reset(MakeRoomRowLabel(windowManager, 4.0f, colour, false));
    m_nation.Reset(MakeRoomRowLabel(windowManager, 300.0f + 40.0f / m - kNationCodeGap, colour, true));
    m_flag.Reset(new CMFlagSprite(windowManager, 300.0f + 40.0f / m, 4.0f, 16.0f));
    m_rating.Reset(MakeRoomRowLabel(windowManager, 480.0f, colour, true));
    m_status.Reset(MakeRoomRowLabel(windowManager, 1144.0f, colour, true));
    m_marker.Reset(MakeChatOffMarker(windowManager, 270.0f));
    AddChild(m_name.Get());
    AddChild(m_nation.Get());
    AddChild(m_flag.Get());
    AddChild(m_rating.Get());
    AddChild(m_status.Get());
    AddChild(m_marker.Get());
}

CMOnlineTeamPlayerRow::~CMOnlineTeamPlayerRow() = default;

void CMOnlineTeamPlayerRow::SetName(const std::u16string& text)
{
    m_name->SetText(text);
}

void CMOnlineTeamPlayerRow::SetNation(const std::u16string& code)
{
    m_nation->SetText(code);
    m_flag->SetNation(code);
}

void CMOnlineTeamPlayerRow::SetRating(const std::u16string& text)
{
    m_rating->SetText(text);
}

void CMOnlineTeamPlayerRow::SetStatus(const std::u16string& text)
{
    m_status->SetText(text);
}

void CMOnlineTeamPlayerRow::SetColour(uint32_t colour)
{
    for (CMLabel* label : {m_name.Get(), m_nation.Get(), m_rating.Get(), m_status.Get()})
        label->SetColour(colour);
}

void CMOnlineTeamPlayerRow::SetChatOn(bool on)
{
    m_marker->SetVisible(!on);
}
