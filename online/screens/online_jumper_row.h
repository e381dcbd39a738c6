#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>

#include "core/counted_ptr.h"
#include "gui/label_cells.h"
#include "gui/row_bands.h"

class CMFlagSprite;
class CMLabel;

// The cells a jumper's row has on the qualification and on the competition
// standings of a room: bib, name, the dot of a player whose chat is off,
// nation with flag, rating, points and status. Made and filled in one place
// so that both standings keep these columns alike; each row makes the cells
// of its further columns, and AddCells puts all into the row in one order.
class CMOnlineJumperRow : public CMHighlightBox
{
public:
    // Every label column of the jumper rows in the order they are drawn; a
    // row leaves the columns of the other rows without a label.
    enum Cell : uint32_t
    {
        kPlace,
        kBib,
        kLuckyLoser, // individual competition
        kName,
        kDot, // keeps its red whatever colour the row takes
        kNation,
        kRating,
        kPoints,
        kMemberPlace,   // team competition member
        kTeam,          // team qualification
        kTeamNumeral,   // team qualification
        kQualification, // individual qualification
        kStatus,
        kCellCount
    };

    ~CMOnlineJumperRow() override;

    void SetText(Cell cell, const std::u16string& text) { m_cells.SetText(cell, text); }
    const std::u16string& GetText(Cell cell) const { return m_cells.GetText(cell); }
    CMLabel* GetLabel(Cell cell) const { return m_cells.Get(cell); }
    void SetNation(const std::u16string& code);
    void SetChatOn(bool on);

protected:
    // Bib and name in the rows' full size, the name at `nameX`; nation,
    // rating, points (at `pointsX`) and status in `size`. The cells are made,
    // not yet added.
    CMOnlineJumperRow(CMWindowManager* windowManager, float x, float y, uint32_t colour, float nameX,
                      float pointsX, float size);
    // Puts the labels and the flag into the row, the row's jump cells
    // between rating and points.
    void AddCells(std::initializer_list<CMUiElement*> jumpCells);
    // Every label but the dot.
    void ColourCells(uint32_t colour);

    CMLabelCells m_cells{kCellCount};

private:
    CMCountedPtr<CMFlagSprite> m_flag;
};
