#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "core/counted_ptr.h"
#include "gui/label_cells.h"
#include "gui/row_bands.h"
#include "online/rooms/online_results.h"
#include "online/screens/online_jumper_row.h"

class CMFlagSprite;
class CMLabel;
class CMResultRowButton;

// A jumper's line of the competition standings: bib, name, nation, rating,
// the two round cells (distance, fall marks, record markers; a click asks for
// the jump's replay), points and status. The team cup shows it under its team
// as a member line, the individual cup as the jumper's row.
class CMOnlineCompetitionJumperRow : public CMOnlineJumperRow
{
public:
    // The row and the round (1 or 2) whose cell was clicked.
    using CMResultClickHandler = std::function<void(CMOnlineCompetitionJumperRow&, uint32_t)>;

    ~CMOnlineCompetitionJumperRow() override;

    // The cell is shown exactly when the text is not empty.
    void SetRound1Distance(const std::u16string& text);
    void SetRound2Distance(const std::u16string& text);
    void SetRound1Mark(const std::u16string& text);
    void SetRound2Mark(const std::u16string& text);
    void SetRound1Records(uint32_t worldMask, uint32_t nationalMask, uint32_t personalMask, uint32_t orderRow);
    void SetRound2Records(uint32_t worldMask, uint32_t nationalMask, uint32_t personalMask,
                          uint32_t orderRow);
    // Every label but the red chat dot, and both round cells.
    void SetColour(uint32_t colour);
    void SetRound1Colour(uint32_t colour);
    void SetRound2Colour(uint32_t colour);
    // False when the cell is dimmed already (its replay was asked for);
    // otherwise dims it and gives true. A cell is never made bright again.
    bool MarkRound1Requested();
    bool MarkRound2Requested();

    CMResultRowButton* GetRound1Cell() const { return m_rounds[0].Get(); }
    CMResultRowButton* GetRound2Cell() const { return m_rounds[1].Get(); }

protected:
    // The member line (individual false): smaller texts but bib and name, a
    // member place after the points; the jumper's row (true): a place, the
    // lucky-loser mark, all texts at 24.
    CMOnlineCompetitionJumperRow(CMWindowManager* windowManager, float x, float y, uint32_t colour,
                                 bool individual);
    void SetClickHandler(CMResultClickHandler handler) { m_onClick = std::move(handler); }

private:
    void OnRound1Clicked(int32_t unused);
    void OnRound2Clicked(int32_t unused);

    std::array<CMCountedPtr<CMResultRowButton>, 2> m_rounds;
    CMResultClickHandler m_onClick;
};

// One member of a team under the team's row; its member place cell shows the
// member's own place among all jumpers, "(n.)".
class CMOnlineTeamCompetitionDetailRow : public CMOnlineCompetitionJumperRow
{
public:
    CMOnlineTeamCompetitionDetailRow(CMWindowManager* windowManager, float x, float y, uint32_t colour);
    ~CMOnlineTeamCompetitionDetailRow() override;

    void ConnectResultButtons(CMResultClickHandler handler) { SetClickHandler(std::move(handler)); }
};

// One jumper of an individual competition.
class CMOnlineIndividualCompetitionRow : public CMOnlineCompetitionJumperRow
{
public:
    CMOnlineIndividualCompetitionRow(CMWindowManager* windowManager, float x, float y, uint32_t colour,
                                     CMResultClickHandler onClick);
    ~CMOnlineIndividualCompetitionRow() override;
};

// A team's row with the rows of its four member places, which stand 25, 50,
// 75 and 100 below it; the screen puts the filled ones into the list itself.
class CMOnlineTeamCompetitionRow : public CMHighlightBox
{
public:
    CMOnlineTeamCompetitionRow(CMWindowManager* windowManager, float x, float y, uint32_t colour);
    ~CMOnlineTeamCompetitionRow() override;

    enum Cell : uint32_t
    {
        kPlace,
        kBib,
        kName,
        kNation,
        kPoints,
        kCellCount
    };

    void SetText(Cell cell, const std::u16string& text) { m_cells.SetText(cell, text); }
    CMLabel* GetLabel(Cell cell) const { return m_cells.Get(cell); }
    void SetNation(const std::u16string& code);
    CMOnlineTeamCompetitionDetailRow* GetDetailRow(uint32_t slot) const { return m_members[slot].Get(); }

private:
    CMLabelCells m_cells{kCellCount};
    CMCountedPtr<CMFlagSprite> m_flag;
    std::array<CMCountedPtr<CMOnlineTeamCompetitionDetailRow>, kOnlineTeamMembers> m_members;
};
