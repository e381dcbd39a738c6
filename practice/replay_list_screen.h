#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/counted_ptr.h"
#include "core/file_list.h"
#include "engine/app/ui_element.h"
#include "gui/menu_screen.h"

class CMEditBox;
class CMFrontEnd;
class CMHorizontalScrollBar;
class CMListView;
class CMMenuItemButton;
class CMMessageBox;
class CMSearchFilter;
class CMTextButton;

// One replay of the replay list: its decoded name on a button, red and
// followed by why while its file cannot be read.
class CMReplayListRow : public CMUiElement
{
public:
    CMReplayListRow(CMWindowManager* windowManager, float x, float y);
    ~CMReplayListRow() override;

    void SetDisplayName(const std::u16string& name);
    const std::u16string& GetDisplayName() const { return m_displayName; }
    // Empty while the file reads.
    void SetUnreadCause(const std::u16string& cause);
    const std::u16string& GetUnreadCause() const;
    void SetFileName(const std::u16string& name) { m_fileName = name; }
    const std::u16string& GetFileName() const { return m_fileName; }
    bool Matches(const CMSearchFilter& filter) const;
    CMMenuItemButton* GetButton() const { return m_button.Get(); }

private:
    CMCountedPtr<CMMenuItemButton> m_button;
    std::u16string m_displayName;
    std::u16string m_fileName;
};

// The saved replays of "Hovarin\Replays" in columns
// of 22 that scroll sideways, narrowed by the filter box; a click opens the
// replay on the information screen. The list follows the front end's
// replay list while the screen is shown. Rows are made only for the columns
// in view, as the scroll bar brings them in, so a folder of thousands of
// replays opens at once.
class CMReplayListScreen : public CMMenuScreen, public CMFileListListener
{
public:
    static constexpr float kColumnWidth = 590.0f;
    static constexpr float kRowHeight = 30.0f;

    explicit CMReplayListScreen(CMFrontEnd* frontEnd);
    ~CMReplayListScreen() override;

    void OnPushed() override;
    void OnPopped(PopArgument argument) override;
    void OnListChanged(CMFileList& list) override;

    void Rebuild();
    // Lays out the matching replays; false also goes back to the first column.
    void ApplyFilter(bool stay);
    void OnFilterEdited(int32_t);
    void OnScrolled(int32_t);
    void OnRowClicked(int32_t index);

    uint32_t GetRowsPerColumn() const;
    // The row of replay i when it has been made, else null.
    CMReplayListRow* GetRow(uint32_t index) const;
    uint32_t GetMadeRowCount() const;
    const std::vector<uint32_t>& GetMatching() const { return m_matching; }
    CMListView* GetListView() const { return m_listView.Get(); }
    CMHorizontalScrollBar* GetScrollBar() const { return m_scrollBar.Get(); }
    CMEditBox* GetFilterBox() const { return m_filterBox.Get(); }
    CMMessageBox* GetErrorBox() const { return m_errorBox.Get(); }

private:
    CMFrontEnd* FrontEnd() const;
    void OnBack(int32_t);
    // Makes and adds the rows of the columns in view.
    void PlaceVisibleRows();

    CMCountedPtr<CMListView> m_listView;
    CMCountedPtr<CMHorizontalScrollBar> m_scrollBar;
    CMCountedPtr<CMTextButton> m_backButton;
    CMCountedPtr<CMEditBox> m_filterBox;
    CMCountedPtr<CMMessageBox> m_errorBox;
    // Per replay of the list, in its order.
    std::vector<std::u16string> m_fileNames;
    std::vector<std::u16string> m_displayNames;
    // Whether a folder stands in the replay file's place.
    std::vector<bool> m_folders;
    std::vector<CMCountedPtr<CMReplayListRow>> m_rows;
    // The replays that match the filter, in order; the k-th sits in column
    // k / rows, row k mod rows.
    std::vector<uint32_t> m_matching;
};
