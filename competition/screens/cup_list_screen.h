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

// One cup of the cups list: its display name on a button. It keeps the
// listed file title beside the shown text, because the two differ for names
// that EncodeFileName would write otherwise ("a~x"). A cup whose file cannot
// be read shows its name red, followed by why in brackets.
class CMCupListCell : public CMUiElement
{
public:
    CMCupListCell(CMWindowManager* windowManager, const std::u16string& fileTitle);
    ~CMCupListCell() override;

    // The shown name without the unread cause, as the filter matches it.
    const std::u16string& GetText() const { return m_text; }
    const std::u16string& GetFileTitle() const { return m_fileTitle; }
    CMMenuItemButton* GetButton() const { return m_button.Get(); }
    // Empty once the file reads again.
    void SetUnreadCause(const std::u16string& cause);
    const std::u16string& GetUnreadCause() const { return m_unreadCause; }

private:
    std::u16string m_text;
    std::u16string m_fileTitle;
    std::u16string m_unreadCause;
    CMCountedPtr<CMMenuItemButton> m_button;
};

// The cups list: every cup file of the cup folder (the player's or,
// while a season runs, Runtime's) in columns of 22 that scroll sideways,
// narrowed by the filter box. A cell opens the cup editor for its cup; the
// new-cup button opens it empty.
class CMCupListScreen : public CMMenuScreen, public CMFileListListener
{
public:
    explicit CMCupListScreen(CMFrontEnd* frontEnd);
    ~CMCupListScreen() override;

    void OnPushed() override;
    void OnPopped(PopArgument argument) override;
    void OnResumed() override {}
    void OnListChanged(CMFileList& list) override;

    void Rebuild();
    // Places the matching cells; a filter change also scrolls to the start.
    void ApplyFilter(bool keepPosition);
    void OnFilterChanged(int32_t);
    // A cup that fails to load is told, named as the player knows it, and
    // its cell shows why; the list stays.
    void OnCellClick(int32_t index);
    void OnNewCup(int32_t);
    void OnBack(int32_t);

    const std::vector<CMCountedPtr<CMCupListCell>>& GetCells() const { return m_cells; }
    CMListView* GetGrid() const { return m_grid.Get(); }
    CMHorizontalScrollBar* GetScrollBar() const { return m_scrollBar.Get(); }
    CMEditBox* GetFilterBox() const { return m_filter.Get(); }

private:
    // Why the cup's file cannot be read, as its cell tells it, read as the
    // editor reads it; empty when it reads.
    std::u16string UnreadCause(const std::u16string& fileTitle) const;

    CMFrontEnd* m_owner;
    CMFileList* m_listening = nullptr;
    std::vector<CMCountedPtr<CMCupListCell>> m_cells;
    CMCountedPtr<CMListView> m_grid;
    CMCountedPtr<CMHorizontalScrollBar> m_scrollBar;
    CMCountedPtr<CMUiElement> m_newButton;
    CMCountedPtr<CMUiElement> m_backButton;
    CMCountedPtr<CMEditBox> m_filter;
};
