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
class CMNameBox;
class CMSearchFilter;
class CMTextButton;

// One hill of the practice hill list: a name box with the hill's name, flag
// and size, the CPU-data icon first and the global-records icon second.
class CMHillListEntry : public CMUiElement
{
public:
    static constexpr float kWidth = 393.0f;
    static constexpr float kHeight = 25.0f;

    // Clicks report to `owner`'s OnEntryClicked / OnEntryRightClicked with
    // the index.
    CMHillListEntry(class CMPracticeHillScreen* owner, float x, float y, uint32_t index, bool custom, bool cpuData,
                    bool globalRecords);
    ~CMHillListEntry() override;

    void SetHill(const std::u16string& fileName);
    const std::u16string& GetHillFile() const { return m_hillFile; }
    bool IsCustom() const { return m_customHill; }
    bool Matches(const CMSearchFilter& filter) const;
    CMNameBox* GetNameBox() const { return m_nameBox.Get(); }

private:
    CMCountedPtr<CMNameBox> m_nameBox;
    std::u16string m_hillFile;
    bool m_customHill;
};

// The practice hill choice: the built-in hills, then
// the custom hills, in columns of 22 that scroll sideways, narrowed by the
// filter box. A click chooses the hill (kHillChosenEvent; the getters tell which);
// a right click opens the hill information screen when the game has one.
class CMPracticeHillScreen : public CMMenuScreen, public CMFileListListener
{
public:
    enum Event : uint32_t
    {
        kHillChosenEvent = 15
    };
    explicit CMPracticeHillScreen(CMFrontEnd* frontEnd);
    ~CMPracticeHillScreen() override;

    const std::u16string& GetSelectedHill() const { return m_selectedHill; }
    bool IsSelectedCustom() const { return m_selectedCustom; }

    void OnPushed() override;
    void OnPopped(PopArgument argument) override;
    void OnResumed() override {}
    void OnListChanged(CMFileList& list) override;

    void RebuildList();
    void LayoutList(int32_t unused = 0);
    void OnEntryClicked(int32_t index);
    void OnEntryRightClicked(int32_t index);

    // What tests look at.
    const std::vector<CMCountedPtr<CMHillListEntry>>& GetEntries() const { return m_entries; }
    CMListView* GetListView() const { return m_listView.Get(); }
    CMHorizontalScrollBar* GetScrollBar() const { return m_scrollBar.Get(); }
    CMEditBox* GetFilterBox() const { return m_filterBox.Get(); }
    CMTextButton* GetSettingsButton() const { return m_settingsButton.Get(); }

private:
    CMFrontEnd* FrontEnd() const;
    void OnBack(int32_t);
    void OnSettings(int32_t);

    std::vector<CMCountedPtr<CMHillListEntry>> m_entries;
    CMCountedPtr<CMHorizontalScrollBar> m_scrollBar;
    CMCountedPtr<CMListView> m_listView;
    CMCountedPtr<CMTextButton> m_backButton;
    CMCountedPtr<CMTextButton> m_settingsButton;
    CMCountedPtr<CMEditBox> m_filterBox;
    std::u16string m_selectedHill;
    bool m_selectedCustom = false;
};
