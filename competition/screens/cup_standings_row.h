#pragma once

#include <cstdint>
#include <string>

#include "core/counted_ptr.h"
#include "gui/label_cells.h"
#include "gui/row_bands.h"

class CMFlagSprite;
class CMLabel;

// One line of an individual cup's standings: rank, name, nation with flag,
// three further values and the score, on a highlight bar 25 high.
class CMCupStandingsRow : public CMHighlightBox
{
public:
    enum Cell : uint32_t
    {
        kRank,
        kName,
        kNation,
        kValue1,
        kValue2,
        kValue3,
        kValue4,
        kCellCount
    };

    CMCupStandingsRow(CMWindowManager* windowManager, float x, float y, uint32_t colour);
    ~CMCupStandingsRow() override;

    void SetText(Cell cell, const std::u16string& text) { m_cells.SetText(cell, text); }
    // The code and its flag (none when the archive has no flag for it).
    void SetNation(const std::u16string& code);

    CMLabel* GetLabel(Cell cell) const { return m_cells.Get(cell); }
    CMFlagSprite* GetFlag() const { return m_flag.Get(); }

private:
    CMLabelCells m_cells{kCellCount};
    CMCountedPtr<CMFlagSprite> m_flag;
};

// One line of the nations cup's standings: the same cells, the nation's
// name in the name cell.
class CMNationsCupStandingsRow : public CMCupStandingsRow
{
public:
    using CMCupStandingsRow::CMCupStandingsRow;
    ~CMNationsCupStandingsRow() override;
};
