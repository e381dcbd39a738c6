#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/counted_ptr.h"
#include "core/file_list.h"
#include "gui/menu_screen.h"

class CMCalendar;
class CMCalendarEventRow;
class CMCheckBox;
class CMCompetitionSettings;
class CMEditBox;
class CMFileNameDialog;
class CMFileWatcher;
class CMFrontEnd;
class CMGlobalHillRecords;
class CMLabel;
class CMListView;
class CMNameBox;
class CMNameListDialog;
class CMTextButton;
class CMVerticalScrollBar;

// The calendar editor: every hill on the left (filtered), the
// season's competitions on the right, each on one hill in one mode with its
// own settings. It works on the season folder's "Calendar.xml" (Runtime while
// a season runs): read when pushed, written when popped. The leading events
// a running season has held are locked.
//
// A competition that names an earlier one for its start order keeps naming
// the same competition when events are removed or moved (not when shuffled).
class CMCalendarScreen : public CMMenuScreen, public CMFileListListener
{
public:
    explicit CMCalendarScreen(CMFrontEnd* frontEnd);
    ~CMCalendarScreen() override;

    // The season object's: rows follow at their next layout.
    void SetLockedEventCount(uint32_t count) { m_lockedCount = count; }
    // A calendar that could not be read and stays where it is (a running
    // season's damaged or away with competitions held, or anything in the
    // set-up's place that is no damaged file to move aside): shown locked,
    // and not written when the screen is left.
    bool IsSeasonCalendarUnread() const { return m_unreadSeason; }
    uint32_t GetLockedEventCount() const { return m_lockedCount; }
    void ClearLockedEvents();

    uint32_t GetEventCount() const { return static_cast<uint32_t>(m_events.size()); }
    const std::u16string& GetEventHill(uint32_t index) const;
    bool IsEventHillCustom(uint32_t index) const;
    CMCompetitionSettings& GetEventSettings(uint32_t index) const;
    CMCalendarEventRow* GetEventRow(uint32_t index) const { return m_events.at(index).Get(); }

    CMCalendarEventRow* AddEventRow(const std::u16string& hillFile, bool custom, bool aiMarker, bool recordMarker);
    // A missing file is an empty calendar; another error is shown and the
    // entries read before it are used.
    void LoadCalendar(const std::u16string& path, bool keepLocked);
    void SaveCalendar(const std::u16string& path) const;
    std::u16string GetCalendarPath() const;

    void RebuildHillList();
    void ApplyFilter(bool keepPosition);
    void UpdateCounts();
    void LayOutEvents();
    void RemoveEvents(bool keepLocked);
    void RenumberAfterRemoval(uint32_t position);
    void RemoveEventsOfMissingCustomHills();
    // The events whose custom hill file cannot be read show why on their
    // rows (read anew each time).
    void ShowUnreadEventHills();

    // Handlers (user argument: the hill's or event's index).
    void OnHillClick(int32_t index);
    void OnHillRightClick(int32_t index);
    void OnEventClick(int32_t index);
    void OnEventRightClick(int32_t index);
    void RemoveEvent(int32_t index);
    void OnEventModeChanged(int32_t index);
    bool OnEventDragBegin(CMUiElement* row, CMUiElement*, float x, float y);
    bool OnEventDragOver(CMUiElement* row, CMUiElement* list, float x, float y);
    bool OnEventDragEnd(CMUiElement* row, CMUiElement*, float x, float y);
    bool AcceptDrag(CMUiElement*, CMUiElement*, float, float) { return true; }
    void OnFilterChanged(int32_t);
    void ShuffleEvents(int32_t = 0);
    void AddShownHills(int32_t = 0);
    // Does nothing while no hill is shown.
    void AddRandomHill(int32_t = 0);
    void OnClearClick(int32_t = 0);
    void OpenSaveDialog(int32_t = 0);
    void OpenLoadDialog(int32_t = 0);
    void OnSaveDialogResult(bool cancelled);
    void OnLoadDialogResult(bool cancelled);
    void OnSaveDialogDelete(bool);
    void OnLoadDialogDelete(bool);
    void OnBack(int32_t);
    void OnCalendarFileChanged(uint32_t changeTime);

    void OnPushed() override;
    // Writes the season's calendar when the player changed it; a failed
    // write is told, naming the file as he knows it, and leaves the file as
    // it was.
    void OnPopped(PopArgument argument) override;
    void OnResumed() override {}
    void OnListChanged(CMFileList& list) override;

