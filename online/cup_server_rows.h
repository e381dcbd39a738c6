#pragma once

#include <string>

#include "core/counted_ptr.h"
#include "engine/app/ui_element.h"
#include "gui/label_cells.h"

class CMFlagSprite;
class CMLabel;

// A player of the cup-server screen's list (714 x 24): name, nation code with
// its flag, rating.
class CMCupServerPlayerRow : public CMUiElement
{
public:
    CMCupServerPlayerRow(CMWindowManager* windowManager, float x, float y);
    ~CMCupServerPlayerRow() override;

    enum Cell : uint32_t
    {
        kName,
        kNation,
        kRating,
        kCellCount
    };

    void SetText(Cell cell, const std::u16string& text) { m_cells.SetText(cell, text); }
    CMLabel* GetLabel(Cell cell) const { return m_cells.Get(cell); }
    void SetNation(const std::u16string& code);
    CMFlagSprite* GetFlag() const { return m_flag.Get(); }

private:
    CMLabelCells m_cells{kCellCount};
    CMCountedPtr<CMFlagSprite> m_flag;
};

// A hill of the cup-server screen's list (384 x 24): the name in 0x93F67C
// when highlighted (else 0xFFFF77), the nation's flag, the size right-aligned
// at x 364.
class CMCupServerHillRow : public CMUiElement
{
public:
    CMCupServerHillRow(CMWindowManager* windowManager, float x, float y, bool highlighted);
    ~CMCupServerHillRow() override;

    enum Cell : uint32_t
    {
        kName,
        kSize,
        kCellCount
    };

    void SetText(Cell cell, const std::u16string& text) { m_cells.SetText(cell, text); }
    CMLabel* GetLabel(Cell cell) const { return m_cells.Get(cell); }
    void SetNation(const std::u16string& code);
    using CMUiElement::SetSize;
    // Also moves the flag to stand just before the size.
    void SetSize(const std::u16string& text);
    CMFlagSprite* GetFlag() const { return m_flag.Get(); }

private:
    CMLabelCells m_cells{kCellCount};
    CMCountedPtr<CMFlagSprite> m_flag;
};
