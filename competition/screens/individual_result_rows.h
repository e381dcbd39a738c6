#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "core/counted_ptr.h"
#include "gui/row_bands.h"

class CMFlagSprite;
class CMLabel;
class CMUiElement;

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

// The cells of a result row's rounds: a value and its marks a round, at the
// round column offsets right of 780.
class CMRoundCells
{
public:
    // The count of rounds is clamped to 1..4.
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
    std::array<CMCountedPtr<CMLabel>, 4> m_values;
    std::array<CMCountedPtr<CMLabel>, 4> m_marks;
};

// One row of the individual result lists, 25 high on its band: rank, bib,
// lucky-loser mark, name, nation with flag, a value and marks per round and
// the total. Every text is drawn in the row's colour.
class CMIndividualResultRow : public CMHighlightBox
{
public:
    static constexpr float kHeight = 25.0f;

    // The row count of rounds is clamped to 1..4.
    CMIndividualResultRow(CMWindowManager* windowManager, float x, float y, uint32_t colour,
                          uint32_t roundCount);
    ~CMIndividualResultRow() override;

    void SetRankText(const std::u16string& text);
    void SetBibText(const std::u16string& text);
    void SetLuckyLoserMark(const std::u16string& text);
    void SetNameText(const std::u16string& text);
    void SetNation(const std::u16string& code);
    // Rounds past the row's count are ignored.
    void SetRoundText(uint32_t round, const std::u16string& text);
    void SetRoundMarks(uint32_t round, const std::u16string& text);
    void SetTotalText(const std::u16string& text);
    void SetColour(uint32_t colour);
    void SetRoundColour(uint32_t round, uint32_t colour);

    uint32_t GetRoundCount() const { return m_rounds.GetCount(); }
    uint32_t GetRowColour() const { return m_colour; }
    CMLabel* GetRankLabel() const { return m_rank.Get(); }
    CMLabel* GetBibLabel() const { return m_bib.Get(); }
    CMLabel* GetLuckyLoserLabel() const { return m_luckyLoser.Get(); }
    CMLabel* GetNameLabel() const { return m_name.Get(); }
    CMLabel* GetNationLabel() const { return m_nation.Get(); }
    CMFlagSprite* GetFlag() const { return m_flag.Get(); }
    CMLabel* GetRoundLabel(uint32_t round) const { return m_rounds.GetValueLabel(round); }
    CMLabel* GetRoundMarksLabel(uint32_t round) const { return m_rounds.GetMarksLabel(round); }
    CMLabel* GetTotalLabel() const { return m_total.Get(); }

private:
    uint32_t m_colour;
    CMCountedPtr<CMLabel> m_rank;
    CMCountedPtr<CMLabel> m_bib;
    CMCountedPtr<CMLabel> m_luckyLoser;
    CMCountedPtr<CMLabel> m_name;
    CMCountedPtr<CMLabel> m_nation;
    CMCountedPtr<CMFlagSprite> m_flag;
    CMRoundCells m_rounds;
    CMCountedPtr<CMLabel> m_total;
};

// One row of the qualification list: rank, bib, name, nation with flag,
// distance with its marks, points and status.
class CMIndividualQualificationRow : public CMHighlightBox
{
public:
    CMIndividualQualificationRow(CMWindowManager* windowManager, float x, float y, uint32_t colour);
    ~CMIndividualQualificationRow() override;

    void SetRankText(const std::u16string& text);
    void SetBibText(const std::u16string& text);
    void SetNameText(const std::u16string& text);
    void SetNation(const std::u16string& code);
    void SetDistanceText(const std::u16string& text);
    void SetMarksText(const std::u16string& text);
    void SetPointsText(const std::u16string& text);
    void SetStatusText(const std::u16string& text);
    void SetDistanceColour(uint32_t colour);

    CMLabel* GetRankLabel() const { return m_rank.Get(); }
    CMLabel* GetBibLabel() const { return m_bib.Get(); }
    CMLabel* GetNameLabel() const { return m_name.Get(); }
    CMLabel* GetNationLabel() const { return m_nation.Get(); }
    CMLabel* GetDistanceLabel() const { return m_distance.Get(); }
    CMLabel* GetMarksLabel() const { return m_marks.Get(); }
    CMLabel* GetPointsLabel() const { return m_points.Get(); }
    CMLabel* GetStatusLabel() const { return m_status.Get(); }

private:
    CMCountedPtr<CMLabel> m_rank;
    CMCountedPtr<CMLabel> m_bib;
    CMCountedPtr<CMLabel> m_name;
    CMCountedPtr<CMLabel> m_nation;
    CMCountedPtr<CMFlagSprite> m_flag;
    CMCountedPtr<CMLabel> m_distance;
    CMCountedPtr<CMLabel> m_marks;
    CMCountedPtr<CMLabel> m_points;
    CMCountedPtr<CMLabel> m_status;
};
