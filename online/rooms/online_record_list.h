#pragma once

#include <cstdint>
#include <string>

#include "core/counted_ptr.h"
#include "engine/app/ui_element.h"
#include "gui/label_cells.h"

class CMArrowButton;
class CMFlagSprite;
class CMLabel;
class CMOnlineHillRecords;

// One record line: kind (PB, NR, WR), period, name, nation with its flag and
// the distance right-aligned at x 415.
class CMOnlineRecordRow : public CMUiElement
{
public:
    CMOnlineRecordRow(CMWindowManager* windowManager, float y);
    ~CMOnlineRecordRow() override;

    enum Cell : uint32_t
    {
        kKind,
        kPeriod,
        kName,
        kNation,
        kDistance,
        kCellCount
    };

    void SetTexts(const std::u16string& kind, const std::u16string& period, const std::u16string& name,
                  const std::u16string& nation, const std::u16string& distance);
    CMLabel* GetLabel(Cell cell) const { return m_cells.Get(cell); }
    CMFlagSprite* GetFlag() const { return m_flag.Get(); }

private:
    CMLabelCells m_cells{kCellCount};
    CMCountedPtr<CMFlagSprite> m_flag;
};

// The three record lines of one period.
class CMOnlineRecordPage : public CMUiElement
{
public:
    explicit CMOnlineRecordPage(CMWindowManager* windowManager);
    ~CMOnlineRecordPage() override;

    CMOnlineRecordRow* GetRow(uint32_t kind) const { return kind < 3 ? m_rows[kind].Get() : nullptr; }

private:
    CMCountedPtr<CMOnlineRecordRow> m_rows[3];
};

// The small window of the standings screens with the online records of the
// hill being jumped: personal best, national and world record for one record
// period, the period chosen with two arrows. The period on show is shared by
// every such window of the program.
class CMOnlineRecordList : public CMUiElement
{
public:
    explicit CMOnlineRecordList(CMWindowManager* windowManager);
    ~CMOnlineRecordList() override;

    // Fills the row of the kind (0 personal, 1 national, 2 world) on all five
    // pages; the player's name and nation stand in a missing personal record.
    void Fill(const CMOnlineHillRecords& records, uint32_t kind, const std::u16string& hillKey,
              const std::u16string& playerName, const std::u16string& playerNation);
    void ShowCurrentPeriod();
    void OnPreviousPeriod(int32_t unused);
    void OnNextPeriod(int32_t unused);

    // Page p shows period 4 - p; process-wide, 0 at start.
    static int32_t GetCurrentPage();
    CMOnlineRecordPage* GetPage(uint32_t page) const { return page < 5 ? m_pages[page].Get() : nullptr; }
    CMArrowButton* GetUpArrow() const { return m_up.Get(); }
    CMArrowButton* GetDownArrow() const { return m_down.Get(); }

private:
    CMCountedPtr<CMArrowButton> m_up;
    CMCountedPtr<CMArrowButton> m_down;
    CMCountedPtr<CMOnlineRecordPage> m_pages[5];
};
