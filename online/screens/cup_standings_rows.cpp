/*
 * Builds the rows of the cup standings tables, with one shared base laying out the columns for
 * jumpers and teams alike. The base constructor places the labels and the flag once; afterwards
 * the setters only change texts, colours and the flag. A jumper's row adds a chat-off marker, and
 * a team's row also creates the rows of its members.
 */
#include "online/screens/cup_standings_rows.h"

#include "engine/graphics/render_device.h"
#include "gui/flag_sprite.h"
#include "gui/label.h"
#include "gui/widget_sheet.h"
#include "online/screens/online_player_row.h"

CMOnlineCupStandingsRow::CMOnlineCupStandingsRow(CMWindowManager* windowManager, float x, float y,
                                                 uint32_t colour, float size, bool jumper)
    : CMHighlightBox(windowManager, x, y, RoomRowWidth(windowManager), 25.0f)
{
    // The flag's offset shrinks as the UI scale grows: x is 340 at scale 1 and 320 at scale 2. The
    // nation code and the rating's width derive from it, so they follow.
    const float flagX = 300.0f + 40.0f / DeviceOf(windowManager)->GetHalfwayUiScale();
    m_flag.Reset(new CMFlagSprite(windowManager, flagX, 4.0f, 16.0f));
    const float cellX[kCellCount] = {
        kRoomPlaceRight, 50.0f, flagX - kNationCodeGap, 480.0f, 486.0f, 660.0f, 720.0f, 780.0f, 860.0f,
        1010.0f, 1144.0f};
    // The peer's texts (name, nation, rating) keep to their columns: the name
    // ends before the chat-off dot, the rating after the flag. The figures
    // and states the room writes itself fit theirs.
    const float cellWidth[kCellCount] = {0.0f, 270.0f - 4.0f - 50.0f, kNationCodeRoom,
                                         480.0f - (flagX + m_flag->GetWidth() + kColumnGap)};
    for (uint32_t cell = 0; cell < kCellCount; ++cell)
    {
        const bool jumperOnly = cell == kRating || cell == kRatingChange || cell == kStatus;
        // The rating's change starts a blank after the rating: ending at 525
        // it ran into a rating of four digits.
        const bool right = cell != kName && cell != kRatingChange;
        // A team's row gets no label for these three cells, but the cell indices stay the same for
        // both kinds of row.
        if (jumper || !jumperOnly)
            m_cells.Set(cell, MakeRoomRowLabel(windowManager, cellX[cell], colour, right, size), cellWidth[cell]);
    }
    m_cells.SetFitWidth(kPlace, kRoomPlaceRight - 4.0f);
    // Added in two steps so that the flag sits between the nation and the rating in child order.
    m_cells.AddTo(*this, kPlace, kRating);
    AddChild(m_flag.Get());
    m_cells.AddTo(*this, kRating);
}

CMOnlineCupStandingsRow::~CMOnlineCupStandingsRow() = default;

void CMOnlineCupStandingsRow::SetNation(const std::u16string& code)
{
    // Code and flag change together here; setting the kNation text alone would leave the old flag
    // standing.
    m_cells.SetText(kNation, code);
    m_flag->SetNation(code);
}

void CMOnlineCupStandingsRow::SetPlacings(const std::u16string& first, const std::u16string& second,
                                          const std::u16string& third)
{
    m_cells.SetText(kFirst, first);
    m_cells.SetText(kSecond, second);
    m_cells.SetText(kThird, third);
}

void CMOnlineCupStandingsRow::SetColour(uint32_t colour)
{
    m_cells.SetColourAll(colour);
}

CMOnlineIndividualCupStandingsRow::CMOnlineIndividualCupStandingsRow(CMWindowManager* windowManager, float x,
                                                                     float y, uint32_t colour, float size)
    : CMOnlineCupStandingsRow(windowManager, x, y, colour, size, true)
{
    // The name column ends at 50 + 216 = 266, which leaves 4 units before this marker.
    m_marker.Reset(MakeChatOffMarker(windowManager, 270.0f));
    AddChild(m_marker.Get());
}

CMOnlineIndividualCupStandingsRow::~CMOnlineIndividualCupStandingsRow() = default;

void CMOnlineIndividualCupStandingsRow::SetChatOn(bool on)
{
    m_marker->SetVisible(!on);
}

CMOnlineTeamCupStandingsRow::CMOnlineTeamCupStandingsRow(CMWindowManager* windowManager, float x, float y,
                                                         uint32_t colour)
    : CMOnlineCupStandingsRow(windowManager, x, y, colour, 24.0f, false)
{
    // Members are stacked below the team at the row height of 25: the first at y + 25, the fourth
    // at y + 100.
    for (uint32_t k = 0; k < kOnlineTeamMembers; ++k)
        m_members[k].Reset(
            new CMOnlineTeamCupStandingsMemberRow(windowManager, x, y + 25.0f * static_cast<float>(k + 1), colour));
    // Team rows stand out from their member rows.
    ShowStrong();
}

CMOnlineTeamCupStandingsRow::~CMOnlineTeamCupStandingsRow() = default;
