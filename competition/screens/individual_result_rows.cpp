/*
 * Lays out the rows of the result lists from shared column positions. Free functions turn a
 * position into a label or a flag, and the two row classes assemble themselves from these in their
 * constructors. Cells are first made and then added to the row in stages: those up to the nation,
 * the flag, then the remaining columns. The setters only change labels that already exist. Row
 * width and flag position depend on the device's interface scales, read while the row is
 * constructed.
 */
#include "competition/screens/individual_result_rows.h"

#include <algorithm>

#include "engine/app/window_manager.h"
#include "engine/graphics/render_device.h"
#include "gui/flag_sprite.h"
#include "gui/label.h"
#include "gui/widget_sheet.h"

// More rounds start further left and stand closer together. Added to the base of 780, two rounds
// end at 780 and 920, three at 700, 820 and 940, four at 670, 770, 870 and 970, so the last stays
// left of the total at 1144.
float GetRoundColumnOffset(uint32_t roundCount, uint32_t column)
{
    const float i = static_cast<float>(column);
    if (roundCount <= 2)
        return 140.0f * i;
    if (roundCount == 3)
        return 120.0f * i - 80.0f;
    return 100.0f * i - 110.0f;
}

// At scale 1 this gives 1164, at scale 2 it gives 1172.
float GetResultRowWidth(CMWindowManager* windowManager)
{
    return 1180.0f - 16.0f / DeviceOf(windowManager)->GetUiScale();
}

// Returns a bare new label with empty text; the caller has to hand it to a holder, such as
// CMLabelCells or a CMCountedPtr.
CMLabel* MakeResultCell(CMWindowManager* windowManager, float x, uint32_t colour, bool right, float size)
{
    return new CMLabel(windowManager, x, 0.0f, std::u16string(), kDefaultFont, size, colour, 1.0f, 1.0f,
                       right ? 2u : 0u, 0, -1.0f, -1.0f);
}

namespace
{

// For a column at 410 the flag stands at 450 with a halfway scale of 1 and at 430 with 2. The
// nation code and the name's width are both measured from here, so they move with it.
float NationFlagX(CMWindowManager* windowManager, float x)
{
    return x + 40.0f / DeviceOf(windowManager)->GetHalfwayUiScale();
}

} // namespace

CMFlagSprite* MakeResultFlag(CMWindowManager* windowManager, float x)
{
    return new CMFlagSprite(windowManager, NationFlagX(windowManager, x), 4.0f, 16.0f);
}

CMLabel* MakeResultNationCell(CMWindowManager* windowManager, float x, uint32_t colour)
{
    return MakeResultCell(windowManager, NationFlagX(windowManager, x) - kNationCodeGap, colour, true);
}

// Works back from the flag: the gap, the room of the code and the space between columns come off,
// and subtracting nameX turns the end position into a width. With 110 and 410 at scale 1, that is
// 340 less the three constants.
float GetResultNameRoom(CMWindowManager* windowManager, float nameX, float nationX)
{
    return NationFlagX(windowManager, nationX) - kNationCodeGap - kNationCodeRoom - kColumnGap - nameX;
}

// Only makes the cells; they join the row when the caller adds them.
void MakeResultCells(CMLabelCells& cells, CMWindowManager* windowManager, uint32_t colour,
                     std::initializer_list<CMResultCellPlace> places, float size)
{
    for (const CMResultCellPlace& place : places)
        cells.Set(place.cell, MakeResultCell(windowManager, place.x, colour, place.right, size), place.width);
}

// The range added starts at cell 0, so the cells numbered below the nation must be made before
// this call.
void AddNationCells(CMUiElement& row, CMLabelCells& cells, uint32_t nation, float x, uint32_t colour,
                    CMCountedPtr<CMFlagSprite>& flag)
{
    cells.Set(nation, MakeResultNationCell(row.GetWindowManager(), x, colour), kNationCodeRoom);
    flag.Reset(MakeResultFlag(row.GetWindowManager(), x));
    cells.AddTo(row, 0, nation + 1);
    row.AddChild(flag.Get());
}

// The clamp keeps every index below m_count inside the fixed arrays.
CMRoundCells::CMRoundCells(uint32_t roundCount)
    : m_count(std::clamp<uint32_t>(roundCount, 1, CMCompetitionSettings::kMaxRounds))
{
}

CMRoundCells::~CMRoundCells() = default;

