#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "core/counted_ptr.h"
#include "gui/label_cells.h"
#include "gui/row_bands.h"
#include "online/rooms/online_results.h"

class CMFlagSprite;
class CMLabel;

// The columns of both cup standings: a team's row leaves the rating, its
// change and the status without a label.
class CMOnlineCupStandingsRow : public CMHighlightBox
{
public:
    enum Cell : uint32_t
    {
        kPlace,
        kName,
        kNation,
        kRating,
        kRatingChange,
        kFirst,
        kSecond,
        kThird,
        kCompetitions,
        kPoints,
        kStatus,
        kCellCount
    };

    ~CMOnlineCupStandingsRow() override;

    void SetText(Cell cell, const std::u16string& text) { m_cells.SetText(cell, text); }
    CMLabel* GetLabel(Cell cell) const { return m_cells.Get(cell); }
    void SetNation(const std::u16string& code);
    void SetPlacings(const std::u16string& first, const std::u16string& second, const std::u16string& third);
    void SetColour(uint32_t colour);

protected:
    // A jumper's columns (`jumper`) in `size`, else a team's.
    CMOnlineCupStandingsRow(CMWindowManager* windowManager, float x, float y, uint32_t colour, float size,
                            bool jumper);

private:
    CMLabelCells m_cells{kCellCount};
    CMCountedPtr<CMFlagSprite> m_flag;
};

// A jumper's row of the individual cup standings; at a smaller size it is a
// member row under a team of the team cup standings, where the placing
// columns stay empty.
class CMOnlineIndividualCupStandingsRow : public CMOnlineCupStandingsRow
{
public:
    CMOnlineIndividualCupStandingsRow(CMWindowManager* windowManager, float x, float y, uint32_t colour,
                                      float size = 24.0f);
    ~CMOnlineIndividualCupStandingsRow() override;

    void SetChatOn(bool on);

private:
    CMCountedPtr<CMLabel> m_marker;
};

class CMOnlineTeamCupStandingsMemberRow : public CMOnlineIndividualCupStandingsRow
{
public:
    CMOnlineTeamCupStandingsMemberRow(CMWindowManager* windowManager, float x, float y, uint32_t colour)
        : CMOnlineIndividualCupStandingsRow(windowManager, x, y, colour, 22.0f)
    {
    }
};

// A team's row of the team cup standings with its four member rows, which
// the screen puts into the list itself.
class CMOnlineTeamCupStandingsRow : public CMOnlineCupStandingsRow
{
public:
    CMOnlineTeamCupStandingsRow(CMWindowManager* windowManager, float x, float y, uint32_t colour);
    ~CMOnlineTeamCupStandingsRow() override;

    CMOnlineTeamCupStandingsMemberRow* GetMemberRow(uint32_t index) const { return m_members[index].Get(); }

private:
    std::array<CMCountedPtr<CMOnlineTeamCupStandingsMemberRow>, kOnlineTeamMembers> m_members;
};
