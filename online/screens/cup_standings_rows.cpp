#include "online/screens/cup_standings_rows.h"

#include "engine/graphics/render_device.h"
#include "gui/flag_sprite.h"
#include "gui/label.h"
#include "gui/widget_sheet.h"
#include "online/screens/online_player_row.h"

CMOnlineIndividualCupStandingsRow::CMOnlineIndividualCupStandingsRow(CMWindowManager* windowManager, float x,
                                                                     float y, uint32_t colour, float size)
    : CMHighlightBox(windowManager, x, y, RoomRowWidth(windowManager), 25.0f)
{
    const float m = DeviceOf(windowManager)->GetHalfwayUiScale();
    m_place.Reset(MakeRoomRowLabel(windowManager, 28.0f, colour, true, size));
    m_name.Reset(MakeRoomRowLabel(windowManager, 50.0f, colour, false, size));
    m_nation.Reset(MakeRoomRowLabel(windowManager, 300.0f + 40.0f / m - kNationCodeGap, colour, true, size));
    m_flag.Reset(new CMFlagSprite(windowManager, 300.0f + 40.0f / m, 4.0f, 16.0f));
    m_rating.Reset(MakeRoomRowLabel(windowManager, 480.0f, colour, true, size));
    m_change.Reset(MakeRoomRowLabel(windowManager, 525.0f, colour, true, size));
    m_first.Reset(MakeRoomRowLabel(windowManager, 660.0f, colour, true, size));
    m_second.Reset(MakeRoomRowLabel(windowManager, 720.0f, colour, true, size));
    m_third.Reset(MakeRoomRowLabel(windowManager, 780.0f, colour, true, size));
    m_competitions.Reset(MakeRoomRowLabel(windowManager, 860.0f, colour, true, size));
    m_points.Reset(MakeRoomRowLabel(windowManager, 1010.0f, colour, true, size));
    m_status.Reset(MakeRoomRowLabel(windowManager, 1144.0f, colour, true, size));
    m_marker.Reset(MakeChatOffMarker(windowManager, 270.0f));
    AddChild(m_place.Get());
    AddChild(m_name.Get());
    AddChild(m_nation.Get());
    AddChild(m_flag.Get());
    for (CMLabel* label : {m_rating.Get(), m_change.Get(), m_first.Get(), m_second.Get(), m_third.Get(),
                           m_competitions.Get(), m_points.Get(), m_status.Get(), m_marker.Get()})
        AddChild(label);
}

CMOnlineIndividualCupStandingsRow::~CMOnlineIndividualCupStandingsRow() = default;

void CMOnlineIndividualCupStandingsRow::SetPlace(const std::u16string& text)
{
    m_place->SetText(text);
}

void CMOnlineIndividualCupStandingsRow::SetName(const std::u16string& text)
{
    m_name->SetText(text);
}

void CMOnlineIndividualCupStandingsRow::SetNation(const std::u16string& code)
{
    m_nation->SetText(code);
    m_flag->SetNation(code);
}

void CMOnlineIndividualCupStandingsRow::SetRating(const std::u16string& text)
{
    m_rating->SetText(text);
}

void CMOnlineIndividualCupStandingsRow::SetRatingChange(const std::u16string& text)
{
    m_change->SetText(text);
}

void CMOnlineIndividualCupStandingsRow::SetPlacings(const std::u16string& first, const std::u16string& second,
                                                    const std::u16string& third)
{
    m_first->SetText(first);
    m_second->SetText(second);
    m_third->SetText(third);
}

void CMOnlineIndividualCupStandingsRow::SetCompetitions(const std::u16string& text)
{
    m_competitions->SetText(text);
}

void CMOnlineIndividualCupStandingsRow::SetPoints(const std::u16string& text)
{
    m_points->SetText(text);
}

void CMOnlineIndividualCupStandingsRow::SetStatus(const std::u16string& text)
{
    m_status->SetText(text);
}

void CMOnlineIndividualCupStandingsRow::SetColour(uint32_t colour)
{
    for (CMLabel* label : {m_place.Get(), m_name.Get(), m_nation.Get(), m_rating.Get(), m_change.Get(), m_first.Get(),
                           m_second.Get(), m_third.Get(), m_competitions.Get(), m_points.Get(), m_status.Get()})
        label->SetColour(colour);
}

void CMOnlineIndividualCupStandingsRow::SetChatOn(bool on)
{
    m_marker->SetVisible(!on);
}

CMOnlineTeamCupStandingsRow::CMOnlineTeamCupStandingsRow(CMWindowManager* windowManager, float x, float y,
                                                         uint32_t colour)
    : CMHighlightBox(windowManager, x, y, RoomRowWidth(windowManager), 25.0f)
{
    const float m = DeviceOf(windowManager)->GetHalfwayUiScale();
    m_place.Reset(MakeRoomRowLabel(windowManager, 28.0f, colour, true));
    m_name.Reset(MakeRoomRowLabel(windowManager, 50.0f, colour, false));
    m_nation.Reset(MakeRoomRowLabel(windowManager, 300.0f + 40.0f / m - kNationCodeGap, colour, true));
    m_flag.Reset(new CMFlagSprite(windowManager, 300.0f + 40.0f / m, 4.0f, 16.0f));
    m_first.Reset(MakeRoomRowLabel(windowManager, 660.0f, colour, true));
    m_second.Reset(MakeRoomRowLabel(windowManager, 720.0f, colour, true));
    m_third.Reset(MakeRoomRowLabel(windowManager, 780.0f, colour, true));
    m_competitions.Reset(MakeRoomRowLabel(windowManager, 860.0f, colour, true));
    m_points.Reset(MakeRoomRowLabel(windowManager, 1010.0f, colour, true));
    AddChild(m_place.Get());
    AddChild(m_name.Get());
    AddChild(m_nation.Get());
    AddChild(m_flag.Get());
    for (CMLabel* label :
         {m_first.Get(), m_second.Get(), m_third.Get(), m_competitions.Get(), m_points.Get()})
        AddChild(label);
    for (uint32_t k = 0; k < 4; ++k)
        m_members[k].Reset(
            new CMOnlineTeamCupStandingsMemberRow(windowManager, x, y + 25.0f * static_cast<float>(k + 1), colour));
    // Team rows stand out from their member rows.
    ShowStrong();
}

CMOnlineTeamCupStandingsRow::~CMOnlineTeamCupStandingsRow() = default;

void CMOnlineTeamCupStandingsRow::SetPlace(const std::u16string& text)
{
    m_place->SetText(text);
}

void CMOnlineTeamCupStandingsRow::SetName(const std::u16string& text)
{
    m_name->SetText(text);
}

void CMOnlineTeamCupStandingsRow::SetNation(const std::u16string& code)
{
    m_nation->SetText(code);
    m_flag->SetNation(code);
}

void CMOnlineTeamCupStandingsRow::SetPlacings(const std::u16string& first, const std::u16string& second,
                                              const std::u16string& third)
{
    m_first->SetText(first);
    m_second->SetText(second);
    m_third->SetText(third);
}

void CMOnlineTeamCupStandingsRow::SetCompetitions(const std::u16string& text)
{
    m_competitions->SetText(text);
}

void CMOnlineTeamCupStandingsRow::SetPoints(const std::u16string& text)
{
    m_points->SetText(text);
}

void CMOnlineTeamCupStandingsRow::SetColour(uint32_t colour)
{
    for (CMLabel* label : {m_place.Get(), m_name.Get(), m_nation.Get(), m_first.Get(), m_second.Get(), m_third.Get(),
                           m_competitions.Get(), m_points.Get()})
        label->SetColour(colour);
}
