/*
 * Lays out the rows of the team sheets: a team line and, under it, a line per member for either
 * the competition or the trial round. CMTeamSheetLine makes the cells both kinds of member line
 * share, and the derived constructors add their result cells to the same m_cells. CMTeamBlockBase
 * makes the team line; the derived block then creates its own kind of member line and hands each
 * to SetMemberLine, which stores it in a counted pointer.
 */
#include "competition/screens/team_result_rows.h"

#include <algorithm>

#include "competition/screens/individual_result_rows.h"
#include "engine/app/window_manager.h"
#include "engine/graphics/render_device.h"
#include "gui/flag_sprite.h"
#include "gui/label.h"
#include "gui/widget_sheet.h"

CMTeamSheetLine::CMTeamSheetLine(CMWindowManager* windowManager, float x, float y, uint32_t colour,
                                 uint32_t cellCount)
    : CMHighlightBox(windowManager, x, y, GetResultRowWidth(windowManager), CMIndividualResultRow::kHeight),
      m_cells(cellCount)
{
    MakeResultCells(m_cells, windowManager, colour, {{kNumber, kBibColumnEnd, true}});
    // A member's name ends before the widest distance of the first of four
    // rounds; the spare cells are left empty.
    const float firstRound = 780.0f + GetRoundColumnOffset(CMCompetitionSettings::kMaxRounds, 0);
    MakeResultCells(m_cells, windowManager, colour,
                    {{kName, 115.0f, false, firstRound - 90.0f - kColumnGap - 115.0f},
                     {kSpareLeft, 300.0f, false},
                     {kSpareRight, 480.0f, true}},
                    22.0f);
    m_spareFlag.Reset(MakeResultFlag(windowManager, 300.0f));
    // Adds just the cells made so far. m_cells already has room for the derived line's cells, but
    // those are made after this constructor returns, and the derived constructor adds them from
    // kLineCellCount on.
    m_cells.AddTo(*this, kNumber, kLineCellCount);
    AddChild(m_spareFlag.Get());
}

CMTeamSheetLine::~CMTeamSheetLine() = default;

void CMTeamSheetLine::FitMemberPlace(uint32_t cell)
{
    // A place of three digits is written smaller rather than past the row's
    // end, a few units inside it.
    m_cells.SetFitWidth(cell, GetWidth() - kMemberPointsEnd - kColumnGap - 4.0f);
}

void CMTeamSheetLine::SetColour(uint32_t colour)
{
    m_cells.SetColourAll(colour);
}

CMTeamResultRow::CMTeamResultRow(CMWindowManager* windowManager, float x, float y, uint32_t colour,
                                 uint32_t roundCount)
    : CMTeamSheetLine(windowManager, x, y, colour, kCellCount), m_rounds(roundCount)
{
    m_rounds.AddTo(*this, colour);
    // The member's place starts a column gap after his points end: written
    // from the right, a place of two digits would reach back into them.
    MakeResultCells(m_cells, windowManager, colour,
                    {{kTotal, kMemberPointsEnd, true}, {kRank, kMemberPointsEnd + kColumnGap, false}}, 22.0f);
    FitMemberPlace(kRank);
    m_cells.AddTo(*this, kTotal);
}

CMTeamResultRow::~CMTeamResultRow() = default;

void CMTeamResultRow::SetRoundDistance(uint32_t round, const std::u16string& text)
{
    m_rounds.SetValue(round, text);
}

void CMTeamResultRow::SetRoundMark(uint32_t round, const std::u16string& text)
{
    m_rounds.SetMarks(round, text);
}

// The total and place lie in m_cells and are coloured by the base; the round cells are kept apart
// in m_rounds and need their own loop. This overwrites a colour given by SetRoundColour, so a
// single round must be coloured afterwards.
void CMTeamResultRow::SetColour(uint32_t colour)
{
    CMTeamSheetLine::SetColour(colour);
    for (uint32_t i = 0; i < m_rounds.GetCount(); ++i)
        m_rounds.SetColour(i, colour);
}

void CMTeamResultRow::SetRoundColour(uint32_t round, uint32_t colour)
{
    m_rounds.SetColour(round, colour);
}

