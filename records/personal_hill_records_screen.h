#pragma once

#include <cstdint>
#include <vector>

#include "core/counted_ptr.h"
#include "core/file_list.h"
#include "gui/menu_screen.h"
#include "gui/row_bands.h"

class CMFrontEnd;
class CMHorizontalScrollBar;
class CMListView;
class CMMessageBox;
class CMTextButton;

// The players whose personal hill records can be looked at: one
// button per player file; a choice opens their records. Clears the records of all
// players at once.
class CMPersonalHillRecordsScreen : public CMMenuScreen, public CMFileListListener
{
public:
    explicit CMPersonalHillRecordsScreen(CMFrontEnd* frontEnd);
    ~CMPersonalHillRecordsScreen() override;

    void OnPushed() override;
    void OnPopped(PopArgument argument) override;
    void OnListChanged(CMFileList& list) override;
    void Fill();
    void OnPlayerClicked(int32_t index);
    void OnClearAllClicked(int32_t);
    void OnClearAllConfirmed(int32_t index);
    void OnBack(int32_t);

    const std::vector<CMCountedPtr<CMPlayerFileButton>>& GetItems() const { return m_items; }
    CMHorizontalScrollBar* GetScrollBar() const { return m_bar.Get(); }
    CMMessageBox* GetClearAllQuestion() const { return m_clearAll.Get(); }

private:
    CMFrontEnd* FrontEnd() const;

    std::vector<CMCountedPtr<CMPlayerFileButton>> m_items;
    CMCountedPtr<CMHorizontalScrollBar> m_bar;
    CMCountedPtr<CMListView> m_grid;
    CMCountedPtr<CMTextButton> m_back;
    CMCountedPtr<CMTextButton> m_clearButton;
    CMCountedPtr<CMMessageBox> m_clearAll;
};