// Must run once before any setter, as the labels don't exist until then. A value ends at 780 plus
// the offset and its marks begin one unit later, so they read as one figure: for the second of
// four rounds, 770 and 771.
void CMRoundCells::AddTo(CMUiElement& row, uint32_t colour)
{
    for (uint32_t i = 0; i < m_count; ++i)
    {
        const float offset = GetRoundColumnOffset(m_count, i);
        m_values[i].Reset(MakeResultCell(row.GetWindowManager(), 780.0f + offset, colour, true));
        m_marks[i].Reset(MakeResultCell(row.GetWindowManager(), 781.0f + offset, colour, false));
        row.AddChild(m_values[i].Get());
        row.AddChild(m_marks[i].Get());
    }
}

void CMRoundCells::SetValue(uint32_t round, const std::u16string& text)
{
    // Besides the array's bounds, this guards the slots from m_count up, which hold no label.
    if (round < m_count)
        m_values[round]->SetText(text);
}

void CMRoundCells::SetMarks(uint32_t round, const std::u16string& text)
{
    if (round < m_count)
        m_marks[round]->SetText(text);
}

void CMRoundCells::SetColour(uint32_t round, uint32_t colour)
{
    if (round >= m_count)
        return;
    m_values[round]->SetColour(colour);
    m_marks[round]->SetColour(colour);
}

CMIndividualResultRow::CMIndividualResultRow(CMWindowManager* windowManager, float x, float y,
                                             uint32_t colour, uint32_t roundCount)
    : CMHighlightBox(windowManager, x, y, GetResultRowWidth(windowManager), kHeight), m_colour(colour),
      m_rounds(roundCount)
{
    MakeResultCells(m_cells, windowManager, colour,
                    {{kRank, kRankColumnEnd, true},
                     {kBib, kBibColumnEnd, true},
                     {kLuckyLoser, kBibColumnEnd + 1.0f, false},
                     {kName, 110.0f, false, GetResultNameRoom(windowManager, 110.0f, 410.0f)},
                     {kTotal, 1144.0f, true}});
    AddNationCells(*this, m_cells, kNation, 410.0f, colour, m_flag);
    m_rounds.AddTo(*this, colour);
    // The total comes after the nation in the enum, so AddNationCells has left it out and it is
    // added here, behind the rounds.
    AddChild(m_cells.Get(kTotal));
}

CMIndividualResultRow::~CMIndividualResultRow() = default;

void CMIndividualResultRow::SetNation(const std::u16string& code)
{
    m_cells.SetText(kNation, code);
    m_flag->SetNation(code);
}

void CMIndividualResultRow::SetRoundText(uint32_t round, const std::u16string& text)
{
    m_rounds.SetValue(round, text);
}

void CMIndividualResultRow::SetRoundMarks(uint32_t round, const std::u16string& text)
{
    m_rounds.SetMarks(round, text);
}

// Recolours every round too, so a colour given by SetRoundColour is lost unless it is set again
// afterwards.
void CMIndividualResultRow::SetColour(uint32_t colour)
{
    m_colour = colour;
    m_cells.SetColourAll(colour);
    for (uint32_t i = 0; i < m_rounds.GetCount(); ++i)
        m_rounds.SetColour(i, colour);
}

void CMIndividualResultRow::SetRoundColour(uint32_t round, uint32_t colour)
{
    m_rounds.SetColour(round, colour);
}

CMIndividualQualificationRow::CMIndividualQualificationRow(CMWindowManager* windowManager, float x, float y,
                                                           uint32_t colour)
    : CMHighlightBox(windowManager, x, y, GetResultRowWidth(windowManager), CMIndividualResultRow::kHeight)
{
    MakeResultCells(m_cells, windowManager, colour,
                    {{kRank, kRankColumnEnd, true},
                     {kBib, kBibColumnEnd, true},
                     {kName, 110.0f, false, GetResultNameRoom(windowManager, 110.0f, 410.0f)},
                     {kDistance, 780.0f, true},
                     {kMarks, 781.0f, false},
                     {kPoints, 920.0f, true},
                     {kStatus, 1144.0f, true}});
    AddNationCells(*this, m_cells, kNation, 410.0f, colour, m_flag);
    // Continues where AddNationCells stopped. This relies on kDistance following kNation directly
    // in the enum; a cell inserted between them would never be added to the row.
    m_cells.AddTo(*this, kDistance);
}

CMIndividualQualificationRow::~CMIndividualQualificationRow() = default;

void CMIndividualQualificationRow::SetNation(const std::u16string& code)
{
    m_cells.SetText(kNation, code);
    m_flag->SetNation(code);
}

void CMIndividualQualificationRow::SetDistanceColour(uint32_t colour)
{
    // The marks start one unit after the distance ends, so both change colour together; points and
    // status keep the row's colour.
    m_cells.SetColour(kDistance, colour);
    m_cells.SetColour(kMarks, colour);
}
