#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/counted_ptr.h"
#include "gui/label_cells.h"
#include "gui/menu_screen.h"
#include "gui/row_bands.h"

class CMFrontEnd;
class CMLabel;
class CMMessageBox;
class CMTextButton;

// One entry of a hill's local record table: position, name, date, length.
class CMLocalRecordRow : public CMHighlightBox
{
public:
    enum Cell : uint32_t
    {
        kPosition,
        kName,
        kDate,
        kLength,
        kCellCount
    };

    explicit CMLocalRecordRow(CMWindowManager* windowManager, float x, float y);
    ~CMLocalRecordRow() override;

    void SetText(Cell cell, const std::u16string& text) { m_cells.SetText(cell, text); }
    // Empties every cell.
    void Clear();

    CMLabel* GetLabel(Cell cell) const { return m_cells.Get(cell); }

private:
    CMLabelCells m_cells{kCellCount};
};

// The local records of one hill: up to 25 entries of its record
// file, and the deletion of that file.
class CMLocalHillRecordScreen : public CMMenuScreen
{
public:
    static constexpr uint32_t kRowCount = 25;

    explicit CMLocalHillRecordScreen(CMFrontEnd* frontEnd);
    ~CMLocalHillRecordScreen() override;

    // Fills the table from the record file; a missing file is an empty table,
    // a file that cannot be read throws its error and changes nothing.
    void Show(const std::u16string& fileName, bool custom, const std::u16string& recordPath);
    void OnDeleteClicked(int32_t);
    void OnDeleteAnswer(int32_t answer);
    void OnBack(int32_t);

    CMLocalRecordRow* GetRow(uint32_t index) const { return index < kRowCount ? m_rows[index].Get() : nullptr; }
    CMMessageBox* GetDeleteQuestion() const { return m_deleteQuestion.Get(); }

private:
    CMCountedPtr<CMLocalRecordRow> m_rows[kRowCount];
    std::u16string m_recordPath;
    std::u16string m_fileName;
    bool m_custom = false;
    std::vector<CMCountedPtr<CMLabel>> m_headers;
    CMCountedPtr<CMTextButton> m_back;
    CMCountedPtr<CMTextButton> m_delete;
    CMCountedPtr<CMMessageBox> m_deleteQuestion;
};
