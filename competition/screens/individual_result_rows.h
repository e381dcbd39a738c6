#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>

#include "core/counted_ptr.h"
#include "gui/label_cells.h"
#include "gui/row_bands.h"
#include "jumpers/season/competition_settings.h"

class CMFlagSprite;
class CMLabel;
class CMUiElement;

// Where the rank and the bib (a team's number) columns of the result rows
// end, right-aligned, in the rows' units; the sheets' heads stand over them.
// The bib ends 48 units after the rank, so that the heads "Rank" and "Bib"
// read as two.
constexpr float kRankColumnEnd = 38.0f;
constexpr float kBibColumnEnd = 86.0f;

// The round columns' offset from the first column for a sheet of n rounds:
// 140 i for one or two, 120 i - 80 for three, 100 i - 110 for four.
float GetRoundColumnOffset(uint32_t roundCount, uint32_t column);

// The width of the result rows of the individual and the team sheets at the
// device's interface scale.
float GetResultRowWidth(CMWindowManager* windowManager);

// A text cell of the result rows at x, drawn in the colour, right-aligned to
// x or left-aligned from it.
CMLabel* MakeResultCell(CMWindowManager* windowManager, float x, uint32_t colour, bool right,
                        float size = 24.0f);
// The flag of a nation column starting at x: 40 right of it at the halfway
// interface scale. The column's code ends kNationCodeGap left of the flag.
CMFlagSprite* MakeResultFlag(CMWindowManager* windowManager, float x);
CMLabel* MakeResultNationCell(CMWindowManager* windowManager, float x, uint32_t colour);

// Makes the row's nation cell (its code clipped to kNationCodeRoom) and its
// flag at x, then adds the row's cells up to the nation's and the flag to
// the row.
void AddNationCells(CMUiElement& row, CMLabelCells& cells, uint32_t nation, float x, uint32_t colour,
                    CMCountedPtr<CMFlagSprite>& flag);

// Where a row's text cell stands: its column, x, whether it is right-aligned
// to x, and the width its text is clipped to (0 for the figures the sheet
// makes itself, which fit).
struct CMResultCellPlace
{
    uint32_t cell;
    float x;
    bool right;
    float width = 0.0f;
};
// The width of a name column from `nameX` that ends before the nation column
// at `nationX`.
float GetResultNameRoom(CMWindowManager* windowManager, float nameX, float nationX);
// Makes the row's text cell of every place, in the colour and the size.
void MakeResultCells(CMLabelCells& cells, CMWindowManager* windowManager, uint32_t colour,
                     std::initializer_list<CMResultCellPlace> places, float size = 24.0f);

// The cells of a result row's rounds: a value and its marks a round, at the
// round column offsets right of 780.
class CMRoundCells
{
public:
    // The count of rounds is clamped to 1..kMaxRounds.
    explicit CMRoundCells(uint32_t roundCount);
    ~CMRoundCells();

    // Makes the cells and adds them to the row, each round's value before
    // its marks.
    void AddTo(CMUiElement& row, uint32_t colour);
    // Rounds past the count are ignored.
    void SetValue(uint32_t round, const std::u16string& text);
    void SetMarks(uint32_t round, const std::u16string& text);
    void SetColour(uint32_t round, uint32_t colour);

    uint32_t GetCount() const { return m_count; }
    CMLabel* GetValueLabel(uint32_t round) const { return m_values[round].Get(); }
    CMLabel* GetMarksLabel(uint32_t round) const { return m_marks[round].Get(); }

private:
    uint32_t m_count;
    std::array<CMCountedPtr<CMLabel>, CMCompetitionSettings::kMaxRounds> m_values;
    std::array<CMCountedPtr<CMLabel>, CMCompetitionSettings::kMaxRounds> m_marks;
};

// One row of the individual result lists, 25 high on its band: rank, bib,
// lucky-loser mark, name, nation with flag, a value and marks per round and
// the total. Every text is drawn in the row's colour.
class CMIndividualResultRow : public CMHighlightBox
{
public:
    static constexpr float kHeight = 25.0f;
    // The text cells but the rounds'.
    enum Cell : uint32_t
    {
        kRank,
        kBib,
        kLuckyLoser,
        kName,
        kNation,
        kTotal,
        kCellCount
    };

    // The row count of rounds is clamped to 1..4.
    CMIndividualResultRow(CMWindowManager* windowManager, float x, float y, uint32_t colour,
                          uint32_t roundCount);
    ~CMIndividualResultRow() override;

    void SetText(Cell cell, const std::u16string& text) { m_cells.SetText(cell, text); }
    // The code and its flag.
    void SetNation(const std::u16string& code);
    // Rounds past the row's count are ignored.
    void SetRoundText(uint32_t round, const std::u16string& text);
    void SetRoundMarks(uint32_t round, const std::u16string& text);
    void SetColour(uint32_t colour);
    void SetRoundColour(uint32_t round, uint32_t colour);

    uint32_t GetRoundCount() const { return m_rounds.GetCount(); }
    uint32_t GetRowColour() const { return m_colour; }
    CMLabel* GetLabel(Cell cell) const { return m_cells.Get(cell); }
    CMFlagSprite* GetFlag() const { return m_flag.Get(); }
    CMLabel* GetRoundLabel(uint32_t round) const { return m_rounds.GetValueLabel(round); }
    CMLabel* GetRoundMarksLabel(uint32_t round) const { return m_rounds.GetMarksLabel(round); }

private:
    uint32_t m_colour;
    CMLabelCells m_cells{kCellCount};
    CMCountedPtr<CMFlagSprite> m_flag;
    CMRoundCells m_rounds;
};

// One row of the qualification list: rank, bib, name, nation with flag,
// distance with its marks, points and status.
class CMIndividualQualificationRow : public CMHighlightBox
{
public:
    enum Cell : uint32_t
    {
        kRank,
        kBib,
        kName,
        kNation,
        kDistance,
        kMarks,
        kPoints,
        kStatus,
        kCellCount
    };

    CMIndividualQualificationRow(CMWindowManager* windowManager, float x, float y, uint32_t colour);
    ~CMIndividualQualificationRow() override;

    void SetText(Cell cell, const std::u16string& text) { m_cells.SetText(cell, text); }
    // The code and its flag.
    void SetNation(const std::u16string& code);
    // The distance and its marks.
    void SetDistanceColour(uint32_t colour);

    CMLabel* GetLabel(Cell cell) const { return m_cells.Get(cell); }
    CMFlagSprite* GetFlag() const { return m_flag.Get(); }

private:
    CMLabelCells m_cells{kCellCount};
    CMCountedPtr<CMFlagSprite> m_flag;
};
