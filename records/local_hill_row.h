#pragma once

#include <string>

#include "core/counted_ptr.h"
#include "gui/label_cells.h"
#include "records/hill_list_button.h"

class CMFlagSprite;
class CMHighlightBox;
class CMLabel;
class CMSearchFilter;

// One hill of the local hill records browser: place, flag, size, and the
// leading entry of its record file (holder, date, length) once read.
class CMLocalHillRow : public CMHillListButton
{
public:
    enum Cell : uint32_t
    {
        kPlace,
        kSize,
        kHolder,
        kDate,
        kLength,
        kCellCount
    };

    CMLocalHillRow(CMWindowManager* windowManager, bool custom);
    ~CMLocalHillRow() override;

    void SetRecordPath(const std::u16string& path) { m_recordPath = path; }
    const std::u16string& GetRecordPath() const { return m_recordPath; }
    void SetFileName(const std::u16string& name) { m_fileName = name; }
    const std::u16string& GetFileName() const { return m_fileName; }
    // A custom row shows the place followed by "*".
    void SetPlace(const std::u16string& text);
    void SetNation(const std::u16string& code);
    const std::u16string& GetNation() const { return m_nation; }
    using CMButtonBase::SetSize;
    void SetSize(const std::u16string& text);
    // Holder, date and length.
    void SetText(Cell cell, const std::u16string& text) { m_cells.SetText(cell, text); }
    void SetShaded(bool shaded);
    // Place, nation code, size, holder and date as shown now.
    bool Matches(const CMSearchFilter& filter) const;
    void MarkLoaded() { m_loaded = true; }
    bool IsLoaded() const { return m_loaded; }
    bool IsCustom() const { return m_custom; }

    CMLabel* GetLabel(Cell cell) const { return m_cells.Get(cell); }
    CMFlagSprite* GetFlag() const { return m_flag.Get(); }
    CMHighlightBox* GetShade() const { return m_shade.Get(); }

private:
    void ApplyLook(uint32_t colour, uint32_t flagAlpha) override;

    CMCountedPtr<CMHighlightBox> m_shade;
    CMLabelCells m_cells{kCellCount};
    CMCountedPtr<CMFlagSprite> m_flag;
    std::u16string m_recordPath;
    std::u16string m_fileName;
    std::u16string m_nation;
    bool m_custom;
    bool m_loaded = false;
};
