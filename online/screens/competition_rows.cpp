/*
 * Builds the lines of the competition standings for jumpers and teams; the screen writes texts,
 * marks and colours into them. One jumper class serves both cups, and its individual flag picks
 * the cells, sizes and positions. A click on a round cell goes through the row's handler to the
 * screen, which calls back MarkRound1Requested or MarkRound2Requested to dim the cell. The dimming
 * stays with the row object, so a row that is used again remembers it.
 */
#include "online/screens/competition_rows.h"

#include "engine/graphics/render_device.h"
#include "gui/flag_sprite.h"
#include "gui/label.h"
#include "gui/list_buttons.h"
#include "gui/widget_sheet.h"
#include "online/screens/online_player_row.h"

namespace
{

// Member lines stand under their team in smaller type; bib and name stay large.
float JumperTextSize(bool individual)
{
    return individual ? 24.0f : 22.0f;
}

// Where a team member's points end, and the room of his place after them,
// clear of the widest status at the row's end: a place of three digits and
// more is written a little smaller.
constexpr float kMemberPointsEnd = 990.0f;
constexpr float kMemberPlaceRoom = 50.0f;

} // namespace

// Jumper lines ---------------------------------------------------------------------------

CMOnlineCompetitionJumperRow::CMOnlineCompetitionJumperRow(CMWindowManager* windowManager, float x, float y,
                                                           uint32_t colour, bool individual)
    : CMOnlineJumperRow(windowManager, x, y, colour, individual ? 100.0f : 105.0f,
                        individual ? 1010.0f : kMemberPointsEnd, JumperTextSize(individual))
{
    const float size = JumperTextSize(individual);
    if (individual)
    {
        SetRoomPlaceAndBibCells(m_cells, kPlace, kBib, windowManager, colour);
        m_cells.Set(kLuckyLoser, MakeRoomRowLabel(windowManager, kRoomBibRight + 1.0f, colour, false), 0.0f);
    }
    else
    {
        // The place starts a column gap after the points end: written from
        // the right, one of two digits would reach back into them.
        m_cells.Set(kMemberPlace,
                    MakeRoomRowLabel(windowManager, kMemberPointsEnd + kColumnGap, colour, false, size), 0.0f);
        // A longer place is written smaller rather than into the status.
        m_cells.SetFitWidth(kMemberPlace, kMemberPlaceRoom);
    }
    m_cells.Get(kDot)->SetVisible(individual);
    const float cellX[2] = {620.0f, 750.0f};
    for (size_t r = 0; r < 2; ++r)
    {
        // The cells span 620 to 740 and 750 to 870, which leaves 10 between them. They start
        // hidden, and a non-empty distance shows them.
        m_rounds[r].Reset(new CMResultRowButton(windowManager, cellX[r], 0.0f, 120.0f, 24.0f, colour, size));
        m_rounds[r]->SetVisible(false);
    }
    // The round is told by the handler that runs and not by its argument: both connections pass 0.
    m_rounds[0]->Connect(CMUiEvent::kClick, this, &CMOnlineCompetitionJumperRow::OnRound1Clicked, 0);
    m_rounds[1]->Connect(CMUiEvent::kClick, this, &CMOnlineCompetitionJumperRow::OnRound2Clicked, 0);
    AddCells({m_rounds[0].Get(), m_rounds[1].Get()});
}

CMOnlineCompetitionJumperRow::~CMOnlineCompetitionJumperRow() = default;

void CMOnlineCompetitionJumperRow::SetRound1Distance(const std::u16string& text)
{
    m_rounds[0]->SetLeftText(text);
    m_rounds[0]->SetVisible(!text.empty());
}

void CMOnlineCompetitionJumperRow::SetRound2Distance(const std::u16string& text)
{
    m_rounds[1]->SetLeftText(text);
    m_rounds[1]->SetVisible(!text.empty());
}

// The mark is written whether or not the cell is shown. Visibility follows the distance alone, so
// a mark without a distance stays unseen.
void CMOnlineCompetitionJumperRow::SetRound1Mark(const std::u16string& text)
{
    m_rounds[0]->SetRightText(text);
}

void CMOnlineCompetitionJumperRow::SetRound2Mark(const std::u16string& text)
{
    m_rounds[1]->SetRightText(text);
}

void CMOnlineCompetitionJumperRow::SetRound1Records(uint32_t worldMask, uint32_t nationalMask,
                                                    uint32_t personalMask, uint32_t orderRow)
{
    m_rounds[0]->SetRecordMarkers(worldMask, nationalMask, personalMask, orderRow);
}

void CMOnlineCompetitionJumperRow::SetRound2Records(uint32_t worldMask, uint32_t nationalMask,
                                                    uint32_t personalMask, uint32_t orderRow)
{
    m_rounds[1]->SetRecordMarkers(worldMask, nationalMask, personalMask, orderRow);
}

// This repaints both round cells as well, so a colour meant for one round must be set after this
// call or it is lost.
void CMOnlineCompetitionJumperRow::SetColour(uint32_t colour)
{
    ColourCells(colour);
    m_rounds[0]->SetBaseColour(colour);
    m_rounds[1]->SetBaseColour(colour);
}

