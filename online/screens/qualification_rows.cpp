/*
 * Builds one line of the qualification list: the shared jumper cells, a clickable jump cell, and
 * then either one qualification cell or a team's nation and numeral, chosen by the cup given at
 * construction. The screen fills the cells through the setters. A click on the jump cell passes
 * the row to the handler, which can call MarkReplayRequested to let a request through once.
 */
#include "online/screens/qualification_rows.h"

#include "gui/flag_sprite.h"
#include "gui/label.h"
#include "gui/list_buttons.h"
#include "gui/widget_sheet.h"
#include "online/screens/online_player_row.h"

CMOnlineQualificationRow::CMOnlineQualificationRow(CMWindowManager* windowManager, float x, float y,
                                                   uint32_t colour, Cup cup, CMReplayHandler onReplay)
    : CMOnlineJumperRow(windowManager, x, y, colour, 100.0f, 830.0f, 24.0f), m_onReplay(std::move(onReplay))
{
    SetRoomPlaceAndBibCells(m_cells, kPlace, kBib, windowManager, colour);
    m_jump.Reset(new CMResultRowButton(windowManager, 620.0f, 0.0f, 120.0f, 24.0f, colour, 24.0f));
    // Hidden until SetDistance brings a text, so a jumper without a distance offers nothing to
    // click.
    m_jump->SetVisible(false);
    m_jump->Connect(CMUiEvent::kClick, this, &CMOnlineQualificationRow::OnJumpClicked, 0);
    if (cup == kIndividualCup)
    {
        m_cells.Set(kQualification, MakeRoomRowLabel(windowManager, 1010.0f, colour, true), 0.0f);
    }
    else
    {
        // The numeral stands after the room a nation code keeps to: at 965
        // "FIN" and "I" ran together into "FINI".
        m_cells.Set(kTeam, MakeRoomRowLabel(windowManager, 930.0f, colour, false), kNationCodeRoom);
        m_cells.Set(kTeamNumeral,
                    MakeRoomRowLabel(windowManager, 930.0f + kNationCodeRoom + kColumnGap, colour, false), 0.0f);
    }
    AddCells({m_jump.Get()});
}

CMOnlineQualificationRow::~CMOnlineQualificationRow() = default;

void CMOnlineQualificationRow::SetDistance(const std::u16string& text)
{
    m_jump->SetLeftText(text);
    m_jump->SetVisible(!text.empty());
}

void CMOnlineQualificationRow::SetMark(const std::u16string& text)
{
    m_jump->SetRightText(text);
}

void CMOnlineQualificationRow::SetRecordMarks(uint32_t worldMask, uint32_t nationalMask,
                                              uint32_t personalMask, uint32_t orderRow)
{
    m_jump->SetRecordMarkers(worldMask, nationalMask, personalMask, orderRow);
}

void CMOnlineQualificationRow::SetTeam(const std::u16string& nation, const std::u16string& numeral)
{
    m_cells.SetText(kTeam, nation);
    m_cells.SetText(kTeamNumeral, numeral);
}

void CMOnlineQualificationRow::SetColour(uint32_t colour)
{
    // The jump cell is not coloured through ColourCells but by its own call, which also replaces a
    // colour given earlier by SetJumpColour.
    ColourCells(colour);
    m_jump->SetBaseColour(colour);
}

void CMOnlineQualificationRow::SetJumpColour(uint32_t colour)
{
    m_jump->SetBaseColour(colour);
}

bool CMOnlineQualificationRow::MarkReplayRequested()
{
    // The dimmed look doubles as the memory of the request, so no separate flag is needed;
    // whatever lifts the dimming also lets the replay be asked for again.
    if (m_jump->IsDimmed())
        return false;
    m_jump->SetDimmed(true);
    return true;
}

void CMOnlineQualificationRow::OnJumpClicked(int32_t)
{
    // Calling an empty std::function would throw, so a row made without a handler ignores clicks.
    if (m_onReplay)
        m_onReplay(*this);
}
