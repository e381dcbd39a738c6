#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/counted_ptr.h"
#include "core/file_list.h"
#include "gui/menu_screen.h"
#include "gui/row_bands.h"
#include "jumpers/player.h"

class CMEditBox;
class CMFlagSprite;
class CMFrontEnd;
class CMHorizontalScrollBar;
class CMLabel;
class CMListView;
class CMMessageBox;
class CMSearchFilter;
class CMTextButton;
class CMVerticalScrollBar;

// One hill's line of the player statistics table: name, flag and size, then
// jumps, falls, mean mark, mean length and the personal record.
class CMStatisticsRow : public CMHighlightBox
{
public:
    enum Column : uint32_t
    {
        kSize,
        kJumps,
        kFalls,
        kMark,
        kLength,
        kRecord,
        kColumnCount
    };

    CMStatisticsRow(CMWindowManager* windowManager, bool custom);
    ~CMStatisticsRow() override;

    // A custom hill's name gets "*".
    void SetName(const std::u16string& name);
    const std::u16string& GetName() const;
    void SetNation(const std::u16string& code);
    const std::u16string& GetNation() const { return m_nation; }
    void SetKey(const std::u16string& key) { m_key = key; }
    const std::u16string& GetKey() const { return m_key; }
    bool IsCustom() const { return m_custom; }
    void SetColumn(Column column, const std::u16string& text);
    const std::u16string& GetColumn(Column column) const;
    CMLabel* GetColumnLabel(Column column) const { return m_columns[column].Get(); }
    CMFlagSprite* GetFlag() const { return m_flag.Get(); }
    // The name, the nation code and the size.
    bool MatchesFilter(const CMSearchFilter& filter) const;
    // Jumps when above 0; the means when counted jumps are above 0; the
    // record when there is one.
    void ShowFigures(const CMHillStatistics* statistics, const float* record);

private:
    CMCountedPtr<CMLabel> m_name;
    CMCountedPtr<CMFlagSprite> m_flag;
    std::array<CMCountedPtr<CMLabel>, kColumnCount> m_columns;
    std::u16string m_nation;
    std::u16string m_key;
    bool m_custom;
};

// The players in columns; a click opens the player statistics for the player.
class CMStatisticsScreen : public CMMenuScreen, public CMFileListListener
{
public:
    explicit CMStatisticsScreen(CMFrontEnd* frontEnd);
    ~CMStatisticsScreen() override;

    void OnPushed() override;
    void OnPopped(PopArgument argument) override;
    void OnListChanged(CMFileList& list) override;
    void RebuildList();
    // A player file that cannot be read is reported and the player statistics not shown.
    void OnPlayerClicked(int32_t index);
    void OnBack(int32_t unused);

    size_t GetItemCount() const { return m_items.size(); }
    CMPlayerFileButton* GetItem(size_t index) const { return m_items[index].Get(); }
    CMHorizontalScrollBar* GetScrollBar() const { return m_scrollBar.Get(); }
    CMListView* GetListView() const { return m_listView.Get(); }

private:
    CMFrontEnd* m_owner;
    CMCountedPtr<CMListView> m_listView;
    CMCountedPtr<CMHorizontalScrollBar> m_scrollBar;
    CMCountedPtr<CMTextButton> m_back;
    std::vector<CMCountedPtr<CMPlayerFileButton>> m_items;
};

// One player's figures per hill (built-in hills, then custom
// ones) with a filter, a totals row and a reset of the statistics.
class CMPlayerStatisticsScreen : public CMMenuScreen, public CMFileListListener
{
public:
    explicit CMPlayerStatisticsScreen(CMFrontEnd* frontEnd);
    ~CMPlayerStatisticsScreen() override;

    // Loads the player of the path (an empty path keeps the held one) and
    // builds the rows. A file that cannot be read throws and changes nothing.
    void SetPlayer(const std::u16string& path);
    void ApplyFilter(int32_t keepScroll);
    void OnPushed() override;
    // Saves the player; a failed save is shown.
    void OnPopped(PopArgument argument) override;
    void OnListChanged(CMFileList& list) override;
    void OnResetClicked(int32_t unused = 0);
    void OnResetAnswer(int32_t index);
    void OnBack(int32_t unused);

    const CMPlayer& GetPlayer() const { return m_player; }
    size_t GetRowCount() const { return m_rows.size(); }
    CMStatisticsRow* GetRow(size_t index) const { return m_rows[index].Get(); }
    CMStatisticsRow* GetTotals() const { return m_totals.Get(); }
    CMEditBox* GetFilterBox() const { return m_filter.Get(); }
    CMListView* GetListView() const { return m_listView.Get(); }
    CMVerticalScrollBar* GetScrollBar() const { return m_scrollBar.Get(); }
    CMMessageBox* GetResetQuestion() const { return m_resetQuestion.Get(); }
    // The rows shown, in order (the totals row first).
    uint32_t GetShownRowCount() const { return m_shown; }

private:
    void BuildRows();
    void SavePlayer();

    CMFrontEnd* m_owner;
    CMPlayer m_player;
    std::vector<CMCountedPtr<CMStatisticsRow>> m_rows;
    CMCountedPtr<CMStatisticsRow> m_totals;
    std::array<CMCountedPtr<CMLabel>, 6> m_headings;
    CMCountedPtr<CMListView> m_listView;
    CMCountedPtr<CMVerticalScrollBar> m_scrollBar;
    CMCountedPtr<CMTextButton> m_reset;
    CMCountedPtr<CMTextButton> m_back;
    CMCountedPtr<CMEditBox> m_filter;
    CMCountedPtr<CMMessageBox> m_resetQuestion;
    CMFileList* m_hills = nullptr;
    CMFileList* m_hillAi = nullptr;
    uint32_t m_shown = 0;
};