void CMOnlineCompetitionJumperRow::SetRound1Colour(uint32_t colour)
{
    m_rounds[0]->SetBaseColour(colour);
}

void CMOnlineCompetitionJumperRow::SetRound2Colour(uint32_t colour)
{
    m_rounds[1]->SetBaseColour(colour);
}

// The dimmed state doubles as the note that the replay was asked for, so no separate flag is kept.
// The first call gives true, a repeated one false.
bool CMOnlineCompetitionJumperRow::MarkRound1Requested()
{
    if (m_rounds[0]->IsDimmed())
        return false;
    m_rounds[0]->SetDimmed(true);
    return true;
}

bool CMOnlineCompetitionJumperRow::MarkRound2Requested()
{
    if (m_rounds[1]->IsDimmed())
        return false;
    m_rounds[1]->SetDimmed(true);
    return true;
}

void CMOnlineCompetitionJumperRow::OnRound1Clicked(int32_t)
{
    // Calling an empty std::function throws, and a team member's line has no handler until
    // ConnectResultButtons is called.
    if (m_onClick)
        m_onClick(*this, 1);
}

void CMOnlineCompetitionJumperRow::OnRound2Clicked(int32_t)
{
    if (m_onClick)
        m_onClick(*this, 2);
}

CMOnlineTeamCompetitionDetailRow::CMOnlineTeamCompetitionDetailRow(CMWindowManager* windowManager, float x,
                                                                   float y, uint32_t colour)
    : CMOnlineCompetitionJumperRow(windowManager, x, y, colour, false)
{
}

CMOnlineTeamCompetitionDetailRow::~CMOnlineTeamCompetitionDetailRow() = default;

CMOnlineIndividualCompetitionRow::CMOnlineIndividualCompetitionRow(CMWindowManager* windowManager, float x,
                                                                   float y, uint32_t colour,
                                                                   CMResultClickHandler onClick)
    : CMOnlineCompetitionJumperRow(windowManager, x, y, colour, true)
{
    SetClickHandler(std::move(onClick));
}

CMOnlineIndividualCompetitionRow::~CMOnlineIndividualCompetitionRow() = default;

// Team rows ------------------------------------------------------------------------------

CMOnlineTeamCompetitionRow::CMOnlineTeamCompetitionRow(CMWindowManager* windowManager, float x, float y,
                                                       uint32_t colour)
    : CMHighlightBox(windowManager, x, y, RoomRowWidth(windowManager), 25.0f)
{
    // The offset shrinks as the UI scale grows: the flag stands at 390 with a scale of 1 and at
    // 370 with 2. The nation code and the width of the name are measured from it and move along.
    const float flagX = 350.0f + 40.0f / DeviceOf(windowManager)->GetHalfwayUiScale();
    // The name starts at 100 and must end a column gap before the room of the nation code, which
    // itself ends just left of the flag. The name's width below is that distance.
    const float cellX[kCellCount] = {kRoomPlaceRight, kRoomBibRight, 100.0f, flagX - kNationCodeGap, 990.0f};
    // The team's name and nation keep to their columns; the room writes the
    // figures itself.
    const float cellWidth[kCellCount] = {
        0.0f, 0.0f, flagX - kNationCodeGap - kNationCodeRoom - kColumnGap - 100.0f, kNationCodeRoom, 0.0f};
    for (uint32_t cell = 0; cell < kCellCount; ++cell)
        m_cells.Set(cell, MakeRoomRowLabel(windowManager, cellX[cell], colour, cell != kName),
                    cellWidth[cell]);
    SetRoomPlaceAndBibCells(m_cells, kPlace, kBib, windowManager, colour);
    m_flag.Reset(new CMFlagSprite(windowManager, flagX, 4.0f, 16.0f));
    m_cells.AddTo(*this, kPlace, kPoints);
    AddChild(m_flag.Get());
    m_cells.AddTo(*this, kPoints);
    for (uint32_t slot = 0; slot < kOnlineTeamMembers; ++slot)
    {
        // The first places are counted from this row's y, slot 0 at y + 25 and slot 3 at y + 100.
        // The member lines are not children of this row, so moving it leaves them behind and the
        // screen has to position each one itself.
        m_members[slot].Reset(new CMOnlineTeamCompetitionDetailRow(windowManager, x, y + 25.0f * (slot + 1), colour));
        // Slots 1 and 3 get the band, so neighbouring lines differ when all four places are
        // filled.
        m_members[slot]->SetHighlighted(slot % 2 == 1);
    }
    // A team's row always stands out from its members' lines.
    ShowStrong();
}

CMOnlineTeamCompetitionRow::~CMOnlineTeamCompetitionRow() = default;

// Label and flag are set together so that they agree; SetText with kNation would change the label
// only.
void CMOnlineTeamCompetitionRow::SetNation(const std::u16string& code)
{
    m_cells.SetText(kNation, code);
    m_flag->SetNation(code);
}
