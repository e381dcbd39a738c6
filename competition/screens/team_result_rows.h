#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "competition/screens/individual_result_rows.h"
#include "core/counted_ptr.h"
#include "gui/label_cells.h"
#include "gui/row_bands.h"
#include "jumpers/season/team.h"

class CMFlagSprite;
class CMLabel;

// A member's line of a team sheet's block, 25 high: the start and member
// number, the name and cells the line has room for but no sheet fills; the
// sheets add their result cells right of them.
class CMTeamSheetLine : public CMHighlightBox
{
public:
    // The line's own text cells; the sheets' lines number their result
    // cells on from kLineCellCount.
    enum LineCell : uint32_t
    {
        kNumber,
        kName,
        kSpareLeft,
        kSpareRight,
        kLineCellCount
    };

    // Where a member's points end; his place follows a column gap after.
    static constexpr float kMemberPointsEnd = 1099.0f;

    ~CMTeamSheetLine() override;

    void SetText(uint32_t cell, const std::u16string& text) { m_cells.SetText(cell, text); }
    // Every text of the line.
    virtual void SetColour(uint32_t colour);

    CMLabel* GetLabel(uint32_t cell) const { return m_cells.Get(cell); }

protected:
    // The line holds `cellCount` text cells and makes its own.
    CMTeamSheetLine(CMWindowManager* windowManager, float x, float y, uint32_t colour, uint32_t cellCount);

    // The member's place, which starts a column gap after kMemberPointsEnd,
    // keeps to the row.
    void FitMemberPlace(uint32_t cell);

    CMLabelCells m_cells;

private:
    CMCountedPtr<CMFlagSprite> m_spareFlag;
};

// One member's line of a team competition sheet: the distance and fall mark
// of every round, the member's total points and his place among all team
// members.
class CMTeamResultRow : public CMTeamSheetLine
{
public:
    enum Cell : uint32_t
    {
        kTotal = kLineCellCount,
        kRank,
        kCellCount
    };

    // The count of rounds is clamped to 1..4.
    CMTeamResultRow(CMWindowManager* windowManager, float x, float y, uint32_t colour, uint32_t roundCount);
    ~CMTeamResultRow() override;

    // Rounds past the line's count are ignored.
    void SetRoundDistance(uint32_t round, const std::u16string& text);
    void SetRoundMark(uint32_t round, const std::u16string& text);
    void SetColour(uint32_t colour) override;
    void SetRoundColour(uint32_t round, uint32_t colour);

    uint32_t GetRoundCount() const { return m_rounds.GetCount(); }
    CMLabel* GetRoundLabel(uint32_t round) const { return m_rounds.GetValueLabel(round); }
    CMLabel* GetRoundMarkLabel(uint32_t round) const { return m_rounds.GetMarksLabel(round); }

private:
    CMRoundCells m_rounds;
};

// One member's line of the trial round sheet: one distance with its fall
// mark, the trial points and the member's place.
class CMTeamTrialResultRow : public CMTeamSheetLine
{
public:
    enum Cell : uint32_t
    {
        kDistance = kLineCellCount,
        kMark,
        kPoints,
        kRank,
        kCellCount
    };

    CMTeamTrialResultRow(CMWindowManager* windowManager, float x, float y, uint32_t colour);
    ~CMTeamTrialResultRow() override;

    // The distance cell is hidden while its text is empty.
    void SetDistance(const std::u16string& text);
    // The distance and its mark.
    void SetDistanceColour(uint32_t colour);
};

// The team line of a team sheet's block: rank, start number, team name,
// nation with its flag and the team's total. The block makes one member
// line per member below itself; the lines are not its children, the sheet
// adds them to its list after the block, so a block takes (members + 1)
// rows.
class CMTeamBlockBase : public CMHighlightBox
{
public:
    static constexpr float kRowHeight = 25.0f;
    enum Cell : uint32_t
    {
        kRank,
        kNumber,
        kName,
        kNation,
        kTotal,
        kCellCount
    };

    ~CMTeamBlockBase() override;

    void SetText(Cell cell, const std::u16string& text) { m_cells.SetText(cell, text); }
    // The code and its flag.
    void SetNation(const std::u16string& code);

    uint32_t GetMemberCount() const { return m_memberCount; }
    CMTeamSheetLine* GetMemberLine(uint32_t member) const { return m_members.at(member).Get(); }
    CMLabel* GetLabel(Cell cell) const { return m_cells.Get(cell); }
    CMFlagSprite* GetFlag() const { return m_flag.Get(); }

protected:
    // The member count is clamped to 1..kMaxMembers.
    CMTeamBlockBase(CMWindowManager* windowManager, float x, float y, uint32_t colour, uint32_t memberCount);
    // Takes member line i; odd lines are shaded.
    void SetMemberLine(uint32_t member, CMTeamSheetLine* line);

private:
    uint32_t m_memberCount;
    CMLabelCells m_cells{kCellCount};
    CMCountedPtr<CMFlagSprite> m_flag;
    std::array<CMCountedPtr<CMTeamSheetLine>, CMTeam::kMaxMembers> m_members;
};

// A team's block on the competition sheet.
class CMTeamResultBlock : public CMTeamBlockBase
{
public:
    CMTeamResultBlock(CMWindowManager* windowManager, float x, float y, uint32_t colour, uint32_t memberCount,
                      uint32_t roundCount);
    ~CMTeamResultBlock() override;

    CMTeamResultRow* GetMemberRow(uint32_t member) const
    {
        return static_cast<CMTeamResultRow*>(GetMemberLine(member));
    }
};

// A team's block on the trial round sheet.
class CMTeamTrialResultBlock : public CMTeamBlockBase
{
public:
    CMTeamTrialResultBlock(CMWindowManager* windowManager, float x, float y, uint32_t colour,
                           uint32_t memberCount);
    ~CMTeamTrialResultBlock() override;

    CMTeamTrialResultRow* GetMemberRow(uint32_t member) const
    {
        return static_cast<CMTeamTrialResultRow*>(GetMemberLine(member));
    }
};
