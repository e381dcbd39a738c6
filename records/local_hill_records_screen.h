#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/counted_ptr.h"
#include "core/file_list.h"
#include "gui/menu_screen.h"

class CMEditBox;
class CMFrontEnd;
class CMLabel;
class CMListView;
class CMLocalHillRow;
class CMMessageBox;
class CMTextButton;
class CMVerticalScrollBar;

// The local hill records browser: every built-in and installed
// custom hill with the leading entry of its record file, read only once the
// row has been shown. Opens one hill's records and deletes all
// record files.
class CMLocalHillRecordsScreen : public CMMenuScreen, public CMFileListListener
{
public:
    explicit CMLocalHillRecordsScreen(CMFrontEnd* frontEnd);
    ~CMLocalHillRecordsScreen() override;

    void Update() override;
    void OnPushed() override;
    void OnPopped(PopArgument argument) override;
    void OnListChanged(CMFileList& list) override;

    void RebuildList();
    void ApplyFilter(bool keepPosition);
    void LoadRowDetails(CMLocalHillRow& row);
    void OnFilterChanged(int32_t);
    void OnRowClicked(int32_t index);
    void OnDeleteAllClicked(int32_t);
    void OnDeleteAllAnswer(int32_t answer);
    void OnBack(int32_t);

    // The record file of a hill; empty for a custom hill without identity.
    static std::u16string GetBuiltInRecordPath(const std::u16string& fileName);
    static std::u16string GetCustomRecordPath(const std::u16string& hillId);

    // For tests.
    const std::vector<CMCountedPtr<CMLocalHillRow>>& GetRows() const { return m_rows; }
    CMListView* GetListView() const { return m_view.Get(); }
    CMVerticalScrollBar* GetScrollBar() const { return m_bar.Get(); }
    CMEditBox* GetFilterBox() const { return m_filter.Get(); }
    CMMessageBox* GetDeleteQuestion() const { return m_deleteQuestion.Get(); }
    uint32_t GetRebuildCount() const { return m_rebuilds; }
    uint32_t GetFileReadCount() const { return m_reads; }

private:
    CMFrontEnd* FrontEnd() const;
    std::vector<CMFileList*> WatchedLists() const;

    CMCountedPtr<CMListView> m_view;
    CMCountedPtr<CMVerticalScrollBar> m_bar;
    std::vector<CMCountedPtr<CMLocalHillRow>> m_rows;
    std::vector<CMCountedPtr<CMLabel>> m_headers;
    CMCountedPtr<CMTextButton> m_back;
    CMCountedPtr<CMTextButton> m_deleteAll;
    CMCountedPtr<CMMessageBox> m_deleteQuestion;
    bool m_refreshPending = false;
    uint32_t m_refreshTime = 0;
    CMCountedPtr<CMEditBox> m_filter;
    uint32_t m_rebuilds = 0;
    uint32_t m_reads = 0;
};
