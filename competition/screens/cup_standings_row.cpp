/*
 * Builds one standings line as a set of text cells and a nation flag, which the standings screen
 * then fills cell by cell.
 */
#include "competition/screens/cup_standings_row.h"

#include "competition/screens/individual_result_rows.h"
#include "gui/flag_sprite.h"
#include "gui/label.h"

CMCupStandingsRow::CMCupStandingsRow(CMWindowManager* windowManager, float x, float y, uint32_t colour)
    : CMHighlightBox(windowManager, x, y, GetResultRowWidth(windowManager), 25.0f)
{
    // Positions are relative to the row. The list sits at x 50, so the screen's headings stand 50
    // further right (38 + 50 = 88); move both together.
    MakeResultCells(m_cells, windowManager, colour,
                    {{kRank, 38.0f, true},
                     {kName, 60.0f, false, GetResultNameRoom(windowManager, 60.0f, 410.0f)},
                     {kValue1, 750.0f, true},
                     {kValue2, 830.0f, true},
                     {kValue3, 910.0f, true},
                     {kValue4, 1144.0f, true}});
    AddNationCells(*this, m_cells, kNation, 410.0f, colour, m_flag);
    m_cells.AddTo(*this, kValue1);
}

CMCupStandingsRow::~CMCupStandingsRow() = default;

void CMCupStandingsRow::SetNation(const std::u16string& code)
{
    m_cells.SetText(kNation, code);
    m_flag->SetNation(code);
}

CMNationsCupStandingsRow::~CMNationsCupStandingsRow() = default;
