/*
 * Declares the screen for one hill's ranked records, which takes replies to its own requests and
 * to those of other panels.
 */
#pragma once

#include <cstdint>
#include <vector>

#include "core/counted_ptr.h"
#include "records/hill_records_query_panel.h"

class CMHillRecordHistoryRow;
class CMListView;
class CMTextButton;
class CMVerticalScrollBar;

// The ranked records of one hill, as the server answers a
// one-hill request of any record screen.
class CMHillRecordHistoryScreen : public CMHillRecordsQueryPanel
{
public:
    explicit CMHillRecordHistoryScreen(CMFrontEnd* frontEnd);
    ~CMHillRecordHistoryScreen() override;

    void SetHillId(uint32_t hillId) { m_hillId = hillId; }
    uint32_t GetHillId() const { return m_hillId; }
    void Refresh() override;
    void ClearTable() override;
    void ApplyFilterText() override;
    // `requester` is the panel whose request is answered; if it is another one, this screen is
    // pushed.
    void OnRecordsReply(uint32_t status, const uint8_t* body, uint32_t length, CMHillRecordsQueryPanel* requester);
    void OnPopped(PopArgument argument) override;
    void OnRowNameClicked(int32_t rowIndex);

    const std::vector<CMCountedPtr<CMHillRecordHistoryRow>>& GetRows() const { return m_rows; }

private:
    std::vector<CMCountedPtr<CMLabel>> m_headers;
    // Kept in reply order; a row's index here is its click argument.
    std::vector<CMCountedPtr<CMHillRecordHistoryRow>> m_rows;
    // Refresh asks for this hill. A reply does not change it.
    uint32_t m_hillId = 0;
};
