#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/counted_ptr.h"
#include "core/file_list.h"
#include "records/hill_records_query_panel.h"

class CMCheckBox;
class CMGlobalHillRecordRow;
class CMGlobalHillRecords;
class CMListView;
class CMTextButton;
class CMVerticalScrollBar;

// The global hill records: one row per installed hill with a
// record in the set. The offline all-time world table is the standard .ghr
// file; other filters are fetched and shown without being stored.
class CMGlobalHillRecordsScreen : public CMHillRecordsQueryPanel, public CMFileListListener
{
public:
    explicit CMGlobalHillRecordsScreen(CMFrontEnd* frontEnd);
    ~CMGlobalHillRecordsScreen() override;

    // With a path: reads the file (a missing one leaves the set empty; a
    // damaged one is kept aside and its message returned). Then fills the
    // table.
    std::u16string LoadFile(const std::u16string* path);
    void OnPushed() override;
    void OnPopped(PopArgument argument) override;
    void OnListChanged(CMFileList& list) override;
    void OnRowNameClicked(int32_t rowIndex);
    void Refresh() override;
    void ClearTable() override;
    void ApplyFilterText() override;
    void OnReply(uint32_t status, const uint8_t* body, uint32_t length);
    void OnError(int32_t error);
    void Fill(const CMGlobalHillRecords& records);

    // For tests.
    CMGlobalHillRecords& GetRecords() const { return *m_records; }
    const std::vector<CMCountedPtr<CMGlobalHillRecordRow>>& GetRows() const { return m_rows; }
    CMCheckBox* GetAutoDownloadBox() const { return m_autoDownload.Get(); }

private:
    CMCountedPtr<CMCheckBox> m_autoDownload;
    CMCountedPtr<CMLabel> m_autoDownloadLabel;
    std::vector<CMCountedPtr<CMLabel>> m_headers;
    std::vector<CMCountedPtr<CMGlobalHillRecordRow>> m_rows;
    std::unique_ptr<CMGlobalHillRecords> m_records;
};