CMTeamTrialResultRow::CMTeamTrialResultRow(CMWindowManager* windowManager, float x, float y, uint32_t colour)
    : CMTeamSheetLine(windowManager, x, y, colour, kCellCount)
{
    // The distance is written from the right and ends at 780, and the mark starts at 781, so the
    // mark stands directly behind the distance whatever its length.
    MakeResultCells(
        m_cells, windowManager, colour,
        {{kDistance, 780.0f, true},
         {kMark, 781.0f, false},
         {kPoints, kMemberPointsEnd, true},
         {kRank, kMemberPointsEnd + kColumnGap, false}},
        22.0f);
    FitMemberPlace(kRank);
    // No text is set yet, so the cell starts hidden, as SetDistance would leave it for an empty
    // text.
    m_cells.Get(kDistance)->SetVisible(false);
    m_cells.AddTo(*this, kDistance);
}

CMTeamTrialResultRow::~CMTeamTrialResultRow() = default;

void CMTeamTrialResultRow::SetDistance(const std::u16string& text)
{
    m_cells.SetText(kDistance, text);
    m_cells.Get(kDistance)->SetVisible(!text.empty());
}

void CMTeamTrialResultRow::SetDistanceColour(uint32_t colour)
{
    m_cells.SetColour(kDistance, colour);
    m_cells.SetColour(kMark, colour);
}

// The clamp keeps member indexes inside m_members: a count of 0 gives one member line, and a count
// above kMaxMembers gives kMaxMembers. Derived constructors must therefore loop to
// GetMemberCount() and not to the count passed in.
CMTeamBlockBase::CMTeamBlockBase(CMWindowManager* windowManager, float x, float y, uint32_t colour,
                                 uint32_t memberCount)
    : CMHighlightBox(windowManager, x, y, GetResultRowWidth(windowManager), kRowHeight),
      m_memberCount(std::clamp<uint32_t>(memberCount, 1, CMTeam::kMaxMembers))
{
    ShowStrong();
    MakeResultCells(m_cells, windowManager, colour,
                    {{kRank, kRankColumnEnd, true},
                     {kNumber, kBibColumnEnd, true},
                     {kName, 110.0f, false, GetResultNameRoom(windowManager, 110.0f, 360.0f)},
                     {kTotal, 1099.0f, true}});
    AddNationCells(*this, m_cells, kNation, 360.0f, colour, m_flag);
    AddChild(m_cells.Get(kTotal));
}

CMTeamBlockBase::~CMTeamBlockBase() = default;

void CMTeamBlockBase::SetMemberLine(uint32_t member, CMTeamSheetLine* line)
{
    m_members.at(member).Reset(line);
    line->SetHighlighted((member & 1) != 0);
}

void CMTeamBlockBase::SetNation(const std::u16string& code)
{
    m_cells.SetText(kNation, code);
    m_flag->SetNation(code);
}

CMTeamResultBlock::CMTeamResultBlock(CMWindowManager* windowManager, float x, float y, uint32_t colour,
                                     uint32_t memberCount, uint32_t roundCount)
    : CMTeamBlockBase(windowManager, x, y, colour, memberCount)
{
    // The team line takes the first row, hence i + 1: with y at 100, members 0 to 3 stand at 125,
    // 150, 175 and 200.
    for (uint32_t i = 0; i < GetMemberCount(); ++i)
        SetMemberLine(i, new CMTeamResultRow(windowManager, x, y + kRowHeight * static_cast<float>(i + 1), colour,
                                             roundCount));
}

CMTeamResultBlock::~CMTeamResultBlock() = default;

CMTeamTrialResultBlock::CMTeamTrialResultBlock(CMWindowManager* windowManager, float x, float y, uint32_t colour,
                                               uint32_t memberCount)
    : CMTeamBlockBase(windowManager, x, y, colour, memberCount)
{
    // The lines made here must be of type CMTeamTrialResultRow, as GetMemberRow casts to it with
    // static_cast, which checks nothing at run time.
    for (uint32_t i = 0; i < GetMemberCount(); ++i)
        SetMemberLine(i, new CMTeamTrialResultRow(windowManager, x, y + kRowHeight * static_cast<float>(i + 1),
                                                  colour));
}

CMTeamTrialResultBlock::~CMTeamTrialResultBlock() = default;