    // What tests look at.
    const std::vector<CMCountedPtr<CMNameBox>>& GetHillBoxes() const { return m_hills; }
    CMListView* GetHillList() const { return m_hillList.Get(); }
    CMListView* GetEventList() const { return m_eventList.Get(); }
    CMVerticalScrollBar* GetHillScrollBar() const { return m_hillBar.Get(); }
    CMVerticalScrollBar* GetEventScrollBar() const { return m_eventBar.Get(); }
    CMEditBox* GetFilterBox() const { return m_filter.Get(); }
    CMCheckBox* GetAiFilter() const { return m_aiFilter.Get(); }
    CMCheckBox* GetRecordFilter() const { return m_recordFilter.Get(); }
    CMLabel* GetAiLabel() const { return m_aiLabel.Get(); }
    CMLabel* GetHillCount() const { return m_hillCount.Get(); }
    CMLabel* GetEventCountLabel() const { return m_eventCount.Get(); }
    CMNameListDialog* GetSaveDialog() const { return m_saveDialog.Get(); }
    CMFileNameDialog* GetLoadDialog() const { return m_loadDialog.Get(); }

private:
    struct Markers
    {
        bool ai;
        bool record;
    };
    Markers MarkersOf(const std::u16string& hillFile, bool custom, const CMGlobalHillRecords& records) const;
    // The calendar file into `calendar`; the error's message, or empty (a
    // missing file is no error), when the message line of an earlier load
    // closes. `usable` counts the leading entries that were read whole.
    std::u16string ReadCalendar(const std::u16string& path, CMCalendar& calendar, uint32_t& usable) const;
    void FillFromCalendar(const CMCalendar& calendar, uint32_t usable, bool keepLocked);
    // The season's own file: the set-up's damaged one is moved aside (and
    // the player told) before the pop writes over it; anything else that
    // cannot be read is told as what it is and left alone.
    void LoadSeasonCalendar();
    // The calendar as SaveCalendar would write it, to tell a change.
    std::u16string DescribeShown() const;
    // Pops the competition setup screen when it is shown: it writes the
    // event it edits back while that event is still there.
    void CloseEventSetup();
    // The events that cannot be changed: the season's held ones, or all of
    // a season's calendar that could not be read.
    uint32_t LockedCount() const { return m_unreadSeason ? UINT32_MAX : m_lockedCount; }
    void ConnectRow(CMCalendarEventRow& row, int32_t index);
    void AppendHill(const CMNameBox& box);
    uint32_t DropPosition(float y) const;
    void Register(bool on);

    CMFrontEnd* m_owner;
    std::vector<CMCountedPtr<CMNameBox>> m_hills;
    std::vector<CMCountedPtr<CMCalendarEventRow>> m_events;
    uint32_t m_lockedCount = 0;
    bool m_autoScrollArmed = false;
    bool m_registered = false;
    CMFileWatcher* m_watcher = nullptr;
    bool m_keptDamaged = false;
    bool m_unreadSeason = false;
    // The calendar as read (DescribeShown), none when it is to be written
    // whatever the player does: the pop leaves a file alone that holds the
    // calendar as it stands.
    std::optional<std::u16string> m_readState;
    CMCountedPtr<CMLabel> m_hillCaption;
    CMCountedPtr<CMLabel> m_eventCaption;
    CMCountedPtr<CMLabel> m_hillCount;
    CMCountedPtr<CMLabel> m_eventCount;
    CMCountedPtr<CMListView> m_hillList;
    CMCountedPtr<CMVerticalScrollBar> m_hillBar;
    CMCountedPtr<CMListView> m_eventList;
    CMCountedPtr<CMVerticalScrollBar> m_eventBar;
    CMCountedPtr<CMEditBox> m_filter;
    CMCountedPtr<CMCheckBox> m_aiFilter;
    CMCountedPtr<CMLabel> m_aiLabel;
    CMCountedPtr<CMCheckBox> m_recordFilter;
    CMCountedPtr<CMLabel> m_recordLabel;
    std::vector<CMCountedPtr<CMTextButton>> m_buttons;
    CMCountedPtr<CMNameListDialog> m_saveDialog;
    CMCountedPtr<CMFileNameDialog> m_loadDialog;
};
