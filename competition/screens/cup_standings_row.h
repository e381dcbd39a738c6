#pragma once

#include <cstdint>
#include <string>

#include "core/counted_ptr.h"
#include "gui/row_bands.h"

class CMFlagSprite;
class CMLabel;

// One line of an individual cup's standings: rank, name, nation with flag,
// three further values and the score, on a highlight bar 25 high.
class CMCupStandingsRow : public CMHighlightBox
{
public:
    CMCupStandingsRow(CMWindowManager* windowManager, float x, float y, uint32_t colour);
    ~CMCupStandingsRow() override;

    void SetRank(const std::u16string& text);
    void SetName(const std::u16string& text);
    // The code and its flag (none when the archive has no flag for it).
    void SetNation(const std::u16string& code);
    void SetValue1(const std::u16string& text);
    void SetValue2(const std::u16string& text);
    void SetValue3(const std::u16string& text);
    void SetValue4(const std::u16string& text);

    CMLabel* GetRankLabel() const { return m_rank.Get(); }
    CMLabel* GetNameLabel() const { return m_name.Get(); }
    CMLabel* GetNationLabel() const { return m_nation.Get(); }
    CMFlagSprite* GetFlag() const { return m_flag.Get(); }
    CMLabel* GetValueLabel(uint32_t i) const;

private:
    CMCountedPtr<CMLabel> m_rank;
    CMCountedPtr<CMLabel> m_name;
    CMCountedPtr<CMLabel> m_nation;
    CMCountedPtr<CMFlagSprite> m_flag;
    CMCountedPtr<CMLabel> m_values[4];
};

// One line of the nations cup's standings: the same cells, the nation's
// name in the name cell.
class CMNationsCupStandingsRow : public CMCupStandingsRow
{
public:
    using CMCupStandingsRow::CMCupStandingsRow;
    ~CMNationsCupStandingsRow() override;
};
